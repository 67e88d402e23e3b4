#pragma once

#include <QByteArray>
#include <QString>

class TestHost;

// Certificates made at run time for signing tests; no key or passphrase is kept in the repository.
namespace TestCertificate {

// Writes sys/cert/<id>.p12 of the host's program folder with a fresh key and a self-signed
// certificate; returns the certificate's DER so that a test can tell it is the signer.
QByteArray make(const TestHost& host, const QString& id, const QByteArray& passphrase);

// Verifies a detached signature over `data` as a peer would: it must carry one signer
// certificate (returned as DER, empty when it does not verify) and match the content.
QByteArray verifiedSigner(const QString& base64, const QByteArray& data);

} // namespace TestCertificate
