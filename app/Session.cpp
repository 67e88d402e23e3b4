#include "Session.h"

#include "MainWindow.h"
#include "config/TpcConfigXML.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "login/Form_Corporation.h"
#include "login/upcDevLogin.h"
#include "register/upcCommunity.h"
#include "util/SqlText.h"

#include <QAction>
#include <QMenu>

Session::Session() : login_(std::make_unique<TpcDevLogin>()) {}

Session::~Session() {
    if (HostContext::Current() == &context_)
        HostContext::SetCurrent(nullptr);
    shell_.reset();
    login_.reset();
    RecordCatalog::install(nullptr);
}

bool Session::open(QString* error) {
    ownedService_ = ProgramDatabase::open(error);
    if (!ownedService_)
        return false;
    useService(ownedService_.get());
    return true;
}

void Session::useService(TdmBasicService* service) {
    service_ = service;
    installRecordCatalog(*service_);
    login_->BindDataService(service_);
}

bool Session::login() {
    for (;;) {
        const int result = login_->ShowLoginForm();
        if (result == TfrmBasic::mrOk)
            break;
        if (result != TpcLogin::mrLoginRefused)
            return false;
    }
    context_ = HostContext();
    context_.DataService = service_;
    context_.User.Assign(*login_->SysUser());
    const TpcDevLogin::LoginKind kind = login_->LastLoginKind();
    context_.KFS = kind == TpcDevLogin::LoginKind::Developer ? login_->KFS : nullptr;
    context_.Agent = kind == TpcDevLogin::LoginKind::Agency ? login_->Agent : nullptr;
    context_.AppName = TpcConfigXML::DefaultAppName();
    HostContext::SetCurrent(&context_);
    if (shell_)
        buildMenus();
    return true;
}

MainWindow& Session::shell() {
    if (!shell_) {
        shell_ = std::make_unique<MainWindow>();
        buildMenus();
    }
    return *shell_;
}

void Session::buildMenus() {
    MainWindow& w = *shell_;
    const bool developer = login_->LastLoginKind() == TpcDevLogin::LoginKind::Developer;
    const bool agency = login_->LastLoginKind() == TpcDevLogin::LoginKind::Agency;
    w.setEnterpriseName(developer ? login_->KFS->AsString(QStringLiteral("KFSNAME"))
                        : agency  ? login_->Agent->AsString(QStringLiteral("AGENTNAME"))
                                  : QString());

    QMenu* reg = w.menu(MainWindow::Area::Register);
    reg->clear();
    QAction* communities = reg->addAction(QStringLiteral("小区资料(&C)..."));
    communities->setObjectName(QStringLiteral("actCommunityRegister"));
    communities->setEnabled(developer);
    connect(communities, &QAction::triggered, this, [this] { openCommunityRegister(false); });
    QAction* change = reg->addAction(QStringLiteral("小区变更(&M)..."));
    change->setObjectName(QStringLiteral("actCommunityChange"));
    change->setEnabled(developer);
    connect(change, &QAction::triggered, this, [this] { openCommunityRegister(true); });
    reg->addSeparator();
    QAction* company = reg->addAction(QStringLiteral("企业资料(&E)..."));
    company->setObjectName(QStringLiteral("actEnterpriseApplication"));
    company->setEnabled(developer);
    connect(company, &QAction::triggered, this, &Session::openEnterpriseApplication);
}

void Session::openEnterpriseApplication() {
    if (!service_ || login_->LastLoginKind() != TpcDevLogin::LoginKind::Developer)
        return;
    TpcDevLogin controller;
    controller.BindContext(context_);
    controller.ShowDevInfoForm();
}

void Session::openCommunityRegister(bool change) {
    if (!service_ || login_->LastLoginKind() != TpcDevLogin::LoginKind::Developer)
        return;
    TpcConfigXML config(service_);
    context_.ConfigXML = &config;
    context_.Parent = shell_.get();
    TpcCommunity register_;
    register_.BindContext(context_);
    if (change)
        register_.ShowComChangeForm();
    else
        register_.ShowComSearchForm();
    context_.ConfigXML = nullptr;
}
