#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_Corporation.h"

#include <memory>

class TSQLControl;

// 企业信息: the application of a development enterprise for its registration as a developer. The
// form binds its controls to the columns of the developer row (sqlDev, PLRM.CQJY_KFS) and of the
// enterprise row (sqlEnt, PLRM.UM_Enterprise); the login controller (TpcDevLogin) opens it, new or
// on an existing application, checks it and stores both rows with the request row.
class Tfrmcorporation : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmcorporation(QWidget* parent = nullptr);
    ~Tfrmcorporation() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmcorporation& ui() const { return *ui_; }

    TSQLControl* sqlDev;
    TSQLControl* sqlEnt;

private:
    std::unique_ptr<Ui::Tfrmcorporation> ui_;
};

extern Tfrmcorporation* frmcorporation;
