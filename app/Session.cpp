#include "Session.h"

#include "MainWindow.h"
#include "config/TpcConfigXML.h"
#include "data/ProgramDatabase.h"
#include "data/RecordCatalogBridge.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/UserInteraction.h"
#include "login/Form_Corporation.h"
#include "login/upcDevLogin.h"
#include "register/upcCommunity.h"
#include "util/SqlText.h"

#include <QAction>
#include <QMenu>

Session::Session() : login_(std::make_unique<TpcDevLogin>()) {}

Session::~Session() {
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
    TClientDataSet application;
    const QString sql =
        QStringLiteral(
            "select k.*, e.ENTERPRISENAME, e.ADDRESS, e.TEL, e.E_MAIL, e.ENTERPRISETYPE, e.LINKMAN, "
            "e.REG_DATE, e.TXDZ, e.BAH, e.BA_DATE, e.DWDM, e.OTHERINFO "
            "from PLRM.CQJY_KFS k, PLRM.UM_ENTERPRISE e where k.ENTERPRISESN = e.ID and k.CQJY_KFSSN = %1")
            .arg(SqlText::quote(login_->KFS->AsString(QStringLiteral("CQJY_KFSSN"))));
    if (!service_->GetQueryBySQL(application, sql, -1) || application.IsEmpty()) {
        userInteraction().MessageBox(QStringLiteral("对不起，未找到本企业的资料。"),
                                     QStringLiteral("企业资料"), UserInteraction::Icon::Warning);
        return;
    }
    CreateForm(frmcorporation, shell_.get());
    frmcorporation->DataService = service_;
    frmcorporation->IsEdit = true;
    frmcorporation->KFSDataSet = &application;
    frmcorporation->ShowModal();
    FreeForm(frmcorporation);
}

void Session::openCommunityRegister(bool change) {
    if (!service_ || login_->LastLoginKind() != TpcDevLogin::LoginKind::Developer)
        return;
    TpcConfigXML config(service_);
    TpcCommunity register_;
    register_.BindDataService(service_);
    register_.ComDataSet = service_->QueryDataSet();
    register_.ConfigXML = &config;
    register_.KFS = login_->KFS;
    register_.AppName = TpcConfigXML::DefaultAppName();
    register_.SysUser()->Assign(*login_->SysUser());
    if (!register_.ShowComSearchForm() || !change || !register_.Community())
        return;
    const QString key = register_.Community()->AsString(QStringLiteral("ID"));
    if (key.isEmpty())
        return;
    // The change form edits every stored property, so the whole row is loaded first.
    TClientDataSet row;
    if (!service_->GetQueryBySQL(
            row, QStringLiteral("select * from PLRM.CQJY_COMMUNITY where ID=%1").arg(SqlText::quote(key)),
            -1) ||
        row.IsEmpty()) {
        userInteraction().MessageBox(QStringLiteral("对不起，未找到该小区的资料。"),
                                     QStringLiteral("小区变更"), UserInteraction::Icon::Warning);
        return;
    }
    register_.FillDTOByDS(row, *register_.Community());
    register_.ShowCommunityForm(key, false);
}
