// Malformed input: every corpus statement cut short at every character and mutated at random,
// plus deep nesting and odd characters. Each must give a translation or an error, never a crash,
// a hang or a stack overflow; what translates must also be accepted or refused by SQLite cleanly.

#include "SqlCases.h"

#include <QDir>
#include <gtest/gtest.h>
#include <random>
#include <sqlite3.h>

namespace {

// A file that cannot be loaded is recorded as a failure, but the statements read so far are still
// returned.
QStringList corpusStatements() {
    QStringList out;
    for (const char* file : {"corpus.cases", "semantics.cases"}) {
        QVector<SqlCase> cases;
        QString error;
        EXPECT_TRUE(
            loadSqlCases(QDir(SqlTestDb::dataDir()).filePath(QString::fromLatin1(file)), cases, &error));
        for (const SqlCase& c : cases)
            out << c.statement;
    }
    return out;
}

// A translation is either an error with a position inside the text or SQLite text.
void expectWellFormed(const QString& text, const oraql::Translation& t) {
    if (t.ok) {
        EXPECT_FALSE(t.statements.isEmpty()) << text.toStdString();
        EXPECT_TRUE(t.error.isEmpty());
    } else {
        EXPECT_FALSE(t.error.isEmpty()) << text.toStdString();
        EXPECT_TRUE(t.error.startsWith(QStringLiteral("line "))) << t.error.toStdString();
        // The offset may equal the length of the text: an error at the end of a text of 7
        // characters can stand at 7. For an empty text 0 is the one value allowed.
        EXPECT_GE(t.errorOffset, 0);
        EXPECT_LE(t.errorOffset, text.size());
    }
}

// Prepares (and for a few rows runs) what translated, inside a savepoint rolled back afterwards.
void runOnSqlite(SqlTestDb& db, const oraql::Translation& t) {
    // Binds no parameters, so it is meant for translations with the literals in the text.
    QString error;
    db.exec(QStringLiteral("SAVEPOINT mutated"), &error);
    for (const QString& s : t.statements) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray utf8 = s.toUtf8();
        // A refusal by SQLite is an accepted outcome here, not a test failure; the remaining
        // statements are skipped, as they may build on this one.
        if (sqlite3_prepare_v2(db.handle(), utf8.constData(), int(utf8.size()), &stmt, nullptr) !=
            SQLITE_OK) {
            sqlite3_finalize(stmt);
            break;
        }
        // Fifty rows are enough. A mutation that loses a join condition could otherwise return the
        // full product of its tables. An error while stepping ends the loop too.
        for (int i = 0; i < 50 && sqlite3_step(stmt) == SQLITE_ROW; ++i) {
        }
        // Finalised before the rollback, so that no statement is still open when the savepoint is
        // undone.
        sqlite3_finalize(stmt);
    }
    db.exec(QStringLiteral("ROLLBACK TO mutated"), &error);
    db.exec(QStringLiteral("RELEASE mutated"), &error);
}

} // namespace

TEST(MalformedInput, EveryPrefixOfEveryCorpusStatement) {
    SqlTestDb& db = fixtureDb();
    const QStringList statements = corpusStatements();
    // Without a lower bound, a corpus that fails to load would leave the loops nothing to do.
    ASSERT_GT(statements.size(), 400);
    int translated = 0;
    for (const QString& s : statements) {
        // Runs from the empty text to one character short of the whole. The cut counts UTF-16
        // units, so it can also split a surrogate pair.
        for (qsizetype n = 0; n < s.size(); ++n) {
            const QString prefix = s.left(n);
            const oraql::Translation t = oraql::translateToSqlite(prefix);
            expectWellFormed(prefix, t);
            // Some prefixes are complete statements themselves: "where id = 12" cut by one
            // character is "where id = 1".
            if (t.ok) {
                ++translated;
                runOnSqlite(db, t);
            }
        }
    }
    // Shows that the SQLite half of the test took place; a translator that refused everything
    // would pass the checks above.
    EXPECT_GT(translated, 0);
}

// Makes 30 mutants of each statement, with up to three edits on top of each other, and translates
// each of them in both modes.
TEST(MalformedInput, RandomMutationsOfEveryCorpusStatement) {
    SqlTestDb& db = fixtureDb();
    const QStringList statements = corpusStatements();
    // Pieces likely to upset a lexer or parser: openers without their closers, keywords out of
    // place, full-width punctuation, a NUL and half a surrogate pair.
    const QStringList inserts = {
        QStringLiteral("'"),      QStringLiteral("\""),   QStringLiteral("("),      QStringLiteral(")"),
        QStringLiteral(","),      QStringLiteral(";"),    QStringLiteral("(+)"),    QStringLiteral("||"),
        QStringLiteral("--"),     QStringLiteral("/*"),   QStringLiteral("中"),     QStringLiteral("，"),
        QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("rownum"), QStringLiteral("nextval"),
        QStringLiteral("his."),   QStringLiteral(" 1e"),  QString(QChar(0)),        QString(QChar(0xD800)),
        QStringLiteral("*"),      QStringLiteral(" is ")};
    std::mt19937 random(20240506); // fixed: a failure can be reproduced
    int translated = 0;
    for (const QString& s : statements) {
        for (int k = 0; k < 30; ++k) {
            QString m = s;
            // The remainder is 0 to 2, so a mutant gets one to three edits.
            const int edits = 1 + int(random() % 3);
            // An edit can remove the whole text, and the modulo below would then divide by zero,
            // hence the test for an empty string.
            for (int e = 0; e < edits && !m.isEmpty(); ++e) {
                const qsizetype at = qsizetype(random() % quint32(m.size()));
                switch (random() % 4) {
                case 0:
                    // Takes out 1 to 8 characters, fewer when the end of the text comes first.
                    m.remove(at, 1 + qsizetype(random() % 8));
                    break;
                case 1:
                    m.insert(at, inserts[int(random() % quint32(inserts.size()))]);
                    break;
                case 2:
                    // Copies a piece of 1 to 20 characters from elsewhere in the text, which gives
                    // repeated clauses and unbalanced brackets made of the statement's own words.
                    m.insert(at,
                             m.mid(qsizetype(random() % quint32(m.size())), 1 + qsizetype(random() % 20)));
                    break;
                default: {
                    // Both positions can be the same, and then this edit changes nothing.
                    const qsizetype other = qsizetype(random() % quint32(m.size()));
                    std::swap(m[at], m[other]);
                    break;
                }
                }
            }
            for (const bool parameterise : {false, true}) {
                oraql::Options o;
                o.parameterise = parameterise;
                const oraql::Translation t = oraql::translateToSqlite(m, o);
                expectWellFormed(m, t);
                // The parameterised translation is checked for its form alone, since runOnSqlite
                // binds no values.
                if (t.ok && !parameterise) {
                    ++translated;
                    runOnSqlite(db, t);
                }
            }
        }
    }
    EXPECT_GT(translated, 0);
}

TEST(MalformedInput, DeepNestingIsAnErrorNotAStackOverflow) {
    // Far deeper than a recursive parser could follow on an ordinary stack, so the translator has
    // to stop at a limit of its own.
    const int depth = 100000;
    const QString open(depth, u'(');
    const QString close(depth, u')');
    // Each text nests in a different way: brackets, subqueries, prefix operators, a chain of
    // additions, function calls, CASE and IN. One limit in the bracket code alone would not cover
    // them.
    const QStringList texts = {
        QStringLiteral("select ") + open + QStringLiteral("1") + close + QStringLiteral(" from dual"),
        QStringLiteral("select 1 from dual where ") + open + QStringLiteral("1 = 1") + close,
        QStringLiteral("select * from ") + QStringLiteral("(select * from ").repeated(depth) +
            QStringLiteral("t_a") + close,
        QStringLiteral("select ") + QStringLiteral("not ").repeated(depth) + QStringLiteral("1 from dual"),
        QStringLiteral("select ") + QStringLiteral("- ").repeated(depth) + QStringLiteral("1 from dual"),
        QStringLiteral("select 1") + QStringLiteral(" + 1").repeated(depth) + QStringLiteral(" from dual"),
        QStringLiteral("select ") + QStringLiteral("nvl(").repeated(depth) + QStringLiteral("1") +
            QStringLiteral(", 1)").repeated(depth) + QStringLiteral(" from dual"),
        QStringLiteral("select ") + QStringLiteral("case when ").repeated(depth) + QStringLiteral("1"),
        QStringLiteral("select 1 from dual where 1 in ") + open + QStringLiteral("1") + close,
        open + QStringLiteral("select 1 from dual") + close,
    };
    for (const QString& text : texts) {
        const oraql::Translation t = oraql::translateToSqlite(text);
        // Shows the first 60 characters, as these texts are hundreds of thousands of characters
        // long.
        EXPECT_FALSE(t.ok) << text.left(60).toStdString();
        // The CASE text stops without closing anything, so an error about the early end is
        // accepted as well as one about the depth.
        EXPECT_TRUE(t.error.contains(QStringLiteral("nested too deeply")) ||
                    t.error.contains(QStringLiteral("the statement ends")))
            << t.error.toStdString();
    }
}

TEST(MalformedInput, NestedBranchesDoNotGrowWithoutBound) {
    // decode and simple CASE repeat their subject per branch; nested in the subject that would
    // double the text at every level.
    QString decode = QStringLiteral("x");
    QString simpleCase = QStringLiteral("x");
    QString nvl = QStringLiteral("1");
    // Each level has two branches that compare the subject. Writing it out for each would double
    // the text per level, giving 2^60 copies of x after 60 levels.
    for (int i = 0; i < 60; ++i) {
        decode = QStringLiteral("decode(%1, 1, 'a', 2, 'b', 'c')").arg(decode);
        simpleCase = QStringLiteral("case %1 when 1 then 'a' when 2 then 'b' end").arg(simpleCase);
        nvl = QStringLiteral("nvl(null, %1)").arg(nvl);
    }
    // Both must be refused for their size, although 60 levels make only a short input.
    for (const QString& e : {decode, simpleCase}) {
        const oraql::Translation t = oraql::translateToSqlite(QStringLiteral("select %1 from t_a").arg(e));
        EXPECT_FALSE(t.ok);
        EXPECT_TRUE(t.error.contains(QStringLiteral("too complex"))) << t.error.toStdString();
    }
    // nvl names its argument once, so the text grows evenly with depth and the same 60 levels must
    // translate. This keeps the limit from catching plain nesting.
    const oraql::Translation t = oraql::translateToSqlite(QStringLiteral("select %1 v from dual").arg(nvl));
    EXPECT_TRUE(t.ok) << t.error.toStdString();
}

TEST(MalformedInput, LongButFlatInputTranslates) {
    SqlTestDb& db = fixtureDb();
    // Thousands of terms in one list are no nesting: they translate and run.
    QStringList keys;
    // Gives the literals '-0' to '-4999'.
    for (int i = 0; i < 5000; ++i)
        keys << QStringLiteral("'-%1'").arg(i);
    // Covers lists of 5000 values, 900 concatenated terms and 501 conditions joined by or. These
    // chains must pass, whereas the chain of 100000 additions in the nesting test must be refused.
    const QStringList texts = {
        QStringLiteral("select count(*) n from cqjy_fwfhb where cqjy_fwfhsn in (%1)").arg(keys.join(u',')),
        QStringLiteral("select count(*) n from t_a where nvl(name, 'x') in (%1)").arg(keys.join(u',')),
        QStringLiteral("select length(") + keys.mid(0, 900).join(QStringLiteral(" || ")) +
            QStringLiteral(") n from dual"),
        QStringLiteral("select count(*) n from t_a where ") + QStringLiteral("id = 1 or ").repeated(500) +
            QStringLiteral("id = 2"),
    };
    // The texts are queries that write nothing, so the shared database needs no savepoint here.
    for (const QString& text : texts) {
        const SqlTestDb::Result r = db.run(text, false);
        EXPECT_TRUE(r.ok) << r.error.left(200).toStdString();
        const SqlTestDb::Result p = db.run(text, true);
        EXPECT_TRUE(p.ok) << p.error.left(200).toStdString();
        // Moving the literals into parameters must not change the result, even with thousands of
        // them.
        EXPECT_EQ(r.rows, p.rows);
    }
}

TEST(MalformedInput, StrayCharactersAndQuotes) {
    // All of these must be refused: empty input, quotes and comments left open, characters outside
    // the grammar, and placeholders, for which there is no value.
    const char* const texts[] = {
        "",
        "   ",
        ";",
        "'",
        "\"",
        "select '",
        "select \"",
        "select q'[abc from dual",
        "select 1 from dual /* never closed",
        "select 1 from dual where a = 'x''",
        "select 1，2 from dual",
        "select 1 from dual where a ! b",
        "select @ from dual",
        "select 1 from t@link",
        "select ? from dual",
        "select 1 from dual where a = :b",
        "select 12abc from dual",
        "select \"\" from dual",
    };
    for (const char* text : texts) {
        const QString s = QString::fromUtf8(text);
        const oraql::Translation t = oraql::translateToSqlite(s);
        EXPECT_FALSE(t.ok) << text;
        // Checks the position too, which for the empty text can only be 0.
        expectWellFormed(s, t);
    }
    // A NUL character and a lone surrogate inside the text.
    for (const QString& s : {QStringLiteral("select 1") + QChar(0) + QStringLiteral(" from dual"),
                             QStringLiteral("select 'a") + QChar(0xDC00) + QStringLiteral("' from dual")}) {
        // Either outcome is accepted for these two; what counts is a proper translation or an
        // error with a position inside the text.
        const oraql::Translation t = oraql::translateToSqlite(s);
        expectWellFormed(s, t);
    }
}
