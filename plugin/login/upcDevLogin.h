#pragma once

#include "login/TpcLogin.h"
#include "model/DomainRecords.h"

class QLabel;

// The enterprise side's login controller: after the credentials are accepted it lets in only a
// user of an enterprise whose rights load and which is an active developer or an active sales
// agency, and keeps that enterprise's developer (KFS) or agency (Agent) record for the host.
class TpcDevLogin : public TpcLogin {
    Q_OBJECT
public:
    explicit TpcDevLogin(QObject* parent = nullptr);
    ~TpcDevLogin() override;

    void DoLogin(QObject* sender) override;
    void LoginFormOnShow(QObject* sender) override;
    // Opens the developer self-registration form.
    virtual void ShowDevApplyForm(QObject* sender);
    // 企业资料: the application of the logged-in developer (KFS) with its enterprise, opened for
    // change. False when it was not changed (cancelled, or not found: the user is told).
    bool ShowDevInfoForm();
    // The developer of the context (when there is one) becomes KFS.
    void BindContext(const HostContext& context) override;

    // Filled by an accepted login, refilled (never cleared) by the next one.
    TCQJY_KFS* KFS = nullptr;
    TCQJY_AGENT* Agent = nullptr;
    // The label the show handler adds to the login form (owned by the form).
    QLabel* DevApplyLabel = nullptr;

    // What the last accepted login let in.
    enum class LoginKind { None, Developer, Agency };
    LoginKind LastLoginKind() const { return lastKind_; }

private:
    void refuse(const QString& text);

    LoginKind lastKind_ = LoginKind::None;
};
