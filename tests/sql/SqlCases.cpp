/*
 * Turns case files into SqlCase records and plays them against a CaseDb, gathering what went wrong
 * as text instead of asserting. Loading is a line-by-line state machine: a directive decides which
 * part of the case the plain lines after it fill. Running goes through runOnce twice, literal then
 * parameterised, inside a savepoint rolled back at the end, so that the second run starts from the
 * same data as the first. Results stay text throughout, a header line and then cells joined by
 * '|', and are cut to the wanted columns and given the expected heading before they are compared.
 */
#include "SqlCases.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cstring>
#include <memory>

// Appends to `cases`. On failure the cases read so far stay in it, their statements not yet
// trimmed, and `error` is written without a null check, so it must point to a string.
bool loadSqlCases(const QString& path, QVector<SqlCase>& cases, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QString group;
    SqlCase* current = nullptr;
    enum class Reading { Statement, Rows, CheckRows, None } reading = Reading::None;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        // In a file with CRLF line ends the '\r' would otherwise become part of the expected rows,
        // and no comparison would match.
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'#'))
            continue;
        // The name must be the whole first word: "@rows" does not match "@rowcount 3", nor
        // "@fails" the line "@fails-postgresql x". The order of the tests below therefore does not
        // matter.
        auto directive = [&](const char* name) {
            const QString d = QString::fromLatin1(name);
            return line == d || line.startsWith(d + u' ');
        };
        // Cuts off as many characters as the name has, so it must be given the name that has just
        // matched. "@rowcount 3" gives "3".
        auto argument = [&](const char* name) { return line.mid(qsizetype(std::strlen(name))).trimmed(); };
        if (directive("@group")) {
            group = argument("@group");
            current = nullptr;
            reading = Reading::None;
            continue;
        }
        if (directive("@case")) {
            cases.push_back(SqlCase());
            // Points into the vector, which may move its elements when it grows, so it is taken
            // anew after each push_back.
            current = &cases.back();
            current->group = group;
            current->name = argument("@case");
            current->line = i + 1;
            reading = Reading::Statement;
            continue;
        }
        if (!current) {
            if (!line.trimmed().isEmpty()) {
                *error = QStringLiteral("%1:%2: text outside a case").arg(path).arg(i + 1);
                return false;
            }
            continue;
        }
        // Leaves `reading` as it is, so the statement can follow the setup lines.
        if (directive("@setup")) {
            current->setup << argument("@setup");
            continue;
        }
        if (directive("@rows")) {
            // A case's own @rows must come straight after its statement. Once @check, @changes or
            // a similar directive has ended the statement, @rows belongs to the last check.
            if (reading == Reading::Statement || reading == Reading::Rows) {
                // Set even if no row follows: an empty list is then what the statement must give.
                current->expectRows = true;
                reading = Reading::Rows;
            } else {
                reading = Reading::CheckRows;
            }
            continue;
        }
        if (directive("@columns")) {
            for (const QString& c : argument("@columns").split(u','))
                current->columns << c.trimmed();
            continue;
        }
        if (directive("@unordered")) {
            current->unordered = true;
            continue;
        }
        if (directive("@rowcount")) {
            current->rowCount = argument("@rowcount").toInt();
            reading = Reading::None;
            continue;
        }
        if (directive("@changes")) {
            current->changes = argument("@changes").toInt();
            reading = Reading::None;
            continue;
        }
        if (directive("@check")) {
            current->checks.push_back({argument("@check"), {}});
            reading = Reading::None;
            continue;
        }
        if (directive("@error")) {
            current->error = argument("@error");
            reading = Reading::None;
            continue;
        }
        if (directive("@fails")) {
            current->fails = argument("@fails");
            reading = Reading::None;
            continue;
        }
        if (directive("@fails-postgresql")) {
            current->failsOnPostgres = argument("@fails-postgresql");
            reading = Reading::None;
            continue;
        }
        if (directive("@engine")) {
            current->engine = argument("@engine");
            reading = Reading::None;
            continue;
        }
        // A misspelt directive stops the load here; otherwise it would end up in the statement or
        // among the expected rows.
        if (line.startsWith(u'@')) {
            *error = QStringLiteral("%1:%2: unknown directive %3").arg(path).arg(i + 1).arg(line);
            return false;
        }
        switch (reading) {
        case Reading::Statement:
            // Drops blank lines before the statement but keeps those inside it.
            if (!line.trimmed().isEmpty() || !current->statement.isEmpty())
                current->statement += line + u'\n';
            break;
        case Reading::Rows:
            // Only empty lines are skipped. A line of spaces counts as a row, since a cell may
            // hold spaces.
            if (!line.isEmpty())
                current->rows << line;
            break;
        case Reading::CheckRows:
            if (!line.isEmpty()) {
                // Reached when @rows follows, say, @changes in a case that has no @check yet.
                if (current->checks.isEmpty()) {
                    *error = QStringLiteral("%1:%2: rows without @check").arg(path).arg(i + 1);
                    return false;
                }
                current->checks.back().rows << line;
            }
            break;
        case Reading::None:
            if (!line.trimmed().isEmpty()) {
                *error = QStringLiteral("%1:%2: unexpected text %3").arg(path).arg(i + 1).arg(line);
                return false;
            }
            break;
        }
    }
    for (SqlCase& c : cases)
        c.statement = c.statement.trimmed();
    return true;
}

namespace {

// The rows cut down to the named columns (matched ignoring case, as the data service reads them).
QStringList project(const QStringList& rows, const QStringList& columns, QString* error) {
    if (columns.isEmpty() || rows.isEmpty())
        return rows;
    const QStringList header = rows.first().split(u'|');
    QVector<int> picks;
    // With the header "ID|NAME|AGE" and the columns age,id the picks are 2 and 0, so the row
    // "7|Ann|30" becomes "30|7". The first heading that matches wins.
    for (const QString& c : columns) {
        int found = -1;
        for (int i = 0; i < header.size() && found < 0; ++i)
            if (header[i].compare(c, Qt::CaseInsensitive) == 0)
                found = i;
        // The rows go back uncut; runOnce then reports this error in place of a row difference.
        if (found < 0) {
            *error = QStringLiteral("no column %1 in %2").arg(c, rows.first());
            return rows;
        }
        picks << found;
    }
    // The new header takes the spelling of @columns, not that of the database.
    QStringList out;
    out << columns.join(u'|');
    for (const QString& row : rows.mid(1)) {
        const QStringList cells = row.split(u'|');
        QStringList kept;
        for (int i : picks)
            kept << cells.value(i);
        out << kept.join(u'|');
    }
    return out;
}

QString describeRows(const QStringList& rows) {
    return rows.isEmpty() ? QStringLiteral("(nothing)") : rows.join(u'\n');
}

// The data service reads columns by name ignoring case; PostgreSQL folds the names of the columns
// of * and of views to lower case. Other engines' rows take the expected heading when it differs
// only in case.
QStringList headedAs(const CaseDb& db, QStringList rows, const QStringList& expected) {
    // SQLite is left out, so there the case of a heading counts as a difference.
    if (db.engine() != u"sqlite" && !rows.isEmpty() && !expected.isEmpty() &&
        rows.first().compare(expected.first(), Qt::CaseInsensitive) == 0)
        rows.first() = expected.first();
    return rows;
}

// Runs the case in one mode and appends to `problems`. It carries on after a failed setup, so one
// run can report several problems.
void runOnce(CaseDb& db, const SqlCase& c, bool parameterise, QStringList& problems) {
    auto headed = [&db](const QStringList& rows, const QStringList& expected) {
        return headedAs(db, rows, expected);
    };
    const QString mode = parameterise ? QStringLiteral("[parameterised] ") : QStringLiteral("[literal] ");
    QString error;
    db.exec(QStringLiteral("SAVEPOINT sqlcase"), &error);
    for (const QString& s : c.setup) {
        // Setup and check statements run with literals in both modes; `parameterise` concerns the
        // tested statement alone.
        const CaseDb::Result r = db.run(s, false);
        if (!r.ok)
            problems << mode + QStringLiteral("setup failed: ") + r.error;
    }
    const CaseDb::Result r = db.run(c.statement, parameterise);
    // With both "@fails x" and "@fails-postgresql y" PostgreSQL must fail with y and SQLite with
    // x. With the second line alone, SQLite must run the statement without error.
    const QString fails =
        db.engine() == u"postgresql" && !c.failsOnPostgres.isEmpty() ? c.failsOnPostgres : c.fails;
    // Looks at `translated`, not `ok`: a statement that translates and then fails in the engine
    // was not refused by the translator.
    if (!c.error.isEmpty()) {
        if (r.translated)
            problems << mode + QStringLiteral("expected a translation error containing '%1', got: %2")
                                   .arg(c.error, r.translation.statements.join(QStringLiteral(";\n")));
        else if (!r.error.contains(c.error))
            problems
                << mode + QStringLiteral("expected an error containing '%1', got: %2").arg(c.error, r.error);
    } else if (!fails.isEmpty()) {
        if (!r.translated)
            problems << mode + QStringLiteral("translation failed: ") + r.error;
        else if (r.ok)
            problems << mode + QStringLiteral("expected running to fail with '%1', it succeeded").arg(fails);
        else if (!r.error.contains(fails))
            problems << mode +
                            QStringLiteral("expected a failure containing '%1', got: %2").arg(fails, r.error);
    } else if (!r.ok) {
        problems << mode + QStringLiteral("failed: ") + r.error +
                        (QStringLiteral("\n  ") + db.engine() + QStringLiteral(": ")) +
                        r.translation.statements.join(QStringLiteral(";\n  "));
    } else {
        const QString sqliteText = (QStringLiteral("\n  ") + db.engine() + QStringLiteral(": ")) +
                                   r.translation.statements.join(QStringLiteral(";\n  "));
        QString projectError;
        // Cutting comes before the heading is evened out, because the expected heading names just
        // the picked columns.
        QStringList rows = project(r.rows, c.columns, &projectError);
        QStringList expected = c.rows;
        rows = headed(rows, expected);
        // Sorting starts after the header, which must stay first. Duplicates still count, as the
        // sorted lists are compared line by line.
        if (c.unordered && rows.size() > 1 && expected.size() > 1) {
            std::sort(rows.begin() + 1, rows.end());
            std::sort(expected.begin() + 1, expected.end());
        }
        if (!projectError.isEmpty())
            problems << mode + projectError;
        else if (c.expectRows && rows != expected)
            problems << mode +
                            QStringLiteral("rows differ\n expected:\n%1\n actual:\n%2")
                                .arg(describeRows(expected), describeRows(rows)) +
                            sqliteText;
        // One line is the header: 11 lines are 10 rows. A statement without result columns gives
        // no lines, hence -1, which fails any @rowcount.
        if (c.rowCount >= 0 && r.rows.size() - 1 != c.rowCount)
            problems
                << mode + QStringLiteral("expected %1 rows, got %2").arg(c.rowCount).arg(r.rows.size() - 1) +
                       sqliteText;
        if (c.changes >= 0 && r.changes != c.changes)
            problems << mode +
                            QStringLiteral("expected %1 rows written, got %2").arg(c.changes).arg(r.changes) +
                            sqliteText;
        // Checks must run before the rollback to see what the statement wrote. @unordered does not
        // reach them, so a check with several rows needs an order of its own.
        for (const SqlCheck& check : c.checks) {
            const CaseDb::Result cr = db.run(check.query, false);
            if (!cr.ok)
                problems << mode + QStringLiteral("check failed: %1: %2").arg(check.query, cr.error);
            else if (headed(cr.rows, check.rows) != check.rows)
                problems << mode +
                                QStringLiteral("check %1 differs\n expected:\n%2\n actual:\n%3")
                                    .arg(check.query, describeRows(check.rows), describeRows(cr.rows)) +
                                sqliteText;
        }
    }
    // ROLLBACK TO undoes the work but leaves the savepoint open; RELEASE then takes it off the
    // stack, so savepoints do not pile up from case to case.
    db.exec(QStringLiteral("ROLLBACK TO sqlcase"), &error);
    db.exec(QStringLiteral("RELEASE sqlcase"), &error);
}

} // namespace

// A case meant for the other engine returns an empty list and so counts as passed.
QStringList runSqlCase(CaseDb& db, const SqlCase& c) {
    QStringList problems;
    if (!c.engine.isEmpty() && c.engine != db.engine())
        return problems;
    runOnce(db, c, false, problems);
    runOnce(db, c, true, problems);
    return problems;
}

// Built on the first call and kept until the program ends. Tests share its data, so one that
// writes must roll back.
SqlTestDb& fixtureDb() {
    static std::unique_ptr<SqlTestDb> db;
    if (!db) {
        db = std::make_unique<SqlTestDb>();
        QString error;
        // A fixture that fails to load ends the program, while a database that fails to open is
        // returned with ok() false.
        if (db->ok() &&
            !db->loadFixture(QDir(SqlTestDb::dataDir()).filePath(QStringLiteral("fixture.sql")), &error))
            qFatal("%s", qPrintable(error));
    }
    return *db;
}
