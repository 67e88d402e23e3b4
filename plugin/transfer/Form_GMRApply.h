#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_GMRApply.h"

#include <memory>

// The buyer dialog of a transfer application: name, ID number, nationality and co-ownership of
// one further buyer. Its controller (TpcTradeApply) fills and wires it each time it opens.
class TfrmGMRApply : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmGMRApply(QWidget* parent = nullptr);
    ~TfrmGMRApply() override;

    const Ui::TfrmGMRApply& ui() const;

private:
    std::unique_ptr<Ui::TfrmGMRApply> ui_;
};

extern TfrmGMRApply* frmGMRApply;
