#pragma once

#include "TableDef.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

// One record of one table: a value per column of its table (the installed schema's columns, names
// ignoring case), then the record's own properties that no column stores (status texts, totals),
// the record-state byte, the list of properties to be written as NULL and the list of properties a
// commit writes.
//
// A property that was never given a value is unassigned: it reads as 0 or "" and no statement
// built from the record writes it, so that an UPDATE from a partly loaded record keeps the stored
// values of the columns it never loaded.
class TBasicDTO {
public:
    enum RecordStateValue : quint8 {
        stNew = 0,       // written by INSERT
        stChanged = 1,   // UPDATE
        stDeleted = 2,   // DELETE; stays hidden in its list
        stLoaded = 3,    // unchanged
        stTakenOver = 4, // taken over from another source
        stRemoved = 5,   // removed from its list
    };

    // `table` with or without schema ("PLRM.CQJY_KFS"); `own` declares the record's own properties.
    explicit TBasicDTO(const QString& table, std::shared_ptr<const TableDef> own = nullptr);
    virtual ~TBasicDTO();
    TBasicDTO(const TBasicDTO&) = default;
    TBasicDTO& operator=(const TBasicDTO&) = default;

    const TableDef& Table() const {
        ensureShape();
        return *table_;
    }
    QString TableName() const { return table_->name(); }

    quint8 RecordState() const { return state_; }
    void SetRecordState(quint8 state) { state_ = state; }
    // Neither deleted (2) nor removed (5).
    bool IsLive() const { return state_ != stDeleted && state_ != stRemoved; }

    // Properties: the table's columns first, then the record's own.
    int PropertyCount() const;
    const ColumnDef& Property(int index) const;
    bool IsColumn(int index) const {
        ensureShape();
        return index < table_->columns().size();
    }
    int IndexOf(const QString& name) const; // ignoring case; -1 when there is none
    bool HasProperty(const QString& name) const { return IndexOf(name) >= 0; }

    // The value, converted to the property's type; null when unassigned or unknown.
    QVariant Get(const QString& name) const;
    QVariant Get(int index) const {
        ensureShape();
        return values_.value(index);
    }
    bool IsAssigned(const QString& name) const;

    // Gives a property a value, converted to its type (text of a number or a date is read;
    // an empty text or a null value unassigns it). Returns false, leaving the value as it was and
    // naming the reason in `error`, for an unknown property or a value that does not convert.
    bool Set(const QString& name, const QVariant& value, QString* error = nullptr);
    bool Set(int index, const QVariant& value, QString* error = nullptr);
    void Unassign(const QString& name);

    QString AsString(const QString& name) const;     // numbers as Texts::number, dates as Texts::dateTime
    qint64 AsInteger(const QString& name) const;     // 0 when unassigned
    double AsFloat(const QString& name) const;       // 0 when unassigned
    QDateTime AsDateTime(const QString& name) const; // invalid when unassigned

    // Properties to be written as NULL (after a load: the columns that were NULL).
    QStringList& GetNullList() { return nullList_; }
    const QStringList& GetNullList() const { return nullList_; }
    // Properties a commit writes; empty means every assigned column.
    QStringList& GetStoreList() { return storeList_; }
    const QStringList& GetStoreList() const { return storeList_; }

    // Copies the values of the properties both records have (by name), the record state and both
    // lists. Domain records also copy what they own.
    virtual void Assign(const TBasicDTO& source);

    // Converts `value` to a property of `type`; false with a reason when it does not convert.
    static bool Convert(ColumnType type, const QVariant& value, QVariant& out, QString* error = nullptr);
    // Text of a value of `type` as the system shows it.
    static QString Text(ColumnType type, const QVariant& value);

private:
    // A record made before the schema was known takes its table's shape once it is.
    void ensureShape() const;

    mutable std::shared_ptr<const TableDef> table_;
    std::shared_ptr<const TableDef> own_;
    mutable QVector<QVariant> values_;
    mutable bool shapeless_ = false;
    QStringList nullList_;
    QStringList storeList_;
    quint8 state_ = stNew;
};
