/*
 * Produces short-lived signing identities and checks signatures made with them. make() leaves a
 * passphrase-protected key and certificate in the host's program folder and returns the
 * certificate as DER. A test passes a signature to verifiedSigner() and compares its result with
 * that DER: equal bytes show which certificate signed.
 */
#include "TestCertificate.h"

#include "TestHost.h"

#include <QDir>
#include <QFile>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace TestCertificate {

QByteArray make(const TestHost& host, const QString& id, const QByteArray& passphrase) {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("测试员工"),
                               -1, -1, 0);
    // Issuer and subject are the same name and the certificate's own key signs, so it is
    // self-signed. X509_sign() comes last because the signature covers the fields set before it.
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha256());
    PKCS12* p12 = PKCS12_create(passphrase.constData(), "employee", key, cert, nullptr, 0, 0, 0, 0, 0);
    unsigned char* der = nullptr;
    // Given a null pointer, OpenSSL allocates the output itself, hence the OPENSSL_free() below.
    const int derLength = i2d_PKCS12(p12, &der);
    QDir().mkpath(host.folder() + "/sys/cert");
    QFile out(host.folder() + "/sys/cert/" + id + ".p12");
    out.open(QIODevice::WriteOnly);
    out.write(reinterpret_cast<const char*>(der), derLength);
    out.close();
    OPENSSL_free(der);
    unsigned char* certDer = nullptr;
    const int certLength = i2d_X509(cert, &certDer);
    QByteArray certificate(reinterpret_cast<const char*>(certDer), certLength);
    OPENSSL_free(certDer);
    PKCS12_free(p12);
    X509_free(cert);
    EVP_PKEY_free(key);
    return certificate;
}

QByteArray verifiedSigner(const QString& base64, const QByteArray& data) {
    const QByteArray der = QByteArray::fromBase64(base64.toLatin1());
    BIO* in = BIO_new_mem_buf(der.constData(), int(der.size()));
    CMS_ContentInfo* cms = d2i_CMS_bio(in, nullptr);
    BIO_free(in);
    if (!cms)
        return {};
    BIO* content = BIO_new_mem_buf(data.constData(), int(data.size()));
    X509_STORE* store = X509_STORE_new();
    // The signer's chain is not checked, so an empty store is enough: the signature and the
    // content decide.
    const int ok = CMS_verify(cms, nullptr, store, content, nullptr, CMS_BINARY | CMS_NO_SIGNER_CERT_VERIFY);
    QByteArray signer;
    // Signers can be asked for only after a successful verification. The stack is the caller's to
    // free, but its certificates still belong to cms.
    STACK_OF(X509)* signers = ok == 1 ? CMS_get0_signers(cms) : nullptr;
    if (signers && sk_X509_num(signers) == 1) {
        unsigned char* certDer = nullptr;
        const int n = i2d_X509(sk_X509_value(signers, 0), &certDer);
        signer = QByteArray(reinterpret_cast<const char*>(certDer), n);
        OPENSSL_free(certDer);
    }
    sk_X509_free(signers);
    X509_STORE_free(store);
    BIO_free(content);
    CMS_ContentInfo_free(cms);
    return signer;
}

} // namespace TestCertificate
