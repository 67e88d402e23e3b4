/*
 * Checks how ProgramFolder turns file names in the system's spelling into real paths, and what its
 * preparation of the folder leaves on disk. Each test but the one for choosing a folder starts
 * with a TestHost, whose folder is then the program root and already holds the first-run files.
 * Names go through resolve, directly or by host.path, and the results are compared with paths
 * below that root. The root, the working directory and the environment are shared by the whole
 * process, so tests that change the last two put them back.
 */
#include "TestHost.h"
#include "config/ProgramFolder.h"
#include "util/Gbk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty array, just like an empty file, so a caller that
// must tell them apart has to check for itself.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProgramFolder, ResolvesSystemSpellings) {
    TestHost host;
    const QString root = host.folder();
    QDir(root).mkpath("sys");
    // The mixed-case name is put on disk so that the lookups ignoring case below have a real
    // spelling to find.
    QFile existing(root + "/sys/ReceiveApply.xml");
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();

    struct Case {
        const char* spelling;
        QString expected;
    };
    // Parts found on disk take the disk's spelling and the others keep the caller's: for
    // "scan\\page1.jpg" the folder exists as Scan but the picture does not exist, so the result is
    // Scan/page1.jpg. An empty QString is the answer for a refused name, while an empty name means
    // the root itself.
    const Case cases[] = {
        {"sys\\options.ini", root + "/sys/options.ini"},
        {".\\sys\\Options.ini", root + "/sys/options.ini"}, // existing file found ignoring case
        {"Sys\\ReceiveApply.xml", root + "/sys/ReceiveApply.xml"},
        {"SYS\\receiveapply.XML", root + "/sys/ReceiveApply.xml"},
        {"log\\ExceptionLog.err", root + "/log/ExceptionLog.err"},
        {"LOG\\ExceptionLog.err", root + "/log/ExceptionLog.err"},
        {"scan\\page1.jpg", root + "/Scan/page1.jpg"},
        {"downloadtmp\\a.dwg", root + "/DownLoadTmp/a.dwg"},
        {"sys/new file.fmt", root + "/sys/new file.fmt"}, // new file keeps its spelling
        {"./sys//nopic.jpg", root + "/sys/nopic.jpg"},
        {"", root},
        {"..\\etc\\passwd", QString()}, // never leaves the program folder
        {"sys\\..\\..\\x", QString()},
        {"/tmp/absolute.txt", "/tmp/absolute.txt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramFolder::resolve(QString::fromUtf8(c.spelling)), c.expected) << c.spelling;
    // The program folder followed by the system's spelling, as the forms build their file names.
    const struct {
        // An absolute path outside the root passes unchanged in the table above, but one that
        // begins with the root is still held to it. In "/sys/../../x" the first ".." returns to
        // the root and the second climbs above it, so the name is refused.
        QString spelling;
        QString expected;
    } rooted[] = {
        {root + "\\Sys\\receiveapply.xml", root + "/sys/ReceiveApply.xml"},
        {root + "/sys/../../x", QString()},
    };
    for (const auto& c : rooted)
        EXPECT_EQ(ProgramFolder::resolve(c.spelling), c.expected) << c.spelling.toStdString();
}

TEST(ProgramFolder, NeverResolvesAgainstTheWorkingDirectory) {
    TestHost host;
    // The working directory belongs to the process, so it is kept here and restored at the end.
    // The check between is an EXPECT, which does not leave the test on failure, so the restoring
    // line is still reached.
    const QString old = QDir::currentPath();
    QDir::setCurrent(QDir::tempPath());
    EXPECT_TRUE(ProgramFolder::resolve(".\\sys\\Options.ini").startsWith(host.folder()));
    QDir::setCurrent(old);
}

TEST(ProgramFolder, FirstRunCreatesFoldersAndGbkOptions) {
    TestHost host;
    for (const char* sub : {"sys", "log", "Scan", "DownLoadTmp"})
        EXPECT_TRUE(QFileInfo(host.folder() + "/" + sub).isDir()) << sub;

    // Constructing the host is enough to create the file; prepare is not called here.
    const QByteArray bytes = readAll(host.path("sys\\options.ini"));
    // Stops here on a missing file, which readAll reports as empty bytes.
    ASSERT_FALSE(bytes.isEmpty());
    QString text;
    QString error;
    ASSERT_TRUE(Gbk::decode(bytes, text, &error)) << error.toStdString();
    EXPECT_NE(bytes, text.toUtf8()); // really GBK, not UTF-8
    // The names are UTF-8 in this source and are looked up in the decoded text, so they are found
    // only if the Chinese characters survived the GBK round trip.
    for (const char* section :
         {"[企业类型]", "[货币类型]", "[单位性质]", "[资质等级]", "[金额单位]", "[房屋用途]", "[房屋性质]",
          "[限制条件]", "[合同限制输入字段]", "[合同字段长度限制]", "[合同页次]"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(section))) << section;
}

TEST(ProgramFolder, FirstRunShipsAnEmptyGbkMaterialList) {
    TestHost host;
    const QByteArray bytes = readAll(host.path("Sys\\ReceiveApply.xml"));
    QString text;
    ASSERT_TRUE(Gbk::decode(bytes, text));
    // The element name is Chinese, so its GBK and UTF-8 bytes differ; equal arrays would mean the
    // file contradicts the encoding in its XML declaration.
    EXPECT_NE(bytes, text.toUtf8());
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
    EXPECT_TRUE(text.contains("<历史同办文类型材料 Bwcllx=\"\"/>"));
}

TEST(ProgramFolder, FirstRunShipsTheWritablePlaceholderPictureAndKeepsAReplacedOne) {
    TestHost host;
    const QString placeholder = host.path("sys\\nopic.jpg");
    QImageReader reader(placeholder);
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_FALSE(reader.read().isNull());
    QFile f(placeholder);
    // Opening for writing is itself the proof that the shipped picture is not read-only.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("mine");
    // Closing flushes the bytes to disk before prepare looks at the file and readAll opens it
    // again.
    f.close();
    // A second prepare on the same folder stands for a later start of the program, which must
    // leave the user's file alone.
    ASSERT_TRUE(ProgramFolder::prepare());
    EXPECT_EQ(readAll(placeholder), QByteArray("mine"));
}

TEST(ProgramFolder, PrepareKeepsAnExistingOptionsFile) {
    TestHost host;
    const QString options = host.path("sys\\options.ini");
    QFile f(options);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[mine]\r\n");
    f.close();
    ASSERT_TRUE(ProgramFolder::prepare());
    EXPECT_EQ(readAll(options), QByteArray("[mine]\r\n"));
}

TEST(ProgramFolder, ChoosesHomeOptionThenEnvironmentThenUserFolder) {
    const QByteArray saved = qgetenv("QUORLITH_HOME");
    // The variable is set for the first two checks, so the option is shown to win over it and not
    // merely to fill a gap.
    qputenv("QUORLITH_HOME", "/tmp/from-env");
    EXPECT_EQ(ProgramFolder::choose("/tmp/from-option"), "/tmp/from-option");
    EXPECT_EQ(ProgramFolder::choose(QString()), "/tmp/from-env");
    qunsetenv("QUORLITH_HOME");
    EXPECT_FALSE(ProgramFolder::choose(QString()).isEmpty());
    EXPECT_NE(ProgramFolder::choose(QString()), "/tmp/from-env");
    // A null array means the variable was not set before; it is then left unset, as qunsetenv made
    // it.
    if (!saved.isNull())
        qputenv("QUORLITH_HOME", saved);
}

TEST(ProgramFolder, ReportsAFolderThatCannotBeCreated) {
    TestHost host;
    // A plain file stands where a parent folder would be needed, so creating "inner" fails
    // whatever rights the user running the test has.
    QFile blocker(host.folder() + "/blocked");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ProgramFolder::setRoot(host.folder() + "/blocked/inner");
    QString error;
    // The failure has to arrive both as the return value and as a text; other callers here leave
    // the error pointer out.
    EXPECT_FALSE(ProgramFolder::prepare(&error));
    EXPECT_FALSE(error.isEmpty());
}
