#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_SelectFH.h"

#include <QString>
#include <memory>

class TdmBasicService;

// The contract-number dialog of a transfer application: the developer types the number of a
// filed sale contract; OK only for an eligible unit of that developer, whose view row then stays
// in the data service's query dataset.
class TfrmSelectFWFH : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmSelectFWFH(QWidget* parent = nullptr);
    ~TfrmSelectFWFH() override;

    const Ui::TfrmSelectFWFH& ui() const;

    TdmBasicService* DataService = nullptr;
    QString KFSSN;

    void FormShow() override;
    void btnOKClick();

private:
    bool lookUp();
    std::unique_ptr<Ui::TfrmSelectFWFH> ui_;
};

extern TfrmSelectFWFH* frmSelectFWFH;
