// Contract-password digests and signing with an employee's certificate. Keys, certificates and
// passphrases are made here at run time; none is kept in the repository.

#include "TestCertificate.h"
#include "TestHost.h"
#include "security/Md5Digest.h"
#include "security/TVqCertificate.h"
#include "util/Gbk.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <openssl/evp.h>

// Blanks and tabs around the typed text must not change the digest, while letter case must: "abc"
// and "ABC" have different ones.
TEST(ContractPasswordDigest, IsTheMd5OfTheTrimmedGbkTextInLowerCaseHex) {
    struct Case {
        QString typed;
        QString digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"  abc\t", "900150983cd24fb0d6963f7d28e17f72"}, {"   ", "d41d8cd98f00b204e9800998ecf8427e"},
        {"ABC", "902fbdd2b1df0c4f70b4a5d23525e932"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContractPasswordDigest(c.typed), c.digest) << c.typed.toStdString();

    // Chinese text is digested as its GBK bytes, as the database stores it.
    QByteArray gbk;
    ASSERT_TRUE(Gbk::encode("合同密码", gbk));
    // GBK takes two bytes per Chinese character, so four characters give 8; UTF-8 would give 12.
    EXPECT_EQ(gbk.size(), 8);
    QByteArray expected(EVP_MAX_MD_SIZE, '\0');
    unsigned int n = 0;
    EVP_Digest(gbk.constData(), size_t(gbk.size()), reinterpret_cast<unsigned char*>(expected.data()), &n,
               EVP_md5(), nullptr);
    // The buffer has room for the longest digest OpenSSL knows. MD5 fills 16 bytes, and the zeros
    // left after them would make the comparison fail.
    expected.truncate(n);
    EXPECT_EQ(MD5String(" 合同密码 "), expected);
    EXPECT_EQ(MD5Print(expected), QString::fromLatin1(expected.toHex()));
    EXPECT_EQ(MD5Print(MD5String("x")), MD5Print(MD5String("x")).toLower());
}

TEST(Certificate, SignsTheGbkTextWithADetachedSignatureCarryingTheCertificate) {
    TestHost host;
    // The identifier mixes both letter cases, digits, a hyphen and an underscore, so it also shows
    // which characters are accepted.
    const QByteArray certificate = TestCertificate::make(host, "Emp-01_a", "口令 secret");
    const QString sentence = "张三与李四分别代表出卖人和买受人，于2026-12-27在示范花园签订商品房买卖合同。";
    // The answer must be queued before signing, because SignedData asks for the passphrase while
    // it runs.
    host.user().expectPassword(QString("口令 secret"));
    TVqCertificate signer;
    const QString signature = signer.SignedData(" Emp-01_a ", sentence);

    ASSERT_FALSE(signature.isEmpty());
    QByteArray gbk;
    ASSERT_TRUE(Gbk::encode(sentence, gbk));
    EXPECT_EQ(TestCertificate::verifiedSigner(signature, gbk), certificate);
    // One extra byte is enough: the signature covers the exact GBK bytes, and an empty result
    // means that verification failed.
    EXPECT_TRUE(TestCertificate::verifiedSigner(signature, gbk + "x").isEmpty())
        << "a changed text must not verify";
    const auto prompt = host.user().lastMessage();
    EXPECT_EQ(prompt.kind, "password");
    EXPECT_TRUE(prompt.text.contains("Emp-01_a"));
    EXPECT_FALSE(prompt.text.contains("secret"));
}

TEST(Certificate, RefusesBadIdentifiersMissingFilesAndWrongPassphrases) {
    TestHost host;
    TestCertificate::make(host, "emp1", "right");

    struct Case {
        QString identifier;
        // An empty value in a row with asked set means the prompt gets no passphrase; in the other
        // rows it is never used.
        std::optional<QString> passphrase; // asked only when the file is there
        bool asked;
        QString says;
    };
    const Case cases[] = {
        {"../emp1", {}, false, "无效"},
        {"cert/emp1", {}, false, "无效"},
        {"emp 1", {}, false, "无效"},
        {"emp1.p12", {}, false, "无效"},
        {"员工", {}, false, "无效"},
        {"", {}, false, "无效"},
        {"nobody", {}, false, "找不到数字证书文件"},
        {"emp1", QString("wrong"), true, "密码错误"},
        {"emp1", std::nullopt, true, "未输入数字证书密码"},
    };
    for (const Case& c : cases) {
        // The host is shared by the cases, so without this the count below would include the
        // prompts of earlier ones.
        host.user().clearMessages();
        if (c.asked)
            host.user().expectPassword(c.passphrase);
        TVqCertificate signer;
        try {
            signer.SignedData(c.identifier, "文本");
            ADD_FAILURE() << "signed with " << c.identifier.toStdString();
        } catch (const ECertificateError& e) {
            EXPECT_TRUE(e.Message().contains(c.says))
                << c.identifier.toStdString() << ": " << e.Message().toStdString();
        }
        // A bad identifier or a missing file must be refused before the user is asked for
        // anything.
        EXPECT_EQ(host.user().messages().size(), c.asked ? 1u : 0u) << c.identifier.toStdString();
    }
}

TEST(Certificate, ATextGbkCannotHoldIsNotSigned) {
    TestHost host;
    TestCertificate::make(host, "emp1", "pw");
    TVqCertificate signer;
    // The last character takes four bytes in UTF-8 and has no GBK code, so the encoding fails
    // although the Chinese text before it would pass.
    EXPECT_THROW(signer.SignedData("emp1", QString::fromUtf8("买受人 \xF0\x9F\x98\x80")), ECertificateError);
    EXPECT_TRUE(host.user().messages().empty()) << "no passphrase is asked for a text that cannot be signed";
}
