#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ChooseBuild.h"

#include <memory>

class TInstantExposer;

// The host's building chooser: the buildings offered in grdBuild through ExBuild, OK and cancel.
// The common-parts controller fills and wires it.
class TfrmChooseBuild : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmChooseBuild(QWidget* parent = nullptr);
    ~TfrmChooseBuild() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmChooseBuild& ui() const;

    TInstantExposer* ExBuild() const { return exBuild_; }

private:
    std::unique_ptr<Ui::TfrmChooseBuild> ui_;
    TInstantExposer* exBuild_;
};

extern TfrmChooseBuild* frmChooseBuild;
