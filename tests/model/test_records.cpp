/*
 * Checks how domain records get their columns and how Assign copies them. A record can be created
 * before the database is opened; it then knows only its own extra properties and gains the table's
 * columns once the schema is available. Assign has to take over values, state, null list and the
 * nested records down to the units of a building, and leave source and copy independent of each
 * other.
 */
#include "TestHost.h"
#include "data/TdmBasicService.h"
#include "model/DomainRecords.h"

#include <gtest/gtest.h>

TEST(Records, ARecordMadeBeforeTheSchemaIsKnownTakesItsShapeLater) {
    TestHost host;
    TCQJY_FWFHB unit; // no database yet: no columns
    EXPECT_TRUE(unit.Set("ZT", "未售"));
    // Without a schema FH is an unknown property, and Set says so by returning false; the value is
    // dropped, so it has to be set again below.
    EXPECT_FALSE(unit.Set("FH", "101"));
    host.service();
    ASSERT_TRUE(unit.Set("FH", "101"));
    EXPECT_EQ(unit.AsString("FH"), "101");
    EXPECT_EQ(unit.AsString("ZT"), "未售") << "the record's own property survives the change of shape";
    // Both properties can be read and set by name; IsColumn is what separates those that belong to
    // the table from those that exist in memory only.
    EXPECT_TRUE(unit.IsColumn(unit.IndexOf("FH")));
    EXPECT_FALSE(unit.IsColumn(unit.IndexOf("ZT")));
}

TEST(Records, AssignCopiesValuesStateListsAndChildren) {
    TestHost host;
    host.service();
    TCQJY_COMMUNITY c;
    c.Set("ID", "-3");
    c.Set("COMMUNITYNAME", "甲");
    // Set after the values, so that the state compared later is the one chosen here.
    c.SetRecordState(TBasicDTO::stChanged);
    c.GetNullList() << "PROJECTPOSITION";
    c.GetCQJY_KFS().Set("KFSNAME", "开发商");
    TCQJY_SPF* b = c.GetCQJY_SPFList().Add();
    b->Set("SPFDH", "1#");
    TCQJY_FWFHB* u = b->GetCQJY_FWFHBList().Add();
    u->Set("FH", "101");
    // Selected is a plain member and not a named property, so copying the values alone would lose
    // it.
    u->Selected = true;

    TCQJY_COMMUNITY copy;
    copy.Assign(c);
    EXPECT_EQ(copy.AsString("ID"), "-3");
    EXPECT_EQ(copy.RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(copy.GetNullList(), QStringList{"PROJECTPOSITION"});
    EXPECT_EQ(copy.GetCQJY_KFS().AsString("KFSNAME"), "开发商");
    ASSERT_EQ(copy.GetCQJY_SPFList().Count(), 1);
    // Goes down building by building to the unit, since a copy that stopped at the first level
    // would still pass the count above.
    const TCQJY_SPF* cb = copy.GetCQJY_SPFList()[0];
    EXPECT_NE(cb, b) << "children are copied, not shared";
    ASSERT_EQ(cb->GetCQJY_FWFHBList().Count(), 1);
    EXPECT_EQ(cb->GetCQJY_FWFHBList()[0]->AsString("FH"), "101");
    EXPECT_TRUE(cb->GetCQJY_FWFHBList()[0]->Selected);
}

TEST(Records, ACommonPartsCopyCarriesItsItemsAndBothBuildingLists) {
    TestHost host;
    host.service();
    TCQDJ_HOUSEPUBLIC part;
    part.Set("QTYZ", "全体业主");
    part.SetRecordState(TBasicDTO::stChanged);
    // The two lists belong together by position: key 11 goes with 1栋 and key 0 with 2栋. Both must
    // be copied in full and in order.
    part.GetSPFSNList().SetItems({"11", "0"});
    part.GetSPFDHList().SetItems({"1栋", "2栋"});
    TCQDJ_HOUSEPUBLICDETAIL* item = part.GetDetailList().Add();
    item->Set("JZMC", "电梯机房");
    // An item marked as deleted is still copied along with its mark; Assign does not filter by
    // state.
    item->SetRecordState(TBasicDTO::stDeleted);

    TCQDJ_HOUSEPUBLIC copy;
    // The target is not empty on purpose: Assign has to replace the list, so "stale" must be gone
    // afterwards and not stand in front of the copied keys.
    copy.GetSPFSNList().Add("stale");
    copy.Assign(part);
    EXPECT_EQ(copy.AsString("QTYZ"), "全体业主");
    EXPECT_EQ(copy.RecordState(), TBasicDTO::stChanged);
    EXPECT_EQ(copy.GetSPFSNList().GetItems(), (QStringList{"11", "0"}));
    EXPECT_EQ(copy.GetSPFDHList().GetItems(), (QStringList{"1栋", "2栋"}));
    ASSERT_EQ(copy.GetDetailList().Count(), 1);
    EXPECT_NE(copy.GetDetailList()[0], item);
    EXPECT_EQ(copy.GetDetailList()[0]->AsString("JZMC"), "电梯机房");
    EXPECT_EQ(copy.GetDetailList()[0]->RecordState(), TBasicDTO::stDeleted);

    // Adding to the source after the copy would raise the copy's count to 3 if they shared one
    // list.
    part.GetSPFSNList().Add("12");
    EXPECT_EQ(copy.GetSPFSNList().Count(), 2) << "the lists are copies";
}
