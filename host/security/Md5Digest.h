#pragma once

#include <QByteArray>
#include <QString>

// The MD5 digest that contract passwords are stored as. Texts are digested as their GBK bytes, the
// bytes the system's database holds (a character GBK cannot hold counts as '?', as it would there).

// The 16-byte MD5 digest of the GBK bytes of `text`, trimmed of leading and trailing blanks.
QByteArray MD5String(const QString& text);

// The digest as lower-case hex text (32 characters).
QString MD5Print(const QByteArray& digest);

// What a contract stores for a typed password: MD5Print(MD5String(password)). Every check of a
// contract password compares with this.
inline QString ContractPasswordDigest(const QString& password) {
    return MD5Print(MD5String(password));
}
