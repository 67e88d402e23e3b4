/*
 * Ties one set of input controls to two tables, the developer table through sqlDev and the
 * enterprise table through sqlEnt. The constructor does all the work: it creates the controls,
 * points the combo boxes at their sections of the options file, then registers the columns of each
 * table. Several controls are registered in both bindings, so a change to one of them can concern
 * both tables.
 */
#include "Form_Corporation.h"

#include "controls/TSQLControl.h"

Tfrmcorporation* frmcorporation = nullptr;

namespace {

const QString kOptions = QStringLiteral(".\\sys\\Options.ini");

} // namespace

Tfrmcorporation::Tfrmcorporation(QWidget* parent)
    : TfrmBasic(parent), sqlDev(new TSQLControl(QStringLiteral("PLRM.CQJY_KFS"), this)),
      sqlEnt(new TSQLControl(QStringLiteral("PLRM.UM_Enterprise"), this)), ui_(new Ui::Tfrmcorporation) {
    // This must come before the rest of the constructor, because the combo setup and the AddColumn
    // calls use the control pointers that it fills in.
    ui_->setupUi(this);

    struct Combo {
        TVqSkinCombobox* box;
        const char* section;
    };
    // The section names are narrow literals, hence the fromUtf8 below; they must match the section
    // names in the options file exactly.
    for (const Combo& c :
         {Combo{ui_->EnterpriseTypeW, "企业类型"}, Combo{ui_->MonyKindW, "货币类型"},
          Combo{ui_->QYXZW, "单位性质"}, Combo{ui_->ZZDJW, "资质等级"}, Combo{ui_->JEDWW, "金额单位"}}) {
        c.box->SetIniFileName(kOptions);
        c.box->SetInisection(QString::fromUtf8(c.section));
        c.box->Setreadsection(true);
    }

    auto& d = *sqlDev;
    // A column registered with just a name and a type, like this key, has no control on the form.
    // The others also name their control and a caption.
    d.AddColumn("CQJY_KFSSN", dtNumber);
    d.AddColumn("KFSNAME", dtString, ui_->KfsNamew, 0, true, "单位名称");
    d.AddColumn("QYDZ", dtString, ui_->Qydzw, 0, false, "注册地址");
    // The capital control belongs to this binding alone; the enterprise table's ZCZB is registered
    // without a control.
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
    // Qydzw is already bound to QYDZ above, so one address box serves two columns of this table,
    // and ADDRESS of the enterprise table as well.
    d.AddColumn("WORK_ADDRESS", dtString, ui_->Qydzw, 0, false, "注册地址");
    d.AddColumn("MESSAGE_ADDRESS", dtString, ui_->TXDZW, 0, false, "通讯地址");
    d.AddColumn("ENTERPRISE_FAX", dtString);
    d.AddColumn("EMAIL_BOX", dtString, ui_->E_MAILW, 0, false, "E-Mail");
    d.AddColumn("ENTERPRISE_URL", dtString);
    // REG_DATEW is shared in the same way: DJ_DATE_KFS and this column here, and REG_DATE in the
    // enterprise binding.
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
    // CLASS, ID and UPDATECOUNT occur in both tables, but each binding keeps its own registration
    // of them.
    e.AddColumn("CLASS", dtString);
    e.AddColumn("ID", dtString);
    e.AddColumn("UPDATECOUNT", dtNumber);
    // The name box is shared with KFSNAME. These two name columns are the only ones in their
    // bindings that pass true as the fifth argument.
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
    // The filing number, filing date and unit code controls, like EnterpriseTypeW above, are bound
    // to this table only.
    e.AddColumn("BAH", dtString, ui_->BAHW, 0, false, "备案号");
    e.AddColumn("BA_DATE", dtDate, ui_->BA_DATEW, 0, false, "备案时间");
    e.AddColumn("DWDM", dtString, ui_->DWDMW, 0, false, "单位代码");
    e.AddColumn("QYXZ", dtString, ui_->QYXZW, 0, false, "单位性质");
    // The remarks box goes by different column names: OTHERINFO here, BZ_KFS in the developer
    // table.
    e.AddColumn("OTHERINFO", dtString, ui_->BZ_KFSw, 0, false, "备注");
    e.AddColumn("VALID", dtString);
}

Tfrmcorporation::~Tfrmcorporation() = default;
