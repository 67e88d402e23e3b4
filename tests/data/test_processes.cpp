// Two processes on one database file: a batch cut off by a killed process, a writer that holds the
// lock past the busy timeout, and values drawn at the same time.

#include "TestHost.h"
#include "data/ProgramDatabase.h"
#include "data/TdmBasicService.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Starts the peer program on the test's database and waits for its first line.
bool startPeer(QProcess& peer, const QStringList& args, const QString& expectLine, int timeoutMs = 30000) {
    // Standard error stays apart from standard output, so messages of the peer do not mix with the
    // lines read here and can be shown when the start fails.
    peer.setProcessChannelMode(QProcess::SeparateChannels);
    peer.start(QStringLiteral(QUORLITH_DATA_PEER), args);
    if (!peer.waitForStarted(timeoutMs))
        return false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        // A complete line already buffered is taken at once; otherwise the wait is cut into steps
        // of 100 ms, so that the end of the process and the overall timeout are noticed between
        // them. Lines other than the expected one are dropped.
        if (peer.canReadLine() || peer.waitForReadyRead(100)) {
            const QString line = QString::fromUtf8(peer.readLine()).trimmed();
            if (line == expectLine)
                return true;
        }
        // A peer that has ended can send nothing more, so the failure is reported now and not
        // after the full timeout.
        if (peer.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

// The rows of a statement run by SQLite itself, first column as text.
QStringList nativeRows(sqlite3* db, const char* sql) {
    QStringList rows;
    // The lambda captures nothing, because SQLite takes a plain C function; the list reaches it
    // through the void pointer. The result code is not looked at, so a failing statement shows as
    // missing rows in the caller's comparison.
    sqlite3_exec(
        db, sql,
        [](void* out, int, char** values, char**) {
            // SQLite hands over NULL as a null pointer, which becomes an empty text here and
            // cannot be told from a stored empty text.
            static_cast<QStringList*>(out)->append(QString::fromUtf8(values[0] ? values[0] : ""));
            return 0;
        },
        &rows, nullptr);
    return rows;
}

} // namespace

// A killed process gets no chance to roll back or close anything, so what is left on disk must be
// enough to restore the state before the batch.
TEST(Processes, KilledBatchLeavesAnIntactDatabaseWithNoneOfIt) {
    TestHost host;
    host.useDatabaseFile();
    host.service(); // creates the database file
    // The table has to be empty at the start, so that a row found afterwards can only have come
    // from the batch.
    ASSERT_EQ(host.count(QStringLiteral("PLRM.UM_LOG")), 0);

    QProcess peer;
    ASSERT_TRUE(startPeer(peer, {QStringLiteral("big-batch"), host.folder(), QStringLiteral("400000")},
                          QStringLiteral("started")))
        << peer.readAllStandardError().toStdString();
    // Let the batch run well into its statements, then kill the process outright.
    QThread::msleep(700);
    // Had the peer already finished, the checks below would say nothing about an interrupted
    // batch. If this fails on a fast machine, the batch needs more rows or the sleep above must be
    // shorter.
    ASSERT_EQ(peer.state(), QProcess::Running) << "the batch ended before it could be cut off";
    peer.kill();
    // The file is opened only once the process is really gone, because the system releases its
    // locks at that point.
    ASSERT_TRUE(peer.waitForFinished(10000));
    EXPECT_FALSE(QString::fromUtf8(peer.readAllStandardOutput()).contains(QLatin1String("stored")));

    if (!TestHost::onPostgres()) {
        // The file, opened afresh with SQLite itself, recovers to an intact database holding none
        // of the batch.
        sqlite3* db = nullptr;
        // Opened for writing because SQLite may have to roll back or replay a journal before it
        // can read. The flag to create a file is left out, so a missing database is an error and
        // not a new, empty and intact one.
        ASSERT_EQ(
            sqlite3_open_v2(host.databasePath().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
            SQLITE_OK);
        // SQLite answers this check with the single row "ok" when it finds no damage, and with one
        // row for each problem otherwise.
        EXPECT_EQ(nativeRows(db, "PRAGMA integrity_check"), QStringList({"ok"}));
        EXPECT_EQ(nativeRows(db, "SELECT count(*) FROM UM_LOG"), QStringList({"0"}));
        // Closed before the program opens the database again, so that this connection holds no
        // lock during the write below.
        sqlite3_close_v2(db);
    }

    QString error;
    // The count is read through a newly opened service and not the one the host made before the
    // kill.
    std::unique_ptr<TdmBasicService> after = ProgramDatabase::open(&error);
    ASSERT_TRUE(after) << error.toStdString();
    ASSERT_TRUE(after->GetData(QStringLiteral("select count(*) n from PLRM.UM_LOG")));
    EXPECT_EQ(after->QueryDataSet()->FieldByName(QStringLiteral("n")).AsInteger(), 0);
    // And it takes new writes.
    EXPECT_TRUE(after->UserManagerService()->ExecBatch(
        QStringLiteral("NEW"),
        StringArray({QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values "
                                    "('之后', '1')")})));
}

TEST(Processes, WriterHoldingTheLockMakesUsBusyWithNothingWritten) {
    if (TestHost::onPostgres())
        GTEST_SKIP() << "embedded engine only: PostgreSQL has no database-wide write lock (row locks: "
                        "RowLockHeldPastTheBusyTimeoutFailsTheStatement)";
    TestHost host;
    // The timeout of 300 must be well below the 4000 for which the peer is told to hold the lock.
    // Even if each of the three writing calls below waits it out, they need about 900 and still
    // meet the lock.
    host.useDatabaseFile(300);
    IUserManagerService* ums = host.service().UserManagerService();

    QProcess peer;
    ASSERT_TRUE(startPeer(peer, {QStringLiteral("hold-lock"), host.folder(), QStringLiteral("4000")},
                          QStringLiteral("locked")))
        << peer.readAllStandardError().toStdString();
    QElapsedTimer waited;
    waited.start();
    // -1 means that no transaction was begun; a usable handle is greater than 0.
    EXPECT_EQ(ums->BeginTrans(), -1);
    EXPECT_GE(waited.elapsed(), 250); // it waited for the busy timeout
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("locked"))) << ums->lastError().toStdString();
    StringArray batch;
    batch.Add(QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('忙时', '1')"));
    batch.Add(QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('忙时2', '1')"));
    EXPECT_FALSE(ums->ExecBatch(QStringLiteral("NEW"), batch));
    // A number that cannot be reserved comes back as an empty text, so callers have to test for
    // that.
    EXPECT_EQ(ums->NextReservedNumber(0, QStringLiteral("系统保留合同编号")), QString());
    // Reading goes on while the other process writes.
    EXPECT_TRUE(host.service().GetData(QStringLiteral("select count(*) n from PLRM.UM_PUBLICFLAG")));
    // Two rows are there without the batch; if any part of it had been written the count would be
    // 3 or 4.
    EXPECT_EQ(host.service().QueryDataSet()->FieldByName(QStringLiteral("n")).AsInteger(), 2);

    // The peer's exit releases the lock, which the second attempt at the batch below depends on.
    ASSERT_TRUE(peer.waitForFinished(15000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_PUBLICFLAG where FLAG like '忙时%'")), 0);
    // Once the lock is free the same batch goes through.
    EXPECT_TRUE(ums->ExecBatch(QStringLiteral("NEW"), batch)) << ums->lastError().toStdString();
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_PUBLICFLAG where FLAG like '忙时%'")), 2);
}

TEST(Processes, RowLockHeldPastTheBusyTimeoutFailsTheStatement) {
    if (!TestHost::onPostgres())
        GTEST_SKIP() << "PostgreSQL only: the embedded engine locks the whole database (see "
                        "WriterHoldingTheLockMakesUsBusyWithNothingWritten)";
    TestHost host;
    host.useDatabaseFile(300);
    IUserManagerService* ums = host.service().UserManagerService();
    QProcess peer;
    ASSERT_TRUE(startPeer(peer, {QStringLiteral("hold-lock"), host.folder(), QStringLiteral("4000")},
                          QStringLiteral("locked")))
        << peer.readAllStandardError().toStdString();
    // A transaction begins, but a statement on the rows the peer holds waits no longer than the
    // busy timeout and fails alone: the transaction goes on without it.
    const int h = ums->BeginTrans();
    ASSERT_GT(h, 0) << ums->lastError().toStdString();
    // ExecSQL answers with a text: "1" for this insert and "0" for the refused update below. The
    // insert does not wait, because its row is new and not among those the peer has locked.
    EXPECT_EQ(
        ums->ExecSQL(h, QStringLiteral("insert into PLRM.UM_PUBLICFLAG (FLAG, VALUE) values ('忙时', '1')")),
        QStringLiteral("1"));
    QElapsedTimer waited;
    waited.start();
    // The condition leaves out the row just inserted and aims at the others, which are the ones
    // the peer holds.
    EXPECT_EQ(
        ums->ExecSQL(h, QStringLiteral("update PLRM.UM_PUBLICFLAG set VALUE = '2' where FLAG <> '忙时'")),
        QStringLiteral("0"));
    EXPECT_GE(waited.elapsed(), 250);
    // Staying below the 4000 of the peer shows that the statement gave up by itself and did not
    // simply wait until the lock was released.
    EXPECT_LT(waited.elapsed(), 3500);
    EXPECT_TRUE(ums->lastError().contains(QLatin1String("locked"))) << ums->lastError().toStdString();
    // PostgreSQL refuses further work in a transaction after an error unless it returns to a
    // savepoint. The commit must therefore succeed and keep the insert although the update failed.
    EXPECT_TRUE(ums->CommitTrans(h)) << ums->lastError().toStdString();
    ASSERT_TRUE(peer.waitForFinished(15000));
    EXPECT_EQ(peer.exitCode(), 0);
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_PUBLICFLAG where FLAG = '忙时'")), 1);
    EXPECT_EQ(host.count(QStringLiteral("select * from PLRM.UM_PUBLICFLAG where VALUE = '2'")), 0);
}

// Two processes draw sequence values and reserved numbers from one database, and no value may be
// given out twice.
TEST(Processes, ConcurrentDrawsNeverShareAValue) {
    TestHost host;
    host.useDatabaseFile();
    host.service(); // creates the database before the peers start
    constexpr int kDraws = 150;
    QProcess a;
    QProcess b;
    ASSERT_TRUE(startPeer(a, {QStringLiteral("draw"), host.folder(), QString::number(kDraws)},
                          QStringLiteral("ready")));
    ASSERT_TRUE(startPeer(b, {QStringLiteral("draw"), host.folder(), QString::number(kDraws)},
                          QStringLiteral("ready")));
    // Both peers have reported ready before either is told to go, so a slow start of one cannot
    // let the other finish its draws first.
    a.write("go\n");
    b.write("go\n");
    a.closeWriteChannel();
    b.closeWriteChannel();
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    ASSERT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    ASSERT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    QSet<QString> sequence;
    QSet<QString> numbers;
    int lines = 0;
    // startPeer has consumed the "ready" lines, so the draws are what remains to be read. A value
    // is compared as its whole line, and the sequence values and reserved numbers are kept in
    // separate sets.
    for (QProcess* p : {&a, &b}) {
        for (const QByteArray& raw : p->readAllStandardOutput().split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            if (line.startsWith(QLatin1String("seq "))) {
                ++lines;
                EXPECT_FALSE(sequence.contains(line)) << line.toStdString();
                sequence.insert(line);
            } else if (line.startsWith(QLatin1String("no "))) {
                ++lines;
                EXPECT_FALSE(numbers.contains(line)) << line.toStdString();
                numbers.insert(line);
            }
        }
    }
    // Two peers with 150 draws each print one line of both kinds per draw, 600 in all. Without
    // this count, peers that printed too little would pass the check for duplicates.
    EXPECT_EQ(lines, 4 * kDraws);
    EXPECT_EQ(sequence.size(), 2 * kDraws);
    EXPECT_EQ(numbers.size(), 2 * kDraws);
    // Each number handed out must also be recorded in the table, which makes 300 rows with STATE
    // 1.
    EXPECT_EQ(host.value(QStringLiteral("select count(*) from PLRM.UM_RESERVEDNUMBER where STATE = 1")),
              QString::number(2 * kDraws));
}

// Each peer commits its applications for a developer of its own. Since the batches meet on a
// shared row, one process must wait for the other and neither may fail.
TEST(Processes, TwoEnterprisesCommittingApplicationsAtOnceBothSucceed) {
    TestHost host;
    host.useDatabaseFile();
    host.service(); // creates the database before the peers start
    constexpr int kApplications = 40;
    QProcess a;
    QProcess b;
    // Both batches also touch one shared row (the numbering rule), as reserving a number does.
    ASSERT_TRUE(
        startPeer(a, {QStringLiteral("apply"), host.folder(), QStringLiteral("-3:%1").arg(kApplications)},
                  QStringLiteral("ready")));
    ASSERT_TRUE(
        startPeer(b, {QStringLiteral("apply"), host.folder(), QStringLiteral("-4:%1").arg(kApplications)},
                  QStringLiteral("ready")));
    a.write("go\n");
    b.write("go\n");
    a.closeWriteChannel();
    b.closeWriteChannel();
    ASSERT_TRUE(a.waitForFinished(120000));
    ASSERT_TRUE(b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();
    for (const char* developer : {"-3", "-4"})
        EXPECT_EQ(
            host.count(QStringLiteral("select * from PLRM.CQJY_YSXKZ where CQJY_KFSSN = %1").arg(developer)),
            kApplications)
            << developer;
    // Counts distinct keys: two applications that had been given the same CQJY_YSXKZSN would count
    // as one and bring the total below 80.
    EXPECT_EQ(host.count(QStringLiteral("select distinct CQJY_YSXKZSN from PLRM.CQJY_YSXKZ_REQUEST")),
              2 * kApplications);
}
