#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ManagerHQF.h"

#include <memory>

class TClientDataSet;
class TdmBasicService;

// The buyers of the relocation units (SELF_OWN_FLAG 2) of one pre-sale permit. Each confirmed edit
// marks its row "ADD" (no buyer row yet) or "UPDATE" (a stored buyer row); Submit sends every
// marked row in one batch, and closes with 1 when it was stored. The creator sets DataService and
// YSXKZSN, shows it modally and frees it.
class TfrmManagerHQF : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmManagerHQF(QWidget* parent = nullptr);
    ~TfrmManagerHQF() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmManagerHQF& ui() const;

    TdmBasicService* DataService = nullptr;
    QString YSXKZSN; // the permit's key

    // The units shown, with GFR_HQF, SFZHM and the row state HQFZT.
    TClientDataSet* HouseDataSet() const { return houseDataSet_.get(); }
    // The unit view the rows were read from.
    QString UnitView() const { return unitView_; }

    void FormShow() override;
    void InitGrid(const QString& name);
    void btn_LockClick();
    void btn_UnLockClick();
    void N1Click();
    void N2Click();

private:
    std::unique_ptr<Ui::TfrmManagerHQF> ui_;
    std::unique_ptr<TClientDataSet> houseDataSet_;
    QString unitView_;
};

extern TfrmManagerHQF* frmManagerHQF;
