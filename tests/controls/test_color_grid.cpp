/*
 * Checks a grid whose columns and row colours come from two GBK text files, one for the layout and
 * one for the colour conditions. LoadLayout takes both names, applies what it finds and keeps the
 * names, so that the two editor dialogs know where to save. The dialogs are driven by handlers
 * registered with the host's user before the editor is opened, and the checks afterwards look at
 * both the grid and the file. The remaining tests cover the comparison rules, the cursor shared
 * with the data set, and a grid on a plain Qt model.
 */
#include "GridFiles.h"
#include "TestHost.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TSkinColorDBGridEditors.h"
#include "data/TClientDataSet.h"
#include "util/Gbk.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

// Both names are in the system's spelling; the grid is given them as they stand, while the tests
// go through host.path to reach the files on disk.
const QString kFmt = QStringLiteral("sys\\通用资料查询模块-小区资料-小区资料搜索.fmt");
const QString kCdn = QStringLiteral("sys\\通用资料查询模块-小区资料-小区资料搜索.cdn");

// Fills three records chosen so that conditions can tell them apart: only the second has the state
// 注销, and only the third has an area above 5000. Pass false for defineFields when the data set has
// its field definitions already, as after Close.
void fill(TClientDataSet& ds, bool defineFields = true) {
    if (defineFields) {
        ds.AddFieldDef("ID", TFieldType::ftInteger);
        ds.AddFieldDef("COMMUNITYNAME", TFieldType::ftString);
        ds.AddFieldDef("ZT", TFieldType::ftString);
        ds.AddFieldDef("JZZMJ", TFieldType::ftFloat);
    }
    ds.CreateDataSet();
    const struct {
        int id;
        const char* name;
        const char* zt;
        double area;
    } rows[] = {{-1, "东方花园", "正常", 1200.5}, {-2, "西城小区", "注销", 80}, {-3, "南湖苑", "正常", 9000}};
    for (const auto& r : rows) {
        ds.Append();
        ds.FieldByName("ID").SetAsInteger(r.id);
        ds.FieldByName("COMMUNITYNAME").SetAsString(QString::fromUtf8(r.name));
        ds.FieldByName("ZT").SetAsString(QString::fromUtf8(r.zt));
        ds.FieldByName("JZZMJ").SetAsFloat(r.area);
        ds.Post();
    }
    // Appending leaves the cursor on the last record, so it is moved back to the first for a known
    // start.
    ds.First();
}

QPushButton* buttonOf(QDialog& form, const char* name) {
    auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

} // namespace

TEST(ColorGrid, LayoutFilesAreLoadedOnlyWhenPresent) {
    TestHost host;
    // Declared before the grid, so the grid is destroyed first and does not outlive the data set
    // it points to.
    TClientDataSet ds;
    fill(ds);
    TSkinColorDBGrid grid;
    grid.SetDataSet(&ds);
    // The form's own layout stays while there are no files; both paths are kept for the editors.
    grid.SetColumns({{"COMMUNITYNAME", "名称", 0}, {"ZT", "状态", 0}});
    grid.LoadLayout(kFmt, kCdn);
    EXPECT_EQ(shown(grid), (QStringList{"名称", "状态"}));
    EXPECT_EQ(grid.FmtFileName(), kFmt);
    EXPECT_EQ(grid.CdnFileName(), kCdn);
    EXPECT_FALSE(grid.RowColor(1).isValid());
    // Loading a missing layout must not create the file.
    EXPECT_FALSE(QFile::exists(host.path(kFmt)));

    // Each line holds field, caption and width, separated by tabs. The lower-case "zt" must still
    // find ZT, and the line for a field the data set lacks is dropped.
    writeGbk(host.path(kFmt),
             "# 列格式\r\nzt\t状态\t60\r\nCOMMUNITYNAME\t小区名称\t180\r\nNOSUCHFIELD\t无\t50\r\n");
    // Each line holds field, operator, value and colour, separated by tabs.
    writeGbk(host.path(kCdn), "ZT\t=\t注销\t#ff0000\r\nJZZMJ\t>\t5000\t#00ff00\r\nZT\tbogus\tx\t#0000ff\r\n");
    grid.LoadLayout(kFmt, kCdn);
    EXPECT_EQ(shown(grid), (QStringList{"状态", "小区名称"}));
    // columnWidth counts in the order of the data set's fields, not in the order shown: ZT is
    // field 2 although it now stands first.
    EXPECT_EQ(grid.columnWidth(2), 60);
    EXPECT_EQ(grid.columnWidth(1), 180);
    // ID and JZZMJ are not named in the file, and a column missing from a layout is hidden.
    EXPECT_TRUE(grid.isColumnHidden(0));
    EXPECT_TRUE(grid.isColumnHidden(3));
    // Row 0 has the state 正常 and an area of 1200.5, so neither condition holds and it gets no
    // colour.
    EXPECT_FALSE(grid.RowColor(0).isValid());
    EXPECT_EQ(grid.RowColor(1), QColor("#ff0000"));
    EXPECT_EQ(grid.RowColor(2), QColor("#00ff00")); // 9000 > 5000 compared as numbers
    EXPECT_EQ(grid.Conditions().size(), 2);         // the line with an unknown operator is skipped
    // Asks for column 1, the name, although the condition is on ZT: the colour covers the whole
    // row and reaches the view through the model's background role.
    EXPECT_EQ(grid.model()->data(grid.model()->index(1, 1), Qt::BackgroundRole).value<QBrush>().color(),
              QColor("#ff0000"));

    // The layout is kept for the next result, and a grid layout for another name without files
    // falls back to the form's own layout.
    ds.Close();
    fill(ds, false);
    // The definitions survived Close; adding them a second time would have changed this count.
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(shown(grid), (QStringList{"状态", "小区名称"}));
    EXPECT_EQ(grid.RowColor(1), QColor("#ff0000"));
    grid.LoadLayout("sys\\其他.fmt", "sys\\其他.cdn");
    EXPECT_EQ(shown(grid), (QStringList{"名称", "状态"}));
    EXPECT_FALSE(grid.RowColor(1).isValid());

    // A file that is not GBK is not applied.
    QFile bad(host.path(kFmt));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\xff\xff\xff\tX\t1\n");
    bad.close();
    // The undecodable layout counts as absent, so the grid shows the form's own columns from
    // SetColumns.
    grid.LoadLayout(kFmt, kCdn);
    EXPECT_EQ(shown(grid), (QStringList{"名称", "状态"}));
}

TEST(ColorGrid, ThePopupOpensTheColumnEditorWhichSavesAndApplies) {
    TestHost host;
    TClientDataSet ds;
    fill(ds);
    TSkinColorDBGrid grid;
    grid.SetDataSet(&ds);
    grid.LoadLayout(kFmt, kCdn);
    // Has to stop the test on a wrong count, because the actions are taken by index below.
    ASSERT_EQ(grid.actions().size(), 2);
    EXPECT_EQ(grid.actions().at(0)->text(), "编辑单元格");
    EXPECT_EQ(grid.actions().at(1)->text(), "编辑条件");

    // Cancel changes nothing.
    host.user().expectForm("frmEditColumns", [](QDialog& form) {
        buttonOf(form, "btnCancel")->click();
        return 2;
    });
    // The dialog opens and closes inside this call, so its handler has to be registered
    // beforehand.
    grid.EditColumnAction()->trigger();
    EXPECT_FALSE(QFile::exists(host.path(kFmt)));

    host.user().expectForm("frmEditColumns", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdColumns");
        // With no layout file each of the four fields has a row. The table columns are the tick
        // for showing, the field name, the caption and the width.
        EXPECT_EQ(table->rowCount(), 4);
        EXPECT_EQ(table->item(0, 1)->text(), "ID");
        table->item(0, 0)->setCheckState(Qt::Unchecked); // hide ID
        table->item(2, 2)->setText("状态");
        table->item(2, 3)->setText("abc");
        buttonOf(form, "btnOK")->click(); // a width that is no number is refused
        EXPECT_TRUE(form.isVisible());
        // The message counts rows from one, so table row 2 is reported as the third.
        EXPECT_EQ(host.user().lastMessage().text, "第3行的宽度必须是不小于0的整数！");
        table->item(2, 3)->setText("75");
        // The up button works on the current row, so ZT has to be made current first.
        table->setCurrentCell(2, 2);
        buttonOf(form, "btnUp")->click(); // ZT before COMMUNITYNAME
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    EXPECT_TRUE(grid.EdFmt());
    // The two fields whose captions were not edited show their field names.
    EXPECT_EQ(shown(grid), (QStringList{"状态", "COMMUNITYNAME", "JZZMJ"}));
    EXPECT_EQ(grid.columnWidth(2), 75);
    const QString text = readGbk(host.path(kFmt));
    EXPECT_TRUE(text.contains("ZT\t状态\t75\r\nCOMMUNITYNAME\tCOMMUNITYNAME\t")) << text.toStdString();
    // The leading line break ties the search to the start of a line. A hidden column is left out
    // of the file, which is how it stays hidden when loaded again.
    EXPECT_FALSE(text.contains("\nID\t"));

    // The saved layout comes back in a new grid; hiding every column is refused.
    TSkinColorDBGrid again;
    again.SetDataSet(&ds);
    again.LoadLayout(kFmt, kCdn);
    EXPECT_EQ(shown(again), shown(grid));
    host.user().expectForm("frmEditColumns", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdColumns");
        for (int r = 0; r < table->rowCount(); ++r)
            table->item(r, 0)->setCheckState(Qt::Unchecked);
        buttonOf(form, "btnOK")->click();
        EXPECT_EQ(host.user().lastMessage().text, "请至少选择一列显示！");
        return 2;
    });
    // The refused form has saved nothing, so the editor reports false.
    EXPECT_FALSE(again.EdFmt());
}

TEST(ColorGrid, TheConditionEditorSavesColoursThatApplyAtOnce) {
    TestHost host;
    TClientDataSet ds;
    fill(ds);
    TSkinColorDBGrid grid;
    grid.SetDataSet(&ds);
    grid.LoadLayout(kFmt, kCdn);
    host.user().expectForm("frmEditConditions", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdConditions");
        EXPECT_EQ(table->rowCount(), 0);
        buttonOf(form, "btnAdd")->click();
        buttonOf(form, "btnAdd")->click();
        // Field, operator and colour are combo boxes set as cell widgets in columns 0, 1 and 3;
        // only the value in column 2 is an ordinary table item.
        auto combo = [&](int row, int col) { return qobject_cast<QComboBox*>(table->cellWidget(row, col)); };
        combo(0, 0)->setCurrentText("ZT");
        combo(0, 1)->setCurrentIndex(combo(0, 1)->findText("等于"));
        table->item(0, 2)->setText("注销");
        combo(0, 3)->setCurrentIndex(combo(0, 3)->findText("红色"));
        combo(1, 0)->setCurrentText("COMMUNITYNAME");
        combo(1, 1)->setCurrentIndex(combo(1, 1)->findText("包含"));
        table->item(1, 2)->setText("湖");
        // The colour box also takes typed text, so its contents must be checked when confirming.
        combo(1, 3)->setEditText("不是颜色");
        buttonOf(form, "btnOK")->click();
        EXPECT_EQ(host.user().lastMessage().text, "第2行的颜色不正确！请选择一种颜色，或写成 #rrggbb。");
        combo(1, 3)->setEditText("#123456");
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    grid.EditConditionAction()->trigger();
    // No LoadLayout comes between, so the confirmed conditions must act on the grid directly.
    EXPECT_EQ(grid.RowColor(1), QColor("#ffb3b3"));
    EXPECT_EQ(grid.RowColor(2), QColor("#123456"));
    EXPECT_FALSE(grid.RowColor(0).isValid());
    // The whole file is compared, with its heading line and CRLF line ends. The labels picked in
    // the dialog are stored in another form: 等于 becomes "=", 包含 becomes "contains" and 红色 becomes
    // #ffb3b3.
    EXPECT_EQ(readGbk(host.path(kCdn)),
              "# 颜色条件: 字段<TAB>比较<TAB>值<TAB>颜色\r\nZT\t=\t注销\t#ffb3b3\r\n"
              "COMMUNITYNAME\tcontains\t湖\t#123456\r\n");

    // The editor opens on the saved conditions; deleting one and confirming saves the rest.
    host.user().expectForm("frmEditConditions", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdConditions");
        EXPECT_EQ(table->rowCount(), 2);
        EXPECT_EQ(qobject_cast<QComboBox*>(table->cellWidget(1, 3))->currentText(), "#123456");
        // Deleting works on the current row, here the condition on ZT.
        table->setCurrentCell(0, 2);
        buttonOf(form, "btnDelete")->click();
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    EXPECT_TRUE(grid.EdCdn());
    // Only the deleted condition matched row 1, so its colour goes at once.
    EXPECT_FALSE(grid.RowColor(1).isValid());
    EXPECT_EQ(grid.Conditions().size(), 1);
}

TEST(ColorGrid, ConditionsCompareNumbersAsNumbersAndTextsAsTexts) {
    // The row with 20 against "100" tells the two ways apart: as texts "20" would be greater
    // because 2 comes after 1, as numbers it is not. An empty value with "contains" must not
    // match, or it would colour every row.
    const struct {
        const char* op;
        const char* value;
        QVariant field;
        bool matches;
    } cases[] = {
        {"=", "80", QVariant(80.0), true},
        {">", "100", QVariant(9000.0), true},
        {">", "100", QVariant(20.0), false},
        {"<=", "20", QVariant(20.0), true},
        {">", "100", QVariant("9000"), true},
        {"=", "", QVariant(), true}, // an empty value matches an empty field
        {"<>", "正常", QVariant("注销"), true},
        {"contains", "湖", QVariant("南湖苑"), true},
        {"contains", "", QVariant("x"), false},
        {">", "abc", QVariant(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " " + c.value);
        TGridCondition cond;
        cond.Operator = c.op;
        cond.Value = QString::fromUtf8(c.value);
        // Matches takes the raw value and its text; a QVariant without a value stands for an empty
        // field and has an empty text.
        const QString text = c.field.isValid() ? c.field.toString() : QString();
        EXPECT_EQ(cond.Matches(c.field, text), c.matches);
    }
}

TEST(ColorGrid, TheDataSetCursorFollowsTheGridAndBack) {
    TestHost host;
    TClientDataSet ds;
    fill(ds);
    TSkinColorDBGrid grid;
    grid.SetDataSet(&ds);
    grid.SetDefaultRowHeight(22);
    EXPECT_EQ(grid.verticalHeader()->defaultSectionSize(), 22);
    // Selecting a row must move the data set to the same record, which the name read next proves.
    grid.selectRow(2);
    EXPECT_EQ(ds.FieldByName("COMMUNITYNAME").AsString(), "南湖苑");
    // Now the other way round: moving the data set must bring the grid's current row along.
    ds.First();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST(ColorGrid, AnyModelShowsItsLayoutByTheFieldNamesGiven) {
    TestHost host;
    QStandardItemModel units(2, 3);
    units.setHorizontalHeaderLabels({"房号", "面积", "状态"});
    units.setData(units.index(0, 0), "101");
    units.setData(units.index(1, 0), "102");
    units.setData(units.index(1, 2), "已售");
    TSkinColorDBGrid grid;
    // The names are matched to the model's columns by position, which lets layout files address
    // the columns of a model that has no fields of its own.
    grid.SetSourceModel(&units, {"FH", "JZMJ_FWFHB", "ZT"});
    EXPECT_EQ(grid.FieldNames(), (QStringList{"FH", "JZMJ_FWFHB", "ZT"}));
    // This file uses bare line feeds, so both kinds of line end must be accepted. The empty part
    // between the two tabs is a missing caption.
    writeGbk(host.path("sys\\预售许可证分户资料.fmt"), "ZT\t\t40\nFH\t房号\t90\n");
    writeGbk(host.path("sys\\预售许可证分户资料.cdn"), "ZT\t=\t已售\t#cccccc\n");
    grid.LoadLayout("sys\\预售许可证分户资料.fmt", "sys\\预售许可证分户资料.cdn");
    EXPECT_EQ(shown(grid), (QStringList{"状态", "房号"})); // no caption: the model's own header
    // The state is set only for row 1, so the condition colours that row and leaves row 0 plain.
    EXPECT_EQ(grid.RowColor(1), QColor("#cccccc"));
    EXPECT_FALSE(grid.RowColor(0).isValid());
}
