// Translation throughput over the corpus of the system's statements (MB/s of Oracle SQL text, one
// core; printed for SQLite and for PostgreSQL), and a batch of unit inserts as the data service runs it:
// translated through the shape cache onto one prepared statement per shape, against SQLite alone on the same
// statements.
//
// The corpus is tests/sql/corpus.cases, found beside this file's source (or under
// $QUORLITH_TEST_SOURCE_DIR).

#include "sql/OracleTranslator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// A non-empty environment variable wins. Otherwise the path starts from __FILE__, the source path
// the compiler was given, so the source tree must still be there at run time; a relative one is
// looked up from the working directory.
QString corpusPath() {
    const QByteArray root = qgetenv("QUORLITH_TEST_SOURCE_DIR");
    if (!root.isEmpty())
        return QDir(QString::fromLocal8Bit(root)).filePath(QStringLiteral("tests/sql/corpus.cases"));
    return QFileInfo(QString::fromUtf8(__FILE__)).dir().filePath(QStringLiteral("../tests/sql/corpus.cases"));
}

// The statements of the case file: the text between "@case" and the next directive.
const QStringList& corpus() {
    // Read once, on the first call, and shared by the corpus benchmarks. An unreadable file ends
    // the program, since an empty corpus would give figures that mean nothing.
    static const QStringList statements = [] {
        QStringList out;
        QFile file(corpusPath());
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
        QString current;
        bool inStatement = false;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
            if (line.startsWith(u'@')) {
                // A statement is stored when the next '@' line arrives. For the lines "@case a",
                // "select 1", "from dual" and then another directive, the list gains the two
                // middle lines joined by a newline; the "@case" line itself is left out, and a
                // blank statement is skipped.
                if (inStatement && !current.trimmed().isEmpty())
                    out << current.trimmed();
                current.clear();
                inStatement = line.startsWith(QLatin1String("@case"));
                continue;
            }
            if (inStatement && !line.startsWith(u'#'))
                current += line + u'\n';
        }
        return out;
    }();
    return statements;
}

// Counted in UTF-8 bytes, though the translator is given UTF-16 strings. The benchmarks call it
// after their loops, so the conversion is not timed.
qint64 corpusBytes() {
    qint64 bytes = 0;
    for (const QString& s : corpus())
        bytes += s.toUtf8().size();
    return bytes;
}

void BM_TranslateCorpus(benchmark::State& state) {
    const QStringList& statements = corpus();
    int failures = 0;
    for (auto _ : state) {
        for (const QString& s : statements) {
            const oraql::Translation t = oraql::translateToSqlite(s);
            failures += t.ok ? 0 : 1;
            benchmark::DoNotOptimize(t.statements);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
    state.counters["statements"] = double(statements.size());
    // failures adds up over the rounds, so the division gives failures per round: 2 failing
    // statements over 50 rounds count 100, and 100 / 50 reports 2.
    state.counters["errors"] = double(failures) / double(state.iterations());
}
BENCHMARK(BM_TranslateCorpus)->Unit(benchmark::kMillisecond);

// Parameterised, the cache cold each round: lexing, the shape key, parsing and printing.
void BM_TranslateCorpusParameterisedCold(benchmark::State& state) {
    const QStringList& statements = corpus();
    oraql::Options options;
    options.parameterise = true;
    for (auto _ : state) {
        // Cleared once a round, not before each statement, so statements of one shape within the
        // corpus can still share an entry. The clearing itself is timed.
        oraql::clearTranslationCache();
        for (const QString& s : statements)
            benchmark::DoNotOptimize(oraql::translateToSqlite(s, options));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_TranslateCorpusParameterisedCold)->Unit(benchmark::kMillisecond);

// Parameterised with the shapes cached: what a repeated statement costs.
void BM_TranslateCorpusParameterisedCached(benchmark::State& state) {
    const QStringList& statements = corpus();
    oraql::Options options;
    options.parameterise = true;
    // Emptied first so that entries of earlier benchmarks play no part, then filled by one untimed
    // pass over the same statements with the same options.
    oraql::clearTranslationCache();
    for (const QString& s : statements)
        oraql::translateToSqlite(s, options);
    for (auto _ : state) {
        for (const QString& s : statements)
            benchmark::DoNotOptimize(oraql::translateToSqlite(s, options));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_TranslateCorpusParameterisedCached)->Unit(benchmark::kMillisecond);

// ----- PostgreSQL printing (no server: the text only) ---------------------------------------------

// The column classes a PostgreSQL backend reads from the installed schema: every name ending in
// SN, FLAG or MJ a number, the others text, as the system's schema mostly has them.
class GuessedTypes : public oraql::SchemaTypes {
public:
    // The first two arguments are ignored: the class follows from the column name alone, compared
    // case-sensitively, and the first match wins. MJ counts anywhere in the name, so JZMJ_FWFHB is
    // a Number; SN and FLAG count only at the end, so QQ_FLAG_FWFHB is Text.
    oraql::ColumnClass columnClass(QStringView, QStringView, QStringView column) const override {
        if (column.endsWith(u"SN") || column.endsWith(u"FLAG") || column.contains(u"MJ"))
            return oraql::ColumnClass::Number;
        if (column.contains(u"DATE"))
            return oraql::ColumnClass::Date;
        return oraql::ColumnClass::Text;
    }
};

void BM_TranslateCorpusPostgres(benchmark::State& state) {
    const QStringList& statements = corpus();
    const GuessedTypes types;
    oraql::PostgresOptions options;
    // The options keep only a pointer, so types has to live as long as the options are used.
    options.types = &types;
    int failures = 0;
    for (auto _ : state) {
        for (const QString& s : statements) {
            const oraql::Translation t = oraql::translateToPostgres(s, options);
            failures += t.ok ? 0 : 1;
            benchmark::DoNotOptimize(t.statements);
        }
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
    state.counters["statements"] = double(statements.size());
    state.counters["errors"] = double(failures) / double(state.iterations());
}
BENCHMARK(BM_TranslateCorpusPostgres)->Unit(benchmark::kMillisecond);

void BM_TranslateCorpusPostgresParameterisedCold(benchmark::State& state) {
    const QStringList& statements = corpus();
    const GuessedTypes types;
    oraql::PostgresOptions options;
    options.parameterise = true;
    options.types = &types;
    for (auto _ : state) {
        oraql::clearTranslationCache();
        for (const QString& s : statements)
            benchmark::DoNotOptimize(oraql::translateToPostgres(s, options));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_TranslateCorpusPostgresParameterisedCold)->Unit(benchmark::kMillisecond);

void BM_TranslateCorpusPostgresParameterisedCached(benchmark::State& state) {
    const QStringList& statements = corpus();
    const GuessedTypes types;
    oraql::PostgresOptions options;
    options.parameterise = true;
    options.types = &types;
    oraql::clearTranslationCache();
    for (const QString& s : statements)
        oraql::translateToPostgres(s, options);
    for (auto _ : state) {
        for (const QString& s : statements)
            benchmark::DoNotOptimize(oraql::translateToPostgres(s, options));
    }
    state.SetBytesProcessed(state.iterations() * corpusBytes());
}
BENCHMARK(BM_TranslateCorpusPostgresParameterisedCached)->Unit(benchmark::kMillisecond);

// ----- a permit's units as one batch ------------------------------------------------------------

constexpr int kUnits = 15000; // two statements each: 30,000

// This list makes both the table and the inserts, so the two cannot drift apart. It is split at a
// comma followed by one space: each piece of the literal but the last must end that way, or two
// names would fuse into one.
const char* const kUnitColumns =
    "CQJY_FWFHSN, FH, JZMJ_FWFHB, GFR_FWFHB, FJ_FWFHB, BZ_FWFHB, YSHTBA_FLAG, DYBA_FLAG, CQJY_KFSSN_FWFHB, "
    "CQJY_SPFSN_FWFHB, JZ_FLAG, QQ_FLAG_FWFHB, CF_FLAG_FWFHB, ZX_FLAG_FWFHB, FWXZ, FWHXJG, FWSYQLY_FWFHB, "
    "FWYT_FWFHB, "
    "ZYFE_FWFHB, FWSYQXZ_FWFHB, FWZL_FWFHB, ZZMJ_FWFHB, FZZMJ_FWFHB, TNMJ_FWFHB, FTMJ_FWFHB, DZ_FWFHB, "
    "NZ_FWFHB, "
    "XZ_FWFHB, BEIZHI_FWFHB, DQ_FWFHB, NQ_FWFHB, XQ_FWFHB, BQ_FWFHB, ZYDMJ_FWFHB, GYDMJ_FWFHB, QSZMSH_FWFHB, "
    "DJZH1, "
    "DJZH2, JJMJ_FWFHB, PX, YSHTSN_FWFHB, OWNLAYER, TDSYNX1, TDSYNX2, BWASN_FWFHB, SELF_OWN_FLAG, "
    "CYFWZL_FWFHB, "
    "YCJZMJ_FWFHB, YCTNMJ_FWFHB, YCFTMJ_FWFHB, ZRC, SELL_AVG_PRICE, PRN_FLAG, CLASS, ID, UPDATECOUNT, "
    "FH_PREFIX, "
    "FH_POSTFIX, YG_FLAG, GFR_FWFHB2, DISPLAYLAYER, WXJJ_FLAG, HOUSENO, TXQ_FLAG, MORECD_FLAG, "
    "MORECD_FLAG_PRE, "
    "LOCK_FLAG, PAST_FLAG, ROLLBACK_FLAG, FCCH_FWFHSN";

// The Oracle statements of the batch, every value a quoted literal as the client writes them.
const QStringList& unitBatch() {
    // Each unit adds two statements in order, the link row and then the unit row, so 15,000 units
    // give 30,000. The list is built once and kept, because several benchmarks run it.
    static const QStringList statements = [] {
        QStringList out;
        const QStringList columns = QString::fromLatin1(kUnitColumns).split(QStringLiteral(", "));
        for (int i = 0; i < kUnits; ++i) {
            // Keys run from -12345 (i = 0) down to -27344 (i = 14999). They must differ, as
            // CQJY_FWFHSN is the primary key of the unit table.
            const QString key = QStringLiteral("-%1").arg(12345 + i);
            out << QStringLiteral(
                       "INSERT INTO PLRM.CQJY_SPF_FWFHB(ID, PARENTCLASS, PARENTID,CHILDCLASS, CHILDID, "
                       "SEQUENCENO) VALUES ('%1','TCQJY_SPFDAO','-201','TCQJY_FWFHBDAO','%1',1)")
                       .arg(key);
            QStringList values;
            // The first matching branch decides the value. For i = 250, FH is '51' (250 % 100 +
            // 1), ZRC is '3' (250 / 100 + 1) and JZMJ_FWFHB is '90.25' (80 + 250 % 40). For i = 4,
            // FH is padded to '05'.
            for (const QString& c : columns) {
                if (c == u"CQJY_FWFHSN" || c == u"ID")
                    values << QStringLiteral("'%1'").arg(key);
                else if (c == u"FH")
                    values << QStringLiteral("'%1'").arg(i % 100 + 1, 2, 10, QLatin1Char('0'));
                else if (c == u"ZRC" || c == u"DISPLAYLAYER")
                    values << QStringLiteral("'%1'").arg(i / 100 + 1);
                else if (c.startsWith(u"TDSYNX"))
                    values << QStringLiteral("to_date('2024-01-01','yyyy-mm-dd')");
                else if (c.contains(QLatin1String("MJ")) || c == u"SELL_AVG_PRICE")
                    values << QStringLiteral("'%1.25'").arg(80 + i % 40);
                else if (c.endsWith(QLatin1String("FLAG")) || c == u"PX" || c == u"UPDATECOUNT")
                    values << QStringLiteral("'0'");
                else if (c == u"CLASS")
                    values << QStringLiteral("'TCQJY_FWFHBDAO'");
                else
                    values << QStringLiteral("''");
            }
            out << QStringLiteral("INSERT INTO PLRM.CQJY_FWFHB (%1) VALUES (%2)")
                       .arg(QString::fromLatin1(kUnitColumns), values.join(u','));
        }
        return out;
    }();
    return statements;
}

// A database file as the data service keeps it: WAL, keys indexed, each batch committed.
struct BatchDb {
    // The tables are created from Oracle DDL through the same translator as the inserts, so both
    // get their names from it. The functions are registered first, since translated text may call
    // them.
    BatchDb() {
        const QString path = dir.filePath(QStringLiteral("batch.db"));
        sqlite3_open(path.toUtf8().constData(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        QString error;
        if (!oraql::registerSqliteFunctions(db, &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::exit(1);
        }
        QString ddl = QStringLiteral("create table PLRM.CQJY_FWFHB (");
        // Names with MJ anywhere or SN at the end become NUMBER, TDSYNX1 and TDSYNX2 DATE, the
        // rest VARCHAR2(100). The FLAG columns are text here, though GuessedTypes calls names
        // ending in FLAG numbers; that class serves the PostgreSQL printing alone.
        for (const QString& c : QString::fromLatin1(kUnitColumns).split(QStringLiteral(", ")))
            ddl += c + (c.contains(QLatin1String("MJ")) || c.endsWith(QLatin1String("SN"))
                            ? QStringLiteral(" NUMBER, ")
                        : c.startsWith(u"TDSYNX") ? QStringLiteral(" DATE, ")
                                                  : QStringLiteral(" VARCHAR2(100), "));
        ddl += QStringLiteral("constraint PK_CQJY_FWFHB primary key (CQJY_FWFHSN))");
        for (const QString& sql :
             {ddl,
              QStringLiteral(
                  "create table PLRM.CQJY_SPF_FWFHB (ID VARCHAR2(20), PARENTCLASS VARCHAR2(50), "
                  "PARENTID VARCHAR2(20), CHILDCLASS VARCHAR2(50), CHILDID VARCHAR2(20), SEQUENCENO NUMBER)"),
              QStringLiteral("create index PLRM.IDX_SPF_FWFHB_PARENT on PLRM.CQJY_SPF_FWFHB (PARENTID)"),
              QStringLiteral("create index PLRM.IDX_SPF_FWFHB_CHILD on PLRM.CQJY_SPF_FWFHB (CHILDID)")}) {
            const oraql::Translation t = oraql::translateToSqlite(sql);
            for (const QString& s : t.statements)
                sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr);
        }
    }
    // The statements go first: sqlite3_close refuses with SQLITE_BUSY while one is still open. The
    // temporary folder is a member, so it is removed after this body, when the file is closed.
    ~BatchDb() {
        for (sqlite3_stmt* s : prepared)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    // The reference points into the hash, where an unseen text starts as a null pointer and the
    // prepare call fills the slot in place. A later call with the same text returns the same
    // statement. BatchDb keeps ownership; callers must not finalize it.
    sqlite3_stmt* statement(const QString& text) {
        sqlite3_stmt*& s = prepared[text];
        if (!s)
            sqlite3_prepare_v3(db, text.toUtf8().constData(), -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        return s;
    }

    // SQLite numbers parameters from 1, the vector from 0. Bindings outlive sqlite3_reset, so a
    // statement shared by many rows needs a full set of values on each run: a parameter left out
    // would keep the value of the row before.
    bool run(sqlite3_stmt* s, const QVector<QVariant>& parameters) {
        const int count = sqlite3_bind_parameter_count(s);
        for (int i = 1; i <= count && i <= parameters.size(); ++i) {
            const QVariant& v = parameters[i - 1];
            if (!v.isValid())
                sqlite3_bind_null(s, i);
            else if (v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(s, i, v.toLongLong());
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(s, i, v.toDouble());
            else {
                // utf8 dies at the end of this block, before the step below, so SQLite is told to
                // take its own copy (SQLITE_TRANSIENT).
                const QByteArray utf8 = v.toString().toUtf8();
                sqlite3_bind_text(s, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        // An insert finishes in a single step; a statement that returned a row would count as
        // failed. The reset comes on failure as well, because a statement that is not reset
        // refuses new bindings.
        const bool ok = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return ok;
    }

    // Each round stores the batch; the rows are removed again outside the measured time.
    void begin() { sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); }
    // The COMMIT is timed, the clean-up is not. The rows must go because the next round inserts
    // the same keys and would break the primary key. The timer runs again on return, so the call
    // belongs at the end of the round.
    void commit(benchmark::State& state) {
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        state.PauseTiming();
        sqlite3_exec(db, "DELETE FROM CQJY_FWFHB; DELETE FROM CQJY_SPF_FWFHB", nullptr, nullptr, nullptr);
        state.ResumeTiming();
    }

    QTemporaryDir dir;
    sqlite3* db = nullptr;
    QHash<QString, sqlite3_stmt*> prepared;
};

// SQLite alone: the statements already translated, one prepared statement per shape.
void BM_UnitBatchSqliteOnly(benchmark::State& state) {
    BatchDb db;
    oraql::Options options;
    options.parameterise = true;
    QVector<oraql::Translation> translated;
    for (const QString& s : unitBatch())
        translated << oraql::translateToSqlite(s, options);
    // These are borrowed pointers, one per insert, though inserts of one shape share the same one.
    // Only the first translated statement is used: each insert is expected to become exactly one.
    QVector<sqlite3_stmt*> statements;
    for (const oraql::Translation& t : translated)
        statements << db.statement(t.statements[0]);
    int failures = 0;
    for (auto _ : state) {
        db.begin();
        for (qsizetype i = 0; i < translated.size(); ++i)
            failures += db.run(statements[i], translated[i].parameters) ? 0 : 1;
        db.commit(state);
    }
    state.counters["statements"] = double(translated.size());
    state.counters["failures"] = failures;
}
BENCHMARK(BM_UnitBatchSqliteOnly)->Unit(benchmark::kMillisecond);

// SQLite alone on the translated text with its literals, each statement prepared anew (what running
// the translated statements costs without a prepared statement per shape).
void BM_UnitBatchSqliteTextOnly(benchmark::State& state) {
    BatchDb db;
    QVector<QByteArray> texts;
    for (const QString& s : unitBatch())
        texts << oraql::translateToSqlite(s).statements[0].toUtf8();
    int failures = 0;
    for (auto _ : state) {
        db.begin();
        for (const QByteArray& t : texts)
            failures += sqlite3_exec(db.db, t.constData(), nullptr, nullptr, nullptr) == SQLITE_OK ? 0 : 1;
        db.commit(state);
    }
    state.counters["statements"] = double(texts.size());
    state.counters["failures"] = failures;
}
BENCHMARK(BM_UnitBatchSqliteTextOnly)->Unit(benchmark::kMillisecond);

// The data service's road: translate each Oracle statement (shape cache), find its prepared
// statement, bind, run.
void BM_UnitBatchTranslateAndRun(benchmark::State& state) {
    BatchDb db;
    oraql::Options options;
    options.parameterise = true;
    const QStringList& batch = unitBatch();
    int failures = 0;
    for (auto _ : state) {
        db.begin();
        for (const QString& s : batch) {
            const oraql::Translation t = oraql::translateToSqlite(s, options);
            // ok is tested first, so statements[0] is not read from a failed translation; that
            // statement counts as one failure, and the batch goes on inside the same transaction.
            failures += t.ok && db.run(db.statement(t.statements[0]), t.parameters) ? 0 : 1;
        }
        db.commit(state);
    }
    state.counters["statements"] = double(batch.size());
    state.counters["failures"] = failures;
}
BENCHMARK(BM_UnitBatchTranslateAndRun)->Unit(benchmark::kMillisecond);

// The translation part of the batch alone (cache warm).
void BM_UnitBatchTranslateOnly(benchmark::State& state) {
    oraql::Options options;
    options.parameterise = true;
    const QStringList& batch = unitBatch();
    // No pass ahead of the loop fills the cache: a shape not met before is parsed in the first
    // round and found again by the statements that follow.
    for (auto _ : state)
        for (const QString& s : batch)
            benchmark::DoNotOptimize(oraql::translateToSqlite(s, options));
}
BENCHMARK(BM_UnitBatchTranslateOnly)->Unit(benchmark::kMillisecond);

// The same batch printed for PostgreSQL (cache warm), what the PostgreSQL backend pays before it
// sends a statement.
void BM_UnitBatchTranslateOnlyPostgres(benchmark::State& state) {
    const GuessedTypes types;
    oraql::PostgresOptions options;
    options.parameterise = true;
    options.types = &types;
    const QStringList& batch = unitBatch();
    int failures = 0;
    for (auto _ : state)
        for (const QString& s : batch) {
            const oraql::Translation t = oraql::translateToPostgres(s, options);
            failures += t.ok ? 0 : 1;
            benchmark::DoNotOptimize(t.statements);
        }
    state.counters["statements"] = double(batch.size());
    // Divided by the rounds, so this is failures per batch, where the SQLite batches above report
    // the total.
    state.counters["failures"] = double(failures) / double(state.iterations());
}
BENCHMARK(BM_UnitBatchTranslateOnlyPostgres)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
