#include "TdmBasicService.h"

#include "model/TableDef.h"

#include <QFile>

namespace {

// The service whose schema records take their shapes from: the one created last.
TdmBasicService* recordCatalogOwner = nullptr;

ColumnDef columnDef(const SchemaColumn& c) {
    ColumnDef def;
    def.name = c.name;
    if (c.type == QLatin1String("NUMBER"))
        def.type = c.isWholeNumber() ? ColumnType::Integer : ColumnType::Number;
    else if (c.type == QLatin1String("DATE"))
        def.type = ColumnType::Date;
    else if (c.type == QLatin1String("BLOB"))
        def.type = ColumnType::Blob;
    else
        def.type = ColumnType::Text;
    def.length = c.type == QLatin1String("VARCHAR2") ? c.length : 0;
    return def;
}

} // namespace

TdmBasicService::TdmBasicService(std::unique_ptr<DbEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)),
      userManager_(std::make_unique<::UserManagerService>(*engine_)),
      address_(std::make_unique<::AddressService>(*engine_)), queryDataSet_(new TClientDataSet(this)) {
    queryDataSet_->setObjectName(QStringLiteral("QueryDataSet"));
    queryDataSet_->SetDataService(this);
    installRecordCatalog();
}

TdmBasicService::~TdmBasicService() {
    if (recordCatalogOwner == this) {
        recordCatalogOwner = nullptr;
        RecordCatalog::install(nullptr);
    }
}

void TdmBasicService::installRecordCatalog() {
    recordCatalogOwner = this;
    RecordCatalog::install([this](const QString& table) -> std::shared_ptr<const TableDef> {
        const SchemaCatalog& catalog = Catalog();
        const SchemaObject* object = catalog.object(QStringLiteral("PLRM.") + table);
        if (!object)
            object = catalog.object(QStringLiteral("HIS.") + table);
        if (!object)
            return nullptr;
        QVector<ColumnDef> columns;
        columns.reserve(object->columns.size());
        for (const SchemaColumn& c : object->columns)
            columns.append(columnDef(c));
        return std::make_shared<const TableDef>(object->name, std::move(columns));
    });
}

bool TdmBasicService::fail(const QString& why) {
    lastError_ = why;
    qWarning("data service: %s", qPrintable(why));
    return false;
}

bool TdmBasicService::GetData(const QString& sql, int maxRows) {
    return GetQueryBySQL(*queryDataSet_, sql, maxRows);
}

bool TdmBasicService::GetQueryBySQL(TClientDataSet* dataSet, const QString& sql, int maxRows) {
    if (!dataSet)
        return fail(QStringLiteral("no dataset to fill"));
    return GetQueryBySQL(*dataSet, sql, maxRows);
}

bool TdmBasicService::GetQueryBySQL(TClientDataSet& dataSet, const QString& sql, int maxRows) {
    lastError_.clear();
    dataSet.SetDataService(this);
    QueryResult result;
    if (!engine_->execute(sql, &result, maxRows)) {
        dataSet.SetData(QueryResult(), sql);
        dataSet.setLastError(engine_->lastError());
        return fail(engine_->lastError());
    }
    dataSet.setLastError(QString());
    dataSet.SetData(result, sql);
    return true;
}

const SchemaCatalog& TdmBasicService::Catalog() {
    // Loaded here without renewing the record catalogue, which may be asking right now.
    if (!catalogLoaded_) {
        catalog_.load(*engine_);
        catalogLoaded_ = true;
    }
    return catalog_;
}

void TdmBasicService::reloadCatalog() {
    catalog_.load(*engine_);
    catalogLoaded_ = true;
    if (recordCatalogOwner == this)
        installRecordCatalog(); // records made from now on see the new shapes
}

bool TdmBasicService::UploadBlob(const QString& table, const QString& column, const QString& keyColumn,
                                 const QString& keyValue, const QString& file) {
    lastError_.clear();
    const SchemaCatalog& catalog = Catalog();
    const SchemaObject* target = catalog.table(table);
    if (!target || target->schema != QLatin1String("PLRM"))
        return fail(QStringLiteral("UploadBlob: %1 is no table of the schema PLRM").arg(table));
    const SchemaColumn* blob = catalog.column(table, column);
    if (!blob || blob->type != QLatin1String("BLOB"))
        return fail(QStringLiteral("UploadBlob: %1 is no blob column of %2").arg(column, table));
    const SchemaColumn* key = catalog.column(table, keyColumn);
    if (!key)
        return fail(QStringLiteral("UploadBlob: %1 is no column of %2").arg(keyColumn, table));
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("UploadBlob: cannot read %1: %2").arg(file, f.errorString()));
    const QByteArray data = f.readAll();
    const qint64 changed = engine_->writeBlob(*target, blob->name, key->name, keyValue.trimmed(), data);
    if (changed < 0)
        return fail(QStringLiteral("UploadBlob: %1").arg(engine_->lastError()));
    if (changed == 0)
        return fail(QStringLiteral("UploadBlob: no row of %1 has %2 = %3").arg(table, keyColumn, keyValue));
    return true;
}
