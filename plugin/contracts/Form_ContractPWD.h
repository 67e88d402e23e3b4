#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ContractPWD.h"

#include <QString>
#include <memory>

// Asks for a contract's password and tells whether it matches the digest stored with the
// contract: modal result 1 when it does, 2 when the user cancels. Reads and writes nothing.
class TfrmContractPwd : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmContractPwd(QWidget* parent = nullptr);
    ~TfrmContractPwd() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmContractPwd& ui() const;

    // The contract's stored password digest (its CPASSWORD).
    QString StoredPassword;

    void FormShow() override;
    void btnOKClick();

private:
    std::unique_ptr<Ui::TfrmContractPwd> ui_;
};

extern TfrmContractPwd* frmContractPwd;
