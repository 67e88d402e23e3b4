#pragma once

#include <QObject>
#include <QString>
#include <stdexcept>

// A signing that could not be made; the message says why, in words for the user and the log.
class ECertificateError : public std::runtime_error {
public:
    explicit ECertificateError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// Signs texts with an employee's certificate. The employee's certificate identifier names a
// PKCS#12 file (key and certificate) at sys/cert/<identifier>.p12 in the program folder; its
// passphrase is asked through UserInteraction at every signing and is kept no longer than the
// signing takes.
class TVqCertificate : public QObject {
    Q_OBJECT
public:
    explicit TVqCertificate(QObject* owner = nullptr);

    // The base64 text of a detached CMS signature (DER), with the signer's certificate, over the
    // GBK bytes of `text`. Raises ECertificateError when the identifier is not a plain name, the
    // file is missing or unreadable, the user cancels the passphrase, the passphrase is wrong or
    // the text cannot be written in GBK.
    QString SignedData(const QString& identifier, const QString& text);

    // True when `identifier` holds only ASCII letters, digits, '-' and '_' (and at least one):
    // the only identifiers used as a file name.
    static bool IsValidIdentifier(const QString& identifier);
    // The certificate file of an identifier (the identifier must be valid).
    static QString CertificatePath(const QString& identifier);
};
