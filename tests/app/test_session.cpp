/*
 * Drives login, the main window's menus and the forms behind them without a person at the screen,
 * on a database held by TestHost. Each test first queues handlers on host.user(), because login()
 * and trigger() open dialogs and come back only after the handlers have answered them. A Session
 * needs useService() before login(), and its shell is inspected after a login has succeeded. Menu
 * actions are then found by object name, and outcomes are read from the forms, from recorded
 * messages or by SQL.
 */
#include "ApplyListEntries.h"
#include "ContractListEntries.h"
#include "MainWindow.h"
#include "Session.h"
#include "TestHost.h"
#include "applications/Form_PermitRegisterDev.h"
#include "contracts/Form_Memorandum.h"
#include "data/DemoData.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "dialogs/Form_ContractList.h"
#include "login/TfrmLogin.h"
#include "package/QuorlithPackage.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

const QString kPassword = "demo pass";

// ASSERT_TRUE leaves only this helper when loading fails, not the test that called it. It also
// requires the helper to return void.
void loadDemo(TestHost& host) {
    DemoKeys keys;
    QString error;
    ASSERT_TRUE(DemoData::load(host.service(), "demo", kPassword, &keys, &error)) << error.toStdString();
}

// Answers one appearance of the login form, so a test that expects the form twice must queue two
// handlers. The lambda copies user and password because it runs after this function has returned,
// when references to them could be dangling. The returned 2 does not undo a login that btnOK has
// already completed: the same handler serves both accepted and refused credentials.
void typeLogin(TestHost& host, const QString& user, const QString& password) {
    host.user().expectForm("frmLogin", [=](QDialog& f) {
        auto& form = static_cast<TfrmLogin&>(f);
        form.ui().edtUserName->setText(user);
        form.ui().edtPassword->setText(password);
        form.ui().btnOK->click();
        return 2;
    });
}

// findChild searches the whole object tree and gives nullptr when no action has that name, which
// is why some tests assert on the pointer before using it.
QAction* action(MainWindow& w, const char* name) {
    return w.findChild<QAction*>(name);
}

} // namespace

TEST(Session, ALoggedInDeveloperSeesItsNameAndItsRegister) {
    TestHost host;
    loadDemo(host);
    Session session;
    session.useService(&host.service());
    typeLogin(host, "nobody", "x"); // refused credentials: the form stays until the user gives up
    EXPECT_FALSE(session.login());
    // The same Session object is used again, so a failed login must leave it ready for another
    // try.
    typeLogin(host, "demo", kPassword);
    ASSERT_TRUE(session.login());
    MainWindow& shell = session.shell();
    EXPECT_EQ(shell.enterpriseName(), DemoData::enterpriseName());
    ASSERT_NE(action(shell, "actCommunityRegister"), nullptr);
    EXPECT_TRUE(action(shell, "actCommunityRegister")->isEnabled());
    EXPECT_TRUE(action(shell, "actEnterpriseApplication")->isEnabled());
}

TEST(Session, ARefusedLoginReturnsToTheLoginForm) {
    TestHost host;
    loadDemo(host);
    // With no where clause this marks every developer. The demo account keeps its correct
    // password, so what gets refused is the developer behind it and not the credentials.
    host.exec("update PLRM.CQJY_KFS set ZX_FLAG_KFS = -1");
    Session session;
    session.useService(&host.service());
    typeLogin(host, "demo", kPassword);
    // The second appearance of the form needs a handler of its own. Cancelling is what finally
    // makes login() return false.
    host.user().expectForm("frmLogin", [](QDialog& f) {
        static_cast<TfrmLogin&>(f).ui().btnCancel->click();
        return 2;
    });
    EXPECT_FALSE(session.login());
    EXPECT_TRUE(host.user().sawText("用户账号无效，无法登录。"));
    // The exact list matters: two entries show that the refusal brought the form back once, and
    // that no other form was opened in between.
    EXPECT_EQ(host.user().formsShown(), (std::vector<QString>{"frmLogin", "frmLogin"}));
}

TEST(Session, TheAgencyLogsInWithoutTheDevelopersWindows) {
    TestHost host;
    DemoKeys keys;
    QString error;
    ASSERT_TRUE(DemoData::load(host.service(), "", kPassword, &keys, &error)) << error.toStdString();
    UserAccounts accounts(host.service());
    // The account is tied to the agency by an id that DemoData::load fills in, so the load has to
    // come first.
    ASSERT_TRUE(accounts.createUser("agency", kPassword, keys.agencyEnterpriseId));
    Session session;
    session.useService(&host.service());
    typeLogin(host, "agency", kPassword);
    ASSERT_TRUE(session.login());
    MainWindow& shell = session.shell();
    EXPECT_EQ(shell.enterpriseName(), "示范房地产经纪有限公司");
    // The action still exists for the agency and is merely disabled, so the lookup yields a usable
    // pointer.
    EXPECT_FALSE(action(shell, "actCommunityRegister")->isEnabled());
}

TEST(Session, ANewDeveloperAppliesFromTheLoginForm) {
    TestHost host;
    Session session;
    session.useService(&host.service());
    // No demo data is loaded here, which leaves the application made below as the only developer
    // row. That is what lets the later query do without a where clause.
    host.user().expectForm("frmLogin", [](QDialog& f) {
        auto& form = static_cast<TfrmLogin&>(f);
        EXPECT_TRUE(form.ui().btnRegister->isVisible());
        form.ui().btnRegister->click();
        // Runs once the application form opened by btnRegister has been answered. Applying does
        // not log anyone in, so the login itself ends as cancelled.
        form.ui().btnCancel->click();
        return 2;
    });
    host.user().expectForm("frmcorporation", [](QDialog& f) {
        f.findChild<QLineEdit*>("KfsNamew")->setText("新申请开发商");
        f.findChild<QPushButton*>("btnOK")->click();
        return 2;
    });
    EXPECT_FALSE(session.login());
    // Joining the columns with '|' lets one value check both the name and the flag.
    EXPECT_EQ(host.value("select KFSNAME||'|'||ZX_FLAG_KFS from PLRM.CQJY_KFS"), "新申请开发商|-1");
    EXPECT_EQ(host.count("PLRM.CQJY_KFS_REQUEST"), 1);
}

namespace {

// The entries the shell shows: every visible action of the area menus, by object name, sorted
// (the menus go by area, the entry list by plug-in folder).
QStringList shownEntries(MainWindow& w) {
    QStringList names;
    for (MenuArea area : {MenuArea::Register, MenuArea::Surveying, MenuArea::Applications,
                          MenuArea::Materials, MenuArea::Contracts, MenuArea::Transfer}) {
        for (const QAction* a : w.menu(area)->actions()) {
            // A disabled action counts as not shown. Without that test the developer's entries,
            // which are disabled for an agency, would turn up in the agency's list.
            if (a->isVisible() && !a->isSeparator() && a->isEnabled())
                names << a->objectName();
        }
    }
    names.sort();
    return names;
}

// Builds the expected side of the comparison from the three entry lists alone, without looking at
// the window.
QStringList entriesFor(EntryUsers who) {
    QStringList names;
    // In the order the shell shows them: menu by menu, each in the order of the list.
    QList<PluginEntry> entries =
        QuorlithPackage::Entries() + ApplyListEntries::Entries() + ContractListEntries::Entries();
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PluginEntry& a, const PluginEntry& b) { return a.Menu < b.Menu; });
    for (const PluginEntry& e : entries) {
        // Users is treated as a set of bits. An entry meant for both kinds of user has both bits
        // set, so the AND is non-zero for either and the entry appears in both expected lists.
        if (static_cast<int>(e.Users) & static_cast<int>(who))
            names << e.ObjectName;
    }
    // Name order here and in shownEntries makes the comparison depend on which entries exist, not
    // on where they stand.
    names.sort();
    return names;
}

} // namespace

TEST(Session, TheMenusOfADeveloperAndOfAnAgencyComeFromTheEntryList) {
    TestHost host;
    DemoKeys keys;
    QString error;
    ASSERT_TRUE(DemoData::load(host.service(), "demo", kPassword, &keys, &error)) << error.toStdString();
    ASSERT_TRUE(UserAccounts(host.service()).createUser("agency", kPassword, keys.agencyEnterpriseId));
    {
        // The inner block destroys the developer's session and its window before the agency's
        // session starts on the same service.
        Session session;
        session.useService(&host.service());
        typeLogin(host, "demo", kPassword);
        ASSERT_TRUE(session.login());
        EXPECT_EQ(shownEntries(session.shell()), entriesFor(EntryUsers::Developer));
        // Two empty lists would also compare equal, so one known entry is checked by name.
        EXPECT_TRUE(shownEntries(session.shell()).contains("actCommunityChange"));
    }
    Session session;
    session.useService(&host.service());
    typeLogin(host, "agency", kPassword);
    ASSERT_TRUE(session.login());
    const QStringList agency = shownEntries(session.shell());
    EXPECT_EQ(agency, entriesFor(EntryUsers::Agency));
    for (const char* developerOnly :
         {"actCommunityRegister", "actCommunityChange", "actEnterpriseApplication"})
        EXPECT_FALSE(agency.contains(developerOnly)) << developerOnly;
}

TEST(Session, ACommunityIsChangedThroughItsMenuEntry) {
    TestHost host;
    loadDemo(host);
    Session session;
    session.useService(&host.service());
    typeLogin(host, "demo", kPassword);
    ASSERT_TRUE(session.login());
    MainWindow& shell = session.shell();
    // The chooser opens first and the change form second, both within the single trigger() below.
    host.user().expectForm("frmchoosecommunity", [](QDialog& f) {
        auto& form = static_cast<Tfrmchoosecommunity&>(f);
        EXPECT_EQ(form.ui().lblPage->text(), "合计1条，当前页：1/1");
        form.ui().btnConfirm->click();
        return 2;
    });
    host.user().expectForm("frmcommunityfound", [](QDialog& f) {
        auto& form = static_cast<Tfrmcommunityfound&>(f);
        EXPECT_EQ(form.windowTitle(), "小区变更");
        EXPECT_EQ(form.ui().COMMUNITYNAMEW->text(), "示范花园");
        // The apostrophe is deliberate test data: pasted unescaped into an SQL literal it would
        // end the text early. The query below must return it intact.
        form.ui().PROPERTYMANAGEMENTW->setText("新物业'公司");
        form.ui().btnCommit->click();
        return 2;
    });
    action(shell, "actCommunityChange")->trigger();
    EXPECT_EQ(host.user().lastMessage().text, "小区[示范花园]提交成功！");
    // Only the first column was edited. The address beside it shows that saving the form did not
    // blank or alter a neighbouring field.
    EXPECT_EQ(host.value("select PROPERTYMANAGEMENT||'|'||PROJECTPOSITION||'|'||ZX_FLAG_COMMUNITY from "
                         "PLRM.CQJY_COMMUNITY where COMMUNITYNAME = '示范花园'"),
              "新物业'公司|示范区示范路1号|1");
}

TEST(Session, ADeveloperOpensANewPermitApplicationFromTheMenu) {
    TestHost host;
    loadDemo(host);
    Session session;
    session.useService(&host.service());
    typeLogin(host, "demo", kPassword);
    ASSERT_TRUE(session.login());
    MainWindow& shell = session.shell();
    QAction* entry = action(shell, "actPresellApply");
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isEnabled());
    host.user().expectForm("frmpermitregisterDev", [&](QDialog& f) {
        auto& form = static_cast<TfrmpermitregisterDev&>(f);
        const auto& u = form.ui();
        EXPECT_EQ(form.windowTitle(), "商品房预售许可证申请");
        EXPECT_EQ(u.Page->currentIndex(), 0);
        EXPECT_EQ(u.ProjectTypeW->currentText(), "预售项目");
        EXPECT_GT(u.TDYTW->count(), 0);
        EXPECT_GT(u.POSITIONW->count(), 0);
        // Next is pressed with no community chosen. The page index has to stay at 0, so the check
        // must stop the move and not just show a message.
        u.btn_Next->click();
        EXPECT_EQ(host.user().lastMessage().text, "小区不能为空！");
        EXPECT_EQ(u.Page->currentIndex(), 0);
        u.btn_Close->click();
        return 2;
    });
    entry->trigger();
    EXPECT_EQ(host.user().formsShown().back(), "frmpermitregisterDev");
}

TEST(Session, TheDeveloperOpensItsContractsFromTheContractRegister) {
    TestHost host;
    loadDemo(host);
    Session session;
    session.useService(&host.service());
    typeLogin(host, "demo", kPassword);
    ASSERT_TRUE(session.login());
    QAction* entry = action(session.shell(), "actContractList");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text(), "合同管理");
    host.user().expectForm("frmContractList", [&](QDialog& f) {
        const auto& u = static_cast<TfrmContractList&>(f).ui();
        EXPECT_EQ(u.lblCount->text(), "合计2条");
        // The drawn-up contract opens for editing, the filed one for viewing.
        host.user().expectForm("frmmemorandum", [&](QDialog& c) {
            const auto& m = static_cast<Tfrmmemorandum&>(c).ui();
            EXPECT_EQ(m.buyW->text(), "张明");
            EXPECT_TRUE(m.buyW->isEnabled());
            EXPECT_TRUE(m.btnSave->isVisible());
            return 2;
        });
        u.btnOpen->click();
        // Grid rows count from 0, so this selects the second contract. The first btnOpen click
        // worked on the row that was current when the register opened.
        u.grdContract->selectRow(1);
        host.user().expectForm("frmmemorandum", [&](QDialog& c) {
            const auto& m = static_cast<Tfrmmemorandum&>(c).ui();
            EXPECT_EQ(m.buyW->text(), "刘芳");
            EXPECT_FALSE(m.buyW->isEnabled());
            EXPECT_FALSE(m.btnSave->isVisible());
            EXPECT_EQ(m.bsSkinLabel19->text(), "(合同编号：YS-0001)");
            return 2;
        });
        u.btnOpen->click();
        // Each tab has its own list, and lblCount follows the tab: 2 contracts on the first, 1 on
        // this one. btnOpen likewise acts on the tab in front.
        u.pcLists->setCurrentIndex(1);
        EXPECT_EQ(u.lblCount->text(), "合计1条");
        host.user().expectForm("frmmemorandum", [&](QDialog& c) {
            const auto& m = static_cast<Tfrmmemorandum&>(c).ui();
            EXPECT_EQ(m.Sixth_BankW->currentText(), "示范银行城东支行");
            EXPECT_TRUE(m.btnSave->isVisible());
            return 2;
        });
        u.btnOpen->click();
        return 2;
    });
    entry->trigger();
}
