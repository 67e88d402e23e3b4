/*
 * Cuts a script into statements in one pass over its lines, carrying an open string, quoted name
 * or block comment from one line to the next. Lines pile up in a buffer until one of them ends a
 * statement, and the buffer is kept only if it holds more than blanks and comments. Comments ahead
 * of the closing ';' stay in the statement's text.
 */
#include "sql/SqlScript.h"

namespace oraql {

namespace {

// Is there anything but blanks and comments in `text`?
bool hasCode(const QString& text) {
    // Strings need no state here: an opening quote is itself code, so the scan returns before it
    // reads what is inside.
    bool inBlock = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inBlock) {
            if (c == u'*' && i + 1 < text.size() && text[i + 1] == u'/') {
                inBlock = false;
                ++i;
            }
            continue;
        }
        if (c == u'-' && i + 1 < text.size() && text[i + 1] == u'-') {
            while (i < text.size() && text[i] != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < text.size() && text[i + 1] == u'*') {
            inBlock = true;
            ++i;
            continue;
        }
        if (!c.isSpace())
            return true;
    }
    return false;
}

} // namespace

QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    bool inString = false;
    bool inName = false;
    bool inBlock = false;
    const QStringList lines = script.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(u'\r'))
            line.chop(1);
        qsizetype lastCode = -1; // the last character outside comments that is not blank
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line[i];
            if (inBlock) {
                if (c == u'*' && i + 1 < line.size() && line[i + 1] == u'/') {
                    inBlock = false;
                    ++i;
                }
                continue;
            }
            if (inString || inName) {
                if (c == (inString ? u'\'' : u'"')) {
                    inString = false; // a doubled quote opens again at the next character
                    inName = false;
                }
                lastCode = i;
                continue;
            }
            if (c == u'-' && i + 1 < line.size() && line[i + 1] == u'-')
                break;
            if (c == u'/' && i + 1 < line.size() && line[i + 1] == u'*') {
                inBlock = true;
                ++i;
                continue;
            }
            if (c == u'\'')
                inString = true;
            else if (c == u'"')
                inName = true;
            if (!c.isSpace())
                lastCode = i;
        }
        // A ';' that ends a line inside an open string does not split. For "select 1; -- one"
        // lastCode is 8, so left(8) keeps "select 1" and drops the rest.
        const bool ends = !inString && !inName && !inBlock && lastCode >= 0 && line[lastCode] == u';';
        if (ends) {
            current += line.left(lastCode);
            if (hasCode(current))
                statements.push_back(current.trimmed());
            current.clear();
        } else {
            // Puts back the '\n' that split() removed, so a string or "--" comment inside the
            // statement still ends where it did.
            current += line;
            current += u'\n';
        }
    }
    if (hasCode(current))
        statements.push_back(current.trimmed());
    return statements;
}

} // namespace oraql
