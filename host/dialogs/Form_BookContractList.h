#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_BookContractList.h"

#include <memory>

// The deposit-contract register of the logged-in enterprise: its deposit contracts in one grid and
// the buttons that draw up, change, submit and print them. Its controller (TpcBookContractList)
// fills and wires it.
class TfrmBookContractList : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmBookContractList(QWidget* parent = nullptr);
    ~TfrmBookContractList() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmBookContractList& ui() const;

private:
    std::unique_ptr<Ui::TfrmBookContractList> ui_;
};

extern TfrmBookContractList* frmBookContractList;
