#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_AddAccount.h"

#include <memory>

// The host's dialog of one supervised pre-sale fund account: bank, holder, account number and a
// remark, bound by name with the suffix "W"; OK and cancel are wired by the controller that opens
// it.
class TfrmAddAccount : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmAddAccount(QWidget* parent = nullptr);
    ~TfrmAddAccount() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmAddAccount& ui() const;

private:
    std::unique_ptr<Ui::TfrmAddAccount> ui_;
};

extern TfrmAddAccount* frmAddAccount;
