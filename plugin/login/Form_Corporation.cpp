#include "Form_Corporation.h"

#include "controls/TSQLControl.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/TpcSystem.h"
#include "forms/UserInteraction.h"
#include "ui_Form_Corporation.h"
#include "util/SqlText.h"

#include <QDate>

Tfrmcorporation* frmcorporation = nullptr;

namespace {

const QString kRegistrationRule = QStringLiteral("系统保留开发商登记号");
const QString kOptions = QStringLiteral(".\\sys\\Options.ini");

// Columns whose stored value identifies the application; an update never rewrites them.
const QStringList kDeveloperKeys{"CQJY_KFSSN",   "ID",     "CLASS",      "UPDATECOUNT",
                                 "ENTERPRISESN", "KFSDJH", "ZX_FLAG_KFS"};
const QStringList kEnterpriseKeys{"ID", "CLASS", "UPDATECOUNT", "VALID"};

// Text lengths as the schema declares them, so that too long a text is refused with the label.
void applyLengths(TSQLControl& sql, TdmBasicService* service) {
    if (!service)
        return;
    const SchemaCatalog& catalog = service->Catalog();
    for (int i = 0; i < sql.ColnFields.Count(); ++i) {
        TColnField& f = sql.ColnFields.Items(i);
        if (const SchemaColumn* c = catalog.column(sql.TableName, f.Name);
            c && c->type == QLatin1String("VARCHAR2"))
            f.SetMaxLength(c->length);
    }
}

} // namespace

Tfrmcorporation::Tfrmcorporation(QWidget* parent)
    : TfrmBasic(parent), sqlDev(new TSQLControl(QStringLiteral("PLRM.CQJY_KFS"), this)),
      sqlEnt(new TSQLControl(QStringLiteral("PLRM.UM_Enterprise"), this)), ui_(new Ui::Tfrmcorporation) {
    ui_->setupUi(this);

    struct Combo {
        TVqSkinCombobox* box;
        const char* section;
    };
    for (const Combo& c :
         {Combo{ui_->EnterpriseTypeW, "企业类型"}, Combo{ui_->MonyKindW, "货币类型"},
          Combo{ui_->QYXZW, "单位性质"}, Combo{ui_->ZZDJW, "资质等级"}, Combo{ui_->JEDWW, "金额单位"}}) {
        c.box->SetIniFileName(kOptions);
        c.box->SetInisection(QString::fromUtf8(c.section));
        c.box->Setreadsection(true);
    }

    auto& d = *sqlDev;
    d.AddColumn("CQJY_KFSSN", dtNumber);
    d.AddColumn("KFSNAME", dtString, ui_->KfsNamew, 0, true, "单位名称");
    d.AddColumn("QYDZ", dtString, ui_->Qydzw, 0, false, "注册地址");
    d.AddColumn("ZCZJ", dtNumber, ui_->Zczjw, 0, false, "注册资本");
    d.AddColumn("FRDB", dtString, ui_->Frdbw, 0, false, "法人代表");
    d.AddColumn("QYXZ", dtString, ui_->QYXZW, 0, false, "单位性质");
    d.AddColumn("ZZDJ", dtString, ui_->ZZDJW, 0, false, "资质等级");
    d.AddColumn("ZZZSH", dtString, ui_->ZZZSHW, 0, false, "资质证书号");
    d.AddColumn("LXR", dtString, ui_->LXRW, 0, false, "联系人");
    d.AddColumn("LXDH", dtString, ui_->LXDHW, 0, false, "联系电话");
    d.AddColumn("BZ_KFS", dtString, ui_->BZ_KFSw, 0, false, "备注");
    d.AddColumn("DJ_DATE_KFS", dtDate, ui_->REG_DATEW, 0, false, "注册时间");
    d.AddColumn("KFSDJH", dtNumber);
    d.AddColumn("DJJBR", dtString);
    d.AddColumn("ZX_FLAG_KFS", dtNumber);
    d.AddColumn("ZXYY", dtString);
    d.AddColumn("BB", dtString, ui_->MonyKindW, 0, false, "货币类型");
    d.AddColumn("USERNAME", dtString);
    d.AddColumn("CPASSWORD", dtString);
    d.AddColumn("ENTERPRISESN", dtNumber);
    d.AddColumn("YYZZZCH", dtString, ui_->YYZZZCHW, 0, false, "营业执照");
    d.AddColumn("YZBM", dtString, ui_->YZBMW, 0, false, "邮政编码");
    d.AddColumn("JYFW", dtString);
    d.AddColumn("WORK_ADDRESS", dtString, ui_->Qydzw, 0, false, "注册地址");
    d.AddColumn("MESSAGE_ADDRESS", dtString, ui_->TXDZW, 0, false, "通讯地址");
    d.AddColumn("ENTERPRISE_FAX", dtString);
    d.AddColumn("EMAIL_BOX", dtString, ui_->E_MAILW, 0, false, "E-Mail");
    d.AddColumn("ENTERPRISE_URL", dtString);
    d.AddColumn("BUSINESS_REG_DATE", dtDate, ui_->REG_DATEW, 0, false, "注册时间");
    d.AddColumn("BUSINESS_END_DATE", dtDate);
    d.AddColumn("RATE_AUTHORIZE_DEPT", dtString);
    d.AddColumn("RATE_AUTHORIZE_DATE", dtDate);
    d.AddColumn("RATE_END_DATE", dtDate);
    d.AddColumn("ENGAGE_DATE", dtDate);
    d.AddColumn("BWASN_CQJY_KFS", dtNumber);
    d.AddColumn("BANK", dtString);
    d.AddColumn("ACCOUNTS", dtString);
    d.AddColumn("JBYJ_KFS", dtString);
    d.AddColumn("CL_DATE_KFS", dtDate);
    d.AddColumn("ZGBM", dtString);
    d.AddColumn("PZBM", dtString);
    d.AddColumn("CLASS", dtString);
    d.AddColumn("ID", dtString);
    d.AddColumn("UPDATECOUNT", dtNumber);

    auto& e = *sqlEnt;
    e.AddColumn("CLASS", dtString);
    e.AddColumn("ID", dtString);
    e.AddColumn("UPDATECOUNT", dtNumber);
    e.AddColumn("ENTERPRISENAME", dtString, ui_->KfsNamew, 0, true, "单位名称");
    e.AddColumn("QZH", dtString);
    e.AddColumn("FRDB", dtString, ui_->Frdbw, 0, false, "法人代表");
    e.AddColumn("ADDRESS", dtString, ui_->Qydzw, 0, false, "注册地址");
    e.AddColumn("TEL", dtString, ui_->LXDHW, 0, false, "联系电话");
    e.AddColumn("E_MAIL", dtString, ui_->E_MAILW, 0, false, "E-Mail");
    e.AddColumn("ENTERPRISETYPE", dtString, ui_->EnterpriseTypeW, 0, false, "企业类型");
    e.AddColumn("LINKMAN", dtString, ui_->LXRW, 0, false, "联系人");
    e.AddColumn("CASN_ENTERPRISE", dtString);
    e.AddColumn("REG_DATE", dtDate, ui_->REG_DATEW, 0, false, "注册时间");
    e.AddColumn("ZCZB", dtNumber);
    e.AddColumn("HBLX", dtString);
    e.AddColumn("TXDZ", dtString, ui_->TXDZW, 0, false, "通讯地址");
    e.AddColumn("YZBM", dtString, ui_->YZBMW, 0, false, "邮政编码");
    e.AddColumn("BAH", dtString, ui_->BAHW, 0, false, "备案号");
    e.AddColumn("BA_DATE", dtDate, ui_->BA_DATEW, 0, false, "备案时间");
    e.AddColumn("DWDM", dtString, ui_->DWDMW, 0, false, "单位代码");
    e.AddColumn("QYXZ", dtString, ui_->QYXZW, 0, false, "单位性质");
    e.AddColumn("OTHERINFO", dtString, ui_->BZ_KFSw, 0, false, "备注");
    e.AddColumn("VALID", dtString);

    connect(ui_->btnOK, &QPushButton::clicked, this, &Tfrmcorporation::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &Tfrmcorporation::btnCancelClick);
}

Tfrmcorporation::~Tfrmcorporation() = default;

void Tfrmcorporation::FormShow() {
    TfrmBasic::FormShow();
    applyLengths(*sqlDev, DataService);
    applyLengths(*sqlEnt, DataService);
    if (IsEdit && KFSDataSet) {
        developerKey_ = KFSDataSet->FieldByName(QStringLiteral("cqjy_kfssn")).AsString();
        // The enterprise is found by the developer's enterprise key when the dataset has it; the
        // application's own id names the developer row, not the enterprise.
        const TField enterprise = KFSDataSet->FindField(QStringLiteral("ENTERPRISESN"));
        const QString enterpriseKey = enterprise.IsValid() && !enterprise.IsNull()
                                          ? enterprise.AsString()
                                          : KFSDataSet->FieldByName(QStringLiteral("id")).AsString();
        sqlDev->SetActionType(AtUpdate);
        sqlDev->SetCondition(true);
        sqlDev->SetConditionExp(QStringLiteral("cqjy_kfssn=") + SqlText::quote(developerKey_));
        sqlEnt->SetActionType(AtUpdate);
        sqlEnt->SetCondition(true);
        sqlEnt->SetConditionExp(QStringLiteral("id=") + SqlText::quote(enterpriseKey));
        for (TSQLControl* sql : {sqlDev, sqlEnt}) {
            sql->SetVqDataSet(KFSDataSet);
            sql->InitUpdateData();
        }
        for (const QString& c : kDeveloperKeys)
            sqlDev->ColnFields.GetColnField(c)->ClearValue();
        for (const QString& c : kEnterpriseKeys)
            sqlEnt->ColnFields.GetColnField(c)->ClearValue();
    } else {
        ui_->BA_DATEW->SetDate(QDate::currentDate());
        ui_->REG_DATEW->SetDate(QDate::currentDate());
    }
}

void Tfrmcorporation::btnCancelClick() {
    SetModalResult(mrCancel);
}

void Tfrmcorporation::btnOKClick() {
    if (!sqlEnt->CheckValue() || !sqlDev->CheckValue())
        return;
    if (!DataService || !DataService->UserManagerService())
        return;
    if (store())
        SetModalResult(mrOk);
}

bool Tfrmcorporation::store() {
    IUserManagerService* remote = DataService->UserManagerService();
    auto failed = [] {
        userInteraction().MessageBox(QStringLiteral("开发商申请资料提交失败！请稍后再试。"),
                                     QStringLiteral("开发商资料申请"), UserInteraction::Icon::Warning);
        return false;
    };

    if (!IsEdit) {
        TpcSystem keys;
        keys.BindDataService(DataService);
        const QString enterpriseId = keys.GetID(QStringLiteral("PLRM.UM_GERSN"));
        const QString developerId = keys.GetID(QStringLiteral("PLRM.CQJY_KFSSN"));
        if (enterpriseId.isEmpty() || developerId.isEmpty())
            return failed();
        const QString enterpriseKey = QStringLiteral("-") + enterpriseId;
        developerKey_ = QStringLiteral("-") + developerId;
        sqlEnt->ColnFields.GetColnField("id")->SetValue(enterpriseKey);
        sqlEnt->ColnFields.GetColnField("class")->SetValue(QStringLiteral("TEnterpriseDAO"));
        sqlEnt->ColnFields.GetColnField("updatecount")->SetValue(QStringLiteral("1"));
        sqlEnt->ColnFields.GetColnField("valid")->SetValue(QStringLiteral("1"));
        sqlDev->ColnFields.GetColnField("cqjy_kfssn")->SetValue(developerKey_);
        sqlDev->ColnFields.GetColnField("class")->SetValue(QStringLiteral("TCQJY_KFSDAO"));
        sqlDev->ColnFields.GetColnField("updatecount")->SetValue(QStringLiteral("1"));
        sqlDev->ColnFields.GetColnField("ZX_FLAG_KFS")->SetValue(QStringLiteral("-1"));
        sqlDev->ColnFields.GetColnField("id")->SetValue(developerKey_);
        sqlDev->ColnFields.GetColnField("enterprisesn")->SetValue(enterpriseKey);
    }

    const int handle = remote->BeginTrans();
    if (handle <= -1)
        return false; // busy: the form stays open without a word, as the registration always did
    QString reserved;
    try {
        if (!IsEdit) {
            reserved = remote->NextReservedNumber(handle, kRegistrationRule);
            if (reserved.isEmpty())
                throw EFail();
            sqlDev->ColnFields.GetColnField("KFSDJH")->SetValue(reserved);
        }
        const QString statements[] = {
            sqlEnt->GetSQL(),
            sqlDev->GetSQL(),
            QStringLiteral(
                "insert into plrm.CQJY_KFS_REQUEST(CQJY_KFSSN, REQUEST_DATE, SYSUSERSN,REQUEST_STATUS) "
                "values(%1,sysdate,null,1)")
                .arg(SqlText::quote(developerKey_)),
        };
        for (const QString& sql : statements) {
            // An update of a row whose shown values were left as they were has nothing to write.
            if (sql.isEmpty() && IsEdit)
                continue;
            if (remote->ExecSQL(handle, sql) == QLatin1String("0"))
                throw EFail();
        }
        if (!remote->CommitTrans(handle))
            throw EFail();
        return true;
    } catch (const EFail&) {
        remote->RollbackTrans(handle);
        // A number taken for a registration that was not stored goes back to the rule.
        if (!reserved.isEmpty())
            remote->ReleaseReservedNumber(kRegistrationRule, reserved);
        return failed();
    }
}
