#pragma once

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

// The shape of one table as the installed schema declares it: what a record of that table holds.
enum class ColumnType { Text, Integer, Number, Date, Blob };

struct ColumnDef {
    QString name; // as declared, upper case
    ColumnType type = ColumnType::Text;
    int length = 0; // text length limit, 0 = none
};

class TableDef {
public:
    TableDef(QString name, QVector<ColumnDef> columns);

    const QString& name() const { return name_; } // without schema, upper case
    const QVector<ColumnDef>& columns() const { return columns_; }
    // Index of a column, matched ignoring case; -1 when the table has none of that name.
    int indexOf(const QString& column) const;

private:
    QString name_;
    QVector<ColumnDef> columns_;
    QHash<QString, int> index_;
};

// Where records find the shape of their table. The data service installs a provider over the
// installed schema at start-up; a table the provider does not know gives a record without columns.
class RecordCatalog {
public:
    using Provider = std::function<std::shared_ptr<const TableDef>(const QString& table)>;

    static void install(Provider provider);
    // The table's shape; `table` may carry a schema prefix ("PLRM.CQJY_KFS") and any case.
    static std::shared_ptr<const TableDef> table(const QString& table);
    // Upper-case table name without schema prefix.
    static QString normalise(const QString& table);
};
