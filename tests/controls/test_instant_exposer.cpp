#include "TestHost.h"
#include "controls/TInstantExposer.h"
#include "model/DomainRecords.h"

#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<const TableDef> roomShape() {
    return ownProperties("ROOM", {{"FH", ColumnType::Text, 0}, {"JZMJ", ColumnType::Number, 0}});
}

struct Room : TBasicDTO {
    Room() : TBasicDTO("NO_TABLE", roomShape()) {}
};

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
