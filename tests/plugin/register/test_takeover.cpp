/*
 * Takes buildings into a community from surveying results and from the register, and edits a
 * community's property rooms, working the dialogs with scripted answers. seedBuildings writes its
 * rows straight into the database, and queuePick prepares the search dialog that the next import
 * click opens. The first two building tests look at the form's list and the messages; the third
 * confirms the form and reads the tables back, as the room test does. Dialog handlers and answers
 * have to be queued before the click or plugin entry that needs them.
 */
#include "RegisterFixture.h"
#include "controls/TSkinColorDBGrid.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "dialogs/Form_ManageWYYF.h"
#include "dialogs/Form_dataWYYF.h"
#include "forms/PluginEntry.h"
#include "package/QuorlithPackage.h"

namespace {

// These titles form the first half of the expected strings, since messages are compared as
// "title|text".
const QString kCH = QStringLiteral("提取测绘成果提示");
const QString kFD = QStringLiteral("提取分栋资料提示");

// Surveyed buildings of a commission of the demo login (测1栋 finished, 测2栋 not, 测3栋 finished
// with a surveying key equal to the key of 示范花园's 1栋) and registered buildings of the demo
// developer: 登1栋 in no community, 登2栋 in a cancelled one, 登3栋 in a live one (with unit 101),
// 登4栋 in both.
void seedBuildings(TestHost& host) {
    const QString user = QString::number(host.demo().sysUserSn);
    const QString kfs = QString::number(host.demo().developerSn);
    host.exec(
        "insert into PLRM.FCCH_CHGL_REQUEST (FCCH_CHGLSN, ID, GCMC, ZX_FLAG, SYSUSERSN, WTLX) values (9100, "
        "9100, '示范测绘', 1, " +
        user + ", '商品房实测')");
    host.exec(
        "insert into PLRM.FCCH_CHGL (FCCH_CHGLSN, ID, GCMC, CHLX, YJ_FLAG) values (9100, 9100, '示范测绘', "
        "'商品房实测', 3)");
    // Surveying and register keys live in separate tables, so the same value can occur in both. An
    // import that compared one kind with the other would wrongly take 测3栋 for a duplicate.
    const QString clash = QString::number(host.demo().buildingSn.value(0));
    // The literal keys are wrapped in QString because the braced list needs tuples of one type,
    // and clash is already a QString.
    for (const auto& [key, zt, number] :
         {std::tuple{QString("9501"), "完成", "测1栋"}, std::tuple{QString("9502"), "作业中", "测2栋"},
          std::tuple{clash, "完成", "测3栋"}})
        host.exec(
            QString(
                "insert into PLRM.FCCH_CQJY_SPF (FCCH_SPFSN, ID, ZT, SPFDH, XMZL_SPF, SPFCS, FCCH_CHGLSN) "
                "values (%1, %1, '%2', '%3', '测绘路1号', 6, 9100)")
                .arg(key, QString::fromUtf8(zt), QString::fromUtf8(number)));
    host.exec(
        "insert into PLRM.CQJY_COMMUNITY (ID, COMMUNITYNAME, CQJY_KFSID, ZX_FLAG_COMMUNITY) values (9701, "
        "'已注销小区', " +
        kfs + ", 0)");
    host.exec(
        "insert into PLRM.CQJY_COMMUNITY (ID, COMMUNITYNAME, CQJY_KFSID, ZX_FLAG_COMMUNITY) values (9702, "
        "'在用小区', " +
        kfs + ", 1)");
    // Keys run from 9601 for 登1栋 to 9604 for 登4栋. The links below start at 9602, which leaves 登1栋
    // in no community.
    for (int i = 1; i <= 4; ++i)
        host.exec(
            QString("insert into PLRM.CQJY_SPF (CQJY_SPFSN, ID, SPFDH, XMZL_SPF, ZX_FLAG_SPF, CQJY_KFSSN, "
                    "BZ_SPF) values (%1, %1, '登%2栋', '登记路', 1, %3, '原备注')")
                .arg(9600 + i)
                .arg(i)
                .arg(kfs));
    // The building's key doubles as the ID of the link row, so the two links of 9604 share an ID
    // and differ in PARENTID and SEQUENCENO.
    auto link = [&](int building, int community, int sequence) {
        host.exec(
            QString("insert into PLRM.CQJY_COMMUNITY_SPF (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, "
                    "SEQUENCENO) values (%1, 'TCQJY_COMMUNITYDAO', %2, 'TCQJY_SPFDAO', %1, %3)")
                .arg(building)
                .arg(community)
                .arg(sequence));
    };
    link(9602, 9701, 1);
    link(9603, 9702, 1);
    link(9604, 9701, 1);
    link(9604, 9702, 2);
    // Layer '1' and number '01' together give the 101 that the duplicate message of the store test
    // names.
    host.exec(
        "insert into PLRM.CQJY_FWFHB (CQJY_FWFHSN, ID, ZRC, DISPLAYLAYER, FH, ZX_FLAG_FWFHB) values (9801, "
        "9801, 1, '1', '01', 1)");
    host.exec(
        "insert into PLRM.CQJY_SPF_FWFHB (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) values "
        "(9801, 'TCQJY_SPFDAO', 9603, 'TCQJY_FWFHBDAO', 9801, 1)");
}

// Queues the configured search of an import: the building of that number is chosen, or with an
// empty number the search is closed without a choice. `listed` receives the page caption of "%".
void queuePick(TestHost& host, const QString& number, QString* listed = nullptr) {
    // Captures by value because the handler runs after queuePick has returned. The string behind
    // `listed` belongs to the caller and must live until the search has been answered.
    host.user().expectForm("frmDatumSearch", [=](QDialog& form) {
        auto* value = form.findChild<QLineEdit*>("edSearchValue");
        value->setText("%");
        form.findChild<QPushButton*>("btnSearch")->click();
        // Read between the two searches: here the caption counts the rows found for "%", while
        // after the exact search it would describe that one.
        if (listed)
            *listed = form.findChild<QLabel*>("lbSearchTips1")->text();
        if (number.isEmpty()) {
            form.findChild<QPushButton*>("btnCancel")->click();
            return 2;
        }
        // The number has to match exactly: "1栋" is also part of 测1栋 and 登1栋, so a looser condition
        // could choose the wrong building.
        auto* field = form.findChild<QComboBox*>("cbSearchItem");
        field->setCurrentIndex(field->findText("栋号"));
        auto* cmp = form.findChild<QComboBox*>("cbCondition");
        cmp->setCurrentIndex(cmp->findText("等于"));
        value->setText(number);
        form.findChild<QPushButton*>("btnSearch")->click();
        form.findChild<QPushButton*>("btnOK")->click();
        return 2;
    });
}

// Gives entries such as "1栋:1" in list order, so a single comparison covers which buildings are
// there, their order and their states.
QStringList buildingStates(Register& r) {
    QStringList out;
    for (const TCQJY_SPF* b : r.buildings().All())
        out << b->AsString("SPFDH") + ":" + QString::number(b->RecordState());
    return out;
}

} // namespace

TEST(BuildingTakeOver, ImportsFromSurveyingAndFromTheRegister) {
    struct Case {
        const char* name;
        bool surveyed; // the surveying import, else the register's
        QString number;
        int answer; // -1: no question expected; 0 no; 1 yes
        QStringList messages;
        bool taken;
    };
    const QString live =
        kFD + "|警告！此分栋已存在于其他小区中，转到此小区后可能会产生数据错误！确认提取吗？";
    // 登4栋 shows that one live link is enough for the warning, even beside a cancelled one. 登3栋
    // comes twice, because the same warning must lead to a taken building after yes and to none
    // after no.
    const Case cases[] = {
        {"a finished surveyed building", true, "测1栋", -1, {}, true},
        {"a surveyed building not finished", true, "测2栋", -1, {kCH + "|该测绘分栋资料无效！"}, false},
        {"a surveyed key equal to a register key of the community", true, "测3栋", -1, {}, true},
        {"a registered building in no community", false, "登1栋", -1, {}, true},
        {"one in a cancelled community", false, "登2栋", -1, {}, true},
        {"one in a live community, taken", false, "登3栋", 1, {live}, true},
        {"one in a live community, left", false, "登3栋", 0, {live}, false},
        {"one in a cancelled and a live community", false, "登4栋", 0, {live}, false},
        {"one of the community itself",
         false,
         "1栋",
         -1,
         {kFD + "|该分栋资料已经存在于列表中,不能重复导入！"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost host;
        Register r(host);
        seedBuildings(host);
        r.detail([&](Tfrmpermitregister& form) {
            // The search, and the answer where a question is due, are queued before the click,
            // which runs the whole import before it returns.
            queuePick(host, c.number);
            if (c.answer >= 0)
                host.user().answer(c.answer == 1);
            (c.surveyed ? form.ui().btn_GetCH : form.ui().btn_GetFD)->click();
            // A taken building becomes the current one. The store test depends on this when it
            // adds units right after an import.
            if (c.taken) {
                EXPECT_EQ(static_cast<TCQJY_SPF*>(form.exBuild()->CurrentObject())->AsString("SPFDH"),
                          c.number);
            }
        });
        QStringList shown;
        for (const auto& m : host.user().messages())
            shown << m.title + "|" + m.text;
        // The whole list is compared, so a message too many fails just like a missing one.
        EXPECT_EQ(shown, c.messages);
        // 1栋 is in the community from the start, so finding it would say nothing about the import;
        // null stands for not taken here.
        TCQJY_SPF* taken = c.number == "1栋" ? nullptr : r.building(c.number);
        EXPECT_EQ(taken != nullptr, c.taken);
        if (taken) {
            EXPECT_EQ(taken->RecordState(), TBasicDTO::stTakenOver);
            if (c.surveyed) {
                // Until it is stored, a surveyed building has only its surveying key. For 测3栋 this
                // also shows that the value it shares with 1栋 did not end up as its register key.
                EXPECT_EQ(taken->AsInteger("CQJY_SPFSN"), 0) << "not registered yet";
                EXPECT_NE(taken->AsInteger("FCCH_SPFID"), 0);
            }
        }
    }
}

TEST(BuildingTakeOver, NoBuildingIsTakenTwiceAndADeletedOneComesBackAsItWas) {
    TestHost host;
    Register r(host);
    seedBuildings(host);
    host.addOtherDeveloper();
    TCQJY_SPF* one = r.building("1栋");
    TCQJY_SPF* two = r.building("2栋");
    // Marks only 1栋 as changed, so the two buildings deleted below have different states to come
    // back with.
    one->SetRecordState(TBasicDTO::stChanged);
    QString surveyedListed;
    QString registeredListed;
    r.detail([&](Tfrmpermitregister& form) {
        queuePick(host, "测1栋", &surveyedListed);
        form.ui().btn_GetCH->click();
        queuePick(host, "登1栋", &registeredListed);
        form.ui().btn_GetFD->click();
        // The surveyed building again, now that another one stands after it in the list.
        queuePick(host, "测1栋");
        form.ui().btn_GetCH->click();
        // Closed without a choice: nothing changes, nothing is said.
        queuePick(host, QString());
        form.ui().btn_GetFD->click();

        // Both are deleted before either is fetched again, so the imports that follow meet deleted
        // entries of the list and must revive them instead of reporting a duplicate.
        for (TCQJY_SPF* b : {one, two}) {
            select(form, b);
            host.user().answer(true);
            form.ui().btn_DelBuild->click();
        }
        queuePick(host, "1栋");
        form.ui().btn_GetFD->click();
        queuePick(host, "2栋");
        form.ui().btn_GetFD->click();
    });
    // Only the enterprise's rows are offered: 3 surveyed buildings and the demo's 4 of its two
    // delivered projects; 2 + 4 registered ones, not the other developer's.
    EXPECT_EQ(surveyedListed, "合计7条，当前页：1/1");
    // (登4栋, in two communities, is listed once for each.)
    EXPECT_TRUE(registeredListed.startsWith("合计7条")) << registeredListed.toStdString();
    // These three are all the messages: the search closed without a choice and the two revived
    // buildings add none.
    EXPECT_EQ(texts(host.user()), (QStringList{kCH + "|该测绘分栋资料已经导入小区中！",
                                               "分栋信息删除提示|是否确认要删除该分栋信息？",
                                               "分栋信息删除提示|是否确认要删除该分栋信息？"}));
    // 1栋 has the changed state set at the start and 2栋 its own 3; neither has the 4 of the two
    // newly taken buildings. The revived ones also keep their places at the front.
    EXPECT_EQ(buildingStates(r), (QStringList{"1栋:1", "2栋:3", "测1栋:4", "登1栋:4"}));
}

TEST(BuildingTakeOver, TheStoreMovesRegisteredBuildingsAndRegistersSurveyedOnes) {
    TestHost host;
    host.loginDeveloper();
    host.addOtherDeveloper();
    seedBuildings(host);
    PluginEntries::Install(QuorlithPackage::Entries());
    const QString community = host.demo().communityId;
    // Runs the register entry from the choice of the community to the confirm click. The handlers
    // are queued in the order in which the dialogs open, and confirm is clicked only after `steps`
    // has returned.
    auto open = [&](const std::function<void(Tfrmpermitregister&)>& steps) {
        host.user().expectForm("frmchoosecommunity", [](QDialog& f) {
            static_cast<Tfrmchoosecommunity&>(f).ui().btnConfirm->click();
            return 2;
        });
        host.user().expectForm("frmcommunityfound", [](QDialog& f) {
            static_cast<Tfrmcommunityfound&>(f).ui().btnCommit->click();
            return 2;
        });
        host.user().expectForm("frmpermitregister", [=](QDialog& f) {
            steps(static_cast<Tfrmpermitregister&>(f));
            static_cast<Tfrmpermitregister&>(f).ui().btn_Confirm->click();
            return 2;
        });
        PluginEntries::Run("actBuildingRegister", host.context());
    };
    // Unit 101 is stored under 登3栋 already, though the form never showed it.
    auto takeBoth = [&](Tfrmpermitregister& form, const QString& unitStart) {
        queuePick(host, "测1栋");
        form.ui().btn_GetCH->click();
        // These two units go to 测1栋, which is current after its import. Taking 登3栋 before this
        // point would send them there instead.
        Batch batch;
        batch.count = "2";
        queueBatch(host, batch);
        form.ui().btn_AddHouse->click();
        queuePick(host, "登3栋");
        // 登3栋 is linked to a live community, so its import asks before it goes on.
        host.user().answer(true);
        form.ui().btn_GetFD->click();
        host.user().expectForm("frmAddridgepoleinfor", [](QDialog& d) {
            static_cast<TfrmAddridgepoleinfor&>(d).ui().BZ_SPFW->setText("转入示范花园");
            static_cast<TfrmAddridgepoleinfor&>(d).ui().btnOK->click();
            return 2;
        });
        form.ui().btn_ModifyBuild->click();
        Batch onto;
        // With "01" the new unit becomes 101 on 登3栋, the number already stored there.
        onto.start = unitStart;
        queueBatch(host, onto);
        form.ui().btn_AddHouse->click();
    };
    // Compared again after each failed commit; equal rows show that no part of the attempt was
    // kept.
    const QStringList before = registerRows(host);

    // First with a unit onto the stored 101: refused and named, nothing stored; then a failed
    // statement; both bring the form back, where a unit 102 replaces it.
    open([&](Tfrmpermitregister& form) {
        takeBoth(form, "01");
        // Runs only after this step has returned and confirm has been refused, so it uses the
        // test's own locals and the form it is handed, not the outer `form`.
        host.user().expectForm("frmpermitregister", [&](QDialog& f) {
            auto& again = static_cast<Tfrmpermitregister&>(f);
            EXPECT_EQ(host.user().lastMessage().text, "分栋[登3栋]中已有房号为[101]的分户，不能重复登记！");
            EXPECT_EQ(registerRows(host), before);
            for (int i = 0; i < again.exBuild()->Count(); ++i) {
                auto* b = static_cast<TCQJY_SPF*>(again.exBuild()->Record(i));
                // Index 0 is the newly added unit, since the stored 101 is not in the form's list.
                // Changing its FH from 01 to 02 makes it 102 and ends the clash.
                if (b->AsString("SPFDH") == "登3栋")
                    b->GetCQJY_FWFHBList()[0]->Set("FH", "02");
            }
            // Set after the number has been corrected, so that the next confirm is no longer
            // refused for the duplicate and gets as far as the failing statement.
            host.service().engine().faults().failStatement = 2;
            host.user().expectForm("frmpermitregister", [&](QDialog& g) {
                // Puts back an empty fault plan before the last confirm, so this commit runs
                // without an injected failure.
                host.service().engine().faults() = FaultPlan();
                EXPECT_EQ(host.user().lastMessage().text, "小区[示范花园]楼盘资料提交失败！");
                EXPECT_EQ(registerRows(host), before);
                static_cast<Tfrmpermitregister&>(g).ui().btn_Confirm->click();
                return 2;
            });
            again.ui().btn_Confirm->click();
            return 2;
        });
    });
    EXPECT_EQ(host.user().lastMessage().text, "小区[示范花园]楼盘资料提交成功！");

    // 登3栋 moved: its only link is to 示范花园, its change and its new unit are stored.
    EXPECT_EQ(host.column("select PARENTID from PLRM.CQJY_COMMUNITY_SPF where CHILDID = 9603"),
              QStringList{community});
    EXPECT_EQ(host.value("select BZ_SPF from PLRM.CQJY_SPF where CQJY_SPFSN = 9603"), "转入示范花园");
    // 01 is the unit seeded under 登3栋 and 02 the new one; both must be there, because moving a
    // building may not cost it the units the form never showed.
    EXPECT_EQ(host.column("select f.FH from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where l.CHILDID = "
                          "f.CQJY_FWFHSN and l.PARENTID = 9603 order by f.FH"),
              (QStringList{"01", "02"}));
    // 测1栋 is a register building now, with its own negated key, its surveying key and its units.
    const QString key = host.value("select CQJY_SPFSN from PLRM.CQJY_SPF where FCCH_SPFID = 9501");
    // Ends the test on a wrong key, because the key is pasted into the statements below and an
    // empty one would make them invalid.
    ASSERT_TRUE(key.startsWith('-')) << key.toStdString();
    EXPECT_EQ(
        host.value("select ID || '|' || SPFDH || '|' || ZX_FLAG_SPF from PLRM.CQJY_SPF where CQJY_SPFSN = " +
                   key),
        key + "|测1栋|1");
    EXPECT_EQ(host.value("select PARENTID from PLRM.CQJY_COMMUNITY_SPF where CHILDID = " + key), community);
    // The batch added to 测1栋 had a count of 2, and its units must now hang on the new register
    // key.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_SPF_FWFHB where PARENTID = " + key), 2);
    // The surveyed building now names its register building, so it is known when taken again.
    host.user().clearMessages();
    open([&](Tfrmpermitregister& form) {
        queuePick(host, "测1栋");
        form.ui().btn_GetCH->click();
    });
    // Takes the first message since the clearing, because the confirm click that follows the
    // import may add one of its own.
    EXPECT_EQ(host.user().messages().front().text, "该测绘分栋资料已经导入小区中！");
}

TEST(PropertyRooms, AreKeptInTheirListAndStoredOnlyWhenCommitted) {
    TestHost host;
    host.loginDeveloper();
    PluginEntries::Install(QuorlithPackage::Entries());
    const QString community = host.demo().communityId;
    host.exec(
        "insert into PLRM.CQJY_WYYF (ID, CLASS, UPDATECOUNT, CQJY_COMMUNITYID, FH, FWZL, JZMJ) values (9901, "
        "'TCQJY_WYYFDAO', 1, " +
        community + ", 'W1', '会所', 120)");
    // Queues the room dialog, then clicks the button that opens it. A null area leaves that field
    // as it is, which the renaming below uses. `closed` and `numberAfter` are filled after OK, so
    // they tell whether the entry was refused and which number the field then shows; both are set
    // by the time the click returns.
    auto room = [&](QPushButton* button, const QString& number, const QString& area, bool* closed = nullptr,
                    QString* numberAfter = nullptr) {
        host.user().expectForm("frmdataWYYF", [=](QDialog& f) {
            auto& d = static_cast<TfrmdataWYYF&>(f);
            d.ui().FHW->setText(number);
            if (!area.isNull())
                d.ui().JZMJW->setText(area);
            d.ui().btnOK->click();
            if (closed)
                *closed = !d.isVisible();
            if (numberAfter)
                *numberAfter = d.ui().FHW->text();
            return 2;
        });
        button->click();
    };
    auto chooseCommunity = [&] {
        host.user().expectForm("frmchoosecommunity", [](QDialog& f) {
            static_cast<Tfrmchoosecommunity&>(f).ui().btnConfirm->click();
            return 2;
        });
    };

    // Rooms added and then closed: nothing is stored, nothing stays.
    chooseCommunity();
    // The list starts with the stored W1 and grows to 3 with W8 and W9, while the table must still
    // hold W1 alone after closing.
    host.user().expectForm("frmManageWYYF", [&](QDialog& f) {
        auto& list = static_cast<TfrmManageWYYF&>(f);
        EXPECT_EQ(list.ui().lblCaption->text(), "示范区示范路1号");
        EXPECT_EQ(list.exWYYF()->Count(), 1);
        room(list.ui().btnAdd, "W8", "10");
        room(list.ui().btnAdd, "W9", "10");
        EXPECT_EQ(list.exWYYF()->Count(), 3);
        list.ui().btnClose->click();
        return 2;
    });
    PluginEntries::Run("actPropertyRooms", host.context());
    EXPECT_EQ(host.column("select FH from PLRM.CQJY_WYYF"), QStringList{"W1"});

    chooseCommunity();
    host.user().expectForm("frmManageWYYF", [&](QDialog& f) {
        auto& list = static_cast<TfrmManageWYYF&>(f);
        // Starts as true, so the false expected after the first add can only come from a dialog
        // that stayed open.
        bool closed = true;
        room(list.ui().btnAdd, "W1", "5", &closed);
        EXPECT_FALSE(closed);
        // The list is loaded anew without W8 and W9, so W1, W2 and W3 stand at 0, 1 and 2. The
        // GotoIndex calls below depend on these positions.
        room(list.ui().btnAdd, "W2", "30");
        room(list.ui().btnAdd, "W3", "40");
        // W2 renamed W1: refused, the old number back.
        list.exWYYF()->GotoIndex(1);
        QString after;
        room(list.ui().btnModify, "W1", QString(), &closed, &after);
        EXPECT_FALSE(closed);
        EXPECT_EQ(after, "W2");
        // A new room deleted goes; the stored one is deleted when committed.
        list.exWYYF()->GotoIndex(2);
        // W3 at index 2 is deleted before W1 at index 0, so the first deletion does not shift the
        // second; W2 alone is left.
        host.user().answer(true);
        list.ui().btnDel->click();
        list.exWYYF()->GotoIndex(0);
        host.user().answer(true);
        list.ui().btnDel->click();
        EXPECT_EQ(list.exWYYF()->Count(), 1);
        list.ui().btnCommit->click();
        return 2;
    });
    PluginEntries::Run("actPropertyRooms", host.context());
    // Messages are not cleared between the two runs, so this list also shows that adding rooms and
    // closing in the first run said nothing.
    EXPECT_EQ(texts(host.user()), (QStringList{"物业用房编辑提示|此房号已存在，不能再次登记！",
                                               "物业用房编辑提示|此房号已存在，不能修改为此房号！",
                                               "分户信息删除提示|是否确认要删除该分户信息？",
                                               "分户信息删除提示|是否确认要删除该分户信息？",
                                               "小区资料提交提示|小区[示范花园]物业用房提交成功！"}));
    // The single row shows that W1 was deleted and W3 never stored. W2 still has its number and
    // the area 30 it was added with, so the refused renaming left no trace. Its ID is negative,
    // unlike the 9901 of the seeded room, which marks it as a row stored by the commit.
    EXPECT_EQ(
        host.column("select FH || '|' || JZMJ || '|' || CQJY_COMMUNITYID || '|' || case when ID < 0 then "
                    "'negated' end from PLRM.CQJY_WYYF"),
        QStringList{"W2|30|" + community + "|negated"});
}
