#pragma once

#include "DbEngine.h"
#include "SchemaCatalog.h"
#include "TClientDataSet.h"
#include "UserManagerService.h"

#include <QObject>
#include <memory>

// The data-service module of the host: queries into its own dataset or a given one, blob
// uploads, and the two service interfaces. It owns its engine. A failed query returns false,
// leaves the dataset empty and keeps the reason in lastError(); nothing here throws.
class TdmBasicService : public QObject {
    Q_OBJECT
public:
    explicit TdmBasicService(std::unique_ptr<DbEngine> engine, QObject* parent = nullptr);
    ~TdmBasicService() override;

    // The module's own dataset, which GetData refills.
    TClientDataSet* QueryDataSet() const { return queryDataSet_; }

    // Runs one Oracle statement and puts its rows into QueryDataSet. maxRows -1 reads every row.
    bool GetData(const QString& sql, int maxRows = -1);
    // The same into the given dataset, which is also bound to this service (its Open runs again).
    bool GetQueryBySQL(TClientDataSet& dataSet, const QString& sql, int maxRows = -1);
    bool GetQueryBySQL(TClientDataSet* dataSet, const QString& sql, int maxRows = -1);

    // Stores a file into a blob column of one row. The table, the blob column and the key column
    // must be in the schema (a table of PLRM, the column a BLOB); the key is bound as a
    // parameter. False when a name is unknown, the file cannot be read or no row has that key.
    bool UploadBlob(const QString& table, const QString& column, const QString& keyColumn,
                    const QString& keyValue, const QString& file);

    IUserManagerService* UserManagerService() const { return userManager_.get(); }
    IAddressService* AddressService() const { return address_.get(); }

    // The tables and views of the installed schema (loaded on first use).
    const SchemaCatalog& Catalog();
    void reloadCatalog();

    DbEngine& engine() const { return *engine_; }
    QString lastError() const { return lastError_; }

private:
    bool fail(const QString& why);

    std::unique_ptr<DbEngine> engine_;
    std::unique_ptr<::UserManagerService> userManager_;
    std::unique_ptr<::AddressService> address_;
    TClientDataSet* queryDataSet_;
    SchemaCatalog catalog_;
    bool catalogLoaded_ = false;
    QString lastError_;
};
