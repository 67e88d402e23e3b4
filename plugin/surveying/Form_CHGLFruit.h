#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_CHGLFruit.h"

#include <memory>

// The check of a delivered surveying project: the project's texts (read only, suffix "W"), the
// verdict, the operator's opinion, who handles it and when, and the two buttons. The acceptance
// controller fills it and wires its buttons.
class TfrmCHGLFruit : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCHGLFruit(QWidget* parent = nullptr);
    ~TfrmCHGLFruit() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCHGLFruit& ui() const;

private:
    std::unique_ptr<Ui::TfrmCHGLFruit> ui_;
};

extern TfrmCHGLFruit* frmCHGLFruit;
