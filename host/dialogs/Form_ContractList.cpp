/*
 * Builds the contract register window; the controls of both pages are reachable through ui() once
 * it is constructed.
 */
#include "Form_ContractList.h"

TfrmContractList* frmContractList = nullptr;

TfrmContractList::TfrmContractList(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmContractList) {
    ui_->setupUi(this);
}

TfrmContractList::~TfrmContractList() = default;

const Ui::TfrmContractList& TfrmContractList::ui() const {
    return *ui_;
}
