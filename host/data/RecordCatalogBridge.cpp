#include "RecordCatalogBridge.h"

#include "TdmBasicService.h"
#include "model/TableDef.h"

namespace {

ColumnType columnType(const QString& oracleType) {
    const QString t = oracleType.toUpper();
    if (t == QLatin1String("NUMBER") || t == QLatin1String("INTEGER") || t == QLatin1String("FLOAT"))
        return ColumnType::Number;
    if (t == QLatin1String("DATE"))
        return ColumnType::Date;
    if (t == QLatin1String("BLOB"))
        return ColumnType::Blob;
    return ColumnType::Text;
}

} // namespace

void installRecordCatalog(TdmBasicService& service) {
    // Read the schema once now; the provider then only copies from the catalogue.
    const SchemaCatalog& catalog = service.Catalog();
    RecordCatalog::install([&catalog](const QString& table) -> std::shared_ptr<const TableDef> {
        const QVector<SchemaColumn> columns = catalog.columns(table);
        if (columns.isEmpty())
            return nullptr;
        QVector<ColumnDef> defs;
        defs.reserve(columns.size());
        for (const SchemaColumn& c : columns)
            defs.append({c.name, columnType(c.type), c.length});
        return std::make_shared<const TableDef>(table, defs);
    });
}
