/*
 * Turns values into the text that goes into SQL statements and turns database values back into
 * text. The path for reading starts at text(), which picks a rendering by the variant's type and
 * hands doubles to numberText() and date-times to dateText(). Dates stored as day counts go
 * through dateFromDays() and daysFromDate(), which share one epoch. The functions keep no state,
 * and unusable input gives an empty or zero result instead of an error.
 */
#include "OracleValues.h"

#include <algorithm>
#include <cmath>

namespace oravalue {

QString literal(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString numberText(double value) {
    if (std::isnan(value) || std::isinf(value))
        return QString();
    // Also catches negative zero, which compares equal to 0.
    if (value == 0)
        return QStringLiteral("0");
    if (std::fabs(value) < 1e15 && value == std::trunc(value))
        return QString::number(static_cast<qint64>(value));
    // Fixed notation with enough decimals for 15 significant digits, trailing zeros dropped.
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    // For 447.5 the magnitude is 2, so 12 decimals are printed and the trimming below leaves
    // 447.5.
    const int decimals = std::clamp(14 - magnitude, 0, 40);
    QString s = QString::number(value, 'f', decimals);
    // Without a decimal point the trailing zeros are part of the value, as in 1000000000000000,
    // and must stay.
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    // A tiny negative value such as -1e-50 prints as zeros at the limit of 40 decimals and is
    // trimmed to "-0".
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

static QDate epoch() {
    return QDate(1899, 12, 30);
}

QDateTime dateFromDays(double days) {
    if (std::isnan(days) || std::isinf(days))
        return QDateTime();
    // Rounding down keeps the time of day positive before the epoch: -0.25 becomes day -1 and
    // 18:00.
    double whole = std::floor(days);
    qint64 seconds = std::llround((days - whole) * 86400.0);
    // A fraction just below 1 can round to 86400 seconds. QTime wraps at midnight, so without this
    // carry the result would be a day early.
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    const QDate date = epoch().addDays(static_cast<qint64>(whole));
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)));
}

double daysFromDate(const QDateTime& when) {
    if (!when.isValid())
        return 0;
    const double day = static_cast<double>(epoch().daysTo(when.date()));
    const QTime t = when.time();
    // Milliseconds are dropped, not rounded.
    const int seconds = t.hour() * 3600 + t.minute() * 60 + t.second();
    return day + seconds / 86400.0;
}

QString dateText(const QDateTime& when) {
    if (!when.isValid())
        return QString();
    if (when.time() == QTime(0, 0))
        return when.date().toString(QStringLiteral("yyyy-MM-dd"));
    return when.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QString text(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime:
        return dateText(value.toDateTime());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return value.toString();
    }
}

} // namespace oravalue
