#pragma once

#include <QDateTime>
#include <QString>

// Values placed into SQL text: always quoted literals with every single quote doubled, so that no
// typed text can change what a statement does.
namespace SqlText {

// 'text' with single quotes doubled.
QString quote(const QString& text);
// The text with single quotes doubled, without the surrounding quotes (for a literal that embeds
// another statement, such as the query handed to GETPAGEROWIDS).
QString doubleQuotes(const QString& text);
// to_date('yyyy-mm-dd hh24:mi:ss','yyyy-mm-dd hh24:mi:ss'), or NULL for an invalid date.
QString dateLiteral(const QDateTime& value);
// A LIKE pattern that matches `text` literally (% and _ escaped with '\'), for use with
// "like <pattern> escape '\'"; `prefix` and `suffix` (such as "%") are added unescaped. Quoted.
QString likePattern(const QString& text, const QString& prefix = QString(),
                    const QString& suffix = QString());

} // namespace SqlText
