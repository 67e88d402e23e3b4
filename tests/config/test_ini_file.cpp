/*
 * Tests TIniFile on real files in the host's folder, mostly by writing exact bytes, working
 * through the class and comparing the bytes again. Comparing bytes rather than parsed values
 * brings the GBK encoding, the line ends and the untouched lines into the check. A refused write
 * must leave the file exactly as it was.
 */
#include "TestHost.h"
#include "config/ProgramFolder.h"
#include "config/TIniFile.h"
#include "util/Gbk.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. Text that GBK
// lacks marks the test as failed, and the function still returns.
QByteArray gbk(const QString& text) {
    QByteArray out;
    EXPECT_TRUE(Gbk::encode(text, out));
    return out;
}

// Opening with WriteOnly empties an existing file, so the bytes given are its whole content. The
// QFile closes on return, which flushes them before a TIniFile reads the path.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file as an office would edit it: comments, blank lines, mixed line ends, odd spacing.
const char* const kOffice = "; 选项\n"
                            "[房屋性质]\r\n"
                            "商品房=\r\n"
                            "  经济适用房 = 经适 \r\n"
                            "; 停用\r\n"
                            "集资房=\"带 引号\"\n"
                            "\r\n"
                            "[ Misc ]\r\n"
                            "Width=140\r\n"
                            "Bare\r\n";

} // namespace

TEST(TIniFile, ReadsSectionsKeysAndValuesIgnoringCase) {
    TestHost host;
    const QString path = host.path("sys\\office.ini");
    writeBytes(path, gbk(QString::fromUtf8(kOffice)));

    // Backslashes, a leading dot and different upper and lower case must still lead to the file
    // written above, as the FileName() check confirms.
    const TIniFile ini(".\\SYS\\Office.ini");
    ASSERT_TRUE(ini.IsValid()) << ini.ErrorString().toStdString();
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_EQ(ini.ReadSections(), QStringList({"房屋性质", "Misc"}));
    EXPECT_EQ(ini.ReadSection("房屋性质"), QStringList({"商品房", "经济适用房", "集资房"}));
    // Blanks around name and value are dropped, and so is a pair of enclosing quotes, while the
    // blank inside the quotes stays.
    EXPECT_EQ(ini.ReadSectionValues("房屋性质"),
              QStringList({"商品房=", "经济适用房=经适", "集资房=带 引号"}));
    EXPECT_EQ(ini.ReadString("misc", "WIDTH"), "140");
    EXPECT_EQ(ini.ReadInteger("MISC", "width", 0), 140);
    EXPECT_TRUE(ini.SectionExists("mIsC"));
    EXPECT_TRUE(ini.ValueExists("Misc", "bare"));
    // A line without '=' is a key that exists with an empty value, so the default "x" is not used.
    // Height has no line at all and does get its default.
    EXPECT_EQ(ini.ReadString("Misc", "Bare", "x"), "");
    EXPECT_FALSE(ini.ValueExists("Misc", "停用"));
    EXPECT_EQ(ini.ReadString("Misc", "Height", "def"), "def");
}

TEST(TIniFile, WritesBackInGbkWithCrLfKeepingWhatItDidNotTouch) {
    TestHost host;
    const QString path = host.path("sys\\office.ini");
    writeBytes(path, gbk(QString::fromUtf8(kOffice)));

    TIniFile ini(path);
    ASSERT_TRUE(ini.WriteString("房屋性质", "经济适用房", "经济房")); // existing key, spelling kept
    ASSERT_TRUE(ini.WriteString("房屋性质", "限价商品房", ""));       // new key before the blank line
    ASSERT_TRUE(ini.WriteInteger("misc", "HEIGHT", -10));             // new key, file's section spelling
    ASSERT_TRUE(ini.WriteString("新节", "键", "值"));                 // new section at the end
    ASSERT_TRUE(ini.DeleteKey("Misc", "bare"));
    // Removing something that is not there counts as success, for keys and for sections alike.
    ASSERT_TRUE(ini.DeleteKey("Misc", "no such key"));
    ASSERT_TRUE(ini.EraseSection("no such section"));

    // Every line end becomes CRLF, although the input mixed two kinds. The edited line loses its
    // odd spacing, but comments, quotes and the blanks in "[ Misc ]" stay. HEIGHT goes after Width
    // and before the blank line that separates the new section.
    const QString expected = QString::fromUtf8("; 选项\r\n"
                                               "[房屋性质]\r\n"
                                               "商品房=\r\n"
                                               "经济适用房=经济房\r\n"
                                               "; 停用\r\n"
                                               "集资房=\"带 引号\"\r\n"
                                               "限价商品房=\r\n"
                                               "\r\n"
                                               "[ Misc ]\r\n"
                                               "Width=140\r\n"
                                               "HEIGHT=-10\r\n"
                                               "\r\n"
                                               "[新节]\r\n"
                                               "键=值\r\n");
    EXPECT_EQ(readBytes(path), gbk(expected));

    // A second reader sees what the first wrote.
    const TIniFile again(path);
    EXPECT_EQ(again.ReadString("房屋性质", "经济适用房"), "经济房");
    EXPECT_EQ(again.ReadInteger("Misc", "Height", 0), -10);

    ASSERT_TRUE(ini.EraseSection("MISC"));
    EXPECT_EQ(TIniFile(path).ReadSections(), QStringList({"房屋性质", "新节"}));
}

TEST(TIniFile, MissingFileOrSectionReadsEmptyAndAWriteCreatesTheFile) {
    TestHost host;
    const QString path = host.path("sys\\new.ini");
    TIniFile ini("sys\\new.ini");
    // A missing file is not an error: it reads as empty, and integer reads give the default.
    // Reading must not create it either, which is checked just before the first write.
    EXPECT_TRUE(ini.IsValid());
    EXPECT_TRUE(ini.ReadSection("任何").isEmpty());
    EXPECT_TRUE(ini.ReadSectionValues("任何").isEmpty());
    EXPECT_FALSE(ini.SectionExists("任何"));
    EXPECT_EQ(ini.ReadInteger("任何", "k", 7), 7);
    EXPECT_FALSE(QFile::exists(path));

    ASSERT_TRUE(ini.WriteString("节", "键", "值"));
    EXPECT_EQ(readBytes(path), gbk(QString::fromUtf8("[节]\r\n键=值\r\n")));

    // The shipped options file, named as the forms name it.
    const TIniFile options(ProgramFolder::root() + "/Sys\\Options.ini");
    ASSERT_TRUE(options.IsValid());
    EXPECT_EQ(options.ReadSection("限制条件"), QStringList({"无", "自留房", "回迁房", "限价房"}));
    EXPECT_EQ(options.ReadString("房屋用途", "储藏室"), "杂物");
}

TEST(TIniFile, AFileThatIsNotGbkIsReportedAndNeverRewritten) {
    TestHost host;
    const QString path = host.path("sys\\broken.ini");
    // 0xFF cannot begin a GBK character, so this one byte makes the whole file unreadable,
    // including the section that is plain ASCII.
    const QByteArray broken = QByteArray("[a]\r\nk=v\xFF\r\n");
    writeBytes(path, broken);

    TIniFile ini(path);
    EXPECT_FALSE(ini.IsValid());
    EXPECT_TRUE(ini.ErrorString().contains("not valid GBK")) << ini.ErrorString().toStdString();
    EXPECT_TRUE(ini.ReadSection("a").isEmpty());
    // Writing rebuilds the file from what was read, so going ahead here would lose the content
    // that could not be decoded.
    EXPECT_FALSE(ini.WriteString("a", "k", "v"));
    EXPECT_EQ(readBytes(path), broken);

    // The three leading bytes are the UTF-8 byte order mark, which gets its own message.
    writeBytes(path, QByteArray("\xEF\xBB\xBF[a]\r\n"));
    EXPECT_TRUE(TIniFile(path).ErrorString().contains("UTF-8"));
}

TEST(TIniFile, RefusesWritesThatWouldChangeTheFileShapeOrLoseText) {
    TestHost host;
    const QString path = host.path("sys\\w.ini");
    writeBytes(path, gbk(QString::fromUtf8("[a]\r\nk=v\r\n")));
    TIniFile ini(path);
    struct Case {
        QString section, key, value;
    };
    // Each case would not read back as written. Key "x=y" with value "v" would give the line
    // x=y=v, which reads as key x with value y=v, and section "a]" would close its header too
    // early.
    const Case cases[] = {
        {"a", "k", "line\r\n[b]"}, // a value that would add a section
        {"a", "x=y", "v"},         // a key holding '='
        {"a", "", "v"},
        {"a]", "k", "v"},
        {"a", "k", QString::fromUtf8("😀")}, // not writable in GBK
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value)) << c.key.toStdString();
        EXPECT_FALSE(ini.ErrorString().isEmpty());
    }
    // After all five refusals neither the file nor the values held by the object may have changed.
    EXPECT_EQ(readBytes(path), gbk(QString::fromUtf8("[a]\r\nk=v\r\n")));
    EXPECT_EQ(ini.ReadString("a", "k"), "v");
}

TEST(TIniFile, ReadsIntegersLikeTheSystem) {
    TestHost host;
    const QString path = host.path("sys\\n.ini");
    writeBytes(path, QByteArray("[n]\r\na=12\r\nb= -3 \r\nc=0x1F\r\nd=$10\r\ne=abc\r\nf=\r\ng=12abc\r\n"
                                "h=99999999999\r\ni=--5\r\n"));
    const TIniFile ini(path);
    // The whole text must be a number. 0x1F gives 31 and $10 gives 16, but 12abc falls back to the
    // default and does not yield 12. 99999999999 is above the 32-bit limit of 2147483647 and falls
    // back too. The default 99 appears nowhere in the file, so it cannot be mistaken for a value
    // that was read.
    const std::pair<const char*, int> cases[] = {{"a", 12}, {"b", -3}, {"c", 31}, {"d", 16}, {"e", 99},
                                                 {"f", 99}, {"g", 99}, {"h", 99}, {"i", 99}, {"missing", 99}};
    for (const auto& [key, expected] : cases)
        EXPECT_EQ(ini.ReadInteger("n", key, 99), expected) << key;
}
