#include "SqlCases.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <memory>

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
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.startsWith(u'#'))
            continue;
        auto directive = [&](const char* name) {
            const QString d = QString::fromLatin1(name);
            return line == d || line.startsWith(d + u' ');
        };
        auto argument = [&](const char* name) { return line.mid(qsizetype(std::strlen(name))).trimmed(); };
        if (directive("@group")) {
            group = argument("@group");
            current = nullptr;
            reading = Reading::None;
            continue;
        }
        if (directive("@case")) {
            cases.push_back(SqlCase());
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
        if (directive("@setup")) {
            current->setup << argument("@setup");
            continue;
        }
        if (directive("@rows")) {
            if (reading == Reading::Statement || reading == Reading::Rows) {
                current->expectRows = true;
                reading = Reading::Rows;
            } else {
                reading = Reading::CheckRows;
            }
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
        if (line.startsWith(u'@')) {
            *error = QStringLiteral("%1:%2: unknown directive %3").arg(path).arg(i + 1).arg(line);
            return false;
        }
        switch (reading) {
        case Reading::Statement:
            if (!line.trimmed().isEmpty() || !current->statement.isEmpty())
                current->statement += line + u'\n';
            break;
        case Reading::Rows:
            if (!line.isEmpty())
                current->rows << line;
            break;
        case Reading::CheckRows:
            if (!line.isEmpty()) {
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

QString describeRows(const QStringList& rows) {
    return rows.isEmpty() ? QStringLiteral("(nothing)") : rows.join(u'\n');
}

void runOnce(SqlTestDb& db, const SqlCase& c, bool parameterise, QStringList& problems) {
    const QString mode = parameterise ? QStringLiteral("[parameterised] ") : QStringLiteral("[literal] ");
    QString error;
    db.exec(QStringLiteral("SAVEPOINT sqlcase"), &error);
    for (const QString& s : c.setup) {
        const SqlTestDb::Result r = db.run(s, false);
        if (!r.ok)
            problems << mode + QStringLiteral("setup failed: ") + r.error;
    }
    const SqlTestDb::Result r = db.run(c.statement, parameterise);
    if (!c.error.isEmpty()) {
        if (r.translated)
            problems << mode + QStringLiteral("expected a translation error containing '%1', got: %2")
                                   .arg(c.error, r.translation.statements.join(QStringLiteral(";\n")));
        else if (!r.error.contains(c.error))
            problems
                << mode + QStringLiteral("expected an error containing '%1', got: %2").arg(c.error, r.error);
    } else if (!c.fails.isEmpty()) {
        if (!r.translated)
            problems << mode + QStringLiteral("translation failed: ") + r.error;
        else if (r.ok)
            problems << mode +
                            QStringLiteral("expected running to fail with '%1', it succeeded").arg(c.fails);
        else if (!r.error.contains(c.fails))
            problems
                << mode + QStringLiteral("expected a failure containing '%1', got: %2").arg(c.fails, r.error);
    } else if (!r.ok) {
        problems << mode + QStringLiteral("failed: ") + r.error + QStringLiteral("\n  SQLite: ") +
                        r.translation.statements.join(QStringLiteral(";\n  "));
    } else {
        const QString sqliteText =
            QStringLiteral("\n  SQLite: ") + r.translation.statements.join(QStringLiteral(";\n  "));
        if (c.expectRows && r.rows != c.rows)
            problems << mode +
                            QStringLiteral("rows differ\n expected:\n%1\n actual:\n%2")
                                .arg(describeRows(c.rows), describeRows(r.rows)) +
                            sqliteText;
        if (c.changes >= 0 && r.changes != c.changes)
            problems << mode +
                            QStringLiteral("expected %1 rows written, got %2").arg(c.changes).arg(r.changes) +
                            sqliteText;
        for (const SqlCheck& check : c.checks) {
            const SqlTestDb::Result cr = db.run(check.query, false);
            if (!cr.ok)
                problems << mode + QStringLiteral("check failed: %1: %2").arg(check.query, cr.error);
            else if (cr.rows != check.rows)
                problems << mode +
                                QStringLiteral("check %1 differs\n expected:\n%2\n actual:\n%3")
                                    .arg(check.query, describeRows(check.rows), describeRows(cr.rows)) +
                                sqliteText;
        }
    }
    db.exec(QStringLiteral("ROLLBACK TO sqlcase"), &error);
    db.exec(QStringLiteral("RELEASE sqlcase"), &error);
}

} // namespace

QStringList runSqlCase(SqlTestDb& db, const SqlCase& c) {
    QStringList problems;
    runOnce(db, c, false, problems);
    runOnce(db, c, true, problems);
    return problems;
}

SqlTestDb& fixtureDb() {
    static std::unique_ptr<SqlTestDb> db;
    if (!db) {
        db = std::make_unique<SqlTestDb>();
        QString error;
        if (db->ok() &&
            !db->loadFixture(QDir(SqlTestDb::dataDir()).filePath(QStringLiteral("fixture.sql")), &error))
            qFatal("%s", qPrintable(error));
    }
    return *db;
}
