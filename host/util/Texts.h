#pragma once

#include <QDateTime>
#include <QString>

// Number and date texts as the system shows and writes them.
namespace Texts {

// Shortest decimal text of a number, at most 15 significant digits, never an exponent, no
// thousands separator: 85.5, 1200, -12, 0.125.
QString number(double value);

// The nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4). Computed in
// plain doubles, so every processor gives the same result.
double roundHalfEven(double value);

// "yyyy-MM-dd" at midnight, else "yyyy-MM-dd hh:mm:ss".
QString dateTime(const QDateTime& value);

// Reads a date or date and time written "yyyy-MM-dd", "yyyy/MM/dd" (one-digit month and day allowed),
// optionally followed by " hh:mm" or " hh:mm:ss". Returns an invalid QDateTime for anything else.
QDateTime parseDateTime(const QString& text);

// True for the text of a blank masked date edit ("    -  -  "): nothing but blanks and separators.
bool isBlankDate(const QString& text);

// The text as a number in the C locale, ignoring surrounding blanks. ok is false for empty text
// or text that is not a number.
double toNumber(const QString& text, bool* ok);

} // namespace Texts
