/*
 * Carries one login from showing the form to a filled user. ShowLoginForm creates the form and
 * connects its signals to virtual handlers, so a descendant's overrides take part. The OK button
 * leads to DoLogin, which authenticates, fills SysUser and closes the form; the modal result then
 * becomes ShowLoginForm's return value.
 */
#include "TpcLogin.h"

#include "TfrmLogin.h"
#include "data/TdmBasicService.h"
#include "data/UserAccounts.h"
#include "forms/UserInteraction.h"

#include <QLineEdit>
#include <QPushButton>

TpcLogin::TpcLogin(QObject* parent) : TpcSystem(parent) {}

TpcLogin::~TpcLogin() = default;

TfrmLogin* TpcLogin::LoginForm() const {
    return frmLogin;
}

bool TpcLogin::CheckCA(QObject*) {
    return true;
}

void TpcLogin::ShowBindForm(QObject*) {}

void TpcLogin::LoginFormOnShow(QObject*) {}

void TpcLogin::DoLogin(QObject*) {
    TfrmLogin* form = LoginForm();
    if (!form || !DataService)
        return;
    // Outer spaces are dropped from the name but count in the password: " bob " is looked up as
    // "bob".
    const QString login = form->ui().edtUserName->text().trimmed();
    const QString password = form->ui().edtPassword->text();
    UserAccounts accounts(*DataService);
    // An empty name or password skips the account lookup and ends in the same message as a failed
    // one.
    const std::optional<AccountInfo> account =
        login.isEmpty() || password.isEmpty() ? std::nullopt : accounts.authenticate(login, password);
    if (!account) {
        // One message for an unknown user and a wrong password: the form does not tell which.
        userInteraction().MessageBox(QStringLiteral("用户名或密码错误，请重新输入。"), QStringLiteral("登录"),
                                     UserInteraction::Icon::Information);
        form->ui().edtPassword->clear();
        form->ui().edtPassword->setFocus();
        return;
    }
    // The user is filled before the form closes, so code after ShowModal finds it ready. Once the
    // form is hidden, a descendant that sets 4 merely replaces the stored 1.
    FillUser(*SysUser(), *account);
    form->SetModalResult(TfrmBasic::mrOk);
}

void TpcLogin::FillUser(TSysUser& user, const AccountInfo& account) {
    user.Clear();
    user.SerialNumber = QString::number(account.sysUserSn);
    user.UserName = account.loginName;
    user.Name = account.userName;
    TEmployee* employee = user.GetEmployee();
    // A key of 0 is written as empty text, not as "0"; 15 gives "15". The department key follows
    // the same rule.
    employee->SerialNumber = account.employeeSn ? QString::number(account.employeeSn) : QString();
    employee->Name = account.employeeName;
    employee->CertificateID = account.certificateId;
    TDEPARTMENT* department = employee->GetDepartment();
    department->SerialNumber = account.departmentSn ? QString::number(account.departmentSn) : QString();
    department->Name = account.departmentName;
    TEnterprise* enterprise = department->GetEnterprise();
    enterprise->SerialNumber = account.enterpriseId;
    enterprise->Name = account.enterpriseName;
}

int TpcLogin::ShowLoginForm() {
    if (!CheckCA(this))
        return TfrmBasic::mrCancel;
    // On return the scope frees the form and restores frmLogin, so the result is held as a plain
    // int.
    const auto scope = CreateForm(frmLogin);
    frmLogin->SkinData = SkinData;
    TfrmLogin* form = frmLogin;
    connect(form, &TfrmLogin::shown, this, [this, form] { LoginFormOnShow(form); });
    connect(form->ui().btnOK, &QPushButton::clicked, this, [this, form] { DoLogin(form->ui().btnOK); });
    const int result = form->ShowModal();
    return result;
}
