#pragma once

#include "forms/TfrmBasic.h"

class QLineEdit;
class QPushButton;

namespace Ui {
class TfrmLogin;
}

// The host's login form: user name, password, login and cancel, and the enterprise-registration
// entry that stays hidden unless a login controller switches it on. The login controller wires
// the buttons; the form itself only closes with cancel (modal result 2).
class TfrmLogin : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    QLineEdit* UserNameEdit() const;
    QLineEdit* PasswordEdit() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;
    // The enterprise-registration entry (hidden at first).
    QPushButton* RegisterButton() const;

signals:
    // The form is being shown (the controller's show handler runs here).
    void shown();

protected:
    void FormShow() override;

private:
    Ui::TfrmLogin* ui_;
};

extern TfrmLogin* frmLogin;
