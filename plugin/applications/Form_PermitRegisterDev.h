#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_PermitRegisterDev.h"

#include <memory>

class QAction;
class QMenu;
class TInstantExposer;
class TvqDJZHControl;

// The permit wizard's form: four pages with hidden tabs (PageFirst, PageSPFList, PageLast,
// Page_OtherbaseList) and the page buttons below. It has no behaviour of its own; the permit
// controller fills and wires it. The grids show record lists through the exposers (exBuild in
// GridBuild, exHouse in GridHouse, exAccount in gdPresellCount, exOtherBase in OTHERBASEDBGrid);
// exPublic and exFind are free for the controller. GridBuild and GridHouse carry the popups
// MenuBuild and MenuHouse in place of the grid's own.
class TfrmpermitregisterDev : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmpermitregisterDev(QWidget* parent = nullptr);
    ~TfrmpermitregisterDev() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmpermitregisterDev& ui() const;

    TInstantExposer* exBuild() const { return exBuild_; }
    TInstantExposer* exHouse() const { return exHouse_; }
    TInstantExposer* exAccount() const { return exAccount_; }
    TInstantExposer* exPublic() const { return exPublic_; }
    TInstantExposer* exOtherBase() const { return exOtherBase_; }
    TInstantExposer* exFind() const { return exFind_; }
    TvqDJZHControl* vqDJZHCtrl() const { return djzh_; }

    QMenu* MenuBuild() const { return menuBuild_; }
    QAction* EditColumnBuild() const { return editColumnBuild_; }
    QAction* EditCdnBuild() const { return editCdnBuild_; }
    QMenu* MenuHouse() const { return menuHouse_; }
    QAction* OrderByLC() const { return orderByLC_; }
    QAction* OrderByBH() const { return orderByBH_; }
    QAction* ModifyFHData() const { return modifyFHData_; }
    QAction* EditColHouse() const { return editColHouse_; }
    QAction* EditCdnHouse() const { return editCdnHouse_; }
    QMenu* menuOther() const { return menuOther_; }

    // The designed height of the accounts grid, which view-only mode gives back.
    int DesignedAccountGridHeight() const { return accountGridHeight_; }

private:
    std::unique_ptr<Ui::TfrmpermitregisterDev> ui_;
    TInstantExposer* exBuild_;
    TInstantExposer* exHouse_;
    TInstantExposer* exAccount_;
    TInstantExposer* exPublic_;
    TInstantExposer* exOtherBase_;
    TInstantExposer* exFind_;
    TvqDJZHControl* djzh_;
    QMenu* menuBuild_;
    QAction* editColumnBuild_;
    QAction* editCdnBuild_;
    QMenu* menuHouse_;
    QAction* orderByLC_;
    QAction* orderByBH_;
    QAction* modifyFHData_;
    QAction* editColHouse_;
    QAction* editCdnHouse_;
    QMenu* menuOther_;
    int accountGridHeight_ = 0;
};

extern TfrmpermitregisterDev* frmpermitregisterDev;
