/*
 * Makes and checks Argon2id password hashes with libsodium; both functions first go through
 * ready(), and a failure shows as an empty hash or false.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace {

bool ready() {
    // sodium_init returns 1 when already initialised, so only a negative result counts as failure;
    // the static keeps the answer.
    static const bool initialised = sodium_init() >= 0;
    return initialised;
}

} // namespace

namespace PasswordHash {

QString hash(const QString& password) {
    if (!ready())
        return QString();
    const QByteArray utf8 = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool verify(const QString& storedHash, const QString& password) {
    if (!ready() || storedHash.isEmpty())
        return false;
    const QByteArray h = storedHash.toLatin1();
    // The verifier reads a terminated string that must fit crypto_pwhash_STRBYTES, terminator
    // included.
    if (h.size() >= crypto_pwhash_STRBYTES || !h.startsWith("$argon2id$"))
        return false;
    const QByteArray utf8 = password.toUtf8();
    return crypto_pwhash_str_verify(h.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace PasswordHash
