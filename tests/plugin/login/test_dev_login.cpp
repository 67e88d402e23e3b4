/*
 * Checks who gets in through TpcDevLogin::ShowLoginForm and which record the controller holds
 * afterwards. seedEnterprise creates an enterprise with an account and optional developer and
 * agency rows; login types the credentials and returns the form's result. The tests expect 1 for a
 * login, 2 when wrong credentials leave the form open until the user gives up, and 4 when the
 * credentials are right but the account is turned away. Some tests log in repeatedly with one
 * controller to see what a later attempt leaves in place.
 */
#include "TestHost.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "login/TfrmLogin.h"
#include "login/upcDevLogin.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

const QString kPassword = "correct horse";

// An enterprise with a login "<id>": optionally an active or pending developer row and an agency
// row.
void seedEnterprise(TestHost& host, const QString& id, int developerFlag, int agencyFlag) {
    // The id must be numeric, since it serves both as a bare SQL number and as part of the name.
    host.exec(QString("insert into PLRM.UM_ENTERPRISE(ID, ENTERPRISENAME, VALID) values (%1, '企业%1', 1)")
                  .arg(id));
    // 0 leaves the row out, any other flag is stored as given: 1 for active, -1 for pending. Keys
    // repeat the id, so enterprise 11 gets developer 1111 and, below, agency 111111, and the three
    // cannot be mistaken for each other.
    if (developerFlag != 0)
        host.exec(QString("insert into PLRM.CQJY_KFS(CQJY_KFSSN, KFSNAME, ENTERPRISESN, ZX_FLAG_KFS) "
                          "values (%1%1, '开发商%1', %1, %2)")
                      .arg(id)
                      .arg(developerFlag));
    if (agencyFlag != 0)
        host.exec(QString("insert into PLRM.CQJY_AGENT(AGENTSN, AGENTNAME, ENTERPRISESN, VALID_FLAG) "
                          "values (%1%1%1, '代理%1', %1, %2)")
                      .arg(id)
                      .arg(agencyFlag));
    UserAccounts accounts(host.service());
    // The account is named after the id, such as user11, and the tests rely on that. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(accounts.createUser("user" + id, kPassword, id)) << accounts.lastError().toStdString();
}

// Logs in through the login form; returns ShowLoginForm's result.
int login(TestHost& host, TpcDevLogin& controller, const QString& user, const QString& password,
          bool* registerShown = nullptr) {
    host.user().expectForm("frmLogin", [&](QDialog& form) {
        auto& f = static_cast<TfrmLogin&>(form);
        // Read before OK is clicked, because isVisible would be false for a button on a form that
        // has closed.
        if (registerShown)
            *registerShown = f.ui().btnRegister->isVisible();
        f.ui().edtUserName->setText(user);
        f.ui().edtPassword->setText(password);
        f.ui().btnOK->click();
        return 2; // still open: the user gives up
    });
    return controller.ShowLoginForm();
}

} // namespace

TEST(DevLogin, LetsInOnlyActiveDevelopersAndAgencies) {
    struct Case {
        const char* enterprise;
        int developerFlag;
        int agencyFlag;
        int result;
        const char* message;
        TpcDevLogin::LoginKind kind;
    };
    // Enterprise 14 has both rows active and comes out as Developer, so the developer row takes
    // precedence. Pending rows do not help, not even two of them, as 15 shows.
    const Case cases[] = {
        {"11", 1, 0, 1, "", TpcDevLogin::LoginKind::Developer},
        {"12", -1, 0, 4, "用户账号无效，无法登录。", TpcDevLogin::LoginKind::None},
        {"13", 0, 1, 1, "", TpcDevLogin::LoginKind::Agency},
        {"14", 1, 1, 1, "", TpcDevLogin::LoginKind::Developer},
        {"15", -1, -1, 4, "用户账号无效，无法登录。", TpcDevLogin::LoginKind::None},
    };
    for (const Case& c : cases) {
        TestHost host;
        seedEnterprise(host, c.enterprise, c.developerFlag, c.agencyFlag);
        TpcDevLogin controller;
        controller.BindDataService(&host.service());
        bool registerShown = false;
        EXPECT_EQ(login(host, controller, QString("user") + c.enterprise, kPassword, &registerShown),
                  c.result)
            << c.enterprise;
        EXPECT_TRUE(registerShown);
        EXPECT_EQ(controller.LastLoginKind(), c.kind) << c.enterprise;
        if (*c.message) {
            ASSERT_EQ(host.user().messages().size(), 1u) << c.enterprise;
            EXPECT_EQ(host.user().lastMessage().text, c.message);
            EXPECT_EQ(host.user().lastMessage().title, "登录");
            EXPECT_EQ(host.user().lastMessage().kind, "information");
        } else {
            EXPECT_TRUE(host.user().messages().empty()) << c.enterprise;
        }
        if (c.kind == TpcDevLogin::LoginKind::Developer) {
            // Rebuilds the key that seedEnterprise gave the row: 11 becomes 1111.
            EXPECT_EQ(controller.KFS->AsInteger("CQJY_KFSSN"),
                      QString("%1%1").arg(c.enterprise).toLongLong());
            EXPECT_EQ(controller.KFS->AsString("KFSNAME"), QString("开发商") + c.enterprise);
            EXPECT_TRUE(controller.Agent->AsString("AGENTNAME").isEmpty())
                << "a developer login leaves Agent alone";
        }
        if (c.kind == TpcDevLogin::LoginKind::Agency) {
            EXPECT_EQ(controller.Agent->AsString("AGENTNAME"), QString("代理") + c.enterprise);
            EXPECT_EQ(controller.SysUser()->EnterpriseSerialNumber(), c.enterprise);
        }
    }
}

TEST(DevLogin, RefusesWithoutEnterpriseOrRightsAndOnWrongCredentials) {
    TestHost host;
    seedEnterprise(host, "21", 1, 0);
    TpcDevLogin controller;
    controller.BindDataService(&host.service());

    // Wrong password and unknown user: one message, the form stays open until the user leaves.
    for (const QString& user : {QString("user21"), QString("nobody")}) {
        // Messages add up in the host, so without this the second round would find two instead of
        // one.
        host.user().clearMessages();
        EXPECT_EQ(login(host, controller, user, "wrong"), 2);
        ASSERT_EQ(host.user().messages().size(), 1u);
        EXPECT_EQ(host.user().lastMessage().text, "用户名或密码错误，请重新输入。");
    }
    EXPECT_EQ(controller.LastLoginKind(), TpcDevLogin::LoginKind::None);

    // A login whose department belongs to no enterprise.
    host.exec("update PLRM.UM_DEPARTMENT set ENTERPRISEID = null");
    host.user().clearMessages();
    // The password is right this time, so the result is 4 and not 2: the form does not stay open
    // for another try.
    EXPECT_EQ(login(host, controller, "user21", kPassword), 4);
    EXPECT_EQ(host.user().lastMessage().text, "用户帐号未被授权，请联系管理员。");
    // Puts the link back, so that the next refusal can only come from the rights table renamed
    // below.
    host.exec("update PLRM.UM_DEPARTMENT set ENTERPRISEID = 21");

    // Rights that cannot be read.
    ASSERT_TRUE(host.service().engine().executeNative("ALTER TABLE UM_RIGHT RENAME TO UM_RIGHT_GONE"));
    host.user().clearMessages();
    EXPECT_EQ(login(host, controller, "user21", kPassword), 4);
    ASSERT_EQ(host.user().messages().size(), 1u);
    EXPECT_EQ(host.user().lastMessage().text, "获取用户权限信息异常，无法登录。");
}

TEST(DevLogin, AnAgencyLoginAfterADeveloperLoginKeepsTheDeveloperRecord) {
    TestHost host;
    // One enterprise has only a developer row and the other only an agency row, so each login can
    // fill just one of KFS and Agent.
    seedEnterprise(host, "31", 1, 0);
    seedEnterprise(host, "32", 0, 1);
    TpcDevLogin controller;
    controller.BindDataService(&host.service());
    ASSERT_EQ(login(host, controller, "user31", kPassword), 1);
    ASSERT_EQ(login(host, controller, "user32", kPassword), 1);
    // Both records are filled after the second login, so LastLoginKind, and not their content,
    // tells which login is current.
    EXPECT_EQ(controller.LastLoginKind(), TpcDevLogin::LoginKind::Agency);
    EXPECT_EQ(controller.KFS->AsString("KFSNAME"), "开发商31");
    EXPECT_EQ(controller.Agent->AsString("AGENTNAME"), "代理32");
}

TEST(DevLogin, TheLoggedInEmployeeCarriesItsCertificateIdentifier) {
    TestHost host;
    seedEnterprise(host, "31", 1, 0);
    // Reaches every employee row, including that of user31, and has to run before the login that
    // reads it.
    host.exec("update PLRM.UM_EMPLOYEE set CERTIFICATEID = 'emp-31'");
    TpcDevLogin controller;
    controller.BindDataService(&host.service());
    EXPECT_EQ(login(host, controller, "user31", kPassword), 1);
    EXPECT_EQ(controller.SysUser()->GetEmployee()->CertificateID, "emp-31");
}
