/*
 * Cuts a script into statements line by line, carrying the quote state across lines so that a ';'
 * or "--" inside a literal stays text, and reads the schema version from a comment line.
 */
#include "SqlScript.h"

#include <QRegularExpression>

namespace sqlscript {

QStringList split(const QString& text) {
    QStringList statements;
    QString current;
    bool inLiteral = false; // a quoted literal runs on over the end of a line
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!inLiteral && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        for (const QChar c : line) {
            // A doubled quote inside a literal flips the state twice, so 'it''s' leaves it as it
            // was before.
            if (c == QLatin1Char('\''))
                inLiteral = !inLiteral;
        }
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += line;
        const QString trimmed = line.trimmed();
        if (!inLiteral && trimmed.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            // A ';' on its own adds no statement.
            if (!current.trimmed().isEmpty())
                statements.append(current.trimmed());
            current.clear();
        }
    }
    // A last statement without its ';' is still returned.
    if (!current.trimmed().isEmpty())
        statements.append(current.trimmed());
    return statements;
}

int declaredVersion(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^--\\s*schema-version:\\s*(\\d+)\\s*$"),
                                       QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace sqlscript
