/*
 * Drives the permit wizard through its own widgets and checks its captions, locks, page checks and
 * page order. A test sets flags in the variable table, binds a controller, fills its permit record
 * in memory and calls run(), which registers a handler and opens the form. The handler clicks and
 * checks while the form is open, then returns 2 to close it. Flags, the sale kind and the view
 * settings have to be in place before run(), since the form takes them up when it opens. What the
 * wizard wrote can be read from the controller's record afterwards.
 */
#include "TestHost.h"
#include "applications/Form_PermitRegisterDev.h"
#include "applications/upcPresellApply.h"
#include "model/DomainRecords.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The name under which the host waits for the form to open.
const QString kForm = "frmpermitregisterDev";
// These texts are keys in the VARNAME column, so they must match the stored rows exactly. The
// first two flags take 是 or 否, while the third is switched on by a non-empty text and off by an
// empty one.
const char* const kCHSystem = "启用Velmar企业版测绘系统";
const char* const kAutoArea = "启用Velmar分户自动计算建筑面积模式";
const char* const kReportFields = "统计报表字段不能为空限制地区";

using Drive = std::function<void(TfrmpermitregisterDev&)>;

// Holds one logged-in host for a whole test. The cases inside a test share it, which is why they
// set their flags again and clear the old messages before a new run.
class PresellWizard : public ::testing::Test {
protected:
    void SetUp() override { host.loginDeveloper(); }

    void setFlag(const char* name, const QString& value) {
        // An update alone: the variable must already have its row, otherwise nothing changes and
        // the flag keeps its default. Both texts are filled in by a single arg call, so a "%" in
        // the value is not taken for a placeholder.
        host.exec(QStringLiteral("UPDATE PLRM.UM_APPVARIABLE SET VARVALUE='%1' WHERE VARNAME='%2'")
                      .arg(value, QString::fromUtf8(name)));
    }

    // The demo's community, one fund account and one building of two units with prices, as
    // loading would leave an application.
    void prepare(TpcPresellApply& c) {
        // Works on the record owned by the controller, so the wizard finds the data without
        // loading an application from the database.
        TCQJY_YSXKZ& permit = *c.PermitRecord();
        // The first page needs the community's ID in the record as well as its name in the field,
        // so both are supplied.
        permit.GetCQJY_COMMUNITY().Set("ID", host.demo().communityId);
        permit.GetCQJY_COMMUNITY().Set("COMMUNITYNAME", host.demo().communityName);
        // One account is the minimum with which a pre-sale gets past the first page.
        TCQJY_PRESALEACCOUNT* account = permit.GetPRESALEACCOUNTList().Add();
        account->Set("BANKNAME", "中国银行");
        account->Set("ACCOUNT", "6222");
        TCQJY_SPF* building = permit.GetCQJY_SPFList().Add();
        building->Set("SPFDH", "1");
        // Both units carry a price, so this building cannot trigger the price check of the second
        // page.
        for (int i = 0; i < 2; ++i)
            building->GetCQJY_FWFHBList().Add()->Set("SELL_AVG_PRICE", 8000);
    }

    // Page 0 as the user sees it once the application is loaded.
    void fillPageFirst(TfrmpermitregisterDev& f) {
        f.ui().ComName->setText(host.demo().communityName);
        f.ui().XMMCW->setText("示范花园一期");
    }

    // Runs the wizard, driven by `drive`; the user closes it afterwards.
    bool run(TpcPresellApply& c, const Drive& drive, const QString& mode = "申请") {
        // The handler is registered first because ShowPreSellForm does not return until the form
        // is closed.
        host.user().expectForm(kForm, [&](QDialog& d) {
            drive(static_cast<TfrmpermitregisterDev&>(d));
            // Closes the form as cancelled, so ShowPreSellForm gives false unless the wizard
            // itself has finished.
            return 2;
        });
        return c.ShowPreSellForm(mode);
    }

    void bind(TpcPresellApply& c, bool sell = false) {
        // Binds the controller to the host and then chooses between pre-sale (false) and spot sale
        // (true).
        host.bind(c);
        c.IsSell = sell;
    }

    TestHost host;
};

// Opens the wizard for both sale kinds and both modes. The mode changes the caption, while the
// sale kind decides the project type and which rows show.
TEST_F(PresellWizard, TheModeSetsCaptionProjectTypeAndRows) {
    struct Case {
        bool sell;
        QString mode;
        QString caption;
        QString projectType;
    } cases[] = {
        {false, "申请", "商品房预售许可证申请", "预售项目"},
        {false, "补办", "商品房预售许可证补办", "预售项目"},
        {true, "申请", "商品房现售申请登记", "现售项目"},
        {true, "补办", "商品房现售补办登记", "现售项目"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.caption.toStdString());
        TpcPresellApply c;
        bind(c, k.sell);
        run(
            c,
            [&](TfrmpermitregisterDev& f) {
                const auto& u = f.ui();
                EXPECT_EQ(f.windowTitle(), k.caption);
                EXPECT_EQ(u.ProjectTypeW->currentText(), k.projectType);
                // The project type follows from the sale kind, so the user cannot change it.
                EXPECT_FALSE(u.ProjectTypeW->isEnabled());
                EXPECT_TRUE(u.lbYXQ->isHidden()); // the account grid covers its row
                // A spot sale has no validity period: both date fields disappear.
                EXPECT_EQ(u.YXQ_BW->isHidden(), k.sell);
                EXPECT_EQ(u.YXQ_EW->isHidden(), k.sell);
                // With those fields gone, the register number row sits at y 300 in a spot sale. In
                // a pre-sale the two controls must not both be there.
                EXPECT_EQ(u.lbDJZ->y() == 300 && u.crbCheckDJZH->y() == 300, k.sell);
                EXPECT_EQ(u.gdPresellCount->height() == 100, k.sell);
                EXPECT_EQ(u.bsSkinLabel37->text(), k.sell ? "竣工时间:" : "预计竣工时间:");
                EXPECT_EQ(u.Page->currentIndex(), 0);
                // There is no page before the first one.
                EXPECT_FALSE(u.btn_Pre->isEnabled());
            },
            k.mode);
    }
}

TEST_F(PresellWizard, PageFirstCombosComeFromTheOptionFile) {
    TpcPresellApply c;
    bind(c);
    run(c, [](TfrmpermitregisterDev& f) {
        const auto& u = f.ui();
        auto items = [](const QComboBox* box) {
            QStringList out;
            for (int i = 0; i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        // Compares the whole list in its order, whereas the longer lists below are checked for one
        // known entry each.
        EXPECT_EQ(items(u.ProjectTypeW), QStringList({"预售项目", "现售项目"}));
        EXPECT_TRUE(items(u.TDYTW).contains("住宅用地"));
        EXPECT_TRUE(items(u.LPTZW).contains("普通住宅"));
        EXPECT_TRUE(items(u.POSITIONW).contains("市区"));
        // Again the full list, because the mortgage state has just these two values.
        EXPECT_EQ(items(u.DY_FLAG_YSFZYTD), QStringList({"无抵押", "已抵押"}));
        // The clerk's name shows though the list does not hold it.
        EXPECT_TRUE(u.JBRW->isEditable());
        u.JBRW->setEditText("张三");
        EXPECT_EQ(u.JBRW->currentText(), "张三");
        EXPECT_TRUE(u.crbCheckDJZH->isChecked());
    });
}

// Opens the form under five flag settings. The last row repeats the first, to show that a flag
// switched off takes effect after it has been on.
TEST_F(PresellWizard, FlagsShowTheSurveyingButtonsAndTheAutoTotal) {
    // Read on every entry: each row changes the flags before a new run.
    struct Case {
        bool chSystem;
        bool autoArea;
    } cases[] = {{false, false}, {true, false}, {true, true}, {false, true}, {false, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "CH " << k.chSystem << " auto " << k.autoArea);
        setFlag(kCHSystem, k.chSystem ? "是" : "否");
        setFlag(kAutoArea, k.autoArea ? "是" : "否");
        TpcPresellApply c;
        bind(c);
        run(c, [&](TfrmpermitregisterDev& f) {
            const auto& u = f.ui();
            // isHidden tells whether the control itself was hidden, even when it lies on a tab
            // that is not showing. isVisible would be false there in both cases.
            EXPECT_EQ(!u.btn_GetCH->isHidden(), k.chSystem);
            EXPECT_EQ(!u.btn_ViewFht->isHidden(), k.chSystem);
            // Under the surveying system houses are not added by hand, so this button is locked
            // when the two above appear.
            EXPECT_EQ(u.btn_AddHouse->isEnabled(), !k.chSystem);
            EXPECT_EQ(!u.bcrCollect->isHidden(), k.autoArea);
            // The check box appears already ticked when the flag is on.
            EXPECT_EQ(u.bcrCollect->isChecked(), k.autoArea);
        });
    }
}

// Starts from a valid first page, spoils one thing per case and expects the click on Next to stay
// on page 0 with a message.
TEST_F(PresellWizard, PageFirstChecksKeepThePage) {
    struct Case {
        const char* story;
        bool reportFields;
        bool sell;
        // Applied after the valid values are typed, to the form, to the record or to both.
        std::function<void(TfrmpermitregisterDev&, TpcPresellApply&)> change;
        QString title;
        QString text;
        QString focus; // control that gets the focus; empty: not checked
    } cases[] = {
        {"base price empty", true, false, [](auto& f, auto&) { f.ui().BASEPRICEW->clear(); }, "提示",
         "基准价格不能为空！", "BASEPRICEW"},
        {"land-use permit empty", true, false, [](auto& f, auto&) { f.ui().JSYDGHXKZW->clear(); }, "提示",
         "建设用地证号不能为空！", "JSYDGHXKZW"},
        {"construction permit empty", true, false, [](auto& f, auto&) { f.ui().JZSGXKZW->clear(); }, "提示",
         "施工许可证证号不能为空！", "JZSGXKZW"},
        {"planning permit empty", true, false, [](auto& f, auto&) { f.ui().JSGCGHXKZW->setText("  "); },
         "提示", "建设工程证号不能为空！", "JSGCGHXKZW"},
        {"first empty field wins", true, false,
         [](auto& f, auto&) {
             // Both fields are empty, yet the message names the land-use permit: it is checked
             // before the construction permit, whatever the order of clearing.
             f.ui().JZSGXKZW->clear();
             f.ui().JSYDGHXKZW->clear();
         },
         "提示", "建设用地证号不能为空！", "JSYDGHXKZW"},
        {"no community name", false, false, [](auto& f, auto&) { f.ui().ComName->clear(); },
         "许可证资料提交提示", "小区不能为空！", ""},
        {"community without id", false, false,
         [](auto&, TpcPresellApply& c) { c.PermitRecord()->GetCQJY_COMMUNITY().Unassign("ID"); },
         "许可证资料提交提示", "小区不能为空！", ""},
        {"pre-sale without account", false, false,
         [](auto&, TpcPresellApply& c) { c.PermitRecord()->GetPRESALEACCOUNTList().Clear(); },
         "许可证资料提交提示", "至少需要一个监管金帐号！", ""},
        {"pre-sale with its only account deleted", false, false,
         [](auto&, TpcPresellApply& c) {
             // The account stays in the list but is marked deleted, so the check has to count live
             // accounts and not the length of the list.
             c.PermitRecord()->GetPRESALEACCOUNTList().First()->SetRecordState(TBasicDTO::stDeleted);
         },
         "许可证资料提交提示", "至少需要一个监管金帐号！", ""},
        {"a base price that is no number", false, false,
         [](auto& f, auto&) { f.ui().BASEPRICEW->setText("abc"); }, "", "", "BASEPRICEW"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        // A non-empty text makes the price and the permit numbers required fields.
        setFlag(kReportFields, k.reportFields ? "Velmar" : "");
        TpcPresellApply c;
        bind(c, k.sell);
        prepare(c);
        // The host is shared by the cases, so messages of the previous case would spoil the count
        // below.
        host.user().clearMessages();
        run(c, [&](TfrmpermitregisterDev& f) {
            const auto& u = f.ui();
            fillPageFirst(f);
            u.BASEPRICEW->setText("5000");
            u.JSYDGHXKZW->setText("地字001");
            u.JZSGXKZW->setText("施字001");
            u.JSGCGHXKZW->setText("建字001");
            // Comes after the valid values, otherwise they would overwrite the fault of the case.
            k.change(f, c);
            u.btn_Next->click();
            EXPECT_EQ(u.Page->currentIndex(), 0);
            EXPECT_FALSE(u.btn_Pre->isEnabled());
            // Exactly one message: the checks stop at the first failure. This also holds for the
            // price "abc", whose wording is not compared.
            ASSERT_EQ(host.user().messages().size(), 1u);
            const auto seen = host.user().lastMessage();
            if (!k.text.isEmpty()) {
                EXPECT_EQ(seen.title, k.title);
                EXPECT_EQ(seen.text, k.text);
                EXPECT_EQ(seen.kind, "提示");
            }
            if (!k.focus.isEmpty()) {
                // A form without a focused control gives an empty name here, so the comparison
                // fails instead of following a null pointer.
                EXPECT_EQ(f.focusWidget() ? f.focusWidget()->objectName() : QString(), k.focus);
            }
        });
    }
}

// The counterpart of the refusals: pages that lack something the current flags or sale kind do not
// ask for.
TEST_F(PresellWizard, PageFirstPassesWhenNothingIsMissing) {
    struct Case {
        const char* story;
        bool reportFields;
        bool sell;
        bool withAccount;
    } cases[] = {
        {"report fields off, permit numbers empty", false, false, true},
        {"spot sale needs no account", false, true, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        setFlag(kReportFields, k.reportFields ? "Velmar" : "");
        TpcPresellApply c;
        bind(c, k.sell);
        prepare(c);
        // A spot sale must pass with an empty account list, which would stop a pre-sale.
        if (!k.withAccount)
            c.PermitRecord()->GetPRESALEACCOUNTList().Clear();
        host.user().clearMessages();
        run(c, [&](TfrmpermitregisterDev& f) {
            fillPageFirst(f);
            f.ui().btn_Next->click();
            EXPECT_EQ(f.ui().Page->currentIndex(), 1);
            EXPECT_TRUE(f.ui().btn_Pre->isEnabled());
            EXPECT_TRUE(host.user().messages().empty());
        });
        // The project name typed on the page has reached the permit record of the controller.
        EXPECT_EQ(c.PermitRecord()->AsString("XMMC"), "示范花园一期");
    }
}

// Adds a second building with an unpriced unit and checks whether the second page lets the user go
// on.
TEST_F(PresellWizard, PageOneWantsASalePriceOfEveryLiveUnitUnderTheSurveyingSystem) {
    struct Case {
        const char* story;
        bool chSystem;
        quint8 unitState; // of a second building's unit without price
        bool blocks;
    } cases[] = {
        {"live unit without price", true, TBasicDTO::stLoaded, true},
        {"new unit without price", true, TBasicDTO::stNew, true},
        {"deleted unit without price", true, TBasicDTO::stDeleted, false},
        {"flag off", false, TBasicDTO::stLoaded, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        setFlag(kCHSystem, k.chSystem ? "是" : "否");
        TpcPresellApply c;
        bind(c);
        prepare(c);
        TCQJY_SPF* second = c.PermitRecord()->GetCQJY_SPFList().Add();
        // This text is what the message must quote, so it shows that the right building was found.
        second->Set("SPFDH", "2号楼");
        second->GetCQJY_FWFHBList().Add()->Set("SELL_AVG_PRICE", 7000);
        // The unit gets no price at all, just the record state of the case. A deleted unit is
        // skipped; a loaded or new one blocks.
        second->GetCQJY_FWFHBList().Add()->SetRecordState(k.unitState);
        host.user().clearMessages();
        run(c, [&](TfrmpermitregisterDev& f) {
            fillPageFirst(f);
            f.ui().btn_Next->click();
            // Makes sure that the first click reached page 1, so the second click really tests the
            // price check.
            ASSERT_EQ(f.ui().Page->currentIndex(), 1);
            f.ui().btn_Next->click();
            // Without the surveying flag the missing price is ignored and the wizard moves on to
            // page 2.
            EXPECT_EQ(f.ui().Page->currentIndex(), k.blocks ? 1 : 2);
            if (k.blocks) {
                ASSERT_EQ(host.user().messages().size(), 1u);
                const auto seen = host.user().lastMessage();
                EXPECT_EQ(seen.title, "许可证分户信息提示");
                EXPECT_EQ(seen.text, "栋号为 2号楼 的分栋存在没有填写销售单价的分户，\r\n请注意填写！");
                EXPECT_EQ(seen.kind, "提示");
            } else {
                EXPECT_TRUE(host.user().messages().empty());
            }
        });
    }
}

// Walks all four pages forward and back, in the two sale kinds and when viewing a stored permit.
TEST_F(PresellWizard, WalkingThePagesInBothModesAndViewOnly) {
    // XF_FLAG_YSXKZ is 1 for a spot sale and 0 for a pre-sale. The view cases set IsSell to the
    // opposite, so the expected project type shows that the stored permit decides.
    host.exec("INSERT INTO PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, XF_FLAG_YSXKZ, XMMC) VALUES (90001, 1, '现售楼')");
    host.exec("INSERT INTO PLRM.CQJY_YSXKZ (CQJY_YSXKZSN, XF_FLAG_YSXKZ, XMMC) VALUES (90002, 0, '预售楼')");
    struct Case {
        const char* story;
        bool sell;
        QString viewOnly;
        QString viewKey;
        QString projectType;
    } cases[] = {
        {"pre-sale", false, "", "", "预售项目"},
        {"spot sale", true, "", "", "现售项目"},
        {"view a spot-sale permit", false, "1", "90001", "现售项目"},
        {"view a pre-sale permit", true, "1", "90002", "预售项目"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.story);
        TpcPresellApply c;
        bind(c, k.sell);
        // Both values have to be set before the form opens; the key is used when ViewOnly is "1".
        c.ViewOnly = k.viewOnly;
        c.ViewYSXKZSN = k.viewKey;
        prepare(c);
        const bool view = k.viewOnly == "1";
        const bool committed = run(c, [&](TfrmpermitregisterDev& f) {
            const auto& u = f.ui();
            EXPECT_EQ(u.ProjectTypeW->currentText(), k.projectType);
            // When viewing there is nothing to cancel, so the button just says exit.
            EXPECT_EQ(u.btn_Close->text(), view ? "退出" : "取消(&C)");
            EXPECT_EQ(u.btn_ChooseCom->isHidden(), view);
            EXPECT_EQ(u.btnGroup_Account->isHidden(), view);
            EXPECT_EQ(u.crbCheckDJZH->isHidden(), view);
            EXPECT_EQ(u.XMMCW->isEnabled(), !view);
            EXPECT_EQ(u.JBRYJW->isReadOnly(), view);
            if (view) {
                EXPECT_FALSE(u.lbDJZ->isHidden());
                // This label goes by IsSell and not by the viewed permit: it shows for 90001 and
                // is hidden for 90002.
                EXPECT_EQ(u.lbYXQ->isHidden(), k.sell);
            }
            // Setting the text from code works in view mode too, where the project name field is
            // disabled for the user.
            fillPageFirst(f);
            // What the Next button looks like after arriving on a page. On the last page it turns
            // into the confirm button when editing, but keeps its text and is disabled when
            // viewing.
            struct Step {
                int page;
                QString next;
                bool nextEnabled;
            } forward[] = {{1, "下一步(&N)", true},
                           {2, "下一步(&N)", true},
                           {3, view ? "下一步(&N)" : "确定(&M)", !view}};
            for (const Step& s : forward) {
                u.btn_Next->click();
                EXPECT_EQ(u.Page->currentIndex(), s.page);
                EXPECT_EQ(u.btn_Next->text(), s.next);
                EXPECT_EQ(u.btn_Next->isEnabled(), s.nextEnabled);
                EXPECT_TRUE(u.btn_Pre->isEnabled());
            }
            // Going back must undo the last page's caption and lock, and the Back button ends up
            // disabled on page 0.
            for (int page : {2, 1, 0}) {
                u.btn_Pre->click();
                EXPECT_EQ(u.Page->currentIndex(), page);
                EXPECT_EQ(u.btn_Next->text(), "下一步(&N)");
                EXPECT_TRUE(u.btn_Next->isEnabled());
                EXPECT_EQ(u.btn_Pre->isEnabled(), page > 0);
            }
            u.btn_Close->click();
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_FALSE(committed);
        // The global form pointer is null again once the form has closed, so it cannot lead to a
        // form that is gone.
        EXPECT_EQ(frmpermitregisterDev, nullptr);
        EXPECT_TRUE(host.user().messages().empty());
    }
}

} // namespace
