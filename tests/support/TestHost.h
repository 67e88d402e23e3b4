#pragma once

#include "ScriptedUser.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class TdmBasicService;

// One test's world: a fresh temporary program folder (prepared as on first run), the scripted
// user installed as the person at the screen, and on demand the data service over a database with
// the full schema and the reference data. Restores what it replaced when it goes.
class TestHost {
public:
    TestHost();
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    QString folder() const { return dir_.path(); }
    // A path in the system's spelling, resolved in this host's program folder.
    QString path(const QString& systemPath) const;
    ScriptedUser& user() { return user_; }

    // The data service, created on first use: an in-memory SQLite database by default, or the
    // program folder's database file after useDatabaseFile() (for tests with a second connection
    // or process). A database that cannot be created fails the test.
    TdmBasicService& service();
    // Before the first service(): keep the database in the program folder (ProgramDatabase::path)
    // with the given busy timeout.
    void useDatabaseFile(int busyTimeoutMs = 5000);
    QString databasePath() const;

    // Fixture helpers; each fails the running test when its statement fails.
    void exec(const QString& oracleSql);          // one statement
    void execHistory(const QString& oracleSql);   // one statement on the history schema (unqualified names)
    QString value(const QString& oracleSql);      // first column of the first row, as text ("" when none)
    QStringList column(const QString& oracleSql); // first column of every row, as text
    int count(const QString& tableOrQuery);       // rows of a table, or of a query's result

private:
    QTemporaryDir dir_;
    QString previousRoot_;
    ScriptedUser user_;
    UserInteraction* previousUser_ = nullptr;
    std::unique_ptr<TdmBasicService> service_;
    bool databaseFile_ = false;
    int busyTimeoutMs_ = 5000;
};
