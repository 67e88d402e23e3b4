/*
 * Builds and takes down the surroundings of one test: program folder, scripted user, database and
 * login session. The database appears on the first service() call, as a copy of a template that is
 * installed once, or through ProgramDatabase when the test asked for a file. Fixture helpers and
 * logins go through service(), so any of them may be the call that opens it. Problems are reported
 * with ADD_FAILURE(), which marks the test as failed but lets it run on. The destructor puts back
 * the global root, user, context and record catalog, in an order that matters.
 */
#include "TestHost.h"

#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "config/TpcPublicflag.h"
#include "data/OracleValues.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/SqlScript.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "data/postgres/PostgresEngine.h"
#include "forms/TVqPageControl.h"
#include "login/TpcLogin.h"
#include "model/DomainRecords.h"
#include "model/TableDef.h"
#include "plugins/TDllManager.h"
#include "util/SqlText.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

// The old root is saved in the initializer list, before setRoot() replaces it. prepare() then
// works on the temporary folder, so the switch has to come first.
TestHost::TestHost() : previousRoot_(ProgramFolder::root()) {
    ProgramFolder::setRoot(dir_.path());
    QString error;
    if (!ProgramFolder::prepare(&error))
        ADD_FAILURE() << "program folder not prepared: " << error.toStdString();
    previousUser_ = UserInteraction::install(&user_);
}

namespace {

// ----- PostgreSQL: the schema is installed once into a template database (its name carries the
// schema's version and contents), and every host gets a fresh database made from it.

QString serverConnection() {
    return qEnvironmentVariable("QUORLITH_TEST_PG");
}

// The connection to the server's maintenance database, kept for the whole test program.
PostgresEngine* server(QString* error) {
    // The SELECT 1 probe finds a connection that has died since its last use and has it reopened.
    // After a failed open the pointer stays null, so the next call tries again.
    static std::unique_ptr<PostgresEngine> engine;
    if (!engine || !engine->executeNative(QStringLiteral("SELECT 1"))) {
        PostgresEngine::Options options;
        options.connection = serverConnection();
        // It waits on the advisory lock of the templates, which every test program of a fresh
        // server builds in turn: longer than any busy timeout of a test.
        options.busyTimeoutMs = 300000;
        engine = PostgresEngine::open(options, error);
    }
    return engine.get();
}

// Does not double embedded quotes. The names passed here are built from letters, digits and
// underscores, and a new kind of name must keep to that.
QString quotedName(const QString& name) {
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Sets *error only on failure, so text from an earlier failure survives a later success.
bool serverRun(PostgresEngine& server, const QString& sql, QString* error, QueryResult* rows = nullptr) {
    if (server.queryNative(sql, rows))
        return true;
    *error = server.lastError();
    return false;
}

// The template database, installed by the first test process that needs it; the others wait for
// it on an advisory lock.
QString postgresTemplate(QString* error) {
    // Set only once the template is known to exist, so a failed attempt is repeated by the next
    // caller instead of being remembered.
    static QString name;
    if (!name.isEmpty())
        return name;
    PostgresEngine* admin = server(error);
    if (!admin)
        return QString();
    const SchemaSource source = SchemaSource::builtIn();
    // Named after what it is built from as this program prints it for the server, so that the
    // test programs of one build share one template and a changed printer makes a new one.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList scripts{source.schema};
    scripts += source.seeds;
    for (const QString& script : std::as_const(scripts)) {
        for (const QString& statement : sqlscript::split(script)) {
            // A statement that cannot be translated is hashed in its source form, so a change to
            // it still leads to a new name.
            const oraql::Translation t = oraql::translateToPostgres(statement);
            hash.addData((t.ok ? t.statements.join(QLatin1Char('\n')) : statement).toUtf8());
        }
    }
    hash.addData(oraql::postgresRuntimeStatements().join(QLatin1Char('\n')).toUtf8());
    // Schema version 7, for example, gives quorlith_template_v7_ and ten hex digits, 31
    // characters. With _building added it is 40, within PostgreSQL's usual limit of 63 bytes for a
    // name.
    const QString wanted =
        QStringLiteral("quorlith_template_v%1_%2")
            .arg(QString::number(source.version), QString::fromLatin1(hash.result().toHex().left(10)));
    constexpr int kLock = 0x51546d70;
    // The lock is taken before looking for the template, so a process that waited here finds the
    // one its predecessor finished instead of building a second. It belongs to the session: if
    // this process dies, the server releases it.
    if (!serverRun(*admin, QStringLiteral("SELECT pg_advisory_lock(%1)").arg(kLock), error))
        return QString();
    QueryResult found;
    bool ok = serverRun(*admin, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(wanted),
                        error, &found);
    if (ok && found.rows.isEmpty()) {
        // Built under another name and renamed once complete: a half-built template is never used.
        const QString building = wanted + QStringLiteral("_building");
        // Clears away what an interrupted build left behind. FORCE ends sessions that are still
        // connected to it, which would otherwise block the drop.
        ok = serverRun(*admin,
                       QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(building)),
                       error) &&
             serverRun(*admin, QStringLiteral("CREATE DATABASE %1").arg(quotedName(building)), error);
        if (ok) {
            PostgresEngine::Options options;
            options.connection = PostgresEngine::withDatabase(serverConnection(), building);
            // This engine lives only in the inner block, so it is gone before the rename below.
            // PostgreSQL refuses to rename a database while other sessions are connected to it.
            std::unique_ptr<PostgresEngine> engine = PostgresEngine::open(options, error);
            ok = engine != nullptr;
            if (ok) {
                const SchemaInstaller::Report r = SchemaInstaller::prepare(*engine, source);
                // The database was created a moment ago, so any outcome other than a new
                // installation counts as a failure.
                ok = r.outcome == SchemaInstaller::Outcome::Installed;
                if (!ok)
                    *error = r.error;
            }
        }
        ok = ok && serverRun(*admin,
                             QStringLiteral("ALTER DATABASE %1 RENAME TO %2")
                                 .arg(quotedName(building), quotedName(wanted)),
                             error);
    }
    // Unlocking happens after a failed build too, since the admin connection outlives this call
    // and would keep the others waiting. Its own error string keeps the build's error intact.
    QString unlockError;
    serverRun(*admin, QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kLock), &unlockError);
    if (ok)
        name = wanted;
    return name;
}

// A new database copied from the template (or empty without one); empty with the reason when it
// cannot be made.
QString freshDatabase(QString* error, bool installed = true) {
    // template0 is PostgreSQL's pristine template, so a database made from it has none of the
    // program's schema.
    const QString source = installed ? postgresTemplate(error) : QStringLiteral("template0");
    if (source.isEmpty())
        return QString();
    // Process id and counter keep names apart between parallel test programs and between hosts:
    // process 4711 makes quorlith_test_4711_1, then quorlith_test_4711_2. The number is used up
    // even if creation fails.
    static int made = 0;
    const QString name =
        QStringLiteral("quorlith_test_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made);
    PostgresEngine* admin = server(error);
    // Five attempts with a pause of 100 ms after each failure, so about half a second of waiting
    // before giving up. *error may still hold the text of a failed attempt when a later one
    // succeeds; callers must go by the returned name.
    for (int attempt = 0; admin && attempt < 5; ++attempt) {
        // Another process copying the same template at this moment makes the server refuse.
        if (serverRun(
                *admin,
                QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(quotedName(name), quotedName(source)),
                error))
            return name;
        QThread::msleep(100);
    }
    return QString();
}

// FORCE also disconnects engines that a test still holds open, and IF EXISTS accepts a database
// that is already gone. A failed drop fails the test, so leftovers on the server get noticed.
void dropDatabase(const QString& name) {
    QString error;
    PostgresEngine* admin = server(&error);
    if (!admin ||
        !serverRun(*admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(quotedName(name)),
                   &error))
        ADD_FAILURE() << "test database " << name.toStdString() << " not dropped: " << error.toStdString();
}

} // namespace

// The digits are pasted in unchecked, so the caller must pass an even number of hex digits. "0AFF"
// becomes '\x0AFF'::bytea on PostgreSQL and x'0AFF' on SQLite.
QString TestHost::nativeBlob(const QString& hex) {
    return onPostgres() ? QStringLiteral("'\\x%1'::bytea").arg(hex) : QStringLiteral("x'%1'").arg(hex);
}

// Read from the environment on each call, so the variable has to be set before the first host is
// made and must not change during a run. Unset or any other value means SQLite.
bool TestHost::onPostgres() {
    return qEnvironmentVariable("QUORLITH_TEST_ENGINE")
               .compare(QLatin1String("postgresql"), Qt::CaseInsensitive) == 0;
}

// Reachability is tested by really opening the shared admin connection, which later calls then
// reuse.
QString TestHost::postgresUnavailable() {
    if (!onPostgres())
        return QString();
    if (serverConnection().isEmpty())
        return QStringLiteral("QUORLITH_TEST_PG is not set: there is no PostgreSQL server to run on");
    QString error;
    if (!server(&error))
        return error;
    return QString();
}

// The order counts. The current context points into this object, so it is replaced first. The
// record catalog relies on the service and is removed before it, and the service closes before its
// database is dropped. User and program folder come last, so the steps above still run in the
// test's own surroundings.
TestHost::~TestHost() {
    if (loggedIn_)
        HostContext::SetCurrent(previousContext_);
    if (service_)
        RecordCatalog::install(nullptr);
    service_.reset();
    for (const QString& name : std::as_const(postgresDatabases_))
        dropDatabase(name);
    UserInteraction::install(previousUser_);
    ProgramFolder::setRoot(previousRoot_);
}

QString TestHost::path(const QString& systemPath) const {
    return ProgramFolder::resolve(systemPath);
}

// service() reads both settings only when it creates the database, so a later call would have no
// effect and is reported as a failure.
void TestHost::useDatabaseFile(int busyTimeoutMs) {
    if (service_)
        ADD_FAILURE() << "useDatabaseFile() after the database was opened";
    databaseFile_ = true;
    busyTimeoutMs_ = busyTimeoutMs;
}

QString TestHost::emptyPostgresDatabase() {
    QString error;
    const QString name = freshDatabase(&error, false);
    if (name.isEmpty()) {
        ADD_FAILURE() << "no empty database on PostgreSQL: " << error.toStdString();
        return QString();
    }
    // Recorded for the destructor, which drops it.
    postgresDatabases_.append(name);
    return PostgresEngine::withDatabase(serverConnection(), name);
}

std::unique_ptr<TdmBasicService> TestHost::openDatabaseAt(const QString& path, const SchemaSource& source,
                                                          SchemaInstaller::Report* report, QString* error) {
    if (!onPostgres()) {
        SqliteEngine::Options options;
        options.path = path;
        return ProgramDatabase::open(options, source, error, report);
    }
    // On PostgreSQL the path is only a key. The first use of a path makes an empty database and
    // stores its connection string; later uses, here or in openEngineAt(), reach the same one. A
    // failed creation leaves the entry empty, so the next call tries again.
    QString& connection = postgresAt_[path];
    if (connection.isEmpty())
        connection = emptyPostgresDatabase();
    PostgresEngine::Options options;
    options.connection = connection;
    std::unique_ptr<PostgresEngine> engine = PostgresEngine::open(options, error);
    if (!engine)
        return nullptr;
    return ProgramDatabase::open(std::move(engine), source, error, report);
}

std::unique_ptr<DbEngine> TestHost::openEngineAt(const QString& path, QString* error) {
    if (!onPostgres()) {
        SqliteEngine::Options options;
        options.path = path;
        return SqliteEngine::open(options, error);
    }
    // Shares postgresAt_ with openDatabaseAt(), so it does not matter which of the two sees a path
    // first.
    QString& connection = postgresAt_[path];
    if (connection.isEmpty())
        connection = emptyPostgresDatabase();
    PostgresEngine::Options options;
    options.connection = connection;
    return PostgresEngine::open(options, error);
}

// Empty means in memory: service() passes this on as the SQLite path.
QString TestHost::databasePath() const {
    return databaseFile_ ? ProgramDatabase::path() : QString();
}

namespace {

// One installed in-memory database per test program; every in-memory test database starts as a
// copy of it, which is far cheaper than installing the schema again.
SqliteEngine* templateDatabase(QString* error) {
    static std::unique_ptr<SqliteEngine> engine;
    static QString failure;
    // Installation is tried once. A failure text is kept and given to every later host, which
    // spares each test from repeating a slow attempt that would fail the same way.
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

// Creates the service on the first call and returns the same one afterwards. Because it returns a
// reference, a failure must still leave an object behind: the test is marked as failed and gets an
// SQLite service without the schema, on either engine.
TdmBasicService& TestHost::service() {
    if (!service_ && onPostgres()) {
        QString error;
        const QString name = freshDatabase(&error);
        if (!name.isEmpty()) {
            // Noted before the database is opened, so the destructor drops it even if opening
            // fails.
            postgresDatabases_.append(name);
            PostgresEngine::Options options;
            options.connection = PostgresEngine::withDatabase(serverConnection(), name);
            options.busyTimeoutMs = busyTimeoutMs_;
            if (databaseFile_) {
                // Every connection and process in this program folder reaches the same database.
                QFile ini(ProgramDatabase::settingsFile());
                if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    error = ini.errorString();
                ini.write(QStringLiteral("[database]\nengine=postgresql\nconnection=%1\n")
                              .arg(options.connection)
                              .toUtf8());
                ini.close();
                // Opened from the settings just written, the way a second connection or process
                // will do it. The file must therefore be closed, and so flushed, before this line.
                service_ = ProgramDatabase::open(&error, nullptr, busyTimeoutMs_);
            } else if (std::unique_ptr<PostgresEngine> engine = PostgresEngine::open(options, &error)) {
                service_ = std::make_unique<TdmBasicService>(std::move(engine));
            }
        }
        if (!service_) {
            ADD_FAILURE() << "test database not created on PostgreSQL: " << error.toStdString();
            service_ = std::make_unique<TdmBasicService>(SqliteEngine::open(SqliteEngine::Options(), &error));
        }
        installRecordCatalog(*service_);
    }
    if (!service_) {
        QString error;
        SqliteEngine::Options options;
        options.path = databasePath();
        options.busyTimeoutMs = busyTimeoutMs_;
        if (databaseFile_) {
            // A file is installed by ProgramDatabase itself; only in-memory databases are copied
            // from the template.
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

// Goes through execute(), not executeNative(), so fixtures are written in one SQL dialect for both
// engines.
void TestHost::exec(const QString& oracleSql) {
    if (!service().engine().execute(oracleSql))
        ADD_FAILURE() << "fixture statement failed: " << service().engine().lastError().toStdString();
}

void TestHost::execHistory(const QString& oracleSql) {
    QString error;
    // The writer is a separate engine that lives for this one statement, so the statement's error
    // has to be read from it and not from the service's engine.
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
    // Each row yields one entry, so the list's size is the number of rows. A failed query also
    // gives an empty list, but with a test failure recorded.
    for (const auto& row : std::as_const(r.rows))
        values.append(row.isEmpty() ? QString() : oravalue::text(row.first()));
    return values;
}

// An empty string can mean no row, an empty value or a failed query. Use column() or count() where
// the difference matters.
QString TestHost::value(const QString& oracleSql) {
    const QStringList values = column(oracleSql);
    return values.isEmpty() ? QString() : values.first();
}

int TestHost::count(const QString& tableOrQuery) {
    const QString t = tableOrQuery.trimmed();
    // A space inside the trimmed text marks a query: "PLRM.CQJY_KFS" is counted directly, while
    // "select 1 from dual" is wrapped as a subquery. A query therefore needs at least one plain
    // space, not just line breaks.
    const bool isQuery = t.contains(QLatin1Char(' '));
    const QString sql = isQuery ? QStringLiteral("select count(*) from (%1)").arg(t)
                                : QStringLiteral("select count(*) from %1").arg(t);
    return value(sql).toInt();
}

// Fields appear in the order of the select list, for example ID=7|STATE=1. Separators inside
// values are not escaped, so the text is meant for comparing, not for parsing.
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
    // Works on the keys in demo_, which a login must have filled before.
    QString error;
    if (!DemoData::addPermitApplications(service(), demo_, &error))
        ADD_FAILURE() << "permit applications not loaded: " << error.toStdString();
}

void TestHost::loadDemo(const DeveloperSpec* developer) {
    // The enterprise id doubles as the mark that a load has happened. The first load wins: a spec
    // passed after it is ignored.
    if (!demo_.enterpriseId.isEmpty())
        return;
    QString error;
    if (developer) {
        // A copy, because the caller's spec is const. The default login must match the one that
        // loginDeveloper(spec) falls back to.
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
    // Without an agency enterprise no "demo-agency" user is made, so loginAgency() would then
    // report a missing login.
    if (demo_.agencyEnterpriseId.isEmpty())
        return;
    UserAccounts accounts(service());
    if (!accounts.addUser(QStringLiteral("demo-agency"), demo_.agencyEnterpriseId,
                          QStringLiteral("示范经纪人")))
        ADD_FAILURE() << "agency user not made: " << accounts.lastError().toStdString();
}

// Rebuilds context_ in place and makes it current. The returned reference is to that one object,
// so a reference kept from an earlier login shows the later account.
const HostContext& TestHost::logIn(const QString& login) {
    loadDemo();
    // Any login other than "demo-agency" is taken for a developer, including those of
    // addOtherDeveloper().
    const bool developer = login != QLatin1String("demo-agency");
    const std::optional<AccountInfo> account = UserAccounts(service()).find(login);
    if (!account)
        ADD_FAILURE() << "no login " << login.toStdString();
    // Starting afresh drops the KFS or Agent of an earlier login. loginDeveloper() and
    // loginAgency() look at these to tell who is logged in, so only one may be set. Config, flags
    // and library manager are kept across logins.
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
    // Both branches fill the same row, so one check covers a missing or inactive record of either
    // kind.
    if (row.IsEmpty())
        ADD_FAILURE() << "the enterprise of " << login.toStdString() << " has no active record";
    const HostContext* previous = HostContext::SetCurrent(&context_);
    // Only the first login saves the previous context. On a second one the previous context is
    // context_ itself, and restoring that in the destructor would leave a pointer to a dead
    // object.
    if (!loggedIn_)
        previousContext_ = previous;
    loggedIn_ = true;
    return context_;
}

// Returns at once while a developer is logged in; after loginAgency() it switches back.
const HostContext& TestHost::loginDeveloper() {
    return loggedIn_ && context_.KFS ? context_ : logIn(QStringLiteral("demo"));
}

const HostContext& TestHost::loginDeveloper(const DeveloperSpec& spec) {
    // Loads before logIn(), whose own loadDemo() then finds an enterprise and does not add the
    // demo. Unlike the overload without a spec, this one logs in again each time.
    loadDemo(&spec);
    return logIn(spec.login.isEmpty() ? QStringLiteral("demo") : spec.login);
}

const HostContext& TestHost::loginAgency() {
    return loggedIn_ && context_.Agent ? context_ : logIn(QStringLiteral("demo-agency"));
}

// Before a login this fails the test and returns an empty context, so bind() inherits the same
// precondition.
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
    // Logins run other-1, other-2 and so on, so several developers can exist in one database. With
    // the default single building, two floors of two units make four units. The keys go to a
    // separate object and nobody is logged in, so demo() and the current context stay as they
    // were.
    spec.login = QStringLiteral("other-") + QString::number(++othersMade_);
    DemoKeys keys;
    QString error;
    if (!DemoData::loadDeveloper(service(), spec, &keys, &error))
        ADD_FAILURE() << "other developer not loaded: " << error.toStdString();
    return keys;
}
