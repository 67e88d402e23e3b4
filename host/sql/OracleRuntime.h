#pragma once

// Oracle's value rules, engine-free: number text as Oracle writes it, DATE as a day number
// (days since 1899-12-30 00:00 local time, the fraction being the time of day), and the format
// models of TO_CHAR and TO_DATE. The SQL functions of every engine call these.

#include <QString>
#include <QStringView>
#include <cstdint>

namespace oraql::rt {

// ----- numbers ---------------------------------------------------------------------------------

// Blanks only (spaces, tabs, line breaks), at least one. Oracle reads such a text as no number at
// all: TO_NUMBER gives NULL, and a NUMBER column written with it holds NULL.
bool isBlankText(QStringView text);
// TO_NUMBER without a format: optional blanks, sign, digits, '.', exponent. False for anything else
// (blanks only included: see isBlankText).
bool parseNumber(QStringView text, double& out);
// TO_NUMBER with a format: group separators, currency signs and blanks of the text are ignored.
bool parseNumberWithFormat(QStringView text, QStringView format, double& out, QString* error);
// TO_CHAR(n): integers in full, fractions to 15 significant digits without trailing zeros and
// without a leading zero (0.5 is ".5").
QString numberText(double value);
QString integerText(std::int64_t value);
// ROUND(n, d) (halves away from zero) and TRUNC(n, d) on the decimal value.
double roundTo(double value, int digits);
double truncTo(double value, int digits);
// TO_CHAR(n, 'FM999,990.00') and friends.
bool formatNumber(double value, QStringView format, QString& out, QString* error);

// ----- dates -----------------------------------------------------------------------------------

struct DateParts {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

double dayNumber(const DateParts& parts);
DateParts dateParts(double dayNumber);      // to the nearest second
double now();                               // local time, whole seconds
double localDayNumber(qint64 msSinceEpoch); // that instant in local time, whole seconds
bool isValidDate(int year, int month, int day);
int daysInMonth(int year, int month);

// Does the format model describe a date (YYYY, MM, DD, HH24, ...) rather than a number?
bool isDateFormat(QStringView format);
bool formatDate(double day, QStringView format, QString& out, QString* error);
// TO_DATE: Oracle's lenient reading (any punctuation between fields, leading zeros optional,
// trailing time fields optional). An empty format reads "YYYY-MM-DD HH24:MI:SS".
bool parseDate(QStringView text, QStringView format, double& out, QString* error);

double addMonths(double day, std::int64_t months);
double lastDay(double day);
double monthsBetween(double a, double b);
// TRUNC(date, 'MM') and ROUND(date, 'MM'); an empty unit means 'DD'.
bool truncDate(double day, QStringView unit, double& out, QString* error);
bool roundDate(double day, QStringView unit, double& out, QString* error);

// ----- text ------------------------------------------------------------------------------------

// Display width as LPAD and RPAD count it: East Asian wide characters take two columns.
int displayWidth(QStringView text);
QString pad(QStringView text, std::int64_t width, QStringView fill, bool left);

} // namespace oraql::rt
