#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_TradeApply.h"

#include <memory>

// The transfer-application wizard: the unit page, the parties and house page, the house and land
// page and the transaction page, with Back, Next, Cancel and Finish below. Its controller
// (TpcTradeApply) fills and wires it.
class TfrmTradeApply : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmTradeApply(QWidget* parent = nullptr);
    ~TfrmTradeApply() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmTradeApply& ui() const;

private:
    std::unique_ptr<Ui::TfrmTradeApply> ui_;
};

extern TfrmTradeApply* frmTradeApply;
