/*
 * Drives the trade application wizard and the register's submission through a scripted user, then
 * checks the result with SQL on the PLRM tables. Desk owns one TestHost with demo data; its open()
 * shows the wizard and runs a callback inside the modal form, and the other helpers build on that.
 * Callbacks for dialogs and answers to questions are queued before the click that needs them,
 * because that click does not return until the dialog is closed. Failure cases compare database
 * snapshots or row counts to show that nothing was left behind.
 */
#include "CommitFaults.h"
#include "TestHost.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/DbEngine.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/PluginEntry.h"
#include "materials/Form_CommitBwcl.h"
#include "package/QuorlithPackage.h"
#include "transfer/Form_GMRApply.h"
#include "transfer/Form_TradeApply.h"
#include "transfer/TransferEntries.h"
#include "transfer/upcTradeApply.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kTitle = "房屋所有权转移登记（商品房买卖）申请提示";
const QString kSaved = "房屋所有权转移登记（商品房买卖）申请提交成功！";
const QString kFailed = "房屋所有权转移登记（商品房买卖）申请提交失败！";

// The cast is unchecked, so it may only receive the dialog that was expected under the name
// frmTradeApply.
TfrmTradeApply& wizard(QDialog& f) {
    return static_cast<TfrmTradeApply&>(f);
}

// Reads column 0 from top to bottom, so a comparison with the result checks the displayed order as
// well as the names.
QStringList names(QTableView* grid) {
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, 0).data().toString();
    return out;
}

// Takes only the row from the current index and reads column 0, so the name comes back whichever
// column has the focus. Without a current row the result is an empty string.
QString currentName(QTableView* grid) {
    const QModelIndex at = grid->currentIndex();
    return at.isValid() ? grid->model()->index(at.row(), 0).data().toString() : QString();
}

void selectRow(QTableView* grid, int row) {
    grid->setCurrentIndex(grid->model()->index(row, 0));
}

// The demo developer and its transfer unit, whose filed contract names 张示范 and 李示范.
struct Desk {
    // The demo applications are added before the unit key is read from demo(). The key is kept as
    // text because the tests join it into SQL.
    Desk() {
        host.loginDeveloper();
        host.addDemoApplications();
        unit = QString::number(host.demo().transferUnitSn);
    }

    // Opens the wizard on the demo unit (or the stored application `key`) and lets `drive` act in
    // it; a form still open afterwards is cancelled. True when the application was saved.
    bool open(const std::function<void(TfrmTradeApply&, TpcTradeApply&)>& drive, const QString& key = {}) {
        // A new controller for each opening means an edit starts from the stored row, not from
        // what an earlier wizard left in memory.
        TpcTradeApply controller;
        host.bind(controller);
        // Declared outside the if because HostDataSet keeps only a pointer to it; it must live
        // until ShowModalPage has returned.
        TClientDataSet stored;
        if (!key.isEmpty()) {
            // EXPECT is used because ASSERT needs a function returning void. The key is joined in
            // without quotes, so it has to be numeric text.
            EXPECT_TRUE(host.service().GetQueryBySQL(
                stored, "select * from plrm.cqjy_fcjy where cqjy_fcjysn=" + key));
            // Both members are set before ShowModalPage: IsAdd turns the opening into an edit, and
            // HostDataSet supplies the row to edit.
            controller.IsAdd = false;
            controller.HostDataSet = &stored;
        }
        // The callback holds references to locals of this function, which is sound because
        // ShowModalPage blocks until the form is done.
        host.user().expectForm("frmTradeApply", [&](QDialog& f) {
            drive(wizard(f), controller);
            return 2;
        });
        return controller.ShowModalPage(unit);
    }

    // The buyer dialog as the user fills it: a name and an ID number, then OK.
    void addBuyer(TfrmTradeApply& f, const QString& name, const QString& id = "110101199202020000") {
        // Registered before the click below, since that click opens the dialog. Name and ID are
        // captured by value, so the callback does not depend on the caller's arguments.
        host.user().expectForm("frmGMRApply", [=](QDialog& d) {
            auto& dialog = static_cast<TfrmGMRApply&>(d);
            EXPECT_EQ(dialog.windowTitle(), "购买人");
            dialog.ui().MC_GMRW->setText(name);
            dialog.ui().SFZHM_GMRW->setText(id);
            dialog.ui().btn_AddGMR->click();
            return 2;
        });
        f.ui().btn_addGMR->click();
    }

    // Clicks forward until page index 4; from page 1 that is three clicks. Each click has to
    // advance the page, otherwise the loop does not end, so input that blocks a page change must
    // not be entered beforehand.
    static void toLastPage(TfrmTradeApply& f) {
        while (f.ui().page->currentIndex() < 4)
            f.ui().btn_next->click();
    }

    // A new application with 王示范 added (with work unit, telephone and address on its record),
    // finished on page 4.
    bool saveNew(const QString& location = "示范花园8栋5号") {
        return open([&](TfrmTradeApply& f, TpcTradeApply& c) {
            // One step forward reaches the page with the buyer list and its buttons.
            f.ui().btn_next->click();
            addBuyer(f, "王示范");
            // The buyer dialog is filled with only a name and an ID number, so the other details
            // are set on the record itself, found by name among all buyers. The save test later
            // looks for these three values on the owner row.
            for (TCQJY_FCJY_GMR* buyer : c.FCJY->getJYGMRLst().All()) {
                if (buyer->AsString("MC_GMR") == "王示范") {
                    buyer->Set("GZDW_GMR", "示范单位");
                    buyer->Set("LXDH_GMR", "0101234567");
                    buyer->Set("DZ_GMR", "示范路1号");
                }
            }
            f.ui().FW_FWZLW->setText(location);
            toLastPage(f);
            f.ui().btn_submit->click();
        });
    }

    // This query and the next have no where clause, so they identify the row only while the desk
    // holds a single application and a single right.
    QString key() { return host.value("select CQJY_FCJYSN from PLRM.CQJY_FCJY"); }
    QString rightKey() { return host.value("select CQDJ_FWCQSN from PLRM.CQDJ_FWCQ"); }

    TestHost host;
    QString unit;
};

} // namespace

// Follows one save through every table it touches: the keys are read back first, then each child
// or link row is checked against them.
TEST(TradeApplySave, ANewApplicationStoresItsRightBuyersOwnersLinksRequestAndAudit) {
    Desk desk;
    TestHost& host = desk.host;
    // The apostrophe would end an unescaped SQL literal, and %1 is a placeholder for QString::arg.
    // The location must come back unchanged from the right and from the audit text.
    ASSERT_TRUE(desk.saveNew("示范'花园%1号"));
    EXPECT_EQ(host.user().lastMessage().title, kTitle);
    EXPECT_EQ(host.user().lastMessage().text, kSaved);

    const QString key = desk.key();
    const QString right = desk.rightKey();
    // Both keys are read from the single FCCH_FT row and serve below as the expected references in
    // the application and in the right.
    const QString ft = host.value("select FCCH_FTSN from PLRM.FCCH_FT");
    const QString ch = host.value("select FCCH_SLSN_FT from PLRM.FCCH_FT");
    EXPECT_EQ(host.count("PLRM.FCCH_FT"), 1);
    EXPECT_EQ(host.value("select ID from PLRM.FCCH_FT"), ft);

    // -10 marks an application that is saved but not submitted; the submission tests expect it to
    // become -9.
    EXPECT_EQ(host.value("select ZX_FLAG_FCJY from PLRM.CQJY_FCJY"), "-10");
    EXPECT_EQ(host.value("select CQJY_FWFHSN from PLRM.CQJY_FCJY"), desk.unit);
    EXPECT_EQ(host.value("select FCCH_FTSN from PLRM.CQJY_FCJY"), ft);
    EXPECT_EQ(host.value("select FCCH_CHGLSN from PLRM.CQJY_FCJY"), ch);
    EXPECT_EQ(host.count("PLRM.CQDJ_FWCQ"), 1);
    EXPECT_EQ(host.value("select CQJY_FCJYSN from PLRM.CQDJ_FWCQ"), key);
    EXPECT_EQ(host.value("select FCCH_FTSN from PLRM.CQDJ_FWCQ"), ft);
    EXPECT_EQ(host.value("select FCCH_CHGLSN from PLRM.CQDJ_FWCQ"), ch);
    EXPECT_EQ(host.value("select CQ_FLAG from PLRM.CQDJ_FWCQ"), "-1");
    EXPECT_EQ(host.value("select CQZH from PLRM.CQDJ_FWCQ"), "0");
    EXPECT_EQ(host.value("select FW_FWZL from PLRM.CQDJ_FWCQ"), "示范'花园%1号");

    const QStringList buyers = host.column(
        "select CQJY_FCJY_GMRSN from PLRM.CQJY_FCJY_GMR where CQJY_FCJYSN=" + key + " order by MC_GMR");
    EXPECT_EQ(host.column("select MC_GMR from PLRM.CQJY_FCJY_GMR order by MC_GMR"),
              QStringList({"李示范", "王示范"}));
    // Each buyer has exactly one link row, whose ID and CHILDID are both the buyer's key while
    // PARENTID is the application's.
    for (const QString& buyer : buyers)
        EXPECT_EQ(host.count("select * from PLRM.CQJY_FCJY_JYGMR where ID=" + buyer +
                             " and CHILDID=" + buyer + " and PARENTID=" + key +
                             " and PARENTCLASS='TCQJY_FCJYDAO' and CHILDCLASS='TCQJY_FCJY_GMRDAO'"),
                  1);

    // Owners are more than the buyer list: 张示范 comes from the contract with flag 0 and sorts
    // first, then the two buyers follow with flag 1.
    EXPECT_EQ(host.column("select MC_QSR from PLRM.CQDJ_QSR where CQDJ_FWCQSN_QSR=" + right +
                          " order by QSR_FLAG, MC_QSR"),
              QStringList({"张示范", "李示范", "王示范"}));
    EXPECT_EQ(host.column("select QSR_FLAG from PLRM.CQDJ_QSR order by QSR_FLAG, MC_QSR"),
              QStringList({"0", "1", "1"}));
    // The address, work unit and telephone set on the buyer record must be copied to the owner row
    // built from that buyer.
    EXPECT_EQ(host.column("select DZ_QSR from PLRM.CQDJ_QSR where MC_QSR='王示范'"),
              QStringList{"示范路1号"});
    EXPECT_EQ(host.column("select GZDW_QSR from PLRM.CQDJ_QSR where MC_QSR='王示范'"),
              QStringList{"示范单位"});
    EXPECT_EQ(host.column("select LXDH_QSR from PLRM.CQDJ_QSR where MC_QSR='王示范'"),
              QStringList{"0101234567"});
    const QStringList owners = host.column("select CQDJ_QSRSN from PLRM.CQDJ_QSR");
    // Owner links follow the same pattern as buyer links, but hang on the right instead of the
    // application.
    for (const QString& owner : owners)
        EXPECT_EQ(host.count("select * from PLRM.CQDJ_FWCQ_QSR where ID=" + owner + " and CHILDID=" + owner +
                             " and PARENTID=" + right + " and CHILDCLASS='TCQDJ_QSRDAO'"),
                  1);

    EXPECT_EQ(host.column("select CHILDID from PLRM.CQJY_FCJY_FWFHB where PARENTID=" + key),
              QStringList{desk.unit});
    EXPECT_EQ(host.value("select CQJY_FWFHSN from PLRM.CQJY_FCJY_FWFHB"), desk.unit);
    EXPECT_EQ(host.column("select REQUEST_STATUS from PLRM.CQJY_FCJY_REQUEST where CQJY_FCJYSN=" + key),
              QStringList{"1"});
    EXPECT_EQ(
        host.column("select LOGS from PLRM.UM_LOG where ENTITYSN=" + key + " and ENTITYTYPE='HOUSEREG'"),
        QStringList{"成功拟定了房屋坐落为\"示范'花园%1号\"的办证申请。"});

    // Collects nine keys: four single ones, two buyers and three owners. All must be negative; a
    // missing value fails too, because toLongLong gives 0 for text that is not a number.
    QStringList keys = {key, right, ft, ch};
    keys << buyers << owners;
    for (const QString& k : keys)
        EXPECT_LT(k.toLongLong(), 0) << k.toStdString();
}

// Saves once, reopens the stored application, removes one buyer, renames the other and moves the
// location, then checks that the main rows kept their keys while the lists were replaced.
TEST(TradeApplySave, AnEditedApplicationIsUpdatedByKeyWithItsBuyersAndOwnersRebuilt) {
    Desk desk;
    TestHost& host = desk.host;
    ASSERT_TRUE(desk.saveNew());
    const QString key = desk.key();
    const QString right = desk.rightKey();
    // Remembered before the deletion, because afterwards no buyer row is left from which to find
    // the key for the link check.
    const QString li = host.value("select CQJY_FCJY_GMRSN from PLRM.CQJY_FCJY_GMR where MC_GMR='李示范'");
    // Drops the messages of the first save, so that those recorded from here on belong to the
    // edit.
    host.user().clearMessages();

    ASSERT_TRUE(desk.open(
        [&](TfrmTradeApply& f, TpcTradeApply&) {
            f.ui().btn_next->click();
            // A failed ASSERT leaves only this callback; open() then cancels the form, and the
            // ASSERT_TRUE around it reports the missing save.
            ASSERT_EQ(names(f.ui().gdGMR), QStringList({"李示范", "王示范"}));
            selectRow(f.ui().gdGMR, 0);
            host.user().answer(true);
            f.ui().btn_delGMR->click();
            // With 李示范 gone, 王示范 has moved up from row 1 to row 0, so the same index now selects
            // the other buyer.
            selectRow(f.ui().gdGMR, 0);
            host.user().expectForm("frmGMRApply", [](QDialog& d) {
                auto& dialog = static_cast<TfrmGMRApply&>(d);
                // The same dialog serves adding and modifying; when modifying it must arrive
                // filled with the selected buyer.
                EXPECT_EQ(dialog.ui().MC_GMRW->text(), "王示范");
                dialog.ui().MC_GMRW->setText("王示范改");
                dialog.ui().btn_AddGMR->click();
                return 2;
            });
            f.ui().btn_modifyGMR->click();
            f.ui().FW_FWZLW->setText("改后坐落");
            Desk::toLastPage(f);
            f.ui().btn_submit->click();
        },
        key));
    EXPECT_EQ(host.user().lastMessage().text, kSaved);

    // Unchanged keys show that the rows were updated and not replaced by new ones.
    EXPECT_EQ(desk.key(), key);
    EXPECT_EQ(desk.rightKey(), right);
    EXPECT_EQ(host.value("select FW_FWZL from PLRM.CQJY_FCJY"), "改后坐落");
    EXPECT_EQ(host.value("select FW_FWZL from PLRM.CQDJ_FWCQ"), "改后坐落");
    EXPECT_EQ(host.value("select ZX_FLAG_FCJY from PLRM.CQJY_FCJY"), "-10");
    EXPECT_EQ(host.column("select MC_GMR from PLRM.CQJY_FCJY_GMR"), QStringList{"王示范改"});
    // The removed buyer's link must go along with the buyer row, leaving one link for the one
    // remaining buyer.
    EXPECT_EQ(host.count("select * from PLRM.CQJY_FCJY_JYGMR where CHILDID=" + li), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_JYGMR"), 1);
    EXPECT_EQ(host.column("select MC_QSR from PLRM.CQDJ_QSR order by QSR_FLAG, MC_QSR"),
              QStringList({"张示范", "王示范改"}));
    // The first save made three owner links and two must remain: 张示范 and the renamed buyer. Any
    // other count would mean old links survived or new ones were not written.
    EXPECT_EQ(host.count("select * from PLRM.CQDJ_FWCQ_QSR where PARENTID=" + right), 2);
    // The rows that are not lists must not be duplicated by a second save.
    EXPECT_EQ(host.count("PLRM.FCCH_FT"), 1);
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_FWFHB"), 1);
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_REQUEST"), 1);
    // The log now holds an entry for each save, so it is read in descending ID order to get the
    // edit first. Only the beginning of the text is compared.
    EXPECT_TRUE(host.value("select LOGS from PLRM.UM_LOG order by ID desc")
                    .startsWith("成功修改了房屋坐落为\"改后坐落\""));
}

// Adds and removes buyers in the open wizard, checking after each action which names are shown and
// which row is current. The rows written by Finish must reflect only the final, empty list.
TEST(TradeApplySave, TheBuyerListKeepsItsPlaceAndWritesNothingForABuyerAddedAndRemoved) {
    Desk desk;
    TestHost& host = desk.host;
    ASSERT_TRUE(desk.open([&](TfrmTradeApply& f, TpcTradeApply&) {
        QTableView* grid = f.ui().gdGMR;
        f.ui().btn_next->click();
        desk.addBuyer(f, "王示范");
        desk.addBuyer(f, "赵示范");
        ASSERT_EQ(names(grid), QStringList({"李示范", "王示范", "赵示范"}));

        struct Step {
            const char* story;
            int row;  // the row the user stands on
            bool yes; // the answer to the question
            QStringList shown;
            QString current;
        };
        // The steps share one grid, so each starts from the list its predecessor left and their
        // order matters. Removing row 2 of three moves the place to row 1, 王示范; removing row 0 of
        // the remaining two keeps 王示范 current, now at row 0.
        const Step steps[] = {
            {"no keeps the buyer", 2, false, {"李示范", "王示范", "赵示范"}, "赵示范"},
            {"a later buyer: the one before", 2, true, {"李示范", "王示范"}, "王示范"},
            {"the first: the place stays on its name", 0, true, {"王示范"}, "王示范"},
        };
        for (const Step& s : steps) {
            selectRow(grid, s.row);
            host.user().clearMessages();
            // The answer is queued before the click, because the question is asked while the click
            // is still running.
            host.user().answer(s.yes);
            f.ui().btn_delGMR->click();
            EXPECT_EQ(host.user().lastMessage().title, "删除提示") << s.story;
            EXPECT_EQ(host.user().lastMessage().kind, "选择") << s.story;
            EXPECT_EQ(names(grid), s.shown) << s.story;
            EXPECT_EQ(currentName(grid), s.current) << s.story;
        }
        // Still the message of the last step, so the question must name the selected buyer, 李示范,
        // and not the one that stays current afterwards.
        EXPECT_EQ(host.user().lastMessage().text, "你确定要将李示范删除吗？");

        // Cancel changes nothing.
        host.user().expectForm("frmGMRApply", [](QDialog& d) {
            auto& dialog = static_cast<TfrmGMRApply&>(d);
            dialog.ui().MC_GMRW->setText("不要");
            dialog.ui().btn_CancleGMR->click();
            return 1;
        });
        f.ui().btn_modifyGMR->click();
        EXPECT_EQ(names(grid), QStringList{"王示范"});

        // Removes the last buyer so that both buttons can be tried on an empty list.
        host.user().answer(true);
        f.ui().btn_delGMR->click();
        EXPECT_TRUE(names(grid).isEmpty());
        const struct {
            QPushButton* button;
            QString title, text;
        } empty[] = {{f.ui().btn_modifyGMR, "修改错误", "当前没有修改项！"},
                     {f.ui().btn_delGMR, "删除错误！", "当前没有删除项！"}};
        // With nothing selected, each click must give exactly one notice. No answer or dialog is
        // queued here, so neither the delete question nor the buyer dialog is expected.
        for (const auto& e : empty) {
            host.user().clearMessages();
            e.button->click();
            ASSERT_EQ(host.user().messages().size(), 1u);
            EXPECT_EQ(host.user().lastMessage().title, e.title);
            EXPECT_EQ(host.user().lastMessage().text, e.text);
            EXPECT_EQ(host.user().lastMessage().kind, "提示");
        }
        Desk::toLastPage(f);
        f.ui().btn_submit->click();
    }));
    // 李示范 came with the contract and the other two were added here, yet none is stored. The only
    // owner left is 张示范, who was never in the buyer list.
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_GMR"), 0);
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_JYGMR"), 0);
    EXPECT_EQ(host.column("select MC_QSR from PLRM.CQDJ_QSR"), QStringList{"张示范"});
}

TEST(TradeApplySave, AFailedSaveStoresNothingKeepsTheFormOpenAndTheNextFinishSaves) {
    // A busy engine, then a failing statement: each time the form stays open and a second Finish
    // saves.
    for (const bool busy : {true, false}) {
        SCOPED_TRACE(busy ? "busy" : "a failing statement");
        Desk fresh;
        TestHost& h = fresh.host;
        // A reference to the engine's own plan, so assigning to it in the callback takes effect at
        // once.
        FaultPlan& plan = h.service().engine().faults();
        // Taken after the desk is set up, so demo rows are on both sides of the comparison and
        // only the effect of the failed Finish would show.
        const DatabaseSnapshot before(h);
        ASSERT_TRUE(fresh.open([&](TfrmTradeApply& f, TpcTradeApply&) {
            // Paging comes before the fault is set, so that the fault meets the Finish click and
            // not the opening or paging of the wizard.
            Desk::toLastPage(f);
            if (busy)
                plan.busy = true;
            else
                plan.failStatement = 5;
            f.ui().btn_submit->click();
            // The fault is lifted before the snapshot comparison and the second Finish, so both
            // run on a working engine.
            plan = FaultPlan{};
            EXPECT_TRUE(f.isVisible());
            EXPECT_EQ(h.user().lastMessage().title, kTitle);
            EXPECT_EQ(h.user().lastMessage().text, kFailed);
            EXPECT_EQ(before.differences(DatabaseSnapshot(h)), "");
            f.ui().btn_submit->click();
        }));
        EXPECT_EQ(h.user().lastMessage().text, kSaved);
        EXPECT_EQ(h.count("PLRM.CQJY_FCJY"), 1);
        // 张示范 and 李示范, once each; rows left by the failed attempt would raise the count.
        EXPECT_EQ(h.count("PLRM.CQDJ_QSR"), 2);
    }

    Desk desk;
    TestHost& host = desk.host;
    failEveryStepOfCommit(
        host,
        [&] {
            // The result of open() is ignored because attempts made with a fault are expected to
            // fail; the message is checked by the callback that follows.
            desk.open([&](TfrmTradeApply& f, TpcTradeApply&) {
                Desk::toLastPage(f);
                f.ui().btn_submit->click();
            });
        },
        [](const ScriptedUser& user) {
            EXPECT_EQ(user.lastMessage().title, kTitle);
            EXPECT_EQ(user.lastMessage().text, kFailed);
        });
    // However many attempts failed before, there is one application with one buyer, two owners and
    // one log entry, so failed attempts leave no audit row either.
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY"), 1);
    EXPECT_EQ(host.count("PLRM.CQJY_FCJY_GMR"), 1);
    EXPECT_EQ(host.count("PLRM.CQDJ_QSR"), 2);
    EXPECT_EQ(host.count("PLRM.UM_LOG"), 1);
}

// Each case enters its values on the last page and presses Finish. A rejected case must show its
// message and leave the database as it was; the accepted one must store null for the emptied
// boxes.
TEST(TradeApplySave, NumberBoxesAreCheckedBeforeAnythingIsWrittenAndEmptyOnesStoreNull) {
    struct Case {
        const char* story;
        std::function<void(TfrmTradeApply&)> enter;
        QString message; // empty: saved
    };
    const Case cases[] = {
        {"empty floors, areas and date",
         [](TfrmTradeApply& f) {
             f.ui().ZCSW->clear();
             f.ui().FTZMJW->clear();
             f.ui().FZZMJW->clear();
             f.ui().CH_DATEW->Clear();
         },
         ""},
        {"letters in the building area", [](TfrmTradeApply& f) { f.ui().FW_JZMJW->setText("abc"); },
         "建筑面积必须为数字！"},
        {"letters in the shared area", [](TfrmTradeApply& f) { f.ui().FW_FTMJW->setText("x1"); },
         "分摊面积必须为数字！"},
        {"a negative deal price", [](TfrmTradeApply& f) { f.ui().JY_JYZJW->setText("-1"); },
         "成交价必须大于等于0！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        // A new desk for each case, so that the row count at the end cannot include another case's
        // application.
        Desk desk;
        TestHost& host = desk.host;
        const DatabaseSnapshot before(host);
        const bool saved = desk.open([&](TfrmTradeApply& f, TpcTradeApply&) {
            Desk::toLastPage(f);
            // Floors and shared area are filled first, so in the empty case clear() has a real
            // value to remove. The case's own input therefore has to come after these lines.
            f.ui().ZCSW->setText("6");
            f.ui().FTZMJW->setText("3");
            c.enter(f);
            f.ui().btn_submit->click();
        });
        EXPECT_EQ(saved, c.message.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_EQ(before.differences(DatabaseSnapshot(host)), "");
            continue;
        }
        // All four columns are tested in one row with "is null", so an emptied box stored as 0
        // would not be counted.
        EXPECT_EQ(
            host.count("select * from PLRM.CQDJ_FWCQ where ZCS is null and FTZMJ is null and FZZMJ is null "
                       "and CH_DATE is null"),
            1);
    }
}

// From the register: "提交" with the materials, "材料影像" for the application's pages.
TEST(TradeApplySave, TheRegisterSubmitsASavedApplicationWithItsMaterials) {
    struct Case {
        const char* story;
        // May be left empty, and is tested before the call because calling an empty std::function
        // throws.
        std::function<void(TestHost&)> prepare;
        bool submit; // false: the user cancels the material form
        // Empty when no message is to be checked, as in the cancelled case.
        QString told;
    };
    const Case cases[] = {
        {"submitted", {}, true, "恭喜您，待办证申请已成功提交！"},
        {"an empty material list", [](TestHost& h) { h.exec("delete from PLRM.UM_GROUP_BWCLWEB_DATA"); },
         true, "未查到任何数据！"},
        {"a failing statement", [](TestHost& h) { h.service().engine().faults().failStatement = 3; }, true,
         "对不起，待办证申请提交失败！"},
        {"cancelled", {}, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        Desk desk;
        TestHost& host = desk.host;
        // The application is saved before prepare runs, so a removed material list or a failing
        // statement affects the submission and not the save.
        ASSERT_TRUE(desk.saveNew());
        const QString key = desk.key();
        if (c.prepare)
            c.prepare(host);
        host.user().clearMessages();
        TpcTradeApply controller;
        host.bind(controller);
        // Stays false when the callback returns early, which is the result expected of
        // CommitRequest for a cancelled form.
        bool closedWithOk = false;
        host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            auto& form = static_cast<TfrmCommitBwcl&>(d);
            EXPECT_EQ(form.windowTitle(), "提交办证申请");
            // The form receives this string, while the stored material rows are checked below for
            // REQUESTTYPE 'TFIRSTTRADE'; the two values are different and not interchangeable.
            EXPECT_EQ(form.SubmissionKind, "FRISTTRADE");
            EXPECT_EQ(form.RequestSN, key);
            if (!c.submit)
                return 2;
            // The confirmation is expected only when there are materials to submit, so with an
            // empty list no answer is queued that nobody would use.
            if (!form.ui().gdBwcl->DataSet()->IsEmpty())
                host.user().answer(true);
            form.ui().btnNext->click();
            // Whether the form closed is noted right after the click, since the value returned
            // next does not change the outcome of a form that has already closed.
            closedWithOk = !form.isVisible();
            return 2;
        });
        const bool result = controller.CommitRequest("示范花园8栋5号", key);
        // Clears a fault that may still be set before the queries below use the engine.
        host.service().engine().faults() = FaultPlan{};
        EXPECT_EQ(result, closedWithOk);
        // The expected outcome hangs on the story text, so renaming that case would turn its
        // expectations round.
        const bool stored = QString(c.story) == "submitted";
        EXPECT_EQ(result, stored);
        if (!c.told.isEmpty()) {
            EXPECT_EQ(host.user().lastMessage().text, c.told);
        }
        // The application's flag, the unit's flag and the material rows have to change together:
        // all three on success, none in the other cases.
        EXPECT_EQ(host.value("select ZX_FLAG_FCJY from PLRM.CQJY_FCJY"), stored ? "-9" : "-10");
        EXPECT_EQ(host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" + desk.unit) ==
                      "-1",
                  stored);
        EXPECT_EQ(host.count("select * from PLRM.BWCL_WEB where REQUESTSN=" + key +
                             " and REQUESTTYPE='TFIRSTTRADE'") > 0,
                  stored);
        if (stored) {
            // The first message is the question and the last is the result, which holds because
            // the messages were cleared before the submission.
            EXPECT_EQ(host.user().messages().front().text,
                      "您是否确认提交坐落在\"示范花园8栋5号\"的待办证申请资料?");
        }
    }
}

// A person's day, headless on the real engine: one further buyer, Finish, then the register's
// "提交" with the materials; the register then shows the application submitted.
TEST(TradeApplySave, AnApplicationIsFinishedAndSubmittedFromTheRegister) {
    Desk desk;
    TestHost& host = desk.host;
    ASSERT_TRUE(desk.open([&](TfrmTradeApply& f, TpcTradeApply&) {
        f.ui().btn_next->click();
        // The contract's buyer is already in the list when the page is reached, without anyone
        // being added.
        EXPECT_EQ(names(f.ui().gdGMR), QStringList{"李示范"});
        Desk::toLastPage(f);
        f.ui().btn_submit->click();
    }));
    const QString key = desk.key();
    // The entries must be installed before Run can find actTradeApplyList by name.
    PluginEntries::Install(QuorlithPackage::Entries());
    host.user().expectForm("frmApplyList", [&](QDialog& f) {
        // The list form is reached through object names instead of a cast, so renaming a widget
        // makes findChild return null here.
        auto* grid = f.findChild<TSkinColorDBGrid*>("grdApply");
        // A row is made current first, because the commit button is judged for the selected
        // application.
        grid->SetCurrentRow(0);
        auto* commit = f.findChild<QPushButton*>("btnCommit");
        EXPECT_TRUE(commit->isVisible());
        EXPECT_TRUE(commit->isEnabled());
        // Queued while the list form is open, since the material form appears on top of it when
        // the button is clicked.
        host.user().expectForm("frmCommitBwcl", [&](QDialog& d) {
            host.user().answer(true);
            static_cast<TfrmCommitBwcl&>(d).ui().btnNext->click();
            return 2;
        });
        commit->click();
        // Selects the row again after the submission, so that the flag in column 2 and the button
        // state are read for the submitted application.
        grid->SetCurrentRow(0);
        EXPECT_EQ(grid->model()->index(0, 2).data().toString(), "-9");
        EXPECT_FALSE(commit->isEnabled()) << "a submitted application is not submitted twice";
        EXPECT_TRUE(f.findChild<QPushButton*>("btnImages")->isVisible());
        return 2;
    });
    ASSERT_TRUE(PluginEntries::Run("actTradeApplyList", host.context()));
    EXPECT_EQ(host.user().lastMessage().text, "恭喜您，待办证申请已成功提交！");
    EXPECT_EQ(host.value("select ZX_FLAG_FWFHB from PLRM.CQJY_FWFHB where CQJY_FWFHSN=" + desk.unit), "-1");
    EXPECT_GT(host.count("select * from PLRM.BWCL_WEB where REQUESTSN=" + key), 0);
}
