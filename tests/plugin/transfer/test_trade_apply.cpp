/*
 * Each test builds a World over a scripted host and database, opens the trade application wizard
 * or its contract-number dialog, and checks widgets, messages and dataset values while the form is
 * up. Forms are driven by handlers queued with expectForm under the form's name, so a handler has
 * to be queued before the call or click that opens its form, also when one form opens another.
 * Handlers end with 2, which cancels a form that is still open. Flags and rows a case needs are
 * written to the database before the wizard is opened. Some tests go straight to a TpcTradeApply
 * controller, others enter through the plugin's menu action.
 */
#include "TestHost.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TVqSkinCombobox.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/PluginEntry.h"
#include "package/QuorlithPackage.h"
#include "transfer/Form_ChooseHouse_2.h"
#include "transfer/Form_SelectFH.h"
#include "transfer/Form_TradeApply.h"
#include "transfer/upcTradeApply.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The cast is unchecked, so only a dialog delivered for "frmTradeApply" may be passed in.
TfrmTradeApply& wizard(QDialog& f) {
    return static_cast<TfrmTradeApply&>(f);
}

QString num(qint64 n) {
    return QString::number(n);
}

// The texts of one column of a grid, in row order.
QStringList column(QTableView* grid, int col) {
    // Reads the model and not the painted view, so rows scrolled out of sight count too. A grid
    // without rows gives an empty list.
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, col).data().toString();
    return out;
}

// The demo developer with the demo's unit ready for a transfer application.
struct World {
    World() {
        host.loginDeveloper();
        host.addDemoApplications();
        // The unit number is kept as text because the tests splice it into SQL and compare it with
        // AsString results.
        unit = num(host.demo().transferUnitSn);
        contract = host.demo().transferContractNo;
    }
    // Opens the wizard for `key` (the demo unit unless given), `prepare` setting the controller's
    // modes; `drive` acts in the form, which is then cancelled.
    bool open(const std::function<void(TfrmTradeApply&, TpcTradeApply&)>& drive,
              const std::function<void(TpcTradeApply&)>& prepare = {}, QString key = {}) {
        // The controller lives only as long as this call. Whatever a test wants to check
        // afterwards must be copied out inside `drive`.
        TpcTradeApply controller;
        host.bind(controller);
        // Modes such as ViewOnly, IsAdd and TradeType have to be in place before ShowModalPage,
        // because the form is filled from them while it opens.
        if (prepare)
            prepare(controller);
        // Capturing by reference works here because the handler runs inside the ShowModalPage call
        // below, while `drive` and `controller` still exist.
        host.user().expectForm("frmTradeApply", [&](QDialog& f) {
            drive(wizard(f), controller);
            return 2;
        });
        return controller.ShowModalPage(key.isEmpty() ? unit : key);
    }
    // The contract-number dialog as the wizard opens it, `number` typed and OK pressed.
    void typeContract(const QString& number, bool closes) {
        // Only queues the handler; the dialog opens later, after this function has returned. That
        // is why `number` and `closes` are captured by value.
        host.user().expectForm("frmSelectFWFH", [number, closes](QDialog& f) {
            auto& d = static_cast<TfrmSelectFWFH&>(f);
            d.ui().edContractNo->setText(number);
            d.ui().btnOK->click();
            // An accepted number hides the dialog during the click, while a refused one leaves it
            // up. The 2 returned afterwards does not undo an accepted OK: ChooseUnit is still
            // expected to return true.
            EXPECT_EQ(!d.isVisible(), closes) << number.toStdString();
            return 2;
        });
    }
    // This is a plain update, so a VARNAME without a row stays without one and the setting is
    // unchanged. Both texts go into the statement as they are and must not contain a single quote.
    void setFlag(const QString& name, const QString& value) {
        host.exec("update PLRM.UM_APPVARIABLE set VARVALUE='" + value + "' where VARNAME='" + name + "'");
    }
    TestHost host;
    QString unit;
    QString contract;
};

// A snapshot of the navigation state. The tests fill it by position, so the order of the fields
// must stay in step with the brace lists: {4, true, false, true, false} is page 4 with Back
// enabled, Next hidden and a Finish button that is shown but disabled.
struct Buttons {
    int page;
    bool backEnabled;
    bool nextShown;
    bool finishShown;
    bool finishEnabled;
};

Buttons buttons(TfrmTradeApply& f) {
    const auto& ui = f.ui();
    return {ui.page->currentIndex(), ui.btn_Pre->isEnabled(), ui.btn_next->isVisible(),
            ui.btn_submit->isVisible(), ui.btn_submit->isEnabled()};
}

// Compares field by field so that a failure names the button that differs, with `where` telling
// the step.
void expectButtons(TfrmTradeApply& f, const Buttons& want, const std::string& where) {
    const Buttons got = buttons(f);
    EXPECT_EQ(got.page, want.page) << where;
    EXPECT_EQ(got.backEnabled, want.backEnabled) << where;
    EXPECT_EQ(got.nextShown, want.nextShown) << where;
    EXPECT_EQ(got.finishShown, want.finishShown) << where;
    // The enabled state of Finish matters only where the button is shown. The last `false` in the
    // rows for pages 1 to 3 is therefore a filler and is not checked.
    if (want.finishShown) {
        EXPECT_EQ(got.finishEnabled, want.finishEnabled) << where;
    }
}

} // namespace

// Walks 1-2-3-4 and back to 1, once for a new application and once in view mode. Both modes share
// the same page sequence and differ in the title, the enabled state of the pages and whether
// Finish can be pressed.
TEST(TradeApply, NextAndBackWalkPagesOneToFourWithTheirButtons) {
    World world;
    for (const bool view : {false, true}) {
        world.open(
            [&](TfrmTradeApply& f, TpcTradeApply&) {
                const std::string mode = view ? "view: " : "new: ";
                // View mode locks the pages through their common container. Qt disables children
                // along with their parent, so the Back button must stay outside `page`, or the
                // walk below would find it disabled.
                EXPECT_EQ(f.ui().page->isEnabled(), !view);
                EXPECT_EQ(f.windowTitle(), view ? "待办证业务申请(查阅模式)" : "待办证业务申请");
                const std::vector<Buttons> forward = {{1, false, true, false, false},
                                                      {2, true, true, false, false},
                                                      {3, true, true, false, false},
                                                      {4, true, false, true, !view}};
                expectButtons(f, forward[0], mode + "opened");
                // Starts at 1 because forward[0] describes the form as opened, before any click.
                for (size_t i = 1; i < forward.size(); ++i) {
                    f.ui().btn_next->click();
                    expectButtons(f, forward[i], mode + "next to page " + std::to_string(forward[i].page));
                }
                // Begins with page 3, since the forward walk has ended on page 4.
                const std::vector<Buttons> back = {{3, true, true, false, false},
                                                   {2, true, true, false, false},
                                                   {1, false, true, false, false}};
                for (const Buttons& b : back) {
                    f.ui().btn_Pre->click();
                    expectButtons(f, b, mode + "back to page " + std::to_string(b.page));
                }
            },
            [view](TpcTradeApply& c) { c.ViewOnly = view; });
    }
    // Checked after both walks: the demo unit's data has to satisfy every page check without a
    // single message.
    EXPECT_TRUE(world.host.user().messages().empty());
}

// With the switch on, an emptied list keeps the wizard on its page, shows one message and takes
// the focus. With it off, the same empty list lets Next through.
TEST(TradeApply, TheVelmarSwitchRequiresAcquisitionAndUsageOnTheirPages) {
    struct Case {
        bool switchOn;
        int page; // the page whose list is emptied
        QString list;
        QString message; // empty: the wizard moves on
    };
    const std::vector<Case> cases = {
        {true, 2, "QSLYW", "房屋取得方式不能为空！"},
        {true, 3, "HOUSEUSEW", "规划用途不能为空！"},
        {false, 2, "QSLYW", ""},
        {false, 3, "HOUSEUSEW", ""},
    };
    for (const Case& c : cases) {
        // A new World for each case keeps the flag and the emptied list of one case from reaching
        // the next.
        World world;
        world.setFlag("统计报表字段不能为空限制地区", c.switchOn ? "Velmar" : "");
        world.open([&](TfrmTradeApply& f, TpcTradeApply&) {
            // Goes forward with the data the unit brought along. The loop ends only when c.page is
            // reached, so the earlier pages must pass their checks: for HOUSEUSEW on page 3, the
            // acquisition list on page 2 is still filled.
            while (f.ui().page->currentIndex() < c.page)
                f.ui().btn_next->click();
            auto* list = f.findChild<QComboBox*>(c.list);
            // A combo box may hold a selected entry or typed text. Both are cleared so that
            // neither can pass as an answer.
            list->setCurrentIndex(-1);
            list->setEditText(QString());
            // Drops whatever was said on the way here, so that the count below covers this one
            // click.
            world.host.user().clearMessages();
            f.ui().btn_next->click();
            const std::string story = c.list.toStdString() + (c.switchOn ? " with the switch" : " without");
            if (c.message.isEmpty()) {
                EXPECT_EQ(f.ui().page->currentIndex(), c.page + 1) << story;
                EXPECT_TRUE(world.host.user().messages().empty()) << story;
                // Leaves only the handler's inner function; `open` still cancels the form and the
                // loop goes on.
                return;
            }
            EXPECT_EQ(f.ui().page->currentIndex(), c.page) << story;
            ASSERT_EQ(world.host.user().messages().size(), 1u) << story;
            EXPECT_EQ(world.host.user().lastMessage().title, "提示");
            EXPECT_EQ(world.host.user().lastMessage().text, c.message);
            EXPECT_EQ(f.focusWidget(), list) << story;
        });
    }
}

// Calls ChooseUnit directly, without the wizard around it. Each refusal must give exactly one
// message and a false result, while acceptance must deliver the unit's record silently.
TEST(TradeApply, TheContractNumberDialogOffersOnlyAnEligibleUnitOfTheDeveloper) {
    struct Case {
        const char* story;
        QStringList setup; // {u} the demo unit
        QString typed;     // {c} the demo contract number
        QString message;   // empty: the dialog closes with the unit
    };
    // There are three kinds of refusal: blanks only, a number that is not found, and a contract
    // whose unit is not eligible. Another developer, a seizure and an existing application share
    // the last text. An application at -10, which the register test below still allows to be
    // changed, is already enough to block its unit. The last case shows that surrounding blanks
    // are dropped before the look-up.
    const std::vector<Case> cases = {
        {"nothing typed", {}, "   ", "对不起，合同编号不能为空！"},
        {"an unknown number", {}, "NO-SUCH", "对不起，合同编号不存在，请仔细检查后重新输入！"},
        {"a quote in the number stays text",
         {},
         "x' or '1'='1",
         "对不起，合同编号不存在，请仔细检查后重新输入！"},
        {"another developer's unit",
         {"update PLRM.CQJY_SPF set CQJY_KFSSN=-1 where CQJY_SPFSN=(select PARENTID from PLRM.CQJY_SPF_FWFHB "
          "where CHILDID={u})"},
         "{c}",
         "对不起，合同状态无效，无法申请！"},
        {"a seized unit",
         {"update PLRM.CQJY_FWFHB set CF_FLAG_FWFHB=1 where CQJY_FWFHSN={u}"},
         "{c}",
         "对不起，合同状态无效，无法申请！"},
        {"a unit already applied for",
         {"insert into PLRM.CQJY_FCJY (CQJY_FCJYSN, ZX_FLAG_FCJY) values (77, -10)",
          "insert into PLRM.CQJY_FCJY_FWFHB (PARENTID, CHILDID) values (77, {u})"},
         "{c}",
         "对不起，合同状态无效，无法申请！"},
        {"the number with blanks around it", {}, "  {c} ", ""},
    };
    for (const Case& c : cases) {
        World world;
        // `sql` is a copy on purpose: replace() changes the string in place and the cases are
        // const.
        for (QString sql : c.setup)
            world.host.exec(sql.replace("{u}", world.unit));
        QString typed = c.typed;
        typed.replace("{c}", world.contract);
        TpcTradeApply controller;
        world.host.bind(controller);
        // Has to come before ChooseUnit, which opens the dialog and returns only when it is
        // finished.
        world.typeContract(typed, c.message.isEmpty());
        TCQJY_ALLSPFFHDATA chosen;
        EXPECT_EQ(controller.ChooseUnit(chosen, nullptr), c.message.isEmpty()) << c.story;
        if (c.message.isEmpty()) {
            EXPECT_EQ(chosen.AsString("CQJY_FWFHSN"), world.unit) << c.story;
            EXPECT_TRUE(world.host.user().messages().empty()) << c.story;
        } else {
            // A fatal check, because lastMessage is read right after it and needs a message to be
            // there.
            ASSERT_EQ(world.host.user().messages().size(), 1u) << c.story;
            EXPECT_EQ(world.host.user().lastMessage().title, "选择") << c.story;
            EXPECT_EQ(world.host.user().lastMessage().kind, "提示") << c.story;
            EXPECT_EQ(world.host.user().lastMessage().text, c.message) << c.story;
        }
    }
}

// A failing query must not be mistaken for an unknown contract number: it has its own title and
// text, and the dialog stays open for another try.
TEST(TradeApply, AFailingLookUpIsToldAndTheDialogStaysOpen) {
    World world;
    // Removing the view makes the look-up itself fail, although the contract number typed below is
    // a valid one.
    world.host.exec("drop view PLRM.RW4_FCJY_ALLHOUSETRADEDATA_REQ");
    TpcTradeApply controller;
    world.host.bind(controller);
    world.typeContract(world.contract, false);
    TCQJY_ALLSPFFHDATA chosen;
    EXPECT_FALSE(controller.ChooseUnit(chosen, nullptr));
    ASSERT_EQ(world.host.user().messages().size(), 1u);
    EXPECT_EQ(world.host.user().lastMessage().title, "查询提示");
    // Only the start of the text is fixed; what follows the colon is left open.
    EXPECT_TRUE(world.host.user().lastMessage().text.startsWith("查询失败："));
}

// Follows one wizard through refusing a second unit, removing the first, refusing Next without a
// unit and choosing the unit again by its contract number.
TEST(TradeApply, TheUnitIsChosenOnceRemovedFirstAndNeededForNext) {
    World world;
    world.open([&](TfrmTradeApply& f, TpcTradeApply&) {
        ScriptedUser& user = world.host.user();
        EXPECT_EQ(column(f.ui().gdFWFH, 0), QStringList{"确权已备案"});
        // No dialog is queued for this click, because the wizard must answer with a message as
        // long as a unit is present.
        f.ui().btn_ContinueFWFH->click();
        EXPECT_EQ(user.lastMessage().title, "查档错误");
        EXPECT_EQ(user.lastMessage().text,
                  "本宗业务不必再进行查档。如果当前查档数据错误，请先删除查档结果，再进行继续查档！！");

        f.ui().btn_DelFWFH->click();
        // Removing the unit also takes away what came with it: the buyer grid and the developer's
        // name have to be empty again.
        EXPECT_EQ(f.ui().gdFWFH->model()->rowCount(), 0);
        EXPECT_FALSE(f.ui().btn_DelFWFH->isEnabled());
        EXPECT_EQ(f.ui().gdGMR->model()->rowCount(), 0);
        EXPECT_EQ(f.ui().KFSNAMEB->text(), "");
        user.clearMessages();
        f.ui().btn_next->click();
        EXPECT_EQ(f.ui().page->currentIndex(), 1);
        EXPECT_EQ(user.lastMessage().title, "错误");
        EXPECT_EQ(user.lastMessage().text, "当前业务必须得有一条查档数据！");

        // Queued from inside the wizard's own handler, since the click below opens the
        // contract-number dialog on top of the wizard.
        world.typeContract(world.contract, true);
        f.ui().btn_ContinueFWFH->click();
        EXPECT_EQ(f.ui().gdFWFH->model()->rowCount(), 1);
        EXPECT_TRUE(f.ui().btn_DelFWFH->isEnabled());
        // The buyers were loaded when the wizard opened and are loaded again now. A single row
        // proves that the second load does not add to the first.
        EXPECT_EQ(column(f.ui().gdGMR, 0), QStringList{"李示范"}) << "the further buyer comes once";
        EXPECT_EQ(f.ui().JY_HTBHW->text(), world.contract);
    });
}

// With this flag value the same button opens a chooser that goes from community to building to
// unit instead of asking for a contract number.
TEST(TradeApply, TheNavigationModeTakesTheChoosersUnitAmongEligibleOnesOnly) {
    World world;
    world.setFlag("待办证申请查档模式", "导航模式");
    world.open([&](TfrmTradeApply& f, TpcTradeApply&) {
        f.ui().btn_DelFWFH->click();
        world.host.user().expectForm("frmChooseHouse2", [&](QDialog& d) {
            auto& chooser = static_cast<TfrmChooseHouse2&>(d);
            TClientDataSet* communities = chooser.Communities();
            // `row` counts along with the dataset so that the record found can be selected in the
            // grid by its position. This relies on the grid showing the records in dataset order.
            int row = 0;
            for (communities->First(); !communities->Eof(); communities->Next(), ++row)
                if (communities->FieldByName("ID").AsString() == world.host.demo().communityId) {
                    chooser.ui().gdMain->SetCurrentRow(row);
                    break;
                }
            chooser.ui().btnNext->click();
            row = 0;
            // Fetched only after Next has been pressed on the community step, and the row count
            // starts again at 0 for the new grid.
            TClientDataSet* buildings = chooser.Building();
            for (buildings->First(); !buildings->Eof(); buildings->Next(), ++row)
                if (buildings->FieldByName("CQJY_SPFSN").AsInteger() == world.host.demo().issuedBuildingSn) {
                    chooser.ui().gdBuilding->SetCurrentRow(row);
                    break;
                }
            chooser.ui().btnNext->click();
            QStringList offered;
            for (chooser.House()->First(); !chooser.House()->Eof(); chooser.House()->Next())
                offered << chooser.House()->FieldByName("CQJY_FWFHSN").AsString();
            // The list must hold the demo unit and nothing else, which also makes row 0 the right
            // one to select below.
            EXPECT_EQ(offered, QStringList{world.unit});
            chooser.ui().gdHouse->SetCurrentRow(0);
            chooser.ui().btnNext->click();
            return 2;
        });
        f.ui().btn_ContinueFWFH->click();
        EXPECT_EQ(f.ui().gdFWFH->model()->rowCount(), 1);
        // The expected address comes straight from the unit's table row, so the check does not
        // depend on a text written into the test.
        EXPECT_EQ(f.ui().FW_FWZLW->text(), world.host.value("select FWZL_FWFHB from PLRM.CQJY_FWFHB where "
                                                            "CQJY_FWFHSN=" +
                                                            world.unit));
    });
}

// The contract, the register row and the initial registration as the pages show them.
TEST(TradeApply, ANewApplicationIsFilledFromTheUnitItsContractAndItsRegistration) {
    // `boxes` lists only the widgets a case cares about, keyed by object name. `buyers` is
    // compared in full, so each case must name every row of the buyer grid.
    struct Case {
        const char* story;
        QStringList setup; // {u} the demo unit
        QString tradeType;
        QMap<QString, QString> boxes;
        QStringList buyers; // name|ID number of the buyer grid
    };
    // arg() fills only %1. The {u} passes through untouched and is replaced later, when the case's
    // World exists and the unit number is known.
    const QString contract = "update PLRM.CQJY_HTBA set %1 where CQJY_FWFHBSN_HTBA={u}";
    const QString unitSet = "update PLRM.CQJY_FWFHB set %1 where CQJY_FWFHSN={u}";
    // The first name goes to the buyer boxes and the others to the grid, paired with ID numbers by
    // position: 甲、乙、丙 with 1、2 gives 甲/1 in the boxes, then 乙|2 and 丙| with no number. The sale
    // price is 100000 / 3, shown as 33333.33; an inner area of 0 leaves it blank instead of
    // dividing. Boundaries and walls come from the registration as one set: with 共墙 and 小路 on the
    // unit, its empty east boundary stays empty although the registration has 示范路.
    const std::vector<Case> cases = {
        {"one buyer",
         {contract.arg("MC_BUY='王一', ZJHM_HTBA='110'")},
         "",
         {{"SQR_BUY_MCW", "王一"}, {"SQR_BUY_SFZHMW", "110"}, {"SQR_SELL_MCW", "{developer}"}},
         {}},
        {"three buyers with two ID numbers",
         {contract.arg("MC_BUY='甲、乙、丙', ZJHM_HTBA='1、2'")},
         "",
         {{"SQR_BUY_MCW", "甲"}, {"SQR_BUY_SFZHMW", "1"}},
         {"乙|2", "丙|"}},
        {"a trailing delimiter names nobody",
         {contract.arg("MC_BUY='甲、乙、', ZJHM_HTBA='1、2、'")},
         "",
         {{"SQR_BUY_MCW", "甲"}},
         {"乙|2"}},
        {"the sale price per square metre with two decimals and the deal price",
         {unitSet.arg("FJ_FWFHB='100000', TNMJ_FWFHB=3")},
         "",
         {{"JY_FWSJW", "33333.33"}, {"JY_JYZJW", "612000"}, {"FW_TNMJW", "3"}},
         {"李示范|110101199202022345"}},
        {"no inner area clears the sale price",
         {unitSet.arg("TNMJ_FWFHB=0")},
         "",
         {{"JY_FWSJW", ""}},
         {"李示范|110101199202022345"}},
        {"no boundary and no wall: all four of each from the registration",
         {},
         "",
         {{"FW_DZW", "示范路"},
          {"FW_NZW", "南区绿地"},
          {"FW_XZW", "7栋"},
          {"FW_BZW", "示范河"},
          {"FW_DQW", "自墙"},
          {"FW_NQW", "共墙"}},
         {"李示范|110101199202022345"}},
        {"an own east wall keeps the unit's sides",
         {unitSet.arg("DQ_FWFHB='共墙', NZ_FWFHB='小路'")},
         "",
         {{"FW_DZW", ""}, {"FW_NZW", "小路"}, {"FW_DQW", "共墙"}, {"FW_NQW", ""}},
         {"李示范|110101199202022345"}},
        {"no residential area takes the registration's",
         {unitSet.arg("ZZMJ_FWFHB=0"), "update PLRM.CQDJ_SPFQQ set ZZMJ_SPFQQ=77.7"},
         "",
         {{"FW_ZZMJW", "77.7"}},
         {"李示范|110101199202022345"}},
        {"another business type fills no house boxes",
         {},
         "二手转移",
         {{"FW_FWZLW", ""}, {"JY_FWSJW", ""}, {"SQR_BUY_MCW", "张示范"}, {"FW_DZW", "示范路"}},
         {"李示范|110101199202022345"}},
    };
    for (const Case& c : cases) {
        World world;
        for (QString sql : c.setup)
            world.host.exec(sql.replace("{u}", world.unit));
        world.open(
            [&](TfrmTradeApply& f, TpcTradeApply&) {
                for (auto it = c.boxes.cbegin(); it != c.boxes.cend(); ++it) {
                    QWidget* box = f.findChild<QWidget*>(it.key());
                    // In a handler, ASSERT leaves only this inner function. The form is still
                    // cancelled and the remaining cases still run.
                    ASSERT_NE(box, nullptr) << it.key().toStdString();
                    QString shown;
                    // The boxes are either line edits or combo boxes, and for a combo box the
                    // displayed text counts, whether picked or typed.
                    if (auto* edit = qobject_cast<QLineEdit*>(box))
                        shown = edit->text();
                    else if (auto* list = qobject_cast<QComboBox*>(box))
                        shown = list->currentText();
                    QString want = it.value();
                    // The developer's name is known only from the running host, so the table
                    // carries a placeholder for it.
                    want.replace("{developer}", world.host.demo().enterpriseName);
                    EXPECT_EQ(shown, want) << c.story << ": " << it.key().toStdString();
                }
                QStringList buyers;
                // Name and ID number sit in columns 0 and 3 of the buyer grid and are joined into
                // the "name|number" form used in the table.
                const QStringList names = column(f.ui().gdGMR, 0);
                const QStringList numbers = column(f.ui().gdGMR, 3);
                for (int i = 0; i < names.size(); ++i)
                    buyers << names[i] + "|" + numbers[i];
                EXPECT_EQ(buyers, c.buyers) << c.story;
            },
            [&](TpcTradeApply& controller) {
                // An empty trade type means that the controller keeps its default.
                if (!c.tradeType.isEmpty())
                    controller.TradeType = c.tradeType;
            });
    }
}

// The first half carries edited boxes into the application record; the second opens a stored
// application and expects its values in the boxes.
TEST(TradeApply, PagesReachTheApplicationByNameAndAnEditedOneIsFilledFromIt) {
    World world;
    // Declared outside because the controller and its datasets are gone once `open` returns.
    TCQJY_FCJY copied;
    bool coOwned = false;
    world.open([&](TfrmTradeApply& f, TpcTradeApply& controller) {
        f.ui().SQR_BUY_GJW->setEditText("中国");
        f.ui().FW_DHW->setText("8栋");
        f.ui().btn_next->click();
        f.ui().btn_next->click();
        f.ui().FW_JJMJW->setText("12.5");
        f.ui().TDSYQGY_FLAGW->setChecked(true);
        f.ui().btn_next->click();
        f.ui().JY_FJW->setPlainText("附记一");
        // QAbstractButton::click() also works on a hidden button as long as it is enabled, so page
        // 4 can be left through the normal handler.
        f.ui().btn_next->click(); // hidden on page 4: the copy runs through the page check
        EXPECT_TRUE(controller.doFillJY());
        copied.Assign(*controller.FCJY);
        // The checkbox ends up in the FWCQ dataset and not in FCJY, so it is read separately.
        coOwned = controller.FWCQ->AsInteger("TDSYQGY_FLAG") == 1;
    });
    // A box finds its column by name without the trailing W: SQR_BUY_GJW fills SQR_BUY_GJ and
    // FW_DHW fills FW_DH. CQJY_FWFHSN was typed nowhere; it comes from the unit the wizard was
    // opened with.
    EXPECT_EQ(copied.AsString("SQR_BUY_GJ"), "中国");
    EXPECT_EQ(copied.AsString("FW_DH"), "8栋");
    EXPECT_EQ(copied.AsFloat("FW_JJMJ"), 12.5);
    EXPECT_EQ(copied.AsString("JY_FJ"), "附记一");
    EXPECT_EQ(copied.AsString("CQJY_FWFHSN"), world.unit);
    EXPECT_TRUE(coOwned);

    // The stored texts differ from what the contract and the unit would supply, so a box filled
    // from the wrong source shows up at once.
    world.host.exec("insert into PLRM.CQJY_FCJY (CQJY_FCJYSN, ZX_FLAG_FCJY, SQR_BUY_MC, FW_FWZL, JY_FJ, "
                    "CQJY_FWFHSN) values (501, -10, '存档买方', '存档坐落', '存档附记', " +
                    world.unit + ")");
    world.host.exec("insert into PLRM.CQJY_FCJY_FWFHB (PARENTID, CHILDID) values (501, " + world.unit + ")");
    world.host.exec("insert into PLRM.CQJY_FCJY_GMR (CQJY_FCJY_GMRSN, CQJY_FCJYSN, MC_GMR) values (1, 501, "
                    "'存档共有人')");
    // The controller receives a pointer to this dataset, so it is declared outside `open` and
    // outlives the form.
    TClientDataSet stored;
    ASSERT_TRUE(
        world.host.service().GetQueryBySQL(stored, "select * from plrm.cqjy_fcjy where cqjy_fcjysn=501"));
    world.open(
        [&](TfrmTradeApply& f, TpcTradeApply&) {
            EXPECT_EQ(f.ui().SQR_BUY_MCW->text(), "存档买方");
            EXPECT_EQ(f.ui().FW_FWZLW->text(), "存档坐落");
            EXPECT_EQ(f.ui().JY_FJW->toPlainText(), "存档附记");
            // The co-owner comes from the application's own buyer rows, and the contract's further
            // buyer 李示范 must not be added.
            EXPECT_EQ(column(f.ui().gdGMR, 0), QStringList{"存档共有人"});
            EXPECT_FALSE(f.ui().btn_ContinueFWFH->isEnabled()) << "an edited application keeps its unit";
            EXPECT_FALSE(f.ui().btn_DelFWFH->isEnabled());
        },
        [&](TpcTradeApply& c) {
            c.IsAdd = false;
            c.HostDataSet = &stored;
        });
}

// Both prices may be left empty, and blanks around a number are accepted. Text that is no number
// and a negative number get different messages, and each refusal moves the focus to the box at
// fault.
TEST(TradeApply, ThePriceCheckRefusesLettersAndNegativeDealPrices) {
    struct Case {
        QString sale;
        QString deal;
        QString message; // empty: accepted
        QString focus;
    };
    const std::vector<Case> cases = {
        {"", "", "", ""},
        {" 12.5 ", "100", "", ""},
        {"abc", "", "售价必须为合法正数！", "JY_FWSJW"},
        {"-1", "", "售价必须大于等于0！", "JY_FWSJW"},
        {"", "-5", "成交价必须大于等于0！", "JY_JYZJW"},
        {"", "xx", "成交价必须为合法正数！", "JY_JYZJW"},
    };
    // One form serves all cases, so each round sets both prices and clears the messages of the
    // round before.
    World world;
    world.open([&](TfrmTradeApply& f, TpcTradeApply& controller) {
        for (const Case& c : cases) {
            world.host.user().clearMessages();
            f.ui().JY_FWSJW->setText(c.sale);
            f.ui().JY_JYZJW->setText(c.deal);
            // Parks the focus on a button first. Otherwise the box might still hold it from the
            // previous case and the check below would prove nothing.
            f.ui().btn_Pre->setFocus();
            const std::string story = (c.sale + "/" + c.deal).toStdString();
            EXPECT_EQ(controller.DoChangePrice(), c.message.isEmpty()) << story;
            if (c.message.isEmpty()) {
                EXPECT_TRUE(world.host.user().messages().empty()) << story;
                continue;
            }
            EXPECT_EQ(world.host.user().lastMessage().title, "输入错误") << story;
            EXPECT_EQ(world.host.user().lastMessage().text, c.message) << story;
            EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), c.focus) << story;
        }
    });
}

// Through the menu: the register, "新建", the contract number, the filled pages and page 4.
TEST(TradeApply, TheMenuEntryStartsAnApplicationOfTheDemoUnitByItsContractNumber) {
    World world;
    TestHost& host = world.host;
    PluginEntries::Install(QuorlithPackage::Entries());
    // The handlers are nested as the forms are: the register's handler queues the contract dialog
    // and the wizard, and only then presses the button that opens them.
    host.user().expectForm("frmApplyList", [&](QDialog& f) {
        world.typeContract(world.contract, true);
        host.user().expectForm("frmTradeApply", [&](QDialog& d) {
            TfrmTradeApply& form = wizard(d);
            EXPECT_EQ(form.ui().KFSNAMEB->text(), host.demo().enterpriseName);
            EXPECT_EQ(form.ui().HTBH_HTBAB->text(), world.contract);
            form.ui().btn_next->click();
            EXPECT_EQ(form.ui().SQR_BUY_MCW->text(), "张示范");
            EXPECT_EQ(form.ui().SQR_BUY_SFZHMW->text(), "110101199001011234");
            EXPECT_EQ(column(form.ui().gdGMR, 0), QStringList{"李示范"});
            form.ui().btn_next->click();
            EXPECT_EQ(form.ui().FW_DZW->text(), "示范路");
            form.ui().btn_next->click();
            EXPECT_EQ(form.ui().page->currentIndex(), 4);
            // The contract number is shown twice, on the first page and again among the trade data
            // on page 4, and both must agree with the typed one.
            EXPECT_EQ(form.ui().JY_HTBHW->text(), world.contract);
            EXPECT_TRUE(form.ui().btn_submit->isVisible());
            return 2;
        });
        f.findChild<QPushButton*>("btnNew")->click();
        return 2;
    });
    ASSERT_TRUE(PluginEntries::Run("actTradeApplyList", host.context()));
    // Google Test evaluates the streamed text only when the check fails, so lastMessage is not
    // asked for while the list is empty.
    EXPECT_TRUE(host.user().messages().empty()) << host.user().lastMessage().text.toStdString();
}

// The register lists the developer's applications only; "修改" is for drawn-up ones, "查看" for any.
TEST(TradeApply, TheRegisterListsTheDevelopersApplicationsAndOpensThemByStatus) {
    World world;
    TestHost& host = world.host;
    // The second developer supplies a unit for application 603, which must not turn up in this
    // developer's register.
    const DemoKeys other = host.addOtherDeveloper();
    const QString otherUnit = host.value("select min(CHILDID) from PLRM.CQJY_SPF_FWFHB where PARENTID=" +
                                         num(other.buildingSn.value(0)));
    // The placeholders stand for application number, status, address and unit. The address is
    // quoted in the template, while the other three are inserted as bare numbers.
    const QString insert =
        "insert into PLRM.CQJY_FCJY (CQJY_FCJYSN, ZX_FLAG_FCJY, FW_FWZL, CQJY_FWFHSN) values "
        "(%1, %2, '%3', %4)";
    const QString link = "insert into PLRM.CQJY_FCJY_FWFHB (PARENTID, CHILDID) values (%1, %2)";
    host.exec(insert.arg("601", "-10", "起草坐落", world.unit));
    host.exec(link.arg("601", world.unit));
    host.exec(insert.arg("602", "1", "已交坐落", world.unit));
    host.exec(link.arg("602", world.unit));
    host.exec(insert.arg("603", "-10", "别家坐落", otherUnit));
    host.exec(link.arg("603", otherUnit));
    PluginEntries::Install(QuorlithPackage::Entries());
    host.user().expectForm("frmApplyList", [&](QDialog& f) {
        auto* grid = f.findChild<TSkinColorDBGrid*>("grdApply");
        QStringList rows;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            rows << column(grid, 0)[r] + "|" + column(grid, 1)[r] + "|" + column(grid, 2)[r];
        // The higher application number comes first, so row 0 is the submitted 602 and row 1 the
        // drawn-up 601. The selections below depend on this order.
        EXPECT_EQ(rows, QStringList({"602|已交坐落|1", "601|起草坐落|-10"}));
        auto* change = f.findChild<QPushButton*>("btnOpen");
        EXPECT_EQ(change->text(), "修改(&E)");
        grid->SetCurrentRow(0);
        EXPECT_FALSE(change->isEnabled()) << "a submitted application is not changed";
        // Viewing works for the submitted application although changing it is disabled, and it
        // opens the wizard with its pages locked.
        host.user().expectForm("frmTradeApply", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "待办证业务申请(查阅模式)");
            EXPECT_EQ(wizard(d).ui().FW_FWZLW->text(), "已交坐落");
            EXPECT_FALSE(wizard(d).ui().page->isEnabled());
            return 2;
        });
        f.findChild<QPushButton*>("btnView")->click();
        grid->SetCurrentRow(1);
        EXPECT_TRUE(change->isEnabled());
        // The earlier handler was used up by the first wizard, so the second opening needs one of
        // its own. The plain title shows that it is not in view mode.
        host.user().expectForm("frmTradeApply", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "待办证业务申请");
            EXPECT_EQ(wizard(d).ui().FW_FWZLW->text(), "起草坐落");
            return 2;
        });
        change->click();
        return 2;
    });
    ASSERT_TRUE(PluginEntries::Run("actTradeApplyList", host.context()));
    EXPECT_TRUE(host.user().messages().empty()) << host.user().lastMessage().text.toStdString();
}

TEST(TradeApply, TheOptionListsAreReadFromTheProgramFoldersOptionsFile) {
    World world;
    world.open([&](TfrmTradeApply& f, TpcTradeApply&) {
        // These are the object names of combo boxes spread over the pages. Only a non-empty list
        // is asked for, so entries can be added or renamed in the options file without touching
        // this test.
        const QStringList lists = {
            "SQR_BUY_AREAW", "SQR_BUY_ZYFEW", "SQR_BUY_GJW",   "FW_HXJGW",   "HOUSEUSEW", "FW_JZJGW",
            "FW_FWLXW",      "FW_DQW",        "FW_NQW",        "FW_XQW",     "FW_BQW",    "TDQK_TDDJW",
            "TDQK_TDQSXZW",  "TDQK_TDYTW",    "TDQK_TDSYQLXW", "TDQK_TZJGW", "JY_JYBWW",  "SELL_TYPEW",
            "JY_BBW",        "JY_SYXZW",      "JY_ZBW",        "FWSYQXZW",   "QSLYW",     "TDQK_TDQSLYW"};
        for (const QString& name : lists) {
            auto* list = f.findChild<TVqSkinCombobox*>(name);
            ASSERT_NE(list, nullptr) << name.toStdString();
            EXPECT_GT(list->count(), 0) << name.toStdString();
        }
        // Having entries does not imply a selection: this list starts with nothing chosen, whereas
        // JY_BBW below starts on its first entry.
        EXPECT_EQ(f.ui().TDQK_TDDJW->currentIndex(), -1);
        // The land-certificate list keeps its layout's section, read from the program folder.
        EXPECT_EQ(f.ui().TDQK_TDSYZHW->VqIniSection(), "土地证号");
        EXPECT_EQ(f.ui().TDQK_TDSYZHW->VqIniFileName(), world.host.path("sys\\options.ini"));
        EXPECT_EQ(f.ui().JY_BBW->currentIndex(), 0);
    });
}
