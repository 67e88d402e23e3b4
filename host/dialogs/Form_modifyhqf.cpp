/*
 * Checks a buyer's name and ID number on OK and writes the trimmed texts back into the edits
 * first, so that BuyerName and IdNumber, which read the edits directly, return the cleaned values
 * afterwards.
 */
#include "Form_modifyhqf.h"

#include <QRegularExpression>

TfrmModifyHQF* frmModifyHQF = nullptr;

TfrmModifyHQF::TfrmModifyHQF(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmModifyHQF) {
    ui_->setupUi(this);
    connect(ui_->btnOK, &QPushButton::clicked, this, &TfrmModifyHQF::btnOKClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmModifyHQF::~TfrmModifyHQF() = default;

const Ui::TfrmModifyHQF& TfrmModifyHQF::ui() const {
    return *ui_;
}

QString TfrmModifyHQF::BuyerName() const {
    return ui_->edtName->text();
}

QString TfrmModifyHQF::IdNumber() const {
    return ui_->edtSFZHM->text();
}

void TfrmModifyHQF::btnOKClick() {
    ui_->edtName->setText(ui_->edtName->text().trimmed());
    ui_->edtSFZHM->setText(ui_->edtSFZHM->text().trimmed());
    if (ui_->edtName->text().isEmpty()) {
        showDlg(QStringLiteral("提示"), QStringLiteral("请输入购房人姓名！"), QString(),
                QStringLiteral("提示"), SkinData);
        ui_->edtName->setFocus();
        return;
    }
    // Built once, on the first OK that gets past the name check. Only the shape is tested, not the
    // check digit: 17 digits and a small x pass, 16 digits fail.
    static const QRegularExpression idCard(QStringLiteral("^(\\d{15}|\\d{17}[\\dXx])$"));
    const QString id = ui_->edtSFZHM->text();
    if (!id.isEmpty() && !idCard.match(id).hasMatch()) {
        showDlg(QStringLiteral("提示"), QStringLiteral("身份证号码格式不正确，请输入15位或18位号码！"),
                QString(), QStringLiteral("提示"), SkinData);
        ui_->edtSFZHM->setFocus();
        return;
    }
    SetModalResult(mrOk);
}
