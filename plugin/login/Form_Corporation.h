#pragma once

#include "forms/TfrmBasic.h"

#include <memory>

class TClientDataSet;
class TSQLControl;
class TdmBasicService;

namespace Ui {
class Tfrmcorporation;
}

// 企业信息: a development enterprise without an account applies for its registration as a
// developer (one enterprise row, one pending developer row with a reserved registration number and
// one request row, in one server transaction); the host also opens it on an existing application.
class Tfrmcorporation : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmcorporation(QWidget* parent = nullptr);
    ~Tfrmcorporation() override;

    TdmBasicService* DataService = nullptr;
    bool IsEdit = false;
    // Edit mode: positioned on the application to change (columns cqjy_kfssn and id, and the
    // enterprise key ENTERPRISESN).
    TClientDataSet* KFSDataSet = nullptr;

    void FormShow() override;

public slots:
    void btnOKClick();
    void btnCancelClick();

public:
    TSQLControl* sqlDev;
    TSQLControl* sqlEnt;

private:
    bool store();

    std::unique_ptr<Ui::Tfrmcorporation> ui_;
    QString developerKey_; // the developer key of the application being stored
};

extern Tfrmcorporation* frmcorporation;
