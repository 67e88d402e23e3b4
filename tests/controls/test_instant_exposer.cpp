#include "GridFiles.h"
#include "TestHost.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "model/DomainRecords.h"
#include "util/Gbk.h"

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<const TableDef> roomShape() {
    return ownProperties(
        "ROOM", {{"FH", ColumnType::Text, 0}, {"JZMJ", ColumnType::Number, 0}, {"ZT", ColumnType::Text, 0}});
}

struct Room : TBasicDTO {
    Room() : TBasicDTO("NO_TABLE", roomShape()) {}
};

const QString kFmt = QStringLiteral("sys\\预售许可证分户资料.fmt");
const QString kCdn = QStringLiteral("sys\\预售许可证分户资料.cdn");

// Four units as a wizard shows them: 101 to 104, the third one sold.
void fillRooms(RecordList<Room>& rooms) {
    const struct {
        const char* fh;
        double area;
        const char* zt;
    } rows[] = {{"101", 88.5, "正常"}, {"102", 90, "正常"}, {"103", 120.25, "已售"}, {"104", 60, "正常"}};
    for (const auto& r : rows) {
        Room* room = rooms.Add();
        room->Set("FH", r.fh);
        room->Set("JZMJ", r.area);
        room->Set("ZT", QString::fromUtf8(r.zt));
    }
}

QPushButton* buttonOf(QDialog& form, const char* name) {
    auto* b = form.findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

} // namespace

TEST(InstantExposer, ShowsLiveRecordsAndFollowsTheGridCursor) {
    TestHost host;
    RecordList<Room> rooms;
    for (const char* fh : {"101", "102", "103"}) {
        Room* r = rooms.Add();
        r->Set("FH", fh);
        r->Set("JZMJ", 88.5);
    }
    rooms[1]->SetRecordState(TBasicDTO::stDeleted);

    TInstantExposer exposer;
    exposer.SetProperties({"FH", "JZMJ"}, {"房号", "建筑面积"});
    QTableView view;
    exposer.Attach(&view);
    QSignalSpy scrolled(&exposer, &TInstantExposer::AfterScroll);
    exposer.SetSubjects(rooms.All());

    ASSERT_EQ(exposer.rowCount(), 2);
    EXPECT_EQ(exposer.headerData(0, Qt::Horizontal).toString(), "房号");
    EXPECT_EQ(exposer.data(exposer.index(1, 0)).toString(), "103");
    EXPECT_EQ(exposer.data(exposer.index(1, 1)).toString(), "88.5");
    EXPECT_EQ(exposer.CurrentObject(), rooms[0]);
    EXPECT_GE(scrolled.count(), 1);

    scrolled.clear();
    view.selectionModel()->setCurrentIndex(exposer.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_EQ(exposer.CurrentObject(), rooms[2]);
    EXPECT_EQ(scrolled.count(), 1);

    EXPECT_TRUE(exposer.GotoObject(rooms[0]));
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_FALSE(exposer.GotoObject(rooms[1])); // deleted: not shown

    rooms[0]->SetRecordState(TBasicDTO::stRemoved);
    exposer.Refresh();
    ASSERT_EQ(exposer.rowCount(), 1);
    EXPECT_EQ(exposer.CurrentObject(), rooms[2]);

    exposer.Clear();
    EXPECT_EQ(exposer.CurrentObject(), nullptr);
}

TEST(InstantExposer, InTheColourGridTheLayoutFilesApplyAndTheCursorFollowsClicksAndKeys) {
    TestHost host;
    RecordList<Room> rooms;
    fillRooms(rooms);
    writeGbk(host.path(kFmt), "# 列格式\r\nZT\t\t60\r\nFH\t单元号\t90\r\n");
    writeGbk(host.path(kCdn), "ZT\t=\t已售\t#cccccc\r\nJZMJ\t<\t70\t#ffff99\r\n");

    TSkinColorDBGrid grid;
    grid.resize(400, 300);
    grid.show();
    TInstantExposer exposer;
    exposer.SetProperties({"FH", "JZMJ", "ZT"}, {"房号", "建筑面积", "状态"});
    exposer.Attach(&grid);
    grid.LoadLayout(kFmt, kCdn);
    QSignalSpy scrolled(&exposer, &TInstantExposer::AfterScroll);
    exposer.SetSubjects(rooms.All());

    // The file's layout over the record list: its order, captions (none: the exposer's own) and
    // widths; the property it leaves out is hidden; rows take the colour of their condition.
    EXPECT_EQ(grid.FieldNames(), (QStringList{"FH", "JZMJ", "ZT"}));
    EXPECT_EQ(shown(grid), (QStringList{"状态", "单元号"}));
    EXPECT_EQ(grid.columnWidth(2), 60);
    EXPECT_EQ(grid.columnWidth(0), 90);
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.RowColor(2), QColor("#cccccc"));
    EXPECT_EQ(grid.RowColor(3), QColor("#ffff99")); // 60 < 70 compared as numbers
    EXPECT_FALSE(grid.RowColor(0).isValid());
    EXPECT_EQ(grid.model()->data(grid.model()->index(0, 0)).toString(), "101");

    // The cursor starts on the first record, in a shown column.
    EXPECT_EQ(exposer.CurrentObject(), rooms[0]);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_FALSE(grid.isColumnHidden(grid.currentIndex().column()));

    // A click on a row and a key move the current record, each telling once.
    scrolled.clear();
    const QRect cell = grid.visualRect(grid.model()->index(2, 0));
    ASSERT_TRUE(cell.isValid());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(exposer.CurrentObject(), rooms[2]);
    EXPECT_EQ(scrolled.count(), 1);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(exposer.CurrentObject(), rooms[3]);
    QTest::keyClick(&grid, Qt::Key_Up);
    QTest::keyClick(&grid, Qt::Key_Up);
    EXPECT_EQ(exposer.CurrentObject(), rooms[1]);
    EXPECT_EQ(scrolled.count(), 4);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(grid.selectionModel()->selectedRows().value(0).row(), 1);

    // And the other way: the exposer moves the grid, onto a shown column.
    EXPECT_TRUE(exposer.GotoObject(rooms[3]));
    EXPECT_EQ(grid.currentIndex().row(), 3);
    EXPECT_FALSE(grid.isColumnHidden(grid.currentIndex().column()));

    // A changed list and changed properties keep the layout; the current record stays current.
    rooms[0]->SetRecordState(TBasicDTO::stRemoved);
    exposer.Refresh();
    EXPECT_EQ(exposer.CurrentObject(), rooms[3]);
    EXPECT_EQ(grid.currentIndex().row(), 2);
    EXPECT_EQ(grid.RowColor(1), QColor("#cccccc"));
    exposer.SetProperties({"ZT", "FH"}, {"状态", "房号"});
    EXPECT_EQ(shown(grid), (QStringList{"状态", "单元号"}));
    EXPECT_EQ(grid.columnWidth(0), 60);
    EXPECT_EQ(exposer.CurrentObject(), rooms[3]);
    EXPECT_EQ(grid.currentIndex().row(), 2);
}

TEST(InstantExposer, TheColourGridsEditorsWorkOnARecordList) {
    TestHost host;
    RecordList<Room> rooms;
    fillRooms(rooms);
    TSkinColorDBGrid grid;
    TInstantExposer exposer;
    exposer.SetProperties({"FH", "JZMJ", "ZT"}, {"房号", "建筑面积", "状态"});
    exposer.SetSubjects(rooms.All());
    grid.LoadLayout(kFmt, kCdn); // no files yet: every property with the exposer's captions
    exposer.Attach(&grid);
    EXPECT_EQ(shown(grid), (QStringList{"房号", "建筑面积", "状态"}));
    EXPECT_EQ(exposer.CurrentObject(), rooms[0]);

    // The column editor lists the properties with their captions; hiding the area and moving the
    // status first is saved into the .fmt file and shown at once.
    host.user().expectForm("frmEditColumns", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdColumns");
        EXPECT_EQ(table->rowCount(), 3);
        EXPECT_EQ(table->item(1, 1)->text(), "JZMJ");
        EXPECT_EQ(table->item(1, 2)->text(), "建筑面积");
        table->item(1, 0)->setCheckState(Qt::Unchecked);
        table->item(2, 3)->setText("70");
        table->setCurrentCell(2, 2);
        buttonOf(form, "btnUp")->click();
        buttonOf(form, "btnUp")->click();
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    grid.EditColumnAction()->trigger();
    EXPECT_EQ(shown(grid), (QStringList{"状态", "房号"}));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(2), 70);
    EXPECT_TRUE(readGbk(host.path(kFmt)).contains("ZT\t状态\t70\r\nFH\t房号\t"))
        << readGbk(host.path(kFmt)).toStdString();

    // The condition editor offers the properties as fields; its colour applies to the record list.
    host.user().expectForm("frmEditConditions", [&](QDialog& form) {
        auto* table = form.findChild<QTableWidget*>("gdConditions");
        buttonOf(form, "btnAdd")->click();
        auto* field = qobject_cast<QComboBox*>(table->cellWidget(0, 0));
        EXPECT_EQ(field->currentText(), "FH");
        field->setCurrentText("ZT");
        table->item(0, 2)->setText("已售");
        buttonOf(form, "btnOK")->click();
        return 2;
    });
    grid.EditConditionAction()->trigger();
    EXPECT_EQ(grid.RowColor(2), QColor("#ffb3b3"));
    EXPECT_FALSE(grid.RowColor(1).isValid());
    EXPECT_EQ(readGbk(host.path(kCdn)),
              "# 颜色条件: 字段<TAB>比较<TAB>值<TAB>颜色\r\nZT\t=\t已售\t#ffb3b3\r\n");

    // The saved layout comes back for the same list in a new grid.
    TSkinColorDBGrid again;
    TInstantExposer second;
    second.SetProperties({"FH", "JZMJ", "ZT"}, {"房号", "建筑面积", "状态"});
    second.Attach(&again);
    second.SetSubjects(rooms.All());
    again.LoadLayout(kFmt, kCdn);
    EXPECT_EQ(shown(again), (QStringList{"状态", "房号"}));
    EXPECT_EQ(again.RowColor(2), QColor("#ffb3b3"));
    EXPECT_EQ(second.CurrentObject(), rooms[0]);
}
