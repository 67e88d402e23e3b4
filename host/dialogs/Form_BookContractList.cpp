/*
 * Builds the deposit-contract window; the constructor only lays out the controls, which callers
 * then reach through ui().
 */
#include "Form_BookContractList.h"

TfrmBookContractList* frmBookContractList = nullptr;

TfrmBookContractList::TfrmBookContractList(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmBookContractList) {
    ui_->setupUi(this);
}

TfrmBookContractList::~TfrmBookContractList() = default;

const Ui::TfrmBookContractList& TfrmBookContractList::ui() const {
    return *ui_;
}
