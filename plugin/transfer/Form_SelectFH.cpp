/*
 * Checks a typed contract number in two queries and closes with mrOk only when both find a row.
 * The first turns the number into a unit key, the second asks whether that unit, for the developer
 * in KFSSN, may still be applied for. Both run through DataService and share its query dataset, so
 * on success the unit's row is what remains there for the caller. DataService and KFSSN must be
 * set before the dialog is shown.
 */
#include "Form_SelectFH.h"

#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

TfrmSelectFWFH* frmSelectFWFH = nullptr;

namespace {

const QString kTitle = QStringLiteral("选择");

} // namespace

TfrmSelectFWFH::TfrmSelectFWFH(QWidget* parent)
    : TfrmBasic(parent), ui_(std::make_unique<Ui::TfrmSelectFWFH>()) {
    ui_->setupUi(this);
    // CustomizeWindowHint drops the default window buttons, so the title bar is shown without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

TfrmSelectFWFH::~TfrmSelectFWFH() = default;

const Ui::TfrmSelectFWFH& TfrmSelectFWFH::ui() const {
    return *ui_;
}

void TfrmSelectFWFH::FormShow() {
    TfrmBasic::FormShow();
    ui_->edContractNo->setFocus();
}

// A failed lookup leaves the modal result alone, so the dialog stays open and the number can be
// corrected.
void TfrmSelectFWFH::btnOKClick() {
    if (lookUp())
        SetModalResult(mrOk);
}

bool TfrmSelectFWFH::lookUp() {
    const QString number = ui_->edContractNo->text().trimmed();
    if (number.isEmpty()) {
        showDlg(kTitle, QStringLiteral("对不起，合同编号不能为空！"), QString(), QStringLiteral("提示"),
                SkinData);
        return false;
    }
    // A failing query is told, not dropped: the user would otherwise wait on a silent dialog.
    const auto failed = [this] {
        userInteraction().MessageBox(QStringLiteral("查询失败：") +
                                         (DataService ? DataService->lastError() : QString()),
                                     QStringLiteral("查询提示"), UserInteraction::Icon::Error);
        return false;
    };
    if (!DataService ||
        !DataService->GetData(
            QStringLiteral("select  cqjy_fwfhbsn_htba  from plrm.CQJY_HTBA where htbh_htba=") +
            SqlText::quote(number)))
        return failed();
    TClientDataSet* rows = DataService->QueryDataSet();
    if (rows->IsEmpty()) {
        showDlg(kTitle, QStringLiteral("对不起，合同编号不存在，请仔细检查后重新输入！"), QString(),
                QStringLiteral("提示"), SkinData);
        return false;
    }
    // The key is copied out before the second query, which replaces the rows in the same dataset.
    const QString unit = rows->FieldByName(QStringLiteral("cqjy_fwfhbsn_htba")).AsString();
    // Both values go in through one arg call, so a %2 inside the first value would not be taken
    // for a placeholder.
    const QString sql =
        QStringLiteral("select * from plrm.RW4_CQJY_ALLSPFFHDATA where zx_flag_fwfhb=1 and cf_flag_fwfhb=0 "
                       "and jz_flag=0 "
                       "and yshtba_flag=1 and qq_flag_fwfhb=1 and cqjy_fwfhsn not in(select cqjy_fwfhsn from "
                       "plrm.RW4_FCJY_ALLHOUSETRADEDATA_REQ) and cqjy_fwfhsn=%1 and cqjy_kfssn=%2")
            .arg(SqlText::quote(unit), SqlText::quote(KFSSN));
    if (!DataService->GetData(sql))
        return failed();
    if (DataService->QueryDataSet()->IsEmpty()) {
        showDlg(kTitle, QStringLiteral("对不起，合同状态无效，无法申请！"), QString(), QStringLiteral("提示"),
                SkinData);
        return false;
    }
    return true;
}
