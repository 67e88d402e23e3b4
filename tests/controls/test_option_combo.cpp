/*
 * Checks how a TVqSkinCombobox fills its list from one section of a GBK-encoded ini file. The file
 * name, the section and the reading flag can be set in whichever order; once all three are there,
 * the keys of the section become the items. Relative names are resolved against the folder of the
 * TestHost, so each test makes the host before its combos. What happens on absent and undecodable
 * input is told apart by the combo's error text.
 */
#include "TestHost.h"
#include "config/ProgramFolder.h"
#include "controls/TVqSkinCombobox.h"
#include "util/Gbk.h"

#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QStringList items(const QComboBox& combo) {
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// Returns void because gtest's ASSERT macros need it; a failed one leaves only this helper, not
// the calling test. The QFile is closed on return, so the text is on disk before a combo reads it.
void writeGbk(const QString& path, const QString& text) {
    QByteArray bytes;
    ASSERT_TRUE(Gbk::encode(text, bytes));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(TVqSkinCombobox, FixedListTakesTheKeysOfItsSectionInFileOrder) {
    TestHost host;
    TVqSkinCombobox combo;
    // The order the forms set the three properties in does not matter.
    combo.Setreadsection(true);
    combo.SetInisection("房屋性质");
    // The flag and the section alone load nothing: there is no file to read yet.
    EXPECT_EQ(combo.count(), 0);
    // The tests spell this path with mixed slashes and with Sys or sys, options or Options, so the
    // lookup has to accept all of these forms.
    combo.SetIniFileName(ProgramFolder::root() + "/Sys\\options.ini");
    EXPECT_EQ(items(combo),
              QStringList({"商品房", "经济适用房", "拆迁安置房", "集资房", "限价商品房", "其他"}));
    // A plain QComboBox selects its first item when filled from empty; this one must leave nothing
    // chosen.
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_FALSE(combo.isEditable());

    combo.setCurrentIndex(0);
    EXPECT_EQ(combo.Text(), "商品房");

    // Another section replaces the list.
    combo.SetInisection("限制条件");
    EXPECT_EQ(items(combo), QStringList({"无", "自留房", "回迁房", "限价房"}));

    // Reading off: the list stays as it is.
    combo.Setreadsection(false);
    combo.SetInisection("货币类型");
    EXPECT_EQ(combo.count(), 4);
}

TEST(TVqSkinCombobox, StartTextChoosesItsItemOrIsTypedInAnEditableList) {
    TestHost host;
    TVqSkinCombobox fixed;
    // Set before there are items, so the combo has to remember the text and look it up once the
    // list is read.
    fixed.SetStartText("人民币");
    fixed.SetIniFileName(".\\sys\\Options.ini");
    fixed.SetInisection("货币类型");
    fixed.Setreadsection(true);
    EXPECT_EQ(fixed.currentIndex(), 0);
    EXPECT_EQ(fixed.Text(), "人民币");

    TVqSkinCombobox notInList;
    notInList.SetStartText("卢布");
    notInList.SetIniFileName(".\\sys\\Options.ini");
    notInList.SetInisection("货币类型");
    notInList.Setreadsection(true);
    EXPECT_EQ(notInList.currentIndex(), -1);
    EXPECT_EQ(notInList.Text(), "");

    TVqSkinCombobox editable;
    editable.setEditable(true);
    editable.SetIniFileName(".\\sys\\Options.ini");
    editable.SetInisection("规划用途");
    editable.Setreadsection(true);
    EXPECT_EQ(items(editable), QStringList({"住宅", "商业", "办公", "综合"}));
    EXPECT_EQ(editable.Text(), "");
    // Typed text is the control's text, and stays out of the list.
    editable.lineEdit()->setText("商住混合");
    EXPECT_EQ(editable.Text(), "商住混合");
    EXPECT_EQ(editable.count(), 4);
}

TEST(TVqSkinCombobox, AbsentFileOrSectionGivesAnEmptyListAndABrokenFileIsReported) {
    TestHost host;
    TVqSkinCombobox combo;
    combo.Setreadsection(true);
    combo.SetIniFileName("sys\\missing.ini");
    combo.SetInisection("房屋性质");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.IniError().isEmpty());

    combo.SetIniFileName("sys\\options.ini");
    combo.SetInisection("没有这一节");
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.IniError().isEmpty());

    // An empty section in the shipped file.
    combo.SetInisection("合同限制输入字段");
    EXPECT_EQ(combo.count(), 0);

    // Keys with nothing after the equals sign still count as items.
    writeGbk(host.path("sys\\own.ini"), QString::fromUtf8("[色]\r\n红=\r\n绿=\r\n"));
    combo.SetIniFileName("sys\\own.ini");
    combo.SetInisection("色");
    EXPECT_EQ(items(combo), QStringList({"红", "绿"}));

    QFile broken(host.path("sys\\own.ini"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // 0xFF cannot begin a GBK character, so decoding fails.
    broken.write("[\xC9\xAB]\r\n\xFF\xFF=\r\n");
    broken.close();
    // File name and section are unchanged, so only an explicit reload reads the new bytes. The two
    // old items go as well.
    EXPECT_FALSE(combo.ReloadItems());
    EXPECT_EQ(combo.count(), 0);
    EXPECT_TRUE(combo.IniError().contains("GBK"));
}
