// The choice of engine in sys/quorlith.ini, and what the PostgreSQL engine does of its own: no
// password in the connection string, a lost connection taken up again.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/TdmBasicService.h"
#include "data/postgres/PostgresEngine.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

void writeSettings(const QString& text) {
    QFile ini(ProgramDatabase::settingsFile());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(text.toUtf8());
}

} // namespace

TEST(EngineChoice, TheSettingsFileChoosesTheEngineAndRefusesWhatCannotBeUsed) {
    TestHost host;
    const struct {
        const char* settings; // nullptr: no file
        const char* engine;   // the engine opened, or nullptr when refused
        QStringList errorHas;
    } cases[] = {
        {nullptr, "SQLite", {}},
        {"[database]\nengine=sqlite\n", "SQLite", {}},
        {"[other]\nengine=postgresql\n", "SQLite", {}},
        {"[database]\nengine=oracle\n", nullptr, {"unknown database engine", "oracle"}},
        {"[database]\nengine=postgresql\n", nullptr, {"connection="}},
        {"[database]\nengine=postgresql\nconnection=host=/nowhere dbname=q password=secret\n",
         nullptr,
         {"password", "PGPASSFILE", "peer authentication"}},
        {"[database]\nengine=postgresql\nconnection=postgresql://q:secret@localhost/q\n",
         nullptr,
         {"PGPASSFILE"}},
        {"[database]\nengine=postgresql\nconnection=host=/nowhere/at/all port=1 dbname=q connect_timeout=2\n",
         nullptr,
         {"cannot connect", "host=/nowhere/at/all"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "no file");
        QFile::remove(ProgramDatabase::settingsFile());
        if (c.settings)
            writeSettings(QString::fromUtf8(c.settings));
        QString error;
        std::unique_ptr<TdmBasicService> service = ProgramDatabase::open(&error);
        if (c.engine) {
            ASSERT_TRUE(service) << error.toStdString();
            EXPECT_EQ(service->engine().engineName(), QLatin1String(c.engine));
            continue;
        }
        EXPECT_FALSE(service);
        for (const QString& part : c.errorHas)
            EXPECT_TRUE(error.contains(part)) << error.toStdString();
        EXPECT_FALSE(error.contains(QLatin1String("secret"))) << error.toStdString();
    }
}

TEST(PostgresEngine, ALostConnectionIsTakenUpAgainAtTheNextTransaction) {
    if (!TestHost::onPostgres())
        GTEST_SKIP() << "PostgreSQL only: the embedded engine has no connection to lose";
    TestHost host;
    host.useDatabaseFile();
    auto& engine = dynamic_cast<PostgresEngine&>(host.service().engine());
    QueryResult pid;
    ASSERT_TRUE(engine.queryNative(QStringLiteral("SELECT pg_backend_pid()"), &pid))
        << engine.lastError().toStdString();
    // Another connection ends this one, as a server restart would.
    QString error;
    std::unique_ptr<TdmBasicService> other = ProgramDatabase::open(&error);
    ASSERT_TRUE(other) << error.toStdString();
    auto& killer = dynamic_cast<PostgresEngine&>(other->engine());
    ASSERT_TRUE(killer.executeNative(
        QStringLiteral("SELECT pg_terminate_backend(%1)").arg(pid.rows.first().first().toLongLong())));

    IUserManagerService* ums = host.service().UserManagerService();
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0) << ums->lastError().toStdString();
    EXPECT_EQ(
        ums->ExecSQL(h, QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('重连', '1')")),
        QStringLiteral("1"));
    EXPECT_TRUE(ums->CommitTrans(h)) << ums->lastError().toStdString();
    EXPECT_EQ(host.value(QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG = '重连'")),
              QStringLiteral("1"));
}

TEST(PostgresEngine, NoConnectionWithinTheTimeoutIsBusyAndStoresNothing) {
    if (!TestHost::onPostgres())
        GTEST_SKIP() << "PostgreSQL only: the embedded engine has no server to lose";
    TestHost host;
    PostgresEngine::Options options;
    options.connection = host.emptyPostgresDatabase();
    options.busyTimeoutMs = 1000;
    QString error;
    TdmBasicService service(PostgresEngine::open(options, &error));
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // The database goes away under the connection, and no new one can be had.
    PostgresEngine::Options adminOptions;
    adminOptions.connection = qEnvironmentVariable("QUORLITH_TEST_PG");
    std::unique_ptr<PostgresEngine> admin = PostgresEngine::open(adminOptions, &error);
    ASSERT_TRUE(admin) << error.toStdString();
    const QString name = options.connection.section(QStringLiteral("dbname="), 1).remove(QLatin1Char('\''));
    ASSERT_TRUE(admin->executeNative(QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(name)))
        << admin->lastError().toStdString();

    IUserManagerService* ums = service.UserManagerService();
    EXPECT_EQ(ums->BeginTrans(), -1);
    EXPECT_TRUE(service.engine().lastErrorIsBusy());
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("cannot be reached")))
        << ums->lastError().toStdString();
    EXPECT_FALSE(ums->ExecBatch(
        QStringLiteral("NEW"),
        StringArray({QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('x', '1')")})));
}
