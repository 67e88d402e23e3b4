/*
 * Formats and reads numbers and dates independently of the user's locale. The parsers report bad
 * input through an invalid QDateTime or the ok flag, and the formatters give an empty text for
 * values they cannot show. A date written without a time reads back as midnight, so dateTime and
 * parseDateTime agree on that form.
 */
#include "Texts.h"

#include <QRegularExpression>
#include <cmath>

namespace Texts {

QString number(double value) {
    if (!std::isfinite(value))
        return QString();
    // Also true for -0.0, and keeps zero away from the log10 below.
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    // Format 'g' switches to an exponent for large or tiny values. Decimals are chosen to keep 15
    // significant digits: 1e15 needs 0, 0.00001 needs 19 before its zeros are dropped. Zeros are
    // stripped only behind a decimal point, or 1e15 would shrink to 1.
    if (text.contains(QLatin1Char('e')) || text.contains(QLatin1Char('E'))) {
        // Large or tiny magnitudes: fixed notation with enough decimals, trailing zeros dropped.
        const int decimals = std::max(0, 15 - 1 - static_cast<int>(std::floor(std::log10(std::fabs(value)))));
        text = QString::number(value, 'f', std::min(decimals, 30));
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
    }
    return text;
}

double roundHalfEven(double value) {
    if (!std::isfinite(value))
        return value;
    const double below = std::floor(value);
    const double rest = value - below; // exact for every value with a fractional part
    if (rest > 0.5)
        return below + 1;
    if (rest < 0.5)
        return below;
    // Exactly half: floor works for negatives as well, so -2.5 has below = -3, which is odd, and
    // gives -2.
    return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

QString dateTime(const QDateTime& value) {
    if (!value.isValid())
        return QString();
    if (value.time() == QTime(0, 0))
        return value.toString(QStringLiteral("yyyy-MM-dd"));
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

QDateTime parseDateTime(const QString& text) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})[-/](\d{1,2})[-/](\d{1,2})(?:[ T](\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return QDateTime();
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Missing seconds are an empty capture, which toInt reads as 0. The pattern checks only the
    // digit layout; ranges are left to isValid, which turns down 2024-02-30 or 25:00.
    const QTime time = m.captured(4).isEmpty()
                           ? QTime(0, 0)
                           : QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    return QDateTime(date, time);
}

bool isBlankDate(const QString& text) {
    // An empty text passes as blank too.
    for (const QChar c : text) {
        if (!c.isSpace() && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char(':'))
            return false;
    }
    return true;
}

double toNumber(const QString& text, bool* ok) {
    const QString t = text.trimmed();
    bool good = false;
    const double v = t.isEmpty() ? 0 : t.toDouble(&good);
    if (ok)
        *ok = good && std::isfinite(v);
    return good ? v : 0;
}

} // namespace Texts
