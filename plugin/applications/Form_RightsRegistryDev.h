#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_RightsRegistryDev.h"

#include <memory>

class QAction;
class QMenu;
class TInstantExposer;
class TSearch;
class TvqDJZHControl;

// The initial-registration wizard's form: six pages with hidden tabs (building search and pick,
// units, main data, land use and survey, opinions, zone common parts) and the page buttons below.
// It has no behaviour of its own; the controller fills and wires it. GridSearch and GridBuild show
// the controller's client datasets; GridHouse shows exHouse, OTHERBASEDBGrid exOtherBase. The
// popups: MainGridPopMenu on GridHouse, bsSkinPopupMenu1 on GridSearch, bsSkinPopupMenu2 on
// GridBuild.
class TfrmRightsRegistryDev : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmRightsRegistryDev(QWidget* parent = nullptr);
    ~TfrmRightsRegistryDev() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmRightsRegistryDev& ui() const;

    TSearch* Search() const { return search_; }
    TInstantExposer* exHouse() const { return exHouse_; }
    TInstantExposer* exOtherBase() const { return exOtherBase_; }
    TvqDJZHControl* vqDJZHCtrl() const { return djzh_; }

    QMenu* MainGridPopMenu() const { return mainMenu_; }
    QAction* EditColumn() const { return editColumn_; }
    QAction* EditCondition() const { return editCondition_; }
    QAction* OrderByLC() const { return orderByLC_; }
    QAction* OrderByBH() const { return orderByBH_; }
    QAction* ShowQQOrNot() const { return showQQOrNot_; }
    QAction* ShowNumSPF() const { return showNumSPF_; }
    QMenu* bsSkinPopupMenu1() const { return menu1_; }
    QAction* FD_EDIT() const { return fdEdit_; }
    QAction* FD_IF() const { return fdIf_; }
    QMenu* bsSkinPopupMenu2() const { return menu2_; }
    QAction* SS_EDIT() const { return ssEdit_; }
    QAction* SS_IF() const { return ssIf_; }

private:
    std::unique_ptr<Ui::TfrmRightsRegistryDev> ui_;
    TSearch* search_;
    TInstantExposer* exHouse_;
    TInstantExposer* exOtherBase_;
    TvqDJZHControl* djzh_;
    QMenu* mainMenu_;
    QAction* editColumn_;
    QAction* editCondition_;
    QAction* orderByLC_;
    QAction* orderByBH_;
    QAction* showQQOrNot_;
    QAction* showNumSPF_;
    QMenu* menu1_;
    QAction* fdEdit_;
    QAction* fdIf_;
    QMenu* menu2_;
    QAction* ssEdit_;
    QAction* ssIf_;
};

extern TfrmRightsRegistryDev* frmRightsRegistryDev;
