#pragma once

#include "ScriptedUser.h"
#include "data/DemoData.h"
#include "data/SchemaInstaller.h"
#include "forms/HostContext.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class DbEngine;
class TCQJY_AGENT;
class TCQJY_KFS;
class TDllManager;
class TVqPageControl;
class TdmBasicService;
class TpcConfigXML;
class TpcPublicflag;

// One test's world: a fresh temporary program folder (prepared as on first run), the scripted
// user installed as the person at the screen, and on demand the data service over a database with
// the full schema and the reference data. Restores what it replaced when it goes.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // The tests run on PostgreSQL (the option --engine=postgresql of the test program, or
    // QUORLITH_TEST_ENGINE=postgresql) on the server that QUORLITH_TEST_PG names; otherwise on
    // the embedded engine.
    static bool onPostgres();
    // Why the PostgreSQL tests cannot run (no server named, or it cannot be reached); empty when
    // they can or when the tests run on the embedded engine.
    static QString postgresUnavailable();

    QString folder() const { return dir_.path(); }
    // A path in the system's spelling, resolved in this host's program folder.
    QString path(const QString& systemPath) const;
    ScriptedUser& user() { return user_; }

    // The data service, created on first use: an in-memory SQLite database by default, or the
    // program folder's database file after useDatabaseFile() (for tests with a second connection
    // or process). A database that cannot be created fails the test.
    TdmBasicService& service();
    // Before the first service(): keep the database in the program folder (ProgramDatabase::path;
    // on PostgreSQL a database of this host's own that sys/quorlith.ini names) with the given busy
    // timeout, so that a second connection or process opens it through ProgramDatabase.
    void useDatabaseFile(int busyTimeoutMs = 5000);
    QString databasePath() const;
    // On PostgreSQL: the connection string of a new empty database of this host's own (dropped
    // with it), for a program folder that a test sets up itself.
    QString emptyPostgresDatabase();
    // A database of its own at `path` (an SQLite file), installed or upgraded from `source`; on
    // PostgreSQL a database of this host's that stands for that path. Null with the reason.
    std::unique_ptr<TdmBasicService> openDatabaseAt(const QString& path, const SchemaSource& source,
                                                    SchemaInstaller::Report* report, QString* error);
    // The same database as openDatabaseAt(path) gives, opened bare: no schema installed or checked.
    std::unique_ptr<DbEngine> openEngineAt(const QString& path, QString* error);

    // Fixture helpers; each fails the running test when its statement fails.
    void exec(const QString& oracleSql);          // one statement
    void execHistory(const QString& oracleSql);   // one statement on the history schema (unqualified names)
    QString value(const QString& oracleSql);      // first column of the first row, as text ("" when none)
    QStringList column(const QString& oracleSql); // first column of every row, as text
    int count(const QString& tableOrQuery);       // rows of a table, or of a query's result
    // Every column of the first row, "NAME=value|...", to compare a row before and after.
    QString wholeRow(const QString& oracleSql);
    // A blob literal in the engine's own SQL (for executeNative), e.g. nativeBlob("89504E47").
    static QString nativeBlob(const QString& hex);

    // --- a logged-in enterprise
    // Loads the demo developer (示范花园: two buildings of six floors, two units a floor, with their
    // history copies; login "demo" without a password) and its sales agency, and logs the
    // developer in: the context is current while the host lives. Later calls return the same.
    const HostContext& loginDeveloper();
    // Instead of the demo, this developer (login "demo" when the spec names none) and the demo's
    // agency are loaded, and the developer logged in.
    const HostContext& loginDeveloper(const DeveloperSpec& spec);
    // The same demo, logged in as its sales agency (login "demo-agency").
    const HostContext& loginAgency();
    // The logins above leave out the demo's drawn-up applications (permits over 3栋 and 4栋 of
    // 示范花园, registrations over 5栋 and 6栋); this adds them after a login, and their keys to demo().
    void addDemoApplications();
    // The keys of the demo loaded by the logins above.
    const DemoKeys& demo() const { return demo_; }
    // Another developer enterprise with a community of `buildings` buildings (two floors, two
    // units a floor), for tests that must not see or change its rows.
    DemoKeys addOtherDeveloper(const QString& enterpriseName = QStringLiteral("别家房地产开发有限公司"),
                               const QString& communityName = QStringLiteral("别家花园"), int buildings = 1);
    // The current context (after a login).
    const HostContext& context();
    // Binds a controller to the current context.
    void bind(TVqPageControl& controller);

private:
    void loadDemo(const DeveloperSpec* developer = nullptr);
    const HostContext& logIn(const QString& login);

    QTemporaryDir dir_;
    QString previousRoot_;
    ScriptedUser user_;
    UserInteraction* previousUser_ = nullptr;
    std::unique_ptr<TdmBasicService> service_;
    QStringList postgresDatabases_;      // this host's databases on the server, dropped when it goes
    QHash<QString, QString> postgresAt_; // openDatabaseAt(): path -> connection string
    bool databaseFile_ = false;
    int busyTimeoutMs_ = 5000;
    DemoKeys demo_;
    std::unique_ptr<TCQJY_KFS> kfs_;
    std::unique_ptr<TCQJY_AGENT> agent_;
    std::unique_ptr<TpcConfigXML> config_;
    std::unique_ptr<TpcPublicflag> flags_; // the session's switches
    std::unique_ptr<TDllManager> dlls_;    // the session's library manager
    HostContext context_;
    const HostContext* previousContext_ = nullptr;
    bool loggedIn_ = false;
    int othersMade_ = 0;
};

// At the top of a test that drives the embedded engine itself (its files, its own SQL): skipped,
// with the reason, when the tests run on PostgreSQL.
#define QUORLITH_EMBEDDED_ENGINE_ONLY(why)                                                                   \
    if (TestHost::onPostgres())                                                                              \
    GTEST_SKIP() << "embedded engine only: " << (why)
