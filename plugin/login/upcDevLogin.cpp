/*
 * Runs the enterprise side's login and the registration form of a developer. A login the base
 * class accepted must still pass in turn the enterprise key, the rights and a developer or agency
 * row, or it is refused. The form is reached from the login form for a new application and from
 * ShowDevInfoForm with a stored one; application_ carries that difference to InitCorporationForm
 * and CommitCorporation. The commit writes its statements in one server transaction, and only its
 * success closes the form with mrOk.
 */
#include "upcDevLogin.h"

#include "Form_Corporation.h"
#include "controls/TSQLControl.h"
#include "data/IAddressService.h"
#include "data/IUserManagerService.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "login/TfrmLogin.h"
#include "util/SqlText.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

// Both records belong to the controller and are deleted with it, so a pointer to them must not be
// kept longer than the controller lives.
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
    QPushButton* entry = form->ui().btnRegister;
    entry->setVisible(true);
    // Drops what an earlier show, or the base handler just run, connected from this button to the
    // controller; otherwise one click could open the form several times.
    entry->disconnect(this);
    connect(entry, &QPushButton::clicked, this, [this, entry] { ShowDevApplyForm(entry); });

    DevApplyLabel = new QLabel(form);
    DevApplyLabel->setText(QStringLiteral("开发商资料申请"));
    // The text has to be set before this line, because the height is taken from the label's size
    // hint.
    DevApplyLabel->setGeometry(300, 125, 100, DevApplyLabel->sizeHint().height());
    DevApplyLabel->setVisible(false);
}

void TpcDevLogin::ShowDevApplyForm(QObject*) {
    ShowCorporationForm(nullptr);
}

void TpcDevLogin::BindContext(const HostContext& context) {
    TpcLogin::BindContext(context);
    // With no developer in the context KFS keeps what it held before.
    if (context.KFS)
        KFS->Assign(*context.KFS);
}

// Reads the developer row and its enterprise row as one dataset, so that both bound controls of
// the form can be filled from it. The dataset is a local: it is valid for the form only because
// ShowCorporationForm returns after the form has closed.
bool TpcDevLogin::ShowDevInfoForm() {
    const QString developer = KFS->AsString(QStringLiteral("CQJY_KFSSN"));
    if (!DataService || developer.isEmpty())
        return false;
    TClientDataSet application;
    // The enterprise columns are listed one by one and e.ID is not among them, so "id" in the
    // result is that of the developer row. The join is an inner one: a developer without an
    // enterprise row counts as not found.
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
    return ShowCorporationForm(&application) == TfrmBasic::mrOk;
}

// --- the registration form

namespace {

const QString kRegistrationRule = QStringLiteral("系统保留开发商登记号");

// Columns whose stored value identifies the application; an update never rewrites them.
const QStringList kDeveloperKeys{"CQJY_KFSSN",   "ID",     "CLASS",      "UPDATECOUNT",
                                 "ENTERPRISESN", "KFSDJH", "ZX_FLAG_KFS"};
const QStringList kEnterpriseKeys{"ID", "CLASS", "UPDATECOUNT", "VALID"};

// Text lengths as the schema declares them, so that too long a text is refused with the label.
void applyLengths(TSQLControl& sql, TdmBasicService* service) {
    if (!service)
        return;
    // Only VARCHAR2 columns that the catalogue knows under the control's table name get a limit;
    // other fields are left as they are.
    const SchemaCatalog& catalog = service->Catalog();
    for (int i = 0; i < sql.ColnFields.Count(); ++i) {
        TColnField& f = sql.ColnFields.Items(i);
        if (const SchemaColumn* c = catalog.column(sql.TableName, f.Name);
            c && c->type == QLatin1String("VARCHAR2"))
            f.SetMaxLength(c->length);
    }
}

} // namespace

int TpcDevLogin::ShowCorporationForm(TClientDataSet* application) {
    application_ = application;
    // The form is placed over the login form when there is one, else over the host's window, else
    // it has no parent.
    QWidget* parent = LoginForm() ? static_cast<QWidget*>(LoginForm())
                      : Context() ? Context()->Parent
                                  : nullptr;
    // The handlers reach the form through the global frmcorporation, so scope has to stay alive
    // until ShowModal has returned.
    const auto scope = CreateForm(frmcorporation, parent);
    frmcorporation->SkinData = SkinData;
    InitCorporationForm();
    connect(frmcorporation->ui().btnOK, &QPushButton::clicked, this, &TpcDevLogin::DoCorporationCommit);
    connect(frmcorporation->ui().btnCancel, &QPushButton::clicked, this, &TpcDevLogin::DoCorporationClose);
    const int result = frmcorporation->ShowModal();
    // The pointer names the caller's dataset and must not outlast this call; null is also what
    // makes CommitCorporation treat an application as new.
    application_ = nullptr;
    return result;
}

void TpcDevLogin::InitCorporationForm() {
    Tfrmcorporation* form = frmcorporation;
    applyLengths(*form->sqlDev, DataService);
    applyLengths(*form->sqlEnt, DataService);
    // A new application gets only today's dates here. Its keys are drawn in CommitCorporation, so
    // cancelling the form uses none.
    if (!application_) {
        form->ui().BA_DATEW->SetDate(QDate::currentDate());
        form->ui().REG_DATEW->SetDate(QDate::currentDate());
        return;
    }
    // Kept in a member because the commit needs it again for the request row, after the key column
    // has been cleared below.
    developerKey_ = application_->FieldByName(QStringLiteral("cqjy_kfssn")).AsString();
    // The enterprise is found by the developer's enterprise key when the dataset has it; the
    // application's own id names the developer row, not the enterprise.
    const TField enterprise = application_->FindField(QStringLiteral("ENTERPRISESN"));
    const QString enterpriseKey = enterprise.IsValid() && !enterprise.IsNull()
                                      ? enterprise.AsString()
                                      : application_->FieldByName(QStringLiteral("id")).AsString();
    // Both controls are switched to updates, each limited by its condition to one key; the
    // conditions carry the keys, so the key columns themselves need no value.
    form->sqlDev->SetActionType(AtUpdate);
    form->sqlDev->SetCondition(true);
    form->sqlDev->SetConditionExp(QStringLiteral("cqjy_kfssn=") + SqlText::quote(developerKey_));
    form->sqlEnt->SetActionType(AtUpdate);
    form->sqlEnt->SetCondition(true);
    form->sqlEnt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(enterpriseKey));
    for (TSQLControl* sql : {form->sqlDev, form->sqlEnt}) {
        sql->SetVqDataSet(application_);
        sql->InitUpdateData();
    }
    // Done after InitUpdateData, so that no key value taken from the dataset is left to be
    // written. The result of GetColnField is used directly: a name added to these lists has to be
    // a column of its control.
    for (const QString& c : kDeveloperKeys)
        form->sqlDev->ColnFields.GetColnField(c)->ClearValue();
    for (const QString& c : kEnterpriseKeys)
        form->sqlEnt->ColnFields.GetColnField(c)->ClearValue();
}

void TpcDevLogin::DoCorporationClose() {
    frmcorporation->SetModalResult(TfrmBasic::mrCancel);
}

void TpcDevLogin::DoCorporationCommit() {
    Tfrmcorporation* form = frmcorporation;
    // The developer's controls are checked only once the enterprise's have passed.
    if (!form->sqlEnt->CheckValue() || !form->sqlDev->CheckValue())
        return;
    if (!DataService || !UserManagerService)
        return;
    // After a failed commit the form stays open with what was typed, and the user can try again.
    if (CommitCorporation())
        form->SetModalResult(TfrmBasic::mrOk);
}

// For a new application it first draws the keys and sets the columns the user does not see, then
// it runs the statements for enterprise, developer and request. An EFail at any point inside the
// try rolls back all of them.
bool TpcDevLogin::CommitCorporation() {
    Tfrmcorporation* form = frmcorporation;
    const bool isEdit = application_ != nullptr;
    ServerTransaction txn(*UserManagerService);
    if (txn.Busy())
        return false; // busy: the form stays open without a word, as the registration always did
    try {
        if (!isEdit) {
            // The keys are drawn inside the transaction, so a failed attempt leaves the
            // sequences as they were.
            const QString enterpriseKey = QStringLiteral("-") + NeedID(QStringLiteral("PLRM.UM_GERSN"));
            // New keys are the drawn number with a minus in front: 57 gives "-57". The developer
            // key serves as cqjy_kfssn, as id and in the request row; the enterprise key goes into
            // enterprisesn too, which is how ShowDevInfoForm joins the two rows.
            developerKey_ = QStringLiteral("-") + NeedID(QStringLiteral("PLRM.CQJY_KFSSN"));
            TColnFields& e = form->sqlEnt->ColnFields;
            TColnFields& d = form->sqlDev->ColnFields;
            e.GetColnField("id")->SetValue(enterpriseKey);
            e.GetColnField("class")->SetValue(QStringLiteral("TEnterpriseDAO"));
            e.GetColnField("updatecount")->SetValue(QStringLiteral("1"));
            e.GetColnField("valid")->SetValue(QStringLiteral("1"));
            d.GetColnField("cqjy_kfssn")->SetValue(developerKey_);
            d.GetColnField("class")->SetValue(QStringLiteral("TCQJY_KFSDAO"));
            d.GetColnField("updatecount")->SetValue(QStringLiteral("1"));
            d.GetColnField("ZX_FLAG_KFS")->SetValue(QStringLiteral("-1"));
            d.GetColnField("id")->SetValue(developerKey_);
            d.GetColnField("enterprisesn")->SetValue(enterpriseKey);
            // A number taken for a registration that is not stored goes back to the rule.
            d.GetColnField("KFSDJH")->SetValue(txn.NextReservedNumber(kRegistrationRule));
        }
        // The statements are built only now because GetSQL has to see the keys set above. The
        // request row is inserted for a changed application as well as for a new one.
        const QString statements[] = {
            form->sqlEnt->GetSQL(),
            form->sqlDev->GetSQL(),
            QStringLiteral(
                "insert into plrm.CQJY_KFS_REQUEST(CQJY_KFSSN, REQUEST_DATE, SYSUSERSN,REQUEST_STATUS) "
                "values(%1,sysdate,null,1)")
                .arg(SqlText::quote(developerKey_)),
        };
        for (const QString& sql : statements) {
            // An update of a row whose shown values were left as they were has nothing to write.
            if (sql.isEmpty() && isEdit)
                continue;
            txn.Exec(sql);
        }
        txn.Commit();
        return true;
    } catch (const EFail&) {
        txn.Rollback();
        userInteraction().MessageBox(QStringLiteral("开发商申请资料提交失败！请稍后再试。"),
                                     QStringLiteral("开发商资料申请"), UserInteraction::Icon::Warning);
        return false;
    }
}

// The base class has already ended the login form with mrOk; overwriting that result is what turns
// the accepted login into a refused one.
void TpcDevLogin::refuse(const QString& text) {
    userInteraction().MessageBox(text, QStringLiteral("登录"), UserInteraction::Icon::Information);
    if (LoginForm())
        LoginForm()->SetModalResult(mrLoginRefused);
}

void TpcDevLogin::DoLogin(QObject* sender) {
    TpcLogin::DoLogin(sender);
    TfrmLogin* form = LoginForm();
    // Anything but mrOk means the base class has not let the user in, so there is nothing further
    // to check.
    if (!form || form->ModalResult() != TfrmBasic::mrOk)
        return;

    const QString enterprise = SysUser()->GetEmployee()->GetDepartment()->GetEnterprise()->SerialNumber;
    if (enterprise.trimmed().isEmpty()) {
        refuse(QStringLiteral("用户帐号未被授权，请联系管理员。"));
        return;
    }

    QStringList& rights = SysUser()->GetRightList();
    // This is the user's own list, not a copy. It is emptied first, so a refused login leaves no
    // rights of an earlier one behind.
    rights.clear();
    // Stays false when there is no data or address service, so that case is refused in the same
    // way as a failed load.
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

    // Both queries below fill this one dataset, so it is fetched once and must be read before the
    // next GetData. DataService cannot be null here, since rightsOk became true only through it.
    TClientDataSet* ds = DataService->QueryDataSet();
    const QString key = SqlText::quote(enterprise);
    // Bof and Eof together mean an empty result. The developer comes first: an enterprise with
    // both an active developer row and a valid agency row is let in as developer.
    if (DataService->GetData(
            QStringLiteral(
                "select CQJY_KFSSN, KFSNAME from PLRM.CQJY_KFS where ENTERPRISESN=%1 and zx_flag_kfs=1")
                .arg(key),
            -1) &&
        !(ds->Bof() && ds->Eof())) {
        FillDTOByDS(*ds, *KFS);
        KFS->Set(QStringLiteral("CQJY_KFSSN"), ds->FieldByName(QStringLiteral("cqjy_kfssn")).AsInteger());
        KFS->Set(QStringLiteral("KFSNAME"), ds->FieldByName(QStringLiteral("KFSName")).AsString());
        // Set only on acceptance; the refusals leave lastKind_ as it was, so it keeps describing
        // the last login that was let in.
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
