// quorlith-admin translate: Oracle SQL on standard input, SQLite SQL on standard output.

#include "AdminCommand.h"
#include "sql/OracleTranslator.h"

#include <QFile>
#include <QTextStream>

namespace {

// Statements end with ';' at the end of a line (outside quotes and comments).
QStringList splitStatements(const QString& text) {
    QStringList statements;
    QString current;
    bool inString = false;
    bool inQuotedName = false;
    bool inBlockComment = false;
    const QStringList lines = text.split(u'\n');
    for (const QString& rawLine : lines) {
        QString line = rawLine;
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype lastCode = -1; // last character outside comments
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (inBlockComment) {
                if (c == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    inBlockComment = false;
                    ++i;
                }
                continue;
            }
            if (inString) {
                if (c == u'\'')
                    inString = false; // a doubled quote reopens on the next character
                lastCode = i;
                continue;
            }
            if (inQuotedName) {
                if (c == u'"')
                    inQuotedName = false;
                lastCode = i;
                continue;
            }
            if (c == u'-' && i + 1 < line.size() && line[i + 1] == u'-')
                break;
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                inBlockComment = true;
                ++i;
                continue;
            }
            if (c == u'\'')
                inString = true;
            else if (c == u'"')
                inQuotedName = true;
            if (!c.isSpace())
                lastCode = i;
        }
        current += line;
        current += u'\n';
        if (!inString && !inQuotedName && !inBlockComment && lastCode >= 0 && line[lastCode] == u';') {
            if (!current.trimmed().isEmpty())
                statements.push_back(current.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements.push_back(current.trimmed());
    return statements;
}

int runTranslate(const AdminContext& ctx) {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!ctx.args.isEmpty()) {
        err << "usage: quorlith-admin translate < statements.sql\n";
        return 2;
    }
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        err << "quorlith-admin translate: cannot read standard input\n";
        return 1;
    }
    const QString text = QString::fromUtf8(input.readAll());
    int failures = 0;
    int number = 0;
    for (const QString& statement : splitStatements(text)) {
        ++number;
        const oraql::Translation t = oraql::translateToSqlite(statement);
        if (!t.ok) {
            ++failures;
            err << "statement " << number << ": " << t.error << "\n";
            continue;
        }
        for (const QString& s : t.statements)
            out << s << ";\n";
    }
    return failures == 0 ? 0 : 1;
}

const AdminCommand
    translate(QStringLiteral("translate"),
              QStringLiteral("read Oracle SQL on stdin (';' ends a statement at the end of a line), "
                             "print the SQLite SQL"),
              runTranslate);

} // namespace
