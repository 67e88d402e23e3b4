/*
 * Converts between QString and CP936 bytes through iconv, always by way of UTF-8. Both directions
 * open a Converter for the one call, run it over the whole input and hand out a result only if
 * every byte went through; otherwise the stop offset becomes the error text. The two helpers at
 * the end build on encode: they try the whole text first and go character by character only when
 * that fails.
 */
#include "Gbk.h"

#include <QList>
#include <cerrno>
#include <iconv.h>

namespace {

constexpr const char* kCodePage = "CP936";

// Owns one iconv descriptor, closed in the destructor; copying is disabled because two owners
// would close it twice. Check valid() before run().
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (valid())
            iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool valid() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts all of `in`. Returns the offset in `in` where conversion stopped, or -1 when done.
    qsizetype run(const char* in, size_t inLen, QByteArray& out, int* err) {
        out.clear();
        QByteArray buf;
        buf.resize(static_cast<qsizetype>(inLen * 4 + 16));
        // iconv takes a non-const source pointer but only moves it; the input bytes are not
        // written.
        char* src = const_cast<char*>(in);
        size_t srcLeft = inLen;
        char* dst = buf.data();
        size_t dstLeft = static_cast<size_t>(buf.size());
        while (srcLeft > 0) {
            if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
                // Output full: src and srcLeft already stand past what was converted, so the loop
                // resumes there. dst has to be rebuilt from its offset because resize may move the
                // buffer.
                if (errno == E2BIG) {
                    const qsizetype used = dst - buf.data();
                    buf.resize(buf.size() * 2);
                    dst = buf.data() + used;
                    dstLeft = static_cast<size_t>(buf.size() - used);
                    continue;
                }
                *err = errno;
                // iconv leaves src at the start of the sequence it could not convert, so this is
                // the offset of that character's first byte.
                return src - in;
            }
        }
        // A call without input makes iconv write any closing shift sequence; it must come before
        // the buffer is cut to the bytes used.
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        buf.resize(dst - buf.data());
        out = buf;
        return -1;
    }

private:
    iconv_t cd_;
};

} // namespace

namespace Gbk {

bool decode(const QByteArray& bytes, QString& out, QString* error) {
    Converter conv("UTF-8", kCodePage);
    if (!conv.valid()) {
        if (error)
            *error = QStringLiteral("GBK codec is not available on this system");
        return false;
    }
    QByteArray utf8;
    int err = 0;
    const qsizetype at = conv.run(bytes.constData(), static_cast<size_t>(bytes.size()), utf8, &err);
    if (at >= 0) {
        // EINVAL means the input ended inside a multibyte character; other errors are reported as
        // an invalid byte. The index is in range because run stops with input left.
        if (error) {
            const auto byte = static_cast<unsigned char>(bytes.at(at));
            *error = err == EINVAL ? QStringLiteral("truncated GBK character at byte offset %1").arg(at)
                                   : QStringLiteral("byte 0x%1 at offset %2 is not valid GBK")
                                         .arg(byte, 2, 16, QLatin1Char('0'))
                                         .arg(at);
        }
        return false;
    }
    out = QString::fromUtf8(utf8);
    return true;
}

bool encode(const QString& text, QByteArray& out, QString* error) {
    Converter conv(kCodePage, "UTF-8");
    if (!conv.valid()) {
        if (error)
            *error = QStringLiteral("GBK codec is not available on this system");
        return false;
    }
    const QByteArray utf8 = text.toUtf8();
    QByteArray gbk;
    int err = 0;
    const qsizetype at = conv.run(utf8.constData(), static_cast<size_t>(utf8.size()), gbk, &err);
    if (at >= 0) {
        if (error) {
            // The offset is the start of a UTF-8 character, so the tail decodes cleanly and its
            // first code point is the offender. The position is counted in UTF-16 units by
            // decoding the part before it: for "中😀" the offset is 3 and the position 1.
            const QString rest = QString::fromUtf8(utf8.constData() + at, utf8.size() - at);
            const char32_t cp = rest.isEmpty() ? 0 : rest.toUcs4().value(0);
            *error = QStringLiteral("character U+%1 at position %2 cannot be written in GBK")
                         .arg(static_cast<uint>(cp), 4, 16, QLatin1Char('0'))
                         .arg(QString::fromUtf8(utf8.constData(), at).size());
        }
        return false;
    }
    out = gbk;
    return true;
}

QString firstUnencodable(const QString& text) {
    QByteArray out;
    if (encode(text, out))
        return QString();
    const QList<uint> ucs4 = text.toUcs4();
    for (const uint cp : ucs4) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        if (!encode(ch, out))
            return ch;
    }
    return QString();
}

QByteArray encodeLossy(const QString& text) {
    QByteArray out;
    if (encode(text, out))
        return out;
    out.clear();
    // Character by character: the slow path only runs for text GBK cannot hold.
    const QList<uint> ucs4 = text.toUcs4();
    // Steps by code point, not QChar, so a surrogate pair yields one '?' rather than two. If the
    // codec cannot be opened, each character becomes '?'.
    for (const uint cp : ucs4) {
        QByteArray one;
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        out += encode(ch, one) ? one : QByteArray("?");
    }
    return out;
}

} // namespace Gbk
