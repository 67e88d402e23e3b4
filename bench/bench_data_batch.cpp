// ExecBatch of a permit-shaped batch (a permit with 100 buildings of 100 units: the unit rows with
// their building links and rights-confirmation links, about 30,000 statements) against the same
// statements already translated, run by SQLite directly in one transaction. The counter "ratio"
// is ExecBatch's time over SQLite's; the target is 1.5 or less.
//
// With a PostgreSQL server (QUORLITH_BENCH_PG, else QUORLITH_TEST_PG: a libpq connection string
// to a database where this role may create databases) the same batch runs on a scratch database
// there, against the translated statements run by psql in one transaction (psql -q -1 -f).

#include "data/ProgramDatabase.h"
#include "data/SqliteEngine.h"
#include "data/postgres/PostgresEngine.h"
#include "sql/OracleTranslator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

// Together with the next constant this gives 100 * 100 = 10,000 units.
constexpr int kBuildings = 100;
constexpr int kUnitsPerBuilding = 100;

// Builds the batch in Oracle syntax, parents before the rows that refer to them. The count is 2
// for the permit, 3 per building, 3 per unit and 1 log row: 2 + 100 * (3 + 100 * 3) + 1 = 30,303
// statements. The ids are fixed negative numbers, so a second run over the same tables needs them
// emptied first.
StringArray permitBatch() {
    StringArray batch;
    batch.Add(QStringLiteral(
        "insert into PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, ID, CLASS, UPDATECOUNT, XMMC, XMZL, "
        "ZX_FLAG_YSXKZ, CQJY_KFSSN, SOURCESPF, JB_DATE) values ('-1', '-1', 'TCQJY_YSXKZDAO', '1', "
        "'示范项目', '示范区示范路1号', '-6', '-3', '', sysdate)"));
    batch.Add(QStringLiteral("insert into PLRM.CQJY_YSXKZ_REQUEST(CQJY_YSXKZSN, REQUEST_DATE, SYSUSERSN, "
                             "REQUEST_STATUS) values ('-1',sysdate,'7',1)"));
    // Counts on across buildings to keep the unit ids unique: the first unit of building 2 is
    // number 101 and gets the id -101.
    int unit = 0;
    for (int b = 1; b <= kBuildings; ++b) {
        // A single arg call replaces each %1 in the text, so the link's ID, CHILDID and CQJY_SPFSN
        // all carry the building's number.
        batch.Add(
            QStringLiteral("insert into PLRM.CQJY_YSXKZ_SPF (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                           "SEQUENCENO, CQJY_SPFSN, CQJY_YSXKZSN) values ('-%1', 'TCQJY_YSXKZDAO', '-1', "
                           "'TCQJY_SPFDAO', '-%1', '1', '-%1', '-1')")
                .arg(b));
        batch.Add(QStringLiteral(
                      "insert into PLRM.CQJY_SPF (CQJY_SPFSN, ID, CLASS, UPDATECOUNT, SPFDH, SPFCS, FWZTS, "
                      "ZX_FLAG_SPF, CQJY_KFSSN, XMZL_SPF, JZJG, FWYT_SPF) values ('-%1', '-%1', "
                      "'TCQJY_SPFDAO', '1', '%1栋', '25', '100', '-1', '-3', '示范区示范路1号', '钢混', "
                      "'住宅')")
                      .arg(b));
        // Must follow the insert above, as its where clause looks for that row.
        batch.Add(
            QStringLiteral("update PLRM.CQJY_SPF set cqjy_kfsclass='TCQJY_KFSDAO',cqjy_kfsid='-3' where "
                           "cqjy_spfsn='-%1'")
                .arg(b));
        for (int u = 1; u <= kUnitsPerBuilding; ++u) {
            ++unit;
            // Four units to a floor: units 1 to 4 give floor 1, unit 5 gives 4 / 4 + 1 = 2, and
            // unit 100 gives 99 / 4 + 1 = 25, which matches the 25 in the building's SPFCS.
            const int floor = (u - 1) / 4 + 1;
            batch.Add(
                QStringLiteral("insert into PLRM.CQJY_SPF_FWFHB (ID, PARENTCLASS, PARENTID, CHILDCLASS, "
                               "CHILDID, SEQUENCENO) values ('-%1', 'TCQJY_SPFDAO', '-%2', 'TCQJY_FWFHBDAO', "
                               "'-%1', '1')")
                    .arg(unit)
                    .arg(b));
            // The arg calls fill %1 to %4 in order: unit id, floor, place on the floor, building.
            // The fifth unit of building 1 gets floor 2 and place 1, so FH is '01' and the address
            // ends in 1栋21. The doubled quote in the last value puts an escaped quote through the
            // translation.
            batch.Add(QStringLiteral(
                          "insert into PLRM.CQJY_FWFHB (CQJY_FWFHSN, ID, CLASS, UPDATECOUNT, ZRC, "
                          "DISPLAYLAYER, FH, FH_PREFIX, FH_POSTFIX, FWZL_FWFHB, FWYT_FWFHB, FWHXJG, "
                          "YCJZMJ_FWFHB, YCTNMJ_FWFHB, YCFTMJ_FWFHB, SELL_AVG_PRICE, ZX_FLAG_FWFHB, "
                          "QQ_FLAG_FWFHB, CF_FLAG_FWFHB, JZ_FLAG, YSHTBA_FLAG, SELF_OWN_FLAG, "
                          "CQJY_KFSSN_FWFHB, BZ_FWFHB) values ('-%1', '-%1', 'TCQJY_FWFHBDAO', '1', '%2', "
                          "'%2', '0%3', '', '', '示范区示范路1号%4栋%2%3', '住宅', '三室两厅', '89.5', "
                          "'75.25', '14.25', '6800', '-2', '0', '0', '0', '0', '0', '-3', 'it''s %1')")
                          .arg(unit)
                          .arg(floor)
                          .arg((u - 1) % 4 + 1)
                          .arg(b));
            // Mixes quoted ids with a bare number for SEQUENCENO, so the batch holds both kinds of
            // literal.
            batch.Add(QStringLiteral(
                          "INSERT INTO PLRM.CQDJ_SPFQQ_FWFHB(ID, PARENTCLASS, PARENTID,CHILDCLASS, CHILDID, "
                          "SEQUENCENO,CQJY_FWFHSN, CQDJ_SPFQQSN) values ('-%1','TCQDJ_SPFQQDAO','-9',"
                          "'TCQJY_FWFHBDAO','-%1',1,'-%1','-9')")
                          .arg(unit));
        }
    }
    // The log row brings in a sequence's nextval, a null and double quotes inside a string, none
    // of which occur in the unit rows.
    batch.Add(QStringLiteral(
        "INSERT INTO PLRM.UM_Log(Logs,LogDateTime,LogType,SignDate,SysUserClass,SysUserId,EntitySN,"
        "EntityType,OperStatus,ENTERPRISEID,Class,Id,UpdateCount) VALUES('成功拟定了项目名称为\"示范"
        "项目\"的预售许可申请。',sysdate,'开发商远程日志',null,'TSysUserDAO','7','-1','PRESELL','0',"
        "'-3','TLogDAO',PLRM.UM_LOGSN.nextval,'1')"));
    return batch;
}

// Empties the eight tables the batch writes to. A table added to permitBatch must be added here
// too, or its rows pile up from run to run.
const char* kClear = "DELETE FROM CQJY_YSXKZ; DELETE FROM CQJY_YSXKZ_REQUEST; DELETE FROM CQJY_YSXKZ_SPF; "
                     "DELETE FROM CQJY_SPF; DELETE FROM CQJY_SPF_FWFHB; DELETE FROM CQJY_FWFHB; "
                     "DELETE FROM CQDJ_SPFQQ_FWFHB; DELETE FROM UM_LOG;";

// Both sides are timed with their own timer inside one iteration. The time the benchmark library
// reports covers both runs and the clearing, so the comparison is in the counters.
void BM_PermitBatch(benchmark::State& state) {
    QTemporaryDir dir;
    SqliteEngine::Options options;
    options.path = dir.filePath(QStringLiteral("bench.db"));
    QString error;
    std::unique_ptr<TdmBasicService> service =
        ProgramDatabase::open(options, SchemaSource::builtIn(), &error);
    if (!service) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // The cast is unchecked and relies on the service having been opened with
    // SqliteEngine::Options.
    auto& engine = static_cast<SqliteEngine&>(service->engine());
    const StringArray batch = permitBatch();
    // The baseline: every statement translated beforehand, as plain text.
    QList<QByteArray> translated;
    // Translation happens before the timed loop, so the baseline bears none of its cost while
    // ExecBatch starts from the Oracle text.
    for (const QString& s : batch.GetItems()) {
        const oraql::Translation t = oraql::translateToSqlite(s);
        if (!t.ok) {
            state.SkipWithError(("not translated: " + t.error).toStdString().c_str());
            return;
        }
        // One statement can translate into several, so the baseline may run more statements than
        // the batch counts.
        for (const QString& part : t.statements)
            translated.append(part.toUtf8());
    }
    double direct = 0;
    double viaService = 0;
    for (auto _ : state) {
        engine.executeNative(QString::fromLatin1(kClear));
        QElapsedTimer t;
        t.start();
        // Using the engine's own connection gives both runs the same database file and connection
        // settings.
        sqlite3* db = engine.handle();
        // One transaction around the whole batch means a single commit; without it SQLite would
        // commit after each statement and the baseline would be far slower.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const QByteArray& s : translated)
            sqlite3_exec(db, s.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        direct += t.nsecsElapsed() / 1e6;

        // Cleared again outside the timed span, so ExecBatch also starts from empty tables.
        engine.executeNative(QString::fromLatin1(kClear));
        t.restart();
        const bool stored = service->UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch);
        // The time is taken before the result is checked, which keeps error handling out of the
        // measurement.
        viaService += t.nsecsElapsed() / 1e6;
        if (!stored) {
            state.SkipWithError(service->UserManagerService()->lastError().toStdString().c_str());
            return;
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["statements"] = static_cast<double>(batch.Count());
    state.counters["sqlite_ms"] = direct / n;
    state.counters["execbatch_ms"] = viaService / n;
    // Both totals cover the same iterations, so they are divided directly. Totals of 300 ms and
    // 200 ms would give 1.5.
    state.counters["ratio"] = viaService / direct;
}
// The iteration count is fixed at three instead of letting the library choose one, since a single
// pass already writes the batch twice.
BENCHMARK(BM_PermitBatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PermitBatchPostgres(benchmark::State& state) {
    QString server = qEnvironmentVariable("QUORLITH_BENCH_PG");
    if (server.isEmpty())
        server = qEnvironmentVariable("QUORLITH_TEST_PG");
    if (server.isEmpty()) {
        state.SkipWithError("no PostgreSQL server: set QUORLITH_BENCH_PG or QUORLITH_TEST_PG");
        return;
    }
    QString error;
    // The admin connection stays on the given server database, because PostgreSQL cannot drop the
    // database a session is connected to.
    PostgresEngine::Options adminOptions;
    adminOptions.connection = server;
    std::unique_ptr<PostgresEngine> admin = PostgresEngine::open(adminOptions, &error);
    // The process id keeps benchmarks running side by side apart; the drop that follows removes a
    // leftover database of the same name.
    const QString name = QStringLiteral("quorlith_bench_%1").arg(QCoreApplication::applicationPid());
    if (!admin || !admin->executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name)) ||
        !admin->executeNative(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        // If the connection failed there is no admin object to ask, so the reason comes from error
        // instead.
        state.SkipWithError((admin ? admin->lastError() : error).toStdString().c_str());
        return;
    }
    PostgresEngine::Options options;
    options.connection = PostgresEngine::withDatabase(server, name);
    std::unique_ptr<PostgresEngine> opened = PostgresEngine::open(options, &error);
    // Taken before opened is moved into the service. From here on the pointer is used only while
    // service is set.
    PostgresEngine* engine = opened.get();
    std::unique_ptr<TdmBasicService> service =
        opened ? ProgramDatabase::open(std::move(opened), SchemaSource::builtIn(), &error) : nullptr;
    const StringArray batch = permitBatch();
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("batch.sql"));
    if (service) {
        // The baseline: every statement translated beforehand, with its values in the text.
        QFile file(script);
        // The file is local to this block, so its destructor flushes and closes the script before
        // psql reads it.
        file.open(QIODevice::WriteOnly);
        // Lets psql find tables named without a schema, as its session is separate from the
        // engine's.
        file.write("SET search_path = plrm;\n");
        for (const QString& s : batch.GetItems()) {
            const oraql::Translation t = engine->translate(s, false);
            if (!t.ok) {
                error = QStringLiteral("not translated: ") + t.error;
                // An empty service marks failure from here on: the loop below stops at once, and
                // the code still reaches the drop of the scratch database.
                service.reset();
                break;
            }
            for (const QString& part : t.statements)
                file.write(part.toUtf8() + ";\n");
        }
    }
    double direct = 0;
    double viaService = 0;
    const QString clear = QString::fromLatin1(kClear);
    for (auto _ : state) {
        if (!service)
            break;
        engine->executeNative(clear);
        QElapsedTimer t;
        t.start();
        // The baseline's time includes starting psql, connecting and reading the script, not just
        // running the statements.
        QProcess psql;
        // -1 wraps the script in one transaction and -X skips the user's psqlrc, which could
        // change the behaviour. ON_ERROR_STOP makes a failed statement end psql with a non-zero
        // exit code; otherwise it would carry on and finish with 0.
        psql.start(QStringLiteral("psql"),
                   {QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-X"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), options.connection,
                    QStringLiteral("-f"), script});
        // Waits up to 600,000 ms, ten minutes, in place of the default of 30 seconds.
        psql.waitForFinished(600000);
        direct += t.nsecsElapsed() / 1e6;
        if (psql.exitCode() != 0) {
            error = QStringLiteral("psql: ") + QString::fromUtf8(psql.readAllStandardError());
            service.reset();
            break;
        }
        engine->executeNative(clear);
        t.restart();
        const bool stored = service->UserManagerService()->ExecBatch(QStringLiteral("NEW"), batch);
        viaService += t.nsecsElapsed() / 1e6;
        if (!stored) {
            // Copied out before the reset, which destroys the object that holds the message.
            error = service->UserManagerService()->lastError();
            service.reset();
            break;
        }
    }
    // Closing the service first ends its use of the scratch database; FORCE disconnects sessions
    // that are still there, which would otherwise block the drop.
    service.reset();
    admin->executeNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    // Checked only after the clean-up, so failures in set-up, psql and ExecBatch are reported from
    // one place, cut to 500 characters.
    if (!error.isEmpty()) {
        state.SkipWithError(error.left(500).toStdString().c_str());
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["statements"] = static_cast<double>(batch.Count());
    state.counters["psql_ms"] = direct / n;
    state.counters["execbatch_ms"] = viaService / n;
    state.counters["ratio"] = viaService / direct;
}
BENCHMARK(BM_PermitBatchPostgres)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Written out in place of the library's ready-made main, so that a QCoreApplication exists while
// the benchmarks use Qt, among other things to run a QProcess.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
