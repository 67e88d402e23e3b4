/*
 * Signs a text with the key and certificate of a PKCS#12 file and returns the signature as base64.
 * SignedData runs in one pass: check the identifier, read the file, encode the text, ask for the
 * passphrase, open the container, sign and serialise. Each step that cannot go on calls fail,
 * which throws, so the OpenSSL objects sit in Owned pointers that free them on every way out.
 */
#include "TVqCertificate.h"

#include "config/ProgramFolder.h"
#include "forms/UserInteraction.h"
#include "util/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <memory>
#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

namespace {

template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const { Free(p); }
};
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, Deleter<T, Free>>;

void freeBio(BIO* b) {
    BIO_free(b);
}
// Frees the certificates as well as the stack that holds them; sk_X509_free alone would leak them.
void freeCerts(STACK_OF(X509) * certs) {
    sk_X509_pop_free(certs, X509_free);
}

using Bio = Owned<BIO, freeBio>;
using Pkcs12 = Owned<PKCS12, PKCS12_free>;
using Key = Owned<EVP_PKEY, EVP_PKEY_free>;
using Cert = Owned<X509, X509_free>;
using Certs = Owned<STACK_OF(X509), freeCerts>;
using Cms = Owned<CMS_ContentInfo, CMS_ContentInfo_free>;

[[noreturn]] void fail(const QString& message) {
    // OpenSSL keeps its errors in a queue per thread; left there, they could be taken for errors
    // of a later call.
    ERR_clear_error();
    throw ECertificateError(message);
}

// Wipes a secret before its memory goes back.
void wipe(QString& s) {
    s.fill(QChar(u'\0'));
    s.clear();
}
void wipe(QByteArray& b) {
    if (!b.isEmpty())
        OPENSSL_cleanse(b.data(), static_cast<size_t>(b.size()));
    b.clear();
}

} // namespace

TVqCertificate::TVqCertificate(QObject* owner) : QObject(owner) {}

bool TVqCertificate::IsValidIdentifier(const QString& identifier) {
    if (identifier.isEmpty())
        return false;
    for (const QChar c : identifier) {
        const char16_t u = c.unicode();
        // Dots, slashes and backslashes are refused, so an identifier cannot lead out of the
        // certificate folder.
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'-' || u == u'_';
        if (!ok)
            return false;
    }
    return true;
}

QString TVqCertificate::CertificatePath(const QString& identifier) {
    return ProgramFolder::resolve(QStringLiteral("sys\\cert\\") + identifier + QStringLiteral(".p12"));
}

QString TVqCertificate::SignedData(const QString& identifier, const QString& text) {
    const QString id = identifier.trimmed();
    if (!IsValidIdentifier(id))
        fail(QStringLiteral("数字证书标识“%1”无效：只能由字母、数字、“-”和“_”组成").arg(identifier));
    const QString path = CertificatePath(id);
    QFile file(path);
    if (path.isEmpty() || !QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("找不到数字证书文件 sys/cert/%1.p12").arg(id));
    const QByteArray container = file.readAll();
    file.close();

    QByteArray data;
    QString why;
    // Encoding comes before the passphrase prompt, so a text that cannot be signed does not cost
    // the user a prompt.
    if (!Gbk::encode(text, data, &why))
        fail(QStringLiteral("签名内容无法按GBK编码：%1").arg(why));

    // The memory BIO reads from container without copying it, so container must outlive it.
    Bio in(BIO_new_mem_buf(container.constData(), static_cast<int>(container.size())));
    Pkcs12 p12(in ? d2i_PKCS12_bio(in.get(), nullptr) : nullptr);
    if (!p12)
        fail(QStringLiteral("数字证书文件 sys/cert/%1.p12 无法读取").arg(id));

    std::optional<QString> answer = userInteraction().GetPassword(
        QStringLiteral("数字证书"), QStringLiteral("请输入数字证书 %1 的密码：").arg(id));
    if (!answer)
        fail(QStringLiteral("未输入数字证书密码，合同未签名"));
    QByteArray passphrase = answer->toUtf8();
    wipe(*answer);

    EVP_PKEY* rawKey = nullptr;
    X509* rawCert = nullptr;
    STACK_OF(X509)* rawChain = nullptr;
    const int parsed = PKCS12_parse(p12.get(), passphrase.constData(), &rawKey, &rawCert, &rawChain);
    // Wiped before the result is checked, because fail throws and would skip a later wipe.
    wipe(passphrase);
    Key key(rawKey);
    Cert cert(rawCert);
    Certs chain(rawChain);
    if (parsed != 1 || !key || !cert)
        fail(QStringLiteral("数字证书密码错误或证书文件已损坏"));

    Bio content(BIO_new_mem_buf(data.constData(), static_cast<int>(data.size())));
    // CMS_BINARY keeps the bytes as they are, without line-end translation; a verifier needs the
    // same GBK bytes, since CMS_DETACHED leaves them out of the signature.
    Cms cms(content ? CMS_sign(cert.get(), key.get(), chain.get(), content.get(), CMS_DETACHED | CMS_BINARY)
                    : nullptr);
    if (!cms)
        fail(QStringLiteral("数字签名失败"));
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || i2d_CMS_bio(out.get(), cms.get()) != 1)
        fail(QStringLiteral("数字签名失败"));
    char* bytes = nullptr;
    // The pointer still belongs to the BIO, so the bytes are copied before out is destroyed.
    const long length = BIO_get_mem_data(out.get(), &bytes);
    return QString::fromLatin1(QByteArray(bytes, static_cast<qsizetype>(length)).toBase64());
}
