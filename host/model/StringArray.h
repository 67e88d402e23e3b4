#pragma once

#include <QString>
#include <QStringList>

// An ordered list of strings: batches of SQL statements and lists of keys.
class StringArray {
public:
    StringArray() = default;
    explicit StringArray(const QStringList& items) : items_(items) {}

    void Add(const QString& item) { items_.append(item); }
    const QStringList& GetItems() const { return items_; }
    void SetItems(const QStringList& items) { items_ = items; }

    qsizetype Count() const { return items_.size(); }
    const QString& operator[](qsizetype i) const { return items_.at(i); }
    void Clear() { items_.clear(); }

private:
    QStringList items_;
};
