/*
 * Builds SQL literals as text; quote is the common last step for strings and LIKE patterns, and
 * doubles the single quotes.
 */
#include "SqlText.h"

namespace SqlText {

QString doubleQuotes(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\''), QLatin1String("''"));
    return out;
}

QString quote(const QString& text) {
    return QLatin1Char('\'') + doubleQuotes(text) + QLatin1Char('\'');
}

QString dateLiteral(const QDateTime& value) {
    // NULL is returned bare, without quotes.
    if (!value.isValid())
        return QStringLiteral("NULL");
    return QStringLiteral("to_date('%1','yyyy-mm-dd hh24:mi:ss')")
        .arg(value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

QString likePattern(const QString& text, const QString& prefix, const QString& suffix) {
    QString escaped;
    escaped.reserve(text.size() + 4);
    // The backslash is escaped too, since it is the escape character itself. With "%" on both
    // sides, 5% becomes '%5\%%'.
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return quote(prefix + escaped + suffix);
}

} // namespace SqlText
