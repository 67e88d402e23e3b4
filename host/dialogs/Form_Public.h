#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_Public.h"

#include <memory>

class TInstantExposer;

// The host's common-part window. Two layouts: the zone-wide one (pcMain on its second page, the
// two extra sheets of pcOther with the panels pnlOtherArea and pnlOtherKind, bound by name, and
// the inputs edtDBR and edtDJDate) and the one of a single building. Both show the number label,
// the owners input, the free text, the buildings (grdBuild through ExBuild) and the items
// (grdDetail, the colour grid whose popup the controller takes over, through ExPublic). The
// common-parts controller fills and wires it.
class TfrmPublic : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmPublic(QWidget* parent = nullptr);
    ~TfrmPublic() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmPublic& ui() const;

    TInstantExposer* ExBuild() const { return exBuild_; }
    TInstantExposer* ExPublic() const { return exPublic_; }

private:
    std::unique_ptr<Ui::TfrmPublic> ui_;
    TInstantExposer* exBuild_;
    TInstantExposer* exPublic_;
};

extern TfrmPublic* frmPublic;
