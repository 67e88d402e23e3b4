#include "TestHost.h"

#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "config/TpcPublicflag.h"
#include "data/OracleValues.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "forms/TVqPageControl.h"
#include "login/TpcLogin.h"
#include "model/DomainRecords.h"
#include "model/TableDef.h"
#include "plugins/TDllManager.h"
#include "util/SqlText.h"

#include <gtest/gtest.h>

TestHost::TestHost() : previousRoot_(ProgramFolder::root()) {
    ProgramFolder::setRoot(dir_.path());
    QString error;
    if (!ProgramFolder::prepare(&error))
        ADD_FAILURE() << "program folder not prepared: " << error.toStdString();
    previousUser_ = UserInteraction::install(&user_);
}

TestHost::~TestHost() {
    if (loggedIn_)
        HostContext::SetCurrent(previousContext_);
    if (service_)
        RecordCatalog::install(nullptr);
    service_.reset();
    UserInteraction::install(previousUser_);
    ProgramFolder::setRoot(previousRoot_);
}

QString TestHost::path(const QString& systemPath) const {
    return ProgramFolder::resolve(systemPath);
}

void TestHost::useDatabaseFile(int busyTimeoutMs) {
    if (service_)
        ADD_FAILURE() << "useDatabaseFile() after the database was opened";
    databaseFile_ = true;
    busyTimeoutMs_ = busyTimeoutMs;
}

QString TestHost::databasePath() const {
    return databaseFile_ ? ProgramDatabase::path() : QString();
}

namespace {

// One installed in-memory database per test program; every in-memory test database starts as a
// copy of it, which is far cheaper than installing the schema again.
SqliteEngine* templateDatabase(QString* error) {
    static std::unique_ptr<SqliteEngine> engine;
    static QString failure;
    if (!engine && failure.isEmpty()) {
        std::unique_ptr<SqliteEngine> e = SqliteEngine::open(SqliteEngine::Options(), &failure);
        if (e) {
            const SchemaInstaller::Report r = SchemaInstaller::prepare(*e, SchemaSource::builtIn());
            if (r.outcome == SchemaInstaller::Outcome::Installed)
                engine = std::move(e);
            else
                failure = r.error;
        }
    }
    *error = failure;
    return engine.get();
}

} // namespace

TdmBasicService& TestHost::service() {
    if (!service_) {
        QString error;
        SqliteEngine::Options options;
        options.path = databasePath();
        options.busyTimeoutMs = busyTimeoutMs_;
        if (databaseFile_) {
            service_ = ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
        } else if (SqliteEngine* source = templateDatabase(&error)) {
            std::unique_ptr<SqliteEngine> engine = SqliteEngine::open(options, &error);
            if (engine && engine->copyFrom(*source))
                service_ = std::make_unique<TdmBasicService>(std::move(engine));
            else if (engine)
                error = engine->lastError();
        }
        if (!service_) {
            ADD_FAILURE() << "test database not created: " << error.toStdString();
            // A service on an empty database keeps the test running to its assertions.
            service_ = std::make_unique<TdmBasicService>(SqliteEngine::open(SqliteEngine::Options(), &error));
        }
        // Records take the shape of their tables from this database.
        installRecordCatalog(*service_);
    }
    return *service_;
}

void TestHost::exec(const QString& oracleSql) {
    if (!service().engine().execute(oracleSql))
        ADD_FAILURE() << "fixture statement failed: " << service().engine().lastError().toStdString();
}

void TestHost::execHistory(const QString& oracleSql) {
    QString error;
    std::unique_ptr<DbEngine> writer = service().engine().openHistoryWriter(&error);
    if (!writer) {
        ADD_FAILURE() << "history connection: " << error.toStdString();
        return;
    }
    if (!writer->execute(oracleSql))
        ADD_FAILURE() << "history fixture statement failed: " << writer->lastError().toStdString();
}

QStringList TestHost::column(const QString& oracleSql) {
    QueryResult r;
    if (!service().engine().execute(oracleSql, &r)) {
        ADD_FAILURE() << "query failed: " << service().engine().lastError().toStdString();
        return {};
    }
    QStringList values;
    for (const auto& row : std::as_const(r.rows))
        values.append(row.isEmpty() ? QString() : oravalue::text(row.first()));
    return values;
}

QString TestHost::value(const QString& oracleSql) {
    const QStringList values = column(oracleSql);
    return values.isEmpty() ? QString() : values.first();
}

int TestHost::count(const QString& tableOrQuery) {
    const QString t = tableOrQuery.trimmed();
    const bool isQuery = t.contains(QLatin1Char(' '));
    const QString sql = isQuery ? QStringLiteral("select count(*) from (%1)").arg(t)
                                : QStringLiteral("select count(*) from %1").arg(t);
    return value(sql).toInt();
}

QString TestHost::wholeRow(const QString& oracleSql) {
    TClientDataSet row;
    if (!service().GetQueryBySQL(row, oracleSql))
        ADD_FAILURE() << "query failed: " << service().lastError().toStdString();
    QStringList values;
    for (int i = 0; i < row.FieldCount(); ++i)
        values << row.Fields(i).FieldName() + QLatin1Char('=') + row.Fields(i).AsString();
    return values.join(QLatin1Char('|'));
}

// --- a logged-in enterprise

void TestHost::addDemoApplications() {
    QString error;
    if (!DemoData::addPermitApplications(service(), demo_, &error))
        ADD_FAILURE() << "permit applications not loaded: " << error.toStdString();
}

void TestHost::loadDemo(const DeveloperSpec* developer) {
    if (!demo_.enterpriseId.isEmpty())
        return;
    QString error;
    if (developer) {
        DeveloperSpec spec = *developer;
        if (spec.login.isEmpty())
            spec.login = QStringLiteral("demo");
        if (!DemoData::loadDeveloper(service(), spec, &demo_, &error))
            ADD_FAILURE() << "developer not loaded: " << error.toStdString();
    } else if (!DemoData::load(service(), QStringLiteral("demo"), QString(), &demo_, &error,
                               DemoData::DemoExtent::WithoutApplications)) {
        ADD_FAILURE() << "demo not loaded: " << error.toStdString();
        return;
    }
    if (demo_.agencyEnterpriseId.isEmpty())
        return;
    UserAccounts accounts(service());
    if (!accounts.addUser(QStringLiteral("demo-agency"), demo_.agencyEnterpriseId,
                          QStringLiteral("示范经纪人")))
        ADD_FAILURE() << "agency user not made: " << accounts.lastError().toStdString();
}

const HostContext& TestHost::logIn(const QString& login) {
    loadDemo();
    const bool developer = login != QLatin1String("demo-agency");
    const std::optional<AccountInfo> account = UserAccounts(service()).find(login);
    if (!account)
        ADD_FAILURE() << "no login " << login.toStdString();
    context_ = HostContext();
    context_.DataService = &service();
    if (account)
        TpcLogin::FillUser(context_.User, *account);
    if (!config_)
        config_ = std::make_unique<TpcConfigXML>(&service());
    context_.ConfigXML = config_.get();
    if (!flags_)
        flags_ = std::make_unique<TpcPublicflag>(&service());
    context_.PublicFlag = flags_.get();
    context_.AppName = TpcConfigXML::DefaultAppName();
    if (!dlls_)
        dlls_ = std::make_unique<TDllManager>();
    context_.DllManager = dlls_.get();
    TClientDataSet row;
    TVqPageControl reader;
    reader.BindDataService(&service());
    const QString enterprise = SqlText::quote(context_.EnterpriseId());
    if (developer) {
        kfs_ = std::make_unique<TCQJY_KFS>();
        service().GetQueryBySQL(
            row, QStringLiteral("select * from PLRM.CQJY_KFS where ENTERPRISESN=%1 and zx_flag_kfs=1")
                     .arg(enterprise));
        reader.FillDTOByDS(row, *kfs_);
        context_.KFS = kfs_.get();
    } else {
        agent_ = std::make_unique<TCQJY_AGENT>();
        service().GetQueryBySQL(
            row, QStringLiteral("select * from PLRM.CQJY_AGENT where ENTERPRISESN=%1 and VALID_FLAG=1")
                     .arg(enterprise));
        reader.FillDTOByDS(row, *agent_);
        context_.Agent = agent_.get();
    }
    if (row.IsEmpty())
        ADD_FAILURE() << "the enterprise of " << login.toStdString() << " has no active record";
    const HostContext* previous = HostContext::SetCurrent(&context_);
    if (!loggedIn_)
        previousContext_ = previous;
    loggedIn_ = true;
    return context_;
}

const HostContext& TestHost::loginDeveloper() {
    return loggedIn_ && context_.KFS ? context_ : logIn(QStringLiteral("demo"));
}

const HostContext& TestHost::loginDeveloper(const DeveloperSpec& spec) {
    loadDemo(&spec);
    return logIn(spec.login.isEmpty() ? QStringLiteral("demo") : spec.login);
}

const HostContext& TestHost::loginAgency() {
    return loggedIn_ && context_.Agent ? context_ : logIn(QStringLiteral("demo-agency"));
}

const HostContext& TestHost::context() {
    if (!loggedIn_)
        ADD_FAILURE() << "context() before a login";
    return context_;
}

void TestHost::bind(TVqPageControl& controller) {
    controller.BindContext(context());
}

DemoKeys TestHost::addOtherDeveloper(const QString& enterpriseName, const QString& communityName,
                                     int buildings) {
    DeveloperSpec spec;
    spec.enterpriseName = enterpriseName;
    spec.communityName = communityName;
    spec.position = QStringLiteral("别处路9号");
    spec.buildings = buildings;
    spec.floors = 2;
    spec.unitsPerFloor = 2;
    spec.login = QStringLiteral("other-") + QString::number(++othersMade_);
    DemoKeys keys;
    QString error;
    if (!DemoData::loadDeveloper(service(), spec, &keys, &error))
        ADD_FAILURE() << "other developer not loaded: " << error.toStdString();
    return keys;
}
