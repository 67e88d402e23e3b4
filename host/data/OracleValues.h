#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Values as the system writes them into SQL text and reads them back.
namespace oravalue {

// A quoted SQL literal with every single quote doubled; an empty text gives '' (NULL in Oracle).
QString literal(const QString& text);

// A number as Oracle shows it: integral values without a decimal point, other values in their
// shortest form with at most 15 significant digits and no exponent (450, 447.5, 0.5, -12).
QString numberText(double value);

// DATE values are days since 1899-12-30 00:00 local time, the fraction being the time of day,
// rounded to whole seconds as Oracle keeps them.
QDateTime dateFromDays(double days);
double daysFromDate(const QDateTime& when);

// "yyyy-MM-dd" for a date at midnight, else "yyyy-MM-dd hh:mm:ss".
QString dateText(const QDateTime& when);

// The text of a value read from the database: NULL is empty, numbers and dates as above.
QString text(const QVariant& value);

} // namespace oravalue
