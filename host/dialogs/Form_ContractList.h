#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ContractList.h"

#include <memory>

// The contract register of the logged-in enterprise: its sale contracts and its sample requests,
// each in a grid of its own page, and the buttons that open or view the current one. Its
// controller (TpcContractList) fills and wires it.
class TfrmContractList : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmContractList(QWidget* parent = nullptr);
    ~TfrmContractList() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmContractList& ui() const;

private:
    std::unique_ptr<Ui::TfrmContractList> ui_;
};

extern TfrmContractList* frmContractList;
