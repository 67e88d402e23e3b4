// The case tables: every statement of the corpus (the SQL the system composes) and the
// Oracle-semantics cases, each translated, run on SQLite against the
// fixture and checked by the rows it returns or writes.

#include "PgTestDb.h"
#include "SqlCases.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>

namespace {

// A load error is recorded without stopping the test, so the result may be empty. runGroupOn then
// fails as well, as no case of its group ran.
QVector<SqlCase> loadCases(const char* file) {
    QVector<SqlCase> cases;
    QString error;
    EXPECT_TRUE(loadSqlCases(QDir(SqlTestDb::dataDir()).filePath(QString::fromLatin1(file)), cases, &error))
        << error.toStdString();
    return cases;
}

// Shared by both backends through their common CaseDb interface. The file is loaded again for
// every group, and a failing case does not stop the ones after it.
void runGroupOn(CaseDb& db, const char* file, const QString& group) {
    int ran = 0;
    for (const SqlCase& c : loadCases(file)) {
        if (c.group != group)
            continue;
        ++ran;
        // An empty list means the case passed. The message gives the file and line of the case, so
        // that it can be found in the table.
        const QStringList problems = runSqlCase(db, c);
        EXPECT_TRUE(problems.isEmpty()) << file << ":" << c.line << " [" << c.name.toStdString() << "]\n"
                                        << c.statement.toStdString() << "\n"
                                        << problems.join(u'\n').toStdString();
    }
    // Without this count, a misspelt group name would pass with nothing run.
    EXPECT_GT(ran, 0) << "no cases in group " << group.toStdString();
}

// Runs a group on the SQLite fixture, which is always expected to open, so there is no skip here.
void runGroup(const char* file, const QString& group) {
    SqlTestDb& db = fixtureDb();
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    runGroupOn(db, file, group);
}

// A null fixture means no server: the test is skipped, or fails where PostgreSQL is required. A
// fixture that exists but did not open is a failure in either case.
void runGroupOnPostgres(const char* file, const QString& group) {
    PgTestDb* db = postgresFixtureDb();
    if (!db) {
        if (PgTestDb::required())
            FAIL() << PgTestDb::unavailableReason().toStdString();
        GTEST_SKIP() << PgTestDb::unavailableReason().toStdString();
    }
    ASSERT_TRUE(db->ok()) << db->error().toStdString();
    runGroupOn(*db, file, group);
}

} // namespace

// Each name becomes one test per backend. A new group in the case file must be added here, or the
// last test of this file fails; a name without cases fails in runGroupOn.
const char* const kSemanticsGroups[] = {
    "empty-string",  "concat", "decode",        "dates",       "outer-joins",           "rownum",
    "set-operators", "merge",  "read-only-his", "names",       "conversions",           "functions",
    "ddl",           "errors", "queries",       "alter-table", "single-row-subqueries", "blank-numbers",
    "text-order"};

class SemanticsCases : public ::testing::TestWithParam<const char*> {};

TEST_P(SemanticsCases, RunAsOracleWould) {
    runGroup("semantics.cases", QString::fromLatin1(GetParam()));
}

// Tests are numbered by position in the list, so SemanticsCases.RunAsOracleWould/3 is the group
// "dates".
INSTANTIATE_TEST_SUITE_P(Oracle, SemanticsCases, ::testing::ValuesIn(kSemanticsGroups));

class PostgresSemanticsCases : public ::testing::TestWithParam<const char*> {};

TEST_P(PostgresSemanticsCases, RunAsOracleWould) {
    runGroupOnPostgres("semantics.cases", QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Oracle, PostgresSemanticsCases, ::testing::ValuesIn(kSemanticsGroups));

// The groups of corpus.cases, under the same rules as the list above.
const char* const kCorpusGroups[] = {
    "login",         "registration",  "community",        "floor-plans",         "surveying",
    "permit-load",   "permit-commit", "developer-copies", "spot-sale",           "permit-delete",
    "permit-units",  "firstreg-load", "firstreg-commit",  "firstreg-delete",     "firstreg-buildings",
    "materials",     "page-images",   "contracts",        "contract-submission", "deposit",
    "house-chooser", "transfer",      "agency",           "relocation",          "host-statements"};

class CorpusCases : public ::testing::TestWithParam<const char*> {};

TEST_P(CorpusCases, RunWithTheRowsOracleGives) {
    runGroup("corpus.cases", QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(System, CorpusCases, ::testing::ValuesIn(kCorpusGroups));

// Separate from CorpusCases, so a group can pass on one backend and be skipped or fail on the
// other.
class PostgresCorpusCases : public ::testing::TestWithParam<const char*> {};

TEST_P(PostgresCorpusCases, RunWithTheRowsOracleGives) {
    runGroupOnPostgres("corpus.cases", QString::fromLatin1(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(System, PostgresCorpusCases, ::testing::ValuesIn(kCorpusGroups));

// Closes the gap that runGroupOn leaves: a case whose group is in neither list would never be
// picked up and nobody would notice.
TEST(SqlCaseFiles, EveryCaseBelongsToAGroupThatRuns) {
    // Taking the groups as a reference to a generic type keeps them an array, which the loop over
    // them needs; a plain pointer would have lost its length.
    auto check = [](const char* file, const auto& groups) {
        QStringList known;
        for (const char* g : groups)
            known << QString::fromLatin1(g);
        for (const SqlCase& c : loadCases(file))
            EXPECT_TRUE(known.contains(c.group))
                << file << ":" << c.line << " group " << c.group.toStdString();
    };
    check("corpus.cases", kCorpusGroups);
    check("semantics.cases", kSemanticsGroups);
}
