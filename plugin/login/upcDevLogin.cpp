#include "upcDevLogin.h"

#include "Form_Corporation.h"
#include "data/IAddressService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "login/TfrmLogin.h"
#include "util/SqlText.h"

#include <QLabel>
#include <QPushButton>

TpcDevLogin::TpcDevLogin(QObject* parent) : TpcLogin(parent), KFS(new TCQJY_KFS), Agent(new TCQJY_AGENT) {}

TpcDevLogin::~TpcDevLogin() {
    delete KFS;
    delete Agent;
}

void TpcDevLogin::LoginFormOnShow(QObject* sender) {
    TpcLogin::LoginFormOnShow(sender);
    TfrmLogin* form = LoginForm();
    if (!form)
        return;
    // The login form's own registration entry, so that a new developer can apply without an
    // account.
    QPushButton* entry = form->RegisterButton();
    entry->setVisible(true);
    entry->disconnect(this);
    connect(entry, &QPushButton::clicked, this, [this, entry] { ShowDevApplyForm(entry); });

    DevApplyLabel = new QLabel(form);
    DevApplyLabel->setText(QStringLiteral("开发商资料申请"));
    DevApplyLabel->setGeometry(300, 125, 100, DevApplyLabel->sizeHint().height());
    DevApplyLabel->setVisible(false);
}

void TpcDevLogin::ShowDevApplyForm(QObject*) {
    CreateForm(frmcorporation, LoginForm());
    frmcorporation->DataService = DataService;
    frmcorporation->SkinData = SkinData;
    frmcorporation->ShowModal();
    FreeForm(frmcorporation);
}

void TpcDevLogin::BindContext(const HostContext& context) {
    TpcLogin::BindContext(context);
    if (context.KFS) {
        KFS->Assign(*context.KFS);
        lastKind_ = LoginKind::Developer;
    }
}

bool TpcDevLogin::ShowDevInfoForm() {
    const QString developer = KFS->AsString(QStringLiteral("CQJY_KFSSN"));
    if (!DataService || developer.isEmpty())
        return false;
    TClientDataSet application;
    const QString sql =
        QStringLiteral(
            "select k.*, e.ENTERPRISENAME, e.ADDRESS, e.TEL, e.E_MAIL, e.ENTERPRISETYPE, e.LINKMAN, "
            "e.REG_DATE, e.TXDZ, e.BAH, e.BA_DATE, e.DWDM, e.OTHERINFO "
            "from PLRM.CQJY_KFS k, PLRM.UM_ENTERPRISE e where k.ENTERPRISESN = e.ID and k.CQJY_KFSSN = %1")
            .arg(SqlText::quote(developer));
    if (!DataService->GetQueryBySQL(application, sql, -1) || application.IsEmpty()) {
        userInteraction().MessageBox(QStringLiteral("对不起，未找到本企业的资料。"),
                                     QStringLiteral("企业资料"), UserInteraction::Icon::Warning);
        return false;
    }
    CreateForm(frmcorporation, Context() ? Context()->Parent : nullptr);
    frmcorporation->DataService = DataService;
    frmcorporation->SkinData = SkinData;
    frmcorporation->IsEdit = true;
    frmcorporation->KFSDataSet = &application;
    const bool changed = frmcorporation->ShowModal() == TfrmBasic::mrOk;
    FreeForm(frmcorporation);
    return changed;
}

void TpcDevLogin::refuse(const QString& text) {
    userInteraction().MessageBox(text, QStringLiteral("登录"), UserInteraction::Icon::Information);
    if (LoginForm())
        LoginForm()->SetModalResult(mrLoginRefused);
}

void TpcDevLogin::DoLogin(QObject* sender) {
    TpcLogin::DoLogin(sender);
    TfrmLogin* form = LoginForm();
    if (!form || form->ModalResult() != TfrmBasic::mrOk)
        return;

    const QString enterprise = SysUser()->GetEmployee()->GetDepartment()->GetEnterprise()->SerialNumber;
    if (enterprise.trimmed().isEmpty()) {
        refuse(QStringLiteral("用户帐号未被授权，请联系管理员。"));
        return;
    }

    QStringList& rights = SysUser()->GetRightList();
    rights.clear();
    bool rightsOk = false;
    if (DataService && DataService->AddressService()) {
        const QStringList loaded = DataService->AddressService()->GetRights(enterprise, &rightsOk);
        if (rightsOk)
            rights = loaded;
    }
    if (!rightsOk) {
        // The login is refused here already; the developer and agency queries do not run.
        refuse(QStringLiteral("获取用户权限信息异常，无法登录。"));
        return;
    }

    TClientDataSet* ds = DataService->QueryDataSet();
    const QString key = SqlText::quote(enterprise);
    if (DataService->GetData(
            QStringLiteral(
                "select CQJY_KFSSN, KFSNAME from PLRM.CQJY_KFS where ENTERPRISESN=%1 and zx_flag_kfs=1")
                .arg(key),
            -1) &&
        !(ds->Bof() && ds->Eof())) {
        FillDTOByDS(*ds, *KFS);
        KFS->Set(QStringLiteral("CQJY_KFSSN"), ds->FieldByName(QStringLiteral("cqjy_kfssn")).AsInteger());
        KFS->Set(QStringLiteral("KFSNAME"), ds->FieldByName(QStringLiteral("KFSName")).AsString());
        lastKind_ = LoginKind::Developer;
        return;
    }
    if (DataService->GetData(
            QStringLiteral("select * from PLRM.CQJY_AGENT where ENTERPRISESN=%1 and VALID_FLAG=1").arg(key),
            -1) &&
        !(ds->Bof() && ds->Eof())) {
        FillDTOByDS(*ds, *Agent);
        Agent->Set(QStringLiteral("AGENTSN"), ds->FieldByName(QStringLiteral("AGENTSN")).AsInteger());
        Agent->Set(QStringLiteral("AGENTNAME"), ds->FieldByName(QStringLiteral("AGENTNAME")).AsString());
        lastKind_ = LoginKind::Agency;
        return;
    }
    refuse(QStringLiteral("用户账号无效，无法登录。"));
}
