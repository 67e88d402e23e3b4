#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_modifyhqf.h"

#include <memory>

// The buyer of one relocation unit: name and ID-card number. OK trims both texts and closes with 1
// when the name is given and the ID number, when given, has the shape of an ID card (15 digits, or
// 17 digits and a digit or X); otherwise the user is told and the form stays open.
class TfrmModifyHQF : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmModifyHQF(QWidget* parent = nullptr);
    ~TfrmModifyHQF() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmModifyHQF& ui() const;

    QString BuyerName() const;
    QString IdNumber() const;

    void btnOKClick();

private:
    std::unique_ptr<Ui::TfrmModifyHQF> ui_;
};

extern TfrmModifyHQF* frmModifyHQF;
