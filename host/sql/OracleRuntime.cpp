/*
 * Computes Oracle-style number, date and text functions over plain doubles and string views. A
 * date is a double that counts days from 1899-12-30, with the time of day as its fraction;
 * dateParts splits it into fields on whole seconds, dayNumber joins fields again, and the calendar
 * arithmetic works between the two. Rounding, cutting and the printing of fractions go through
 * toDecimal, which settles 15 significant digits first. Date formats are split into tokens that
 * both formatDate and parseDate walk. A refused format or unit returns false, with the reason in
 * `error` when the caller passes one.
 */
#include "sql/OracleRuntime.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace oraql::rt {

namespace {

// Just these four ASCII characters count as blank; a no-break space or the ideographic space
// U+3000 stays in the text and makes parseNumber fail.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

QStringView trimmed(QStringView s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The decimal digits of |value| to 15 significant digits: value = 0.d1d2...d15 x 10^(exp10 + 1).
struct Decimal {
    std::array<char, 15> digits{};
    int exp10 = 0; // exponent of the first digit
    bool negative = false;
};

// Lets snprintf do the rounding to 15 digits and picks the digits out of its text. 1234.5 prints
// as 1.23450000000000e+03, which gives the digits 123450000000000 and exp10 3. Zero gives all '0'
// digits and exp10 0. The value must be finite, since "inf" and "nan" hold no digits.
Decimal toDecimal(double value) {
    Decimal d;
    d.negative = value < 0;
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // "d.dddddddddddddde+XX"
    int k = 0;
    // Anything that is not a digit is passed over, so the decimal separator of the C locale does
    // not matter.
    for (const char* p = buf; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9' && k < 15)
            d.digits[std::size_t(k++)] = *p;
    const char* e = std::strchr(buf, 'e');
    d.exp10 = e ? std::atoi(e + 1) : 0;
    return d;
}

double fromDigits(bool negative, const std::string& digits, int exp10OfLast) {
    // digits * 10^exp10OfLast, parsed from text so that the nearest double is taken.
    std::string s = negative ? "-" : "";
    // The text has no decimal point, only digits and an exponent ("123457e-2"), so strtod reads it
    // the same way in every C locale.
    s += digits.empty() ? std::string("0") : digits;
    s += "e" + std::to_string(exp10OfLast);
    return std::strtod(s.c_str(), nullptr);
}

// Works on decimal digits rather than on value * 10^places, whose binary error could tip a half
// the wrong way. 1234.567 to 2 places has exp10 3, so keep is 6: "123456" stays, the next digit 7
// carries, and "123457" x 10^-2 gives 1234.57.
double roundOrTrunc(double value, int places, bool round) {
    if (value == 0 || !std::isfinite(value))
        return value;
    const Decimal d = toDecimal(value);
    // Keep the digits whose place value is at least 10^-places.
    const int keep = d.exp10 + places + 1;
    // All 15 digits lie at or above the wanted place, so there is nothing to drop and the value
    // goes back unchanged.
    if (keep >= 15)
        return value;
    // Even the first digit lies more than one place below the last kept one, so rounding cannot
    // reach it: 4 to -2 places has keep -1 and gives 0. With keep 0 the first digit still decides:
    // 60 to -2 places becomes 100.
    if (keep < 0)
        return 0.0;
    std::string kept(d.digits.begin(), d.digits.begin() + keep);
    bool carry = round && d.digits[std::size_t(keep)] >= '5';
    if (carry) {
        // Carries leftwards through the nines. For 9.996 to 2 places, "999" turns into "000", i
        // runs below 0, and the inserted '1' makes "1000" x 10^-2 = 10. An empty kept (keep 0)
        // takes the same way and becomes "1".
        int i = keep - 1;
        for (; i >= 0; --i) {
            if (kept[std::size_t(i)] == '9') {
                kept[std::size_t(i)] = '0';
            } else {
                ++kept[std::size_t(i)];
                break;
            }
        }
        if (i < 0)
            kept.insert(kept.begin(), '1');
    }
    const double r = fromDigits(d.negative, kept, -places);
    // Turns a negative zero, such as -0.4 rounded to 0 places, into plain zero.
    return r == 0 ? 0.0 : r;
}

const char* const kMonths[] = {"JANUARY", "FEBRUARY", "MARCH",     "APRIL",   "MAY",      "JUNE",
                               "JULY",    "AUGUST",   "SEPTEMBER", "OCTOBER", "NOVEMBER", "DECEMBER"};
const char* const kDays[] = {"SUNDAY", "MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"};
const char* const kRoman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI", "XII"};

// Counts the days from 1970-01-01 in the proleptic Gregorian calendar. The year is taken to start
// in March, which puts the leap day at its end, and years are grouped in eras of 400 years or
// 146097 days. The constant 719468 is the distance from 0000-03-01 to 1970-01-01.
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    // Integer division rounds towards zero, so years below 0 are shifted first to get the floor.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based eras: mp 0 is March and mp 10 is
// January, which is why the year goes up by one when the month comes out as 1 or 2.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = std::int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(yy + (m <= 2));
}

// Day 0 of the date doubles, counted from 1970-01-01; it is -25569, so 1970-01-01 itself is day
// 25569.
const std::int64_t kEpoch = daysFromCivil(1899, 12, 30);

std::int64_t civilDay(double day) {
    // Adds half a second before taking the floor, in step with the rounding in dateParts. A value
    // such as 45291.999999, less than a tenth of a second short of midnight, belongs to day 45292
    // in both.
    return std::int64_t(std::floor(day + 0.5 / 86400.0)) + kEpoch;
}

int dayOfWeek(double day) { // 0 = Sunday
    const std::int64_t z = civilDay(day);
    // The remainder is negative for days before 1970, and the added 7 brings it back into range: z
    // = -1 gives (-1 + 7 + 4) % 7 = 3, a Wednesday.
    return int(((z % 7) + 7 + 4) % 7); // 1970-01-01 was a Thursday
}

int dayOfYear(const DateParts& p) {
    return int(daysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - daysFromCivil(p.year, 1, 1)) + 1;
}

// Rebuilds the fraction from whole seconds instead of taking day - floor(day), so the result
// carries no leftover part of a second and cannot come out as a hair below 1.
double timeOfDay(double day) {
    const DateParts p = dateParts(day);
    return (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

// ISO week number and its year.
int isoWeek(double day) {
    const int wd = (dayOfWeek(day) + 6) % 7; // Monday = 0
    // An ISO week belongs to the year that holds its Thursday. Monday 2024-12-30 leads to Thursday
    // 2025-01-02, day 2 of its year, and so to week 1.
    const double thursday = std::floor(day) - wd + 3;
    const DateParts t = dateParts(thursday);
    return (dayOfYear(t) - 1) / 7 + 1;
}

// ----- format models -----------------------------------------------------------------------------

enum class El {
    Literal,
    Syyyy,
    Yyyy,
    Yyy,
    Yy,
    Y,
    Rrrr,
    Rr,
    Month,
    Mon,
    Mm,
    Rm,
    Ddd,
    Dd,
    Day,
    Dy,
    D,
    Hh24,
    Hh12,
    Hh,
    Mi,
    Sssss,
    Ss,
    Am,
    AmDots,
    Pm,
    PmDots,
    Q,
    Ww,
    Iw,
    W,
    J,
    // Toggles padding in formatDate; parseDate skips it.
    Fm,
    Fx,
};

struct FormatToken {
    El el;
    // A view into the caller's format text, so the tokens must not outlive that text.
    QStringView text; // as written (for the case of names, and literals)
};

struct ElementName {
    // In capitals, because startsWithCI raises only the case of the text it searches.
    const char* name;
    El el;
};

// Longer names first where one is the start of another.
constexpr ElementName kElements[] = {
    {"SYYYY", El::Syyyy}, {"YYYY", El::Yyyy}, {"YYY", El::Yyy},     {"YY", El::Yy},       {"Y", El::Y},
    {"RRRR", El::Rrrr},   {"RR", El::Rr},     {"MONTH", El::Month}, {"MON", El::Mon},     {"MM", El::Mm},
    {"MI", El::Mi},       {"RM", El::Rm},     {"DDD", El::Ddd},     {"DD", El::Dd},       {"DAY", El::Day},
    {"DY", El::Dy},       {"D", El::D},       {"HH24", El::Hh24},   {"HH12", El::Hh12},   {"HH", El::Hh},
    {"SSSSS", El::Sssss}, {"SS", El::Ss},     {"A.M.", El::AmDots}, {"P.M.", El::PmDots}, {"AM", El::Am},
    {"PM", El::Pm},       {"Q", El::Q},       {"WW", El::Ww},       {"IW", El::Iw},       {"W", El::W},
    {"J", El::J},         {"FM", El::Fm},     {"FX", El::Fx},
};

// The name must be upper-case ASCII. A position at or past the end of s is allowed and gives
// false, so callers need no check of their own.
bool startsWithCI(QStringView s, qsizetype at, const char* name) {
    qsizetype i = 0;
    for (; name[i]; ++i) {
        if (at + i >= s.size())
            return false;
        if (s[at + i].toUpper() != QLatin1Char(name[i]))
            return false;
    }
    return true;
}

// Cuts the format from left to right, taking the first entry of kElements that fits. "YYYY-MM-DD"
// becomes Yyyy, "-", Mm, "-", Dd. Quoted text becomes one literal without its quotes, and any
// other character that is neither letter nor number becomes a literal of its own.
bool tokenizeDateFormat(QStringView fmt, std::vector<FormatToken>& out, QString* error) {
    qsizetype i = 0;
    while (i < fmt.size()) {
        const QChar c = fmt[i];
        if (c == u'"') {
            const qsizetype close = fmt.indexOf(u'"', i + 1);
            if (close < 0) {
                if (error)
                    *error = QStringLiteral("the quoted text of the date format '%1' is not closed").arg(fmt);
                return false;
            }
            out.push_back({El::Literal, fmt.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        if (!c.isLetterOrNumber()) {
            out.push_back({El::Literal, fmt.mid(i, 1)});
            ++i;
            continue;
        }
        bool matched = false;
        for (const ElementName& e : kElements) {
            if (startsWithCI(fmt, i, e.name)) {
                const qsizetype n = qsizetype(std::strlen(e.name));
                out.push_back({e.el, fmt.mid(i, n)});
                i += n;
                matched = true;
                break;
            }
        }
        // A letter or digit must be part of an element. Chinese characters count as letters too,
        // so a format such as YYYY年 is refused unless the 年 stands in double quotes.
        if (!matched) {
            if (error)
                *error =
                    QStringLiteral("'%1' is not a date format element (in '%2')").arg(fmt.mid(i, 1), fmt);
            return false;
        }
    }
    return true;
}

// The first two characters of the element as written set the case of the name: MONTH gives MAY,
// Month gives May, month gives may. The second character of "A.M." is a dot, which is not lower
// case, so the capitals stay.
QString caseAs(QStringView pattern, const QString& upper) {
    if (pattern.isEmpty() || pattern[0].isLower())
        return upper.toLower();
    if (pattern.size() > 1 && pattern[1].isLower())
        return upper.left(1) + upper.mid(1).toLower();
    return upper;
}

QString zeroPad(std::int64_t v, int width, bool fill) {
    QString s = QString::number(v < 0 ? -v : v);
    // The width counts digits without the sign: -5 at width 3 gives "-005".
    if (fill && s.size() < width)
        s = QString(width - s.size(), u'0') + s;
    if (v < 0)
        s.prepend(u'-');
    return s;
}

// Code points that take two display columns: mainly CJK characters, Hangul syllables, full-width
// forms and the supplementary ideographs. All others count as one column, half-width katakana
// (from U+FF61) included.
bool isWide(char32_t u) {
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0x303E) || (u >= 0x3041 && u <= 0x33FF) ||
           (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xA000 && u <= 0xA4CF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
           (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6) || (u >= 0x20000 && u <= 0x3FFFD);
}

// The width and length (in UTF-16 units) of the character at i.
void charAt(QStringView s, qsizetype i, int& width, int& units) {
    char32_t u = s[i].unicode();
    units = 1;
    // A surrogate pair is measured and taken as one character; a lone surrogate counts as one unit
    // and one column.
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        u = QChar::surrogateToUcs4(s[i], s[i + 1]);
        units = 2;
    }
    width = isWide(u) ? 2 : 1;
}

} // namespace

// ----- numbers -----------------------------------------------------------------------------------

bool isBlankText(QStringView text) {
    // Empty text is not blank: true needs at least one character.
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!isBlank(c))
            return false;
    return true;
}

bool parseNumber(QStringView text, double& out) {
    const QStringView s = trimmed(text);
    if (s.isEmpty())
        return false;
    qsizetype i = 0;
    if (s[i] == u'+' || s[i] == u'-')
        ++i;
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, such as full-width ones; the bound keeps to
    // ASCII.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 0x80) {
        ++i;
        ++digits;
    }
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        qsizetype e = 0;
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
            ++i;
            ++e;
        }
        if (e == 0)
            return false;
    }
    if (i != s.size())
        return false;
    bool ok = false;
    out = s.toString().toDouble(&ok);
    return ok && std::isfinite(out);
}

// Strips currency signs and blanks, also inside the number, and then leaves the rest to
// parseNumber. Of the format, just the group marker and a closing MI are looked at; the count of
// digits is not compared. "1,234.50-" with "9,999.99MI" becomes "-1234.50".
bool parseNumberWithFormat(QStringView text, QStringView format, double& out, QString* error) {
    QString cleaned;
    cleaned.reserve(text.size());
    const bool groups = format.contains(u',') || format.contains(u'G', Qt::CaseInsensitive);
    for (QChar c : text) {
        if (c == u'$' || c == u'\u00A5' || isBlank(c) || (groups && c == u','))
            continue;
        cleaned.append(c);
    }
    // A trailing minus (format ...MI) or a sign in the leading S position.
    if (cleaned.endsWith(u'-') && format.endsWith(QLatin1StringView("MI"), Qt::CaseInsensitive))
        cleaned = u'-' + cleaned.chopped(1);
    if (parseNumber(cleaned, out))
        return true;
    if (error)
        *error = QStringLiteral("invalid number '%1' for the format '%2'").arg(text, format);
    return false;
}

QString integerText(std::int64_t value) {
    return QString::number(value);
}

QString numberText(double value) {
    if (std::isnan(value))
        return QStringLiteral("Nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // Whole numbers below 1e15 fit an int64 exactly and skip the digit work; negative zero prints
    // as "0" this way.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(std::int64_t(value));
    // Printing 15 digits hides binary noise: 0.1 + 0.2 comes out as ".3". Trailing zeros are
    // dropped next, but the first digit stays.
    const Decimal d = toDecimal(value);
    int n = 15;
    while (n > 1 && d.digits[std::size_t(n - 1)] == '0')
        --n;
    QString s;
    if (d.negative)
        s.append(u'-');
    if (d.exp10 >= 40 || d.exp10 <= -40) {
        s.append(QLatin1Char(d.digits[0]));
        if (n > 1) {
            s.append(u'.');
            for (int i = 1; i < n; ++i)
                s.append(QLatin1Char(d.digits[std::size_t(i)]));
        }
        s.append(d.exp10 < 0 ? QStringLiteral("E-") : QStringLiteral("E+"));
        s.append(QString::number(std::abs(d.exp10)).rightJustified(2, u'0'));
        return s;
    }
    // Fractions below 1 have no zero before the point. 0.05 has exp10 -2, so one '0' follows the
    // point and the text is ".05".
    if (d.exp10 < 0) {
        s.append(u'.');
        for (int i = 0; i < -d.exp10 - 1; ++i)
            s.append(u'0');
        for (int i = 0; i < n; ++i)
            s.append(QLatin1Char(d.digits[std::size_t(i)]));
        return s;
    }
    // The point goes in after exp10 + 1 digits: 1234.5 has n = 5 and exp10 = 3, so it lands before
    // the digit at index 4. When the digits run out before the units place, zeros fill up, as for
    // 1e20.
    for (int i = 0; i < std::max(n, d.exp10 + 1); ++i) {
        if (i == d.exp10 + 1)
            s.append(u'.');
        s.append(i < n ? QLatin1Char(d.digits[std::size_t(i)]) : QLatin1Char('0'));
    }
    return s;
}

double roundTo(double value, int digits) {
    // The clamp keeps the sum of exponent and places far from int overflow; digits outside it make
    // no difference to a double with 15 significant digits near everyday size.
    return roundOrTrunc(value, std::clamp(digits, -300, 300), true);
}

// Since toDecimal settles 15 digits before the cut, 0.29 * 100, held as 28.999999999999996,
// truncates to 29 and not to 28.
double truncTo(double value, int digits) {
    return roundOrTrunc(value, std::clamp(digits, -300, 300), false);
}

// Peels FM, the sign markers and the dollar off the ends of the format, splits the rest into an
// integer and a fraction pattern, and fills the integer pattern from the right. 1234.5 with
// "9,999.99" gives " 1,234.50", where the first blank stands for the plus sign.
bool formatNumber(double value, QStringView format, QString& out, QString* error) {
    QStringView f = format;
    bool fm = false;
    if (f.size() >= 2 && f.left(2).compare(u"FM", Qt::CaseInsensitive) == 0) {
        fm = true;
        f = f.mid(2);
    }
    bool leadingSign = false;
    bool trailingMinus = false;
    bool trailingSign = false;
    bool dollar = false;
    if (!f.isEmpty() && (f[0] == u'S' || f[0] == u's')) {
        leadingSign = true;
        f = f.mid(1);
    }
    if (f.size() >= 2 && f.right(2).compare(u"MI", Qt::CaseInsensitive) == 0) {
        trailingMinus = true;
        f.chop(2);
    } else if (!leadingSign && !f.isEmpty() && (f.back() == u'S' || f.back() == u's')) {
        trailingSign = true;
        f.chop(1);
    }
    if (!f.isEmpty() && f[0] == u'$') {
        dollar = true;
        f = f.mid(1);
    }
    QString intPattern;
    QString fracPattern;
    bool inFraction = false;
    for (QChar c : f) {
        const QChar u = c.toUpper();
        if (u == u'9' || u == u'0') {
            (inFraction ? fracPattern : intPattern).append(u);
        } else if ((u == u',' || u == u'G') && !inFraction) {
            // A comma and a G both become 'G', so the later steps test for a single group mark.
            intPattern.append(u'G');
        } else if ((u == u'.' || u == u'D') && !inFraction) {
            inFraction = true;
        } else {
            if (error)
                *error = QStringLiteral("the number format '%1' is not supported").arg(format);
            return false;
        }
    }
    const int intDigits = int(intPattern.count(u'9') + intPattern.count(u'0'));
    const int fracDigits = int(fracPattern.size());
    const double r = roundTo(std::fabs(value), fracDigits);
    // The sign is judged after rounding: -0.004 with "9.99" rounds to 0 and shows no minus.
    const bool negative = value < 0 && r != 0;
    QString fixed = QString::number(r, 'f', fracDigits);
    QString intText = fracDigits > 0 ? fixed.section(u'.', 0, 0) : fixed;
    QString fracText = fracDigits > 0 ? fixed.section(u'.', 1, 1) : QString();
    // A zero integer part counts as no digits at all, so 0.5 with "9.9" shows ".5"; a '0' in the
    // pattern brings the zero back below.
    if (intText == u"0")
        intText.clear();
    // A number too wide for its pattern is not an error: it prints as a row of '#' one longer than
    // the format, so 1234 with "999" gives "####".
    if (intText.size() > intDigits) {
        out = QString(int(format.size()) + 1, u'#');
        return true;
    }
    // Integer positions, right to left.
    const qsizetype firstZero = intPattern.indexOf(u'0');
    QString intOut(intPattern.size(), u' ');
    qsizetype digitIndex = intText.size() - 1;
    qsizetype leftmostShown = intPattern.size();
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        if (intPattern[i] == u'G')
            continue;
        if (digitIndex >= 0) {
            intOut[i] = intText[digitIndex--];
            leftmostShown = i;
        } else if (firstZero >= 0 && i >= firstZero) {
            intOut[i] = u'0';
            leftmostShown = i;
        }
    }
    // With no '0' in the pattern and no fraction, a zero value would print nothing, so the last
    // digit position gets a '0'.
    if (r == 0 && leftmostShown == intPattern.size() && intDigits > 0 && fracText.isEmpty()) {
        for (qsizetype i = intPattern.size() - 1; i >= 0; --i)
            if (intPattern[i] != u'G') {
                intOut[i] = u'0';
                leftmostShown = i;
                break;
            }
    }
    // A group mark turns into a comma only when a digit stands to its left; 12 with "9,999" shows
    // no comma.
    for (qsizetype i = 0; i < intPattern.size(); ++i)
        if (intPattern[i] == u'G')
            intOut[i] = i > leftmostShown ? u',' : u' ';
    // Fraction.
    QString fracOut = fracText;
    if (fm) {
        qsizetype keep = fracOut.size();
        // FM drops trailing zeros only under a '9': 1.5 gives "1.5" with "FM9.99" but "1.500" with
        // "FM9.990". The point itself stays, so 2 with "FM9.99" gives "2.".
        while (keep > 0 && fracPattern[keep - 1] == u'9' && fracOut[keep - 1] == u'0')
            --keep;
        fracOut.truncate(keep);
    }
    QString digits = intOut.mid(leftmostShown);
    // The unused positions go before the sign, so that sign and dollar stand directly at the first
    // digit.
    QString blanks = fm ? QString() : QString(leftmostShown, u' ');
    QString sign;
    if (leadingSign)
        sign = negative ? QStringLiteral("-") : QStringLiteral("+");
    else if (!trailingMinus && !trailingSign)
        sign = negative ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
    out = blanks + sign + (dollar ? QStringLiteral("$") : QString()) + digits;
    if (fracDigits > 0 || inFraction)
        out += u'.' + fracOut;
    if (trailingMinus)
        out += negative ? QStringLiteral("-") : (fm ? QString() : QStringLiteral(" "));
    if (trailingSign)
        out += negative ? QStringLiteral("-") : QStringLiteral("+");
    return true;
}

// ----- dates -------------------------------------------------------------------------------------

bool isValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month);
}

int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && ((year % 4 == 0 && year % 100 != 0) || year % 400 == 0))
        return 29;
    // A month outside 1 to 12 is clamped to stay inside the table, so the result does not prove
    // that the month was valid.
    return days[std::clamp(month, 1, 12) - 1];
}

// Expects valid parts and checks nothing. 2024-01-01 06:00 gives 45292.25. The time is added for
// dates before day 0 too: 1899-12-29 06:00 is -1 + 0.25 = -0.75.
double dayNumber(const DateParts& p) {
    const std::int64_t days = daysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) - kEpoch;
    return double(days) + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

DateParts dateParts(double day) {
    // Rounds to whole seconds before splitting, so 05:59:59.9999 left over from a division reads
    // as 06:00:00, carrying into the next day where needed.
    const std::int64_t seconds = std::llround(day * 86400.0);
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    // Before day 0 the remainder is negative. -0.75 is -64800 seconds; adding 86400 gives 21600,
    // which is 06:00, and the day goes back to -1.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateParts p;
    civilFromDays(days + kEpoch, p.year, p.month, p.day);
    p.hour = int(rest / 3600);
    p.minute = int(rest / 60 % 60);
    p.second = int(rest % 60);
    return p;
}

double localDayNumber(qint64 msSinceEpoch) {
    // Converted in the machine's local time zone; milliseconds are dropped.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(msSinceEpoch);
    const QDate d = t.date();
    const QTime tm = t.time();
    return dayNumber({d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second()});
}

double now() {
    const QDateTime t = QDateTime::currentDateTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    return dayNumber({d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second()});
}

// Tells a date format from a number format. A 9, 0 or $ outside quotes settles it as a number at
// once; otherwise one of the listed letters is needed. D, G and S are not among them, as
// formatNumber gives those a meaning too.
bool isDateFormat(QStringView format) {
    bool letters = false;
    bool inQuote = false;
    for (QChar c : format) {
        if (c == u'"') {
            inQuote = !inQuote;
            continue;
        }
        if (inQuote)
            continue;
        if (c == u'9' || c == u'0' || c == u'$')
            return false;
        const QChar u = c.toUpper();
        if (u == u'Y' || u == u'M' || u == u'D' || u == u'H' || u == u'R' || u == u'Q' || u == u'J' ||
            u == u'W' || u == u'I')
            letters = true;
    }
    return letters;
}

bool formatDate(double day, QStringView format, QString& out, QString* error) {
    std::vector<FormatToken> tokens;
    // Tokenizing comes first, so a refused format leaves `out` untouched.
    if (!tokenizeDateFormat(format, tokens, error))
        return false;
    const DateParts p = dateParts(day);
    const int wd = dayOfWeek(day);
    bool fill = true;
    out.clear();
    for (const FormatToken& t : tokens) {
        switch (t.el) {
        case El::Literal:
            out += t.text;
            break;
        case El::Fm:
            // Each FM switches padding over, so a second one turns it on again. For 2024-05-03,
            // "FMMonth DD" gives "May 3", while "Month DD" pads the name to 9 characters and gives
            // 03.
            fill = !fill;
            break;
        case El::Fx:
            break;
        case El::Syyyy:
        case El::Yyyy:
        case El::Rrrr:
            out += zeroPad(p.year, 4, fill);
            break;
        case El::Yyy:
            out += zeroPad(p.year % 1000, 3, fill);
            break;
        case El::Yy:
        case El::Rr:
            out += zeroPad(p.year % 100, 2, fill);
            break;
        case El::Y:
            out += QString::number(p.year % 10);
            break;
        case El::Month: {
            QString m = caseAs(t.text, QLatin1String(kMonths[p.month - 1]));
            out += fill ? m.leftJustified(9, u' ') : m;
            break;
        }
        case El::Mon:
            out += caseAs(t.text, QLatin1String(kMonths[p.month - 1]).left(3));
            break;
        case El::Mm:
            out += zeroPad(p.month, 2, fill);
            break;
        case El::Rm: {
            QString m = caseAs(t.text, QLatin1String(kRoman[p.month - 1]));
            out += fill ? m.leftJustified(4, u' ') : m;
            break;
        }
        case El::Ddd:
            out += zeroPad(dayOfYear(p), 3, fill);
            break;
        case El::Dd:
            out += zeroPad(p.day, 2, fill);
            break;
        case El::Day: {
            QString d = caseAs(t.text, QLatin1String(kDays[wd]));
            out += fill ? d.leftJustified(9, u' ') : d;
            break;
        }
        case El::Dy:
            out += caseAs(t.text, QLatin1String(kDays[wd]).left(3));
            break;
        case El::D:
            // Sunday is day 1 and Saturday is day 7.
            out += QString::number(wd + 1);
            break;
        case El::Hh24:
            out += zeroPad(p.hour, 2, fill);
            break;
        case El::Hh12:
        case El::Hh: {
            int h = p.hour % 12;
            // Midnight and noon both leave remainder 0 and show as 12.
            if (h == 0)
                h = 12;
            out += zeroPad(h, 2, fill);
            break;
        }
        case El::Mi:
            out += zeroPad(p.minute, 2, fill);
            break;
        case El::Ss:
            out += zeroPad(p.second, 2, fill);
            break;
        case El::Sssss:
            out += zeroPad(p.hour * 3600 + p.minute * 60 + p.second, 5, fill);
            break;
        case El::Am:
        case El::Pm:
            // AM and PM mean the same here: the hour decides which is printed, and the element
            // sets just the case.
            out += caseAs(t.text, p.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
            break;
        case El::AmDots:
        case El::PmDots:
            out += caseAs(t.text, p.hour < 12 ? QStringLiteral("A.M.") : QStringLiteral("P.M."));
            break;
        case El::Q:
            out += QString::number((p.month - 1) / 3 + 1);
            break;
        case El::Ww:
            // Weeks run in sevens from 1 January, whatever its weekday: day 8 of the year starts
            // week 2. W below does the same from the first of the month.
            out += zeroPad((dayOfYear(p) - 1) / 7 + 1, 2, fill);
            break;
        case El::Iw:
            out += zeroPad(isoWeek(day), 2, fill);
            break;
        case El::W:
            out += QString::number((p.day - 1) / 7 + 1);
            break;
        case El::J:
            // 2440588 is the Julian day number of 1970-01-01, which moves the day count over to
            // Julian days.
            out += zeroPad(daysFromCivil(p.year, unsigned(p.month), unsigned(p.day)) + 2440588, 7, fill);
            break;
        }
    }
    return true;
}

namespace {

// Tries all full names before the three-letter forms, so MARCH is not read as MAR with CH left
// behind. Returns the index and moves i past the name; without a match it gives -1 and leaves i
// alone.
int matchName(QStringView s, qsizetype& i, const char* const* names, int count, bool allowShort) {
    for (int k = 0; k < count; ++k) {
        const char* name = names[k];
        if (startsWithCI(s, i, name)) {
            i += qsizetype(std::strlen(name));
            return k;
        }
    }
    if (allowShort) {
        for (int k = 0; k < count; ++k) {
            char shortName[4] = {names[k][0], names[k][1], names[k][2], 0};
            if (startsWithCI(s, i, shortName)) {
                i += 3;
                return k;
            }
        }
    }
    return -1;
}

} // namespace

// Walks the format tokens with i as the position in the text, collects the fields, and settles
// defaults and ranges once the whole text is read. `out` is written just before the successful
// return, so a failure leaves it alone.
bool parseDate(QStringView text, QStringView format, double& out, QString* error) {
    // Static because the tokens hold views into the format text.
    static const QString kDefault = QStringLiteral("YYYY-MM-DD HH24:MI:SS");
    if (format.isEmpty())
        format = kDefault;
    std::vector<FormatToken> tokens;
    if (!tokenizeDateFormat(format, tokens, error))
        return false;
    // Gives back false, so a caller can report and leave in one statement.
    auto failWith = [&](const QString& why) {
        if (error)
            *error =
                QStringLiteral("cannot read '%1' as a date in the format '%2': %3").arg(text, format, why);
        return false;
    };
    // Fields the format leaves out default to the current year and month, day 1, midnight.
    QDate today;
    // Read on first need and then kept, so all defaults of one call come from the same date even
    // when midnight passes.
    auto currentDate = [&]() -> const QDate& {
        if (!today.isValid())
            today = QDate::currentDate();
        return today;
    };
    // -1 marks a field the text did not give; the defaults after the loop depend on it.
    int year = -1;
    int month = -1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int dayOfYearValue = -1;
    std::int64_t julian = -1;
    int secondsOfDay = -1;
    int pm = -1; // -1 not given, 0 AM, 1 PM
    bool twelveHour = false;
    // `from` must point into tokens, as the loop runs from there to the end of the vector.
    auto onlyTimeFrom = [&](const FormatToken* from) {
        for (const FormatToken* k = from; k != tokens.data() + tokens.size(); ++k) {
            switch (k->el) {
            case El::Literal:
            case El::Fm:
            case El::Fx:
            case El::Hh24:
            case El::Hh12:
            case El::Hh:
            case El::Mi:
            case El::Ss:
            case El::Sssss:
            case El::Am:
            case El::Pm:
            case El::AmDots:
            case El::PmDots:
                break;
            default:
                return false;
            }
        }
        return true;
    };
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSeparators = [&]() {
        while (i < n && !text[i].isLetterOrNumber())
            ++i;
    };
    // The digit limit is what splits texts without separators: "20240131" with YYYYMMDD is read as
    // 4, 2 and 2 digits. Fewer digits are accepted, none at all is a failure.
    auto readNumber = [&](int maxDigits, std::int64_t& value, const char* element) -> bool {
        skipSeparators();
        bool negative = false;
        if (i < n && text[i] == u'-' && element[0] == 'S') {
            negative = true;
            ++i;
        }
        int digits = 0;
        value = 0;
        while (i < n && digits < maxDigits && text[i] >= u'0' && text[i] <= u'9') {
            value = value * 10 + (text[i].unicode() - u'0');
            ++i;
            ++digits;
        }
        if (digits == 0)
            return failWith(
                i >= n ? QStringLiteral("the text ends where %1 is expected").arg(QLatin1String(element))
                       : QStringLiteral("a number is expected for %1").arg(QLatin1String(element)));
        if (negative)
            value = -value;
        return true;
    };
    for (const FormatToken& t : tokens) {
        if (t.el == El::Literal) {
            if (t.text.size() == 1 && !t.text[0].isLetterOrNumber()) {
                // Punctuation in the format matches any punctuation (or none) in the text.
                if (i < n && !text[i].isLetterOrNumber())
                    ++i;
                continue;
            }
            // Quoted words and letters must appear in the text, though case and blanks before them
            // are ignored.
            while (i < n && isBlank(text[i]))
                ++i;
            if (text.mid(i, t.text.size()).compare(t.text, Qt::CaseInsensitive) != 0)
                return failWith(QStringLiteral("'%1' is expected").arg(t.text));
            i += t.text.size();
            continue;
        }
        if (t.el == El::Fm || t.el == El::Fx)
            continue;
        // Once the text is used up, time fields left in the format keep their defaults (midnight).
        {
            qsizetype j = i;
            while (j < n && !text[j].isLetterOrNumber())
                ++j;
            // "2024-01-31" therefore passes with the default format and means midnight. The test i
            // > 0 keeps an empty text from passing as a date.
            if (j >= n && i > 0 && onlyTimeFrom(&t))
                break;
        }
        std::int64_t v = 0;
        switch (t.el) {
        case El::Syyyy:
        case El::Yyyy:
            if (!readNumber(4, v, "YYYY"))
                return false;
            year = int(v);
            break;
        case El::Rrrr:
        case El::Rr: {
            const qsizetype before = i;
            if (!readNumber(4, v, "RR"))
                return false;
            int digitsRead = 0;
            // Counts digits alone, because readNumber may also have stepped over separators since
            // `before`.
            for (qsizetype k = before; k < i; ++k)
                digitsRead += (text[k] >= u'0' && text[k] <= u'9') ? 1 : 0;
            // One or two digits take the century that fits the current half century: in 2024, 49
            // becomes 2049 and 50 becomes 1950. Three or four digits are the year as written.
            if (digitsRead <= 2) {
                const int current = currentDate().year() % 100;
                int century = currentDate().year() - current;
                if (v < 50 && current >= 50)
                    century += 100;
                else if (v >= 50 && current < 50)
                    century -= 100;
                year = century + int(v);
            } else {
                year = int(v);
            }
            break;
        }
        case El::Yyy:
            if (!readNumber(3, v, "YYY"))
                return false;
            year = currentDate().year() / 1000 * 1000 + int(v);
            break;
        case El::Yy:
            if (!readNumber(2, v, "YY"))
                return false;
            // Unlike RR, this stays in the current century: in 2024, 99 becomes 2099.
            year = currentDate().year() / 100 * 100 + int(v);
            break;
        case El::Y:
            if (!readNumber(1, v, "Y"))
                return false;
            year = currentDate().year() / 10 * 10 + int(v);
            break;
        // The three month elements read alike: a number is accepted for MON and a name for MM. The
        // range of the number is checked at the end.
        case El::Month:
        case El::Mon:
        case El::Mm: {
            skipSeparators();
            if (i < n && text[i] >= u'0' && text[i] <= u'9') {
                if (!readNumber(2, v, "MM"))
                    return false;
                month = int(v);
            } else {
                const int k = matchName(text, i, kMonths, 12, true);
                if (k < 0)
                    return failWith(QStringLiteral("a month is expected"));
                month = k + 1;
            }
            break;
        }
        case El::Rm: {
            skipSeparators();
            int found = -1;
            for (int k = 11; k >= 0 && found < 0; --k) // longest numerals first
                if (startsWithCI(text, i, kRoman[k]) &&
                    (i + qsizetype(std::strlen(kRoman[k])) >= n ||
                     !QChar(text[i + qsizetype(std::strlen(kRoman[k]))]).isLetter()))
                    found = k;
            if (found < 0)
                return failWith(QStringLiteral("a Roman month is expected"));
            i += qsizetype(std::strlen(kRoman[found]));
            month = found + 1;
            break;
        }
        case El::Ddd:
            if (!readNumber(3, v, "DDD"))
                return false;
            dayOfYearValue = int(v);
            break;
        case El::Dd:
            if (!readNumber(2, v, "DD"))
                return false;
            day = int(v);
            break;
        // The day name has to be there and be valid, but it is not compared with the date.
        case El::Day:
        case El::Dy:
            skipSeparators();
            if (matchName(text, i, kDays, 7, true) < 0)
                return failWith(QStringLiteral("a day name is expected"));
            break;
        case El::D:
            if (!readNumber(1, v, "D"))
                return false;
            // The number is read to move past it; the date does not use it.
            break;
        case El::Hh24:
            if (!readNumber(2, v, "HH24"))
                return false;
            hour = int(v);
            break;
        case El::Hh12:
        case El::Hh:
            if (!readNumber(2, v, "HH"))
                return false;
            hour = int(v);
            twelveHour = true;
            break;
        case El::Mi:
            if (!readNumber(2, v, "MI"))
                return false;
            minute = int(v);
            break;
        case El::Ss:
            if (!readNumber(2, v, "SS"))
                return false;
            second = int(v);
            break;
        case El::Sssss:
            if (!readNumber(5, v, "SSSSS"))
                return false;
            secondsOfDay = int(v);
            break;
        case El::Am:
        case El::Pm:
        case El::AmDots:
        case El::PmDots:
            skipSeparators();
            if (startsWithCI(text, i, "A.M.") || startsWithCI(text, i, "P.M.")) {
                pm = startsWithCI(text, i, "P") ? 1 : 0;
                i += 4;
            } else if (startsWithCI(text, i, "AM") || startsWithCI(text, i, "PM")) {
                pm = startsWithCI(text, i, "P") ? 1 : 0;
                i += 2;
            } else {
                return failWith(QStringLiteral("AM or PM is expected"));
            }
            break;
        case El::J:
            if (!readNumber(7, v, "J"))
                return false;
            julian = v;
            break;
        // A quarter or a week does not fix a single day, so these elements serve output alone.
        case El::Q:
        case El::Ww:
        case El::Iw:
        case El::W:
            return failWith(QStringLiteral("%1 cannot be read by TO_DATE").arg(t.text));
        case El::Literal:
        case El::Fm:
        case El::Fx:
            break;
        }
    }
    // Blanks may trail the text; anything else left over is a failure.
    while (i < n && isBlank(text[i]))
        ++i;
    if (i < n)
        return failWith(QStringLiteral("the format ends before the whole text was read"));
    if (twelveHour) {
        if (hour < 1 || hour > 12)
            return failWith(QStringLiteral("the hour must lie between 1 and 12"));
        // 12 PM stays 12 and 12 AM becomes 0. Without a marker the hour counts as AM, so a bare 12
        // is midnight.
        if (pm == 1 && hour < 12)
            hour += 12;
        else if (pm != 1 && hour == 12)
            hour = 0;
    }
    // Seconds of the day replace hour, minute and second read by other elements: 45296 gives
    // 12:34:56.
    if (secondsOfDay >= 0) {
        if (secondsOfDay >= 86400)
            return failWith(QStringLiteral("the seconds of the day must lie below 86400"));
        hour = secondsOfDay / 3600;
        minute = secondsOfDay / 60 % 60;
        second = secondsOfDay % 60;
    }
    // The year is filled in before the day-of-year step below, which needs it to find the length
    // of the year.
    if (year < 0 && julian < 0)
        year = currentDate().year();
    if (month < 0 && julian < 0 && dayOfYearValue < 0)
        month = currentDate().month();
    // A Julian day overrides year, month and day; failing that, a day of the year overrides month
    // and day. Day 60 is 29 February in 2024 and 1 March in 2023.
    if (julian >= 0) {
        civilFromDays(julian - 2440588, year, month, day);
    } else if (dayOfYearValue >= 0) {
        const int length = (daysInMonth(year, 2) == 29) ? 366 : 365;
        if (dayOfYearValue < 1 || dayOfYearValue > length)
            return failWith(QStringLiteral("the day of the year must lie between 1 and %1").arg(length));
        civilFromDays(daysFromCivil(year, 1, 1) + dayOfYearValue - 1, year, month, day);
    }
    if (year < 1 || year > 9999)
        return failWith(QStringLiteral("the year must lie between 1 and 9999"));
    if (month < 1 || month > 12)
        return failWith(QStringLiteral("the month must lie between 1 and 12"));
    // Must follow the month check, because daysInMonth clamps a bad month instead of refusing it.
    if (day < 1 || day > daysInMonth(year, month))
        return failWith(QStringLiteral("the day must lie between 1 and the last day of the month"));
    if (hour > 23)
        return failWith(QStringLiteral("the hour must lie between 0 and 23"));
    if (minute > 59)
        return failWith(QStringLiteral("the minutes must lie between 0 and 59"));
    if (second > 59)
        return failWith(QStringLiteral("the seconds must lie between 0 and 59"));
    out = dayNumber({year, month, day, hour, minute, second});
    return true;
}

double addMonths(double day, std::int64_t months) {
    const DateParts p = dateParts(day);
    const double time = timeOfDay(day);
    // Months are counted in one line from year 0: 2024-01 minus 2 is 24288 - 2 = 24286, which
    // divides back into year 2023 and month 11. Negative counts are shifted so the division gives
    // the floor.
    std::int64_t m = std::int64_t(p.year) * 12 + (p.month - 1) + months;
    int year = int(m >= 0 ? m / 12 : (m - 11) / 12);
    int month = int(m - std::int64_t(year) * 12) + 1;
    year = std::clamp(year, 1, 9999);
    const int last = daysInMonth(year, month);
    int d = p.day;
    // The last day of a month stays the last day: 2024-02-29 plus 1 month is 03-31. Other days
    // move back only when the target month is too short, as 2023-01-30 plus 1 gives 02-28.
    if (p.day == daysInMonth(p.year, p.month) || d > last)
        d = last;
    return dayNumber({year, month, d, 0, 0, 0}) + time;
}

double lastDay(double day) {
    const DateParts p = dateParts(day);
    return dayNumber({p.year, p.month, daysInMonth(p.year, p.month), 0, 0, 0}) + timeOfDay(day);
}

double monthsBetween(double a, double b) {
    const DateParts pa = dateParts(a);
    const DateParts pb = dateParts(b);
    const double months = (pa.year - pb.year) * 12.0 + (pa.month - pb.month);
    const bool lastA = pa.day == daysInMonth(pa.year, pa.month);
    const bool lastB = pb.day == daysInMonth(pb.year, pb.month);
    // Equal days, or two month ends, give a whole number and the times are ignored: 2024-03-31
    // against 2024-02-29 is exactly 1. Otherwise every month counts 31 days, so 03-15 against
    // 02-10 is 1 + 5/31.
    if (pa.day == pb.day || (lastA && lastB))
        return months;
    return months + (pa.day - pb.day) / 31.0 + (timeOfDay(a) - timeOfDay(b)) / 31.0;
}

namespace {

enum class Unit { Year, Quarter, Month, Day, Hour, Minute, WeekSunday, IsoWeek, YearWeek, MonthWeek, Bad };

Unit unitOf(QStringView u) {
    const QString s = u.toString().trimmed().toUpper();
    // An empty unit means the day, so a plain TRUNC just drops the time.
    if (s.isEmpty() || s == u"DD" || s == u"DDD" || s == u"J")
        return Unit::Day;
    if (s == u"MM" || s == u"MON" || s == u"MONTH" || s == u"RM")
        return Unit::Month;
    if (s == u"YYYY" || s == u"SYYYY" || s == u"YEAR" || s == u"SYEAR" || s == u"YYY" || s == u"YY" ||
        s == u"Y")
        return Unit::Year;
    if (s == u"Q")
        return Unit::Quarter;
    if (s == u"HH" || s == u"HH12" || s == u"HH24")
        return Unit::Hour;
    if (s == u"MI")
        return Unit::Minute;
    if (s == u"DAY" || s == u"DY" || s == u"D")
        return Unit::WeekSunday;
    if (s == u"IW")
        return Unit::IsoWeek;
    if (s == u"WW")
        return Unit::YearWeek;
    if (s == u"W")
        return Unit::MonthWeek;
    return Unit::Bad;
}

// Gives the start of the unit that holds the day. The result is built anew from the parts, so it
// falls on a whole second. Bad returns the day unchanged; truncDate and roundDate refuse it
// beforehand.
double truncUnit(double day, Unit unit) {
    const DateParts p = dateParts(day);
    const double midnight = dayNumber({p.year, p.month, p.day, 0, 0, 0});
    switch (unit) {
    case Unit::Year:
        return dayNumber({p.year, 1, 1, 0, 0, 0});
    case Unit::Quarter:
        // Integer division finds the first month of the quarter: August gives 7 / 3 * 3 + 1 = 7,
        // July.
        return dayNumber({p.year, (p.month - 1) / 3 * 3 + 1, 1, 0, 0, 0});
    case Unit::Month:
        return dayNumber({p.year, p.month, 1, 0, 0, 0});
    case Unit::Day:
        return midnight;
    case Unit::Hour:
        return dayNumber({p.year, p.month, p.day, p.hour, 0, 0});
    case Unit::Minute:
        return dayNumber({p.year, p.month, p.day, p.hour, p.minute, 0});
    case Unit::WeekSunday:
        return midnight - dayOfWeek(day);
    case Unit::IsoWeek:
        return midnight - (dayOfWeek(day) + 6) % 7;
    case Unit::YearWeek:
        // These weeks start on the weekday of 1 January: day 10 of the year goes back (10 - 1) % 7
        // = 2 days, to day 8.
        return midnight - (dayOfYear(p) - 1) % 7;
    case Unit::MonthWeek:
        return midnight - (p.day - 1) % 7;
    case Unit::Bad:
        break;
    }
    return day;
}

} // namespace

bool truncDate(double day, QStringView unit, double& out, QString* error) {
    const Unit u = unitOf(unit);
    if (u == Unit::Bad) {
        if (error)
            *error = QStringLiteral("'%1' is not a date unit of TRUNC").arg(unit);
        return false;
    }
    out = truncUnit(day, u);
    return true;
}

bool roundDate(double day, QStringView unit, double& out, QString* error) {
    const Unit u = unitOf(unit);
    const DateParts p = dateParts(day);
    switch (u) {
    case Unit::Bad:
        if (error)
            *error = QStringLiteral("'%1' is not a date unit of ROUND").arg(unit);
        return false;
    case Unit::Year:
        // The second half of the year, from 1 July on, goes up to the next 1 January.
        out = p.month >= 7 ? dayNumber({p.year + 1, 1, 1, 0, 0, 0}) : truncUnit(day, u);
        return true;
    case Unit::Quarter: {
        const int inQuarter = (p.month - 1) % 3;
        // The middle of a quarter is the 16th of its second month: 2024-05-16 rounds to 1 July and
        // 05-15 to 1 April.
        const bool up = inQuarter == 2 || (inQuarter == 1 && p.day >= 16);
        out = up ? addMonths(truncUnit(day, u), 3) : truncUnit(day, u);
        return true;
    }
    case Unit::Month:
        // The 16th rounds up in every month, February included.
        out = p.day >= 16 ? addMonths(truncUnit(day, u), 1) : truncUnit(day, u);
        return true;
    case Unit::Day:
        // Adding half a unit before cutting rounds to the nearest one: noon goes to the next day.
        out = truncUnit(day + 0.5, u);
        return true;
    case Unit::Hour:
        out = truncUnit(day + 0.5 / 24, u);
        return true;
    case Unit::Minute:
        out = truncUnit(day + 0.5 / 1440, u);
        return true;
    default:
        // The week units land here; half a week is 3.5 days, so with weeks from Sunday, Wednesday
        // noon is the first moment that rounds up.
        out = truncUnit(day + 3.5, u);
        return true;
    }
}

// ----- text --------------------------------------------------------------------------------------

int displayWidth(QStringView text) {
    int w = 0;
    // The step is the character's length in UTF-16 units, so a surrogate pair is counted once.
    for (qsizetype i = 0; i < text.size();) {
        int cw = 1;
        int units = 1;
        charAt(text, i, cw, units);
        w += cw;
        i += units;
    }
    return w;
}

// Width is in display columns, not characters. Text that is too long is cut, and a wide character
// that would cross the limit is dropped: "中文" at width 3 keeps "中" and fills the last column. A
// width of zero or less gives empty text.
QString pad(QStringView text, std::int64_t width, QStringView fill, bool left) {
    QString body;
    int used = 0;
    for (qsizetype i = 0; i < text.size();) {
        int cw = 1;
        int units = 1;
        charAt(text, i, cw, units);
        if (used + cw > width)
            break;
        body.append(text.mid(i, units));
        used += cw;
        i += units;
    }
    if (used >= width || fill.isEmpty())
        return body;
    QString padding;
    qsizetype k = 0;
    // Repeats the fill from its start as often as needed: "x" to width 5 with "ab" on the right
    // gives "xabab". A wide fill character that no longer fits ends the loop, which leaves the
    // result one column short.
    while (used < width) {
        int cw = 1;
        int units = 1;
        charAt(fill, k, cw, units);
        if (used + cw > width)
            break;
        padding.append(fill.mid(k, units));
        used += cw;
        k += units;
        if (k >= fill.size())
            k = 0;
    }
    return left ? padding + body : body + padding;
}

} // namespace oraql::rt
