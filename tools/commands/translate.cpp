// quorlith-admin translate: Oracle SQL on standard input, SQLite SQL on standard output.

#include "AdminCommand.h"
#include "sql/OracleTranslator.h"
#include "sql/SqlScript.h"

#include <QFile>
#include <QTextStream>

namespace {

// Pure text conversion: it opens neither the program folder nor a database, so it works without
// either.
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
    for (const QString& statement : oraql::splitSqlScript(text)) {
        // Counts failed statements too, so the number in a message is the position in the input.
        // If the second of three fails, the first and third are still printed, stderr names
        // statement 2 and the exit code is 1.
        ++number;
        const oraql::Translation t = oraql::translateToSqlite(statement);
        if (!t.ok) {
            ++failures;
            err << "statement " << number << ": " << t.error << "\n";
            continue;
        }
        // One Oracle statement may translate into several SQLite statements.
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
