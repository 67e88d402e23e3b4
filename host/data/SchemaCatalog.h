#pragma once

#include "DbEngine.h"

#include <QHash>

// The tables and views of the installed schema with their columns, looked up ignoring case and
// with or without the schema prefix ("CQJY_SPF", "plrm.cqjy_spf", "his.CQJY_SPF"). A name
// without prefix is looked up in PLRM.
class SchemaCatalog {
public:
    void load(DbEngine& engine);
    void clear();
    bool isEmpty() const { return objects_.isEmpty(); }

    const SchemaObject* object(const QString& name) const;
    const SchemaObject* table(const QString& name) const; // tables only, no views
    const SchemaColumn* column(const QString& objectName, const QString& columnName) const;
    // The columns of a table or view in their order; empty when there is no such object.
    QVector<SchemaColumn> columns(const QString& objectName) const;
    QStringList objectNames() const; // "PLRM.CQJY_SPF", ...

private:
    static QString key(const QString& name);
    QVector<SchemaObject> objects_;
    QHash<QString, qsizetype> index_;
};
