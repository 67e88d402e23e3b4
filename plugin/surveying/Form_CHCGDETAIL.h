#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_CHCGDETAIL.h"

#include <memory>

class QMenu;
class TInstantExposer;

// A delivered surveying result, read only: the buildings grid and the units grid, each shown
// through its exposer with its own popup, and the view buttons. The viewer controller fills it
// and wires every control.
class TfrmCHCGDETAIL : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCHCGDETAIL(QWidget* parent = nullptr);
    ~TfrmCHCGDETAIL() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCHCGDETAIL& ui() const;

    TInstantExposer* exBuild() const { return exBuild_; }
    TInstantExposer* exHouse() const { return exHouse_; }
    QMenu* MenuBuild() const { return menuBuild_; }
    QMenu* MenuHouse() const { return menuHouse_; }

private:
    std::unique_ptr<Ui::TfrmCHCGDETAIL> ui_;
    TInstantExposer* exBuild_;
    TInstantExposer* exHouse_;
    QMenu* menuBuild_;
    QMenu* menuHouse_;
};

extern TfrmCHCGDETAIL* frmCHCGDETAIL;
