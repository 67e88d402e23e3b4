#pragma once

#include "login/TpcLogin.h"
#include "model/DomainRecords.h"

class QLabel;
class TClientDataSet;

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

    // --- the registration form (企业信息)
    // Shows it for a new application (null) or on the row of an existing one (columns of the
    // developer row, the enterprise's columns and cqjy_kfssn, id, ENTERPRISESN); returns its modal
    // result, 1 when the application was stored.
    int ShowCorporationForm(TClientDataSet* application);
    void InitCorporationForm();
    void DoCorporationCommit();
    void DoCorporationClose();
    // One server transaction: the enterprise row, the developer row (a new one with a reserved
    // registration number) and a request row. False when nothing was stored (the user was told,
    // except when the server is busy).
    bool CommitCorporation();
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

    TClientDataSet* application_ = nullptr; // the application being changed; null for a new one
    QString developerKey_;                  // the developer key of the application being stored

    LoginKind lastKind_ = LoginKind::None;
};
