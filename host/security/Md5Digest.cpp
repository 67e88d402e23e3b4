/*
 * Digests text with OpenSSL's one-call EVP_Digest and prints the result as hex.
 */
#include "Md5Digest.h"

#include "util/Gbk.h"

#include <openssl/evp.h>

QByteArray MD5String(const QString& text) {
    const QByteArray bytes = Gbk::encodeLossy(text.trimmed());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty array, which MD5Print turns into empty text.
    if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_md5(),
                   nullptr) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length));
}

QString MD5Print(const QByteArray& digest) {
    return QString::fromLatin1(digest.toHex());
}
