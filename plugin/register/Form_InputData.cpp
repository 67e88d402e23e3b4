/*
 * Turns the two buttons into modal results and checks nothing that was entered, so the opener must
 * test the result before using the value.
 */
#include "Form_InputData.h"

TfrmInputData* frmInputData = nullptr;

TfrmInputData::TfrmInputData(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmInputData) {
    ui_->setupUi(this);
    // setupUi must come first: it sets the size frozen here.
    setFixedSize(size());
    connect(ui_->btn_Ok, &QPushButton::clicked, this, &TfrmInputData::btn_OkClick);
    connect(ui_->btn_cancel, &QPushButton::clicked, this, &TfrmInputData::btn_cancelClick);
}

TfrmInputData::~TfrmInputData() = default;

const Ui::TfrmInputData& TfrmInputData::ui() const {
    return *ui_;
}

void TfrmInputData::btn_OkClick() {
    SetModalResult(mrOk);
}

void TfrmInputData::btn_cancelClick() {
    SetModalResult(mrCancel);
}
