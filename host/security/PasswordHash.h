#pragma once

#include <QString>

// Login passwords are kept only as Argon2id hashes (libsodium's crypto_pwhash_str format, which
// carries its own salt and cost parameters).
namespace PasswordHash {

// The hash of a password; empty when hashing failed (out of memory).
QString hash(const QString& password);

// True when `password` matches `storedHash`. An empty or malformed hash never matches.
bool verify(const QString& storedHash, const QString& password);

} // namespace PasswordHash
