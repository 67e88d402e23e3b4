/*
 * Builds the room list window, ties its grid to an exposer with five room properties, and lets the
 * commit button end the dialog.
 */
#include "Form_ManageWYYF.h"

#include "controls/TInstantExposer.h"

TfrmManageWYYF* frmManageWYYF = nullptr;

TfrmManageWYYF::TfrmManageWYYF(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmManageWYYF), exWYYF_(new TInstantExposer(this)) {
    ui_->setupUi(this);
    // Names and captions pair by position, FH with 房号 and so on, so both lists must change
    // together.
    exWYYF_->SetProperties({QStringLiteral("FH"), QStringLiteral("FWZL"), QStringLiteral("JZMJ"),
                            QStringLiteral("FWYT"), QStringLiteral("BZ")},
                           {QStringLiteral("房号"), QStringLiteral("坐落"), QStringLiteral("建筑面积"),
                            QStringLiteral("用途"), QStringLiteral("备注")});
    exWYYF_->Attach(ui_->GridWYYF);
    // This click stores nothing; it only sets mrOk for the caller to act on.
    connect(ui_->btnCommit, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

const Ui::TfrmManageWYYF& TfrmManageWYYF::ui() const {
    return *ui_;
}

TfrmManageWYYF::~TfrmManageWYYF() = default;
