#pragma once

#include "forms/TfrmBasic.h"
#include "ui_TfrmLogin.h"

// The host's login form: user name, password, login and cancel, and the enterprise-registration
// entry that stays hidden unless a login controller switches it on. The login controller wires
// the buttons; the form itself only closes with cancel (modal result 2).
class TfrmLogin : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);
    ~TfrmLogin() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmLogin& ui() const;

signals:
    // The form is being shown (the controller's show handler runs here).
    void shown();

protected:
    void FormShow() override;

private:
    Ui::TfrmLogin* ui_;
};

extern TfrmLogin* frmLogin;
