/*
 * Turns an amount into capital money words by rounding it once, holding it as a whole number of
 * fen, and splitting that into yuan, jiao and fen. The yuan part is spelled digit by digit in
 * groups of four; the rest is appended after it. Working in integers after the rounding keeps the
 * three parts consistent with each other.
 */
#include "RmbWords.h"

#include "Texts.h"

#include <cmath>

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kPlaces[] = {QString(), QStringLiteral("拾"), QStringLiteral("佰"), QStringLiteral("仟")};

QChar digit(qint64 d) {
    return kDigits.at(static_cast<qsizetype>(d));
}

// The words of a whole number of yuan above zero, without "元".
QString yuanWords(qint64 yuan) {
    const QString digits = QString::number(yuan);
    const qsizetype count = digits.size();
    QString out;
    bool zeroPending = false;
    bool groupHasDigit = false;
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype position = count - 1 - i; // from the right, 0 = yuan
        const int d = digits.at(i).digitValue();
        if (d == 0) {
            // A run of zeros is only remembered here and written as one 零 before the next non-zero
            // digit, so trailing zeros leave nothing: 1005 gives 壹仟零伍, 1200 gives 壹仟贰佰.
            zeroPending = true;
        } else {
            if (zeroPending && !out.isEmpty())
                out += kDigits.at(0);
            zeroPending = false;
            groupHasDigit = true;
            out += digit(d);
            out += kPlaces[position % 4];
        }
        // End of a group of four. 10^12 gives 壹万亿: 万 at position 12, 亿 at position 8 over an empty
        // group, and nothing at position 4.
        if (position % 4 == 0 && position > 0) {
            // 亿 stands even over an empty group; 万 only over digits of its own.
            if (position % 8 == 0)
                out += QStringLiteral("亿");
            else if (groupHasDigit)
                out += QStringLiteral("万");
            groupHasDigit = false;
        }
    }
    return out;
}

} // namespace

QString RMBTOP(const QString& amount, int group, int decimals) {
    if (group != 4)
        return QString();
    bool ok = false;
    const double value = Texts::toNumber(amount, &ok);
    if (!ok || !std::isfinite(value))
        return QString();
    const int places = decimals < 0 ? 0 : (decimals > 2 ? 2 : decimals);
    const double scale = std::pow(10.0, places);
    const double rounded = Texts::roundHalfEven(std::fabs(value) * scale);
    // Must precede the cast: below 10^16 yuan the fen count stays under 10^18, which fits qint64.
    if (rounded / scale >= 1e16)
        return QString();
    // Scales to fen whatever the precision: 0.5 at one decimal rounds to 5, becomes 50 fen and
    // reads 伍角整.
    const qint64 fen = static_cast<qint64>(rounded) * (places == 2 ? 1 : (places == 1 ? 10 : 100));
    const qint64 yuan = fen / 100;
    const qint64 jiao = fen / 10 % 10;
    const qint64 cents = fen % 10;

    QString out;
    // The sign is tied to the rounded amount, so -0.001 gives 零元整 without 负.
    if (value < 0 && fen > 0)
        out += QStringLiteral("负");
    if (yuan > 0)
        out += yuanWords(yuan) + QStringLiteral("元");
    if (fen == 0)
        return QStringLiteral("零元整");
    // An empty jiao place needs 零 only between yuan and fen: 1005.07 has it, 0.07 is just 柒分.
    if (jiao > 0) {
        out += digit(jiao);
        out += QStringLiteral("角");
    } else if (cents > 0 && yuan > 0) {
        out += kDigits.at(0);
    }
    if (cents > 0) {
        out += digit(cents);
        out += QStringLiteral("分");
    } else {
        out += QStringLiteral("整");
    }
    return out;
}
