#pragma once

#include "forms/TpcSystem.h"

class TfrmLogin;
struct AccountInfo;

// The login controller base of the host: shows the login form, checks the credentials against the
// logins of the database and fills the user. A descendant adds its own checks in DoLogin and
// refuses an accepted login by setting the login form's modal result to 4.
class TpcLogin : public TpcSystem {
    Q_OBJECT
public:
    enum { mrLoginRefused = 4 };

    explicit TpcLogin(QObject* parent = nullptr);
    ~TpcLogin() override;

    // Certificate check before the login form; true lets the login go on.
    virtual bool CheckCA(QObject* sender);
    // The login action (the form's OK button): checks the user name and password; an accepted
    // login fills SysUser and sets the form's modal result to 1, a rejected one tells the user and
    // leaves the form open.
    virtual void DoLogin(QObject* sender);
    // The login form's show event.
    virtual void LoginFormOnShow(QObject* sender);
    // Creates the login form into frmLogin, wires it, shows it modally and frees it. Returns the
    // modal result: 1 logged in, 4 refused by the controller after the credentials were accepted,
    // 2 cancelled.
    virtual int ShowLoginForm();
    // The certificate binding form of the host; nothing to bind here.
    virtual void ShowBindForm(QObject* sender);

    // The user of an accepted login, with its employee, department and enterprise.
    static void FillUser(TSysUser& user, const AccountInfo& account);

protected:
    TfrmLogin* LoginForm() const;
};
