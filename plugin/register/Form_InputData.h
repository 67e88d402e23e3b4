#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_InputData.h"

#include <memory>

// The value prompt of the batch unit editor: a text edit for the price, or an option list lying
// over it for the house nature and the restriction. OK and cancel only close it; the editor reads
// the value.
class TfrmInputData : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmInputData(QWidget* parent = nullptr);
    ~TfrmInputData() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmInputData& ui() const;

    void btn_OkClick();
    void btn_cancelClick();

private:
    std::unique_ptr<Ui::TfrmInputData> ui_;
};

extern TfrmInputData* frmInputData;
