/*
 * Runs SQL through one owned engine and hands the rows to datasets. GetData and the pointer
 * overload both end in the reference overload of GetQueryBySQL, which binds the dataset, executes
 * and loads the result or an empty one. UploadBlob resolves its names in the schema catalogue,
 * loaded on demand by Catalog(), before the engine writes. The user-manager and address services
 * share the same engine, so a transaction opened through one is open for the others too.
 */
#include "TdmBasicService.h"

#include <QFile>

// Both services keep a reference to *engine_, so engine_ has to be initialised first and destroyed
// last; its place as the first member ensures that.
TdmBasicService::TdmBasicService(std::unique_ptr<DbEngine> engine, QObject* parent)
    : QObject(parent), engine_(std::move(engine)),
      userManager_(std::make_unique<::UserManagerService>(*engine_)),
      address_(std::make_unique<::AddressService>(*engine_)), queryDataSet_(new TClientDataSet(this)) {
    queryDataSet_->setObjectName(QStringLiteral("QueryDataSet"));
    queryDataSet_->SetDataService(this);
}

TdmBasicService::~TdmBasicService() = default;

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
        // An empty result replaces the old rows, so a failed query cannot leave stale data that
        // looks current; the SQL text still goes along.
        dataSet.SetData(QueryResult(), sql);
        dataSet.setLastError(engine_->lastError());
        return fail(engine_->lastError());
    }
    dataSet.setLastError(QString());
    dataSet.SetData(result, sql);
    return true;
}

const SchemaCatalog& TdmBasicService::Catalog() {
    if (!catalogLoaded_)
        reloadCatalog();
    return catalog_;
}

void TdmBasicService::reloadCatalog() {
    catalog_.load(*engine_);
    catalogLoaded_ = true;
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
    // The names passed on are the catalogue's own spellings, not the caller's. A negative count
    // means the statement failed, zero that the key matched no row.
    const qint64 changed = engine_->writeBlob(*target, blob->name, key->name, keyValue.trimmed(), data);
    if (changed < 0)
        return fail(QStringLiteral("UploadBlob: %1").arg(engine_->lastError()));
    if (changed == 0)
        return fail(QStringLiteral("UploadBlob: no row of %1 has %2 = %3").arg(table, keyColumn, keyValue));
    return true;
}
