/*
 * Connects the record classes to the installed schema. A provider function is handed to
 * RecordCatalog; for a table name it looks up the schema object and translates each column into a
 * ColumnDef through columnType(). The catalogue is captured by reference, so the provider depends
 * on the service staying alive.
 */
#include "RecordCatalogBridge.h"

#include "TdmBasicService.h"
#include "model/TableDef.h"

namespace {

ColumnType columnType(const SchemaColumn& c) {
    if (c.type == QLatin1String("NUMBER"))
        return c.isWholeNumber() ? ColumnType::Integer : ColumnType::Number;
    if (c.type == QLatin1String("DATE"))
        return ColumnType::Date;
    if (c.type == QLatin1String("BLOB"))
        return ColumnType::Blob;
    return ColumnType::Text;
}

} // namespace

void installRecordCatalog(TdmBasicService& service) {
    // Read the schema once now; the provider then only copies from the catalogue.
    const SchemaCatalog& catalog = service.Catalog();
    RecordCatalog::install([&catalog](const QString& table) -> std::shared_ptr<const TableDef> {
        const SchemaObject* object = catalog.object(QStringLiteral("PLRM.") + table);
        if (!object)
            object = catalog.object(QStringLiteral("HIS.") + table);
        // An object without columns is treated like an unknown table.
        if (!object || object->columns.isEmpty())
            return nullptr;
        QVector<ColumnDef> defs;
        defs.reserve(object->columns.size());
        // Only VARCHAR2 columns carry a length; the others get 0.
        for (const SchemaColumn& c : object->columns)
            defs.append({c.name, columnType(c), c.type == QLatin1String("VARCHAR2") ? c.length : 0});
        return std::make_shared<const TableDef>(table, defs);
    });
}
