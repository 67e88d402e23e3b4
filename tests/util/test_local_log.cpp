/*
 * Checks that WriteLocalLog appends GBK text lines ending in CR LF, creates the folders its path
 * needs and refuses a path that climbs out with "..". Each test sets up a TestHost before it
 * writes.
 */
#include "TestHost.h"
#include "util/Gbk.h"
#include "util/LocalLog.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(LocalLog, AppendsGbkLinesWithCrLf) {
    TestHost host;
    const QString first = QString::fromUtf8("2026-12-27 10:00:00:保存小区发生异常(fail!)");
    const QString second = QString::fromUtf8("第二行");
    ASSERT_TRUE(WriteLocalLog("log\\ExceptionLog.err", first));
    // The different spelling must reach the same file, because the read below expects both lines
    // in it.
    ASSERT_TRUE(WriteLocalLog("LOG\\exceptionlog.err", second));

    QFile f(host.path("log\\ExceptionLog.err"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString text;
    ASSERT_TRUE(Gbk::decode(f.readAll(), text));
    EXPECT_EQ(text, first + "\r\n" + second + "\r\n");
}

TEST(LocalLog, CreatesTheFolderOfTheFile) {
    TestHost host;
    ASSERT_TRUE(WriteLocalLog("log\\deeper\\x.log", "line"));
    EXPECT_TRUE(QFile::exists(host.folder() + "/log/deeper/x.log"));
}

TEST(LocalLog, FailsOnAPathOutsideTheProgramFolder) {
    TestHost host;
    EXPECT_FALSE(WriteLocalLog("..\\escape.log", "line"));
}
