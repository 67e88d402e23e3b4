/*
 * Checks conversion between QString and GBK in both directions: a round trip, malformed bytes, and
 * characters GBK lacks. Failed conversions must leave the output untouched and say what was wrong
 * and where.
 */
#include "util/Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseAndAscii) {
    const QString text = QString::fromUtf8("小区资料-小区资料搜索 ABC 123 ，。！€");
    QByteArray bytes;
    QString error;
    ASSERT_TRUE(Gbk::encode(text, bytes, &error)) << error.toStdString();
    // "小" is 0xD0 0xA1 in code page 936.
    EXPECT_EQ(bytes.left(2), QByteArray("\xD0\xA1"));
    QString back;
    ASSERT_TRUE(Gbk::decode(bytes, back, &error)) << error.toStdString();
    EXPECT_EQ(back, text);
}

TEST(Gbk, RejectsBytesThatAreNotGbk) {
    struct Case {
        QByteArray bytes;
        const char* why;
    };
    const Case cases[] = {
        {QByteArray("ab\xFF", 3), "0xff"},         // 0xFF never starts a character
        {QByteArray("\xD0", 1), "truncated"},      // lead byte without its trail byte
        {QByteArray("x\x81\x20y", 4), "offset 1"}, // invalid trail byte
    };
    for (const Case& c : cases) {
        QString out = "untouched";
        QString error;
        EXPECT_FALSE(Gbk::decode(c.bytes, out, &error)) << c.why;
        EXPECT_EQ(out, "untouched");
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.why))) << error.toStdString();
    }
}

TEST(Gbk, RefusesCharactersOutsideGbkUnlessLossy) {
    const QString text = QString::fromUtf8("房😀屋");
    QByteArray bytes = "untouched";
    QString error;
    EXPECT_FALSE(Gbk::encode(text, bytes, &error));
    EXPECT_EQ(bytes, QByteArray("untouched"));
    EXPECT_TRUE(error.contains("U+1f600")) << error.toStdString();
    // 房 takes position 0, so the emoji starts at 1.
    EXPECT_TRUE(error.contains("position 1")) << error.toStdString();

    QString back;
    ASSERT_TRUE(Gbk::decode(Gbk::encodeLossy(text), back));
    // The emoji is two UTF-16 units but becomes a single question mark.
    EXPECT_EQ(back, QString::fromUtf8("房?屋"));
}
