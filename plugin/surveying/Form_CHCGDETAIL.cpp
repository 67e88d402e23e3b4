/*
 * Builds the window that shows a surveying result as a buildings grid and a units grid. The
 * constructor creates the generated controls, gives each grid a popup menu, names the fields and
 * captions its exposer handles, attaches the exposer and sets the starting columns. No data is
 * loaded here; a controller reaches the controls through ui() and the exposers and menus through
 * their getters.
 */
#include "Form_CHCGDETAIL.h"

#include "controls/TInstantExposer.h"

#include <QMenu>

TfrmCHCGDETAIL* frmCHCGDETAIL = nullptr;

namespace {

// The grid shows `menu` as its popup instead of its own.
void usePopup(TSkinColorDBGrid* grid, QMenu* menu) {
    // Removing an action from a widget does not delete it, so the grid's two own actions live on.
    // The menu's actions end up in both the menu and the grid.
    grid->removeAction(grid->EditColumnAction());
    grid->removeAction(grid->EditConditionAction());
    grid->addActions(menu->actions());
}

} // namespace

TfrmCHCGDETAIL::TfrmCHCGDETAIL(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmCHCGDETAIL), exBuild_(new TInstantExposer(this)),
      exHouse_(new TInstantExposer(this)), menuBuild_(new QMenu(this)), menuHouse_(new QMenu(this)) {
    // The grids and the popup actions exist only after setupUi, so it has to precede everything
    // below.
    ui_->setupUi(this);
    menuBuild_->setObjectName(QStringLiteral("MenuBuild"));
    menuBuild_->addActions({ui_->EditColumnBuild, ui_->EditCdnBuild});
    menuHouse_->setObjectName(QStringLiteral("MenuHouse"));
    menuHouse_->addActions({ui_->EditColHouse, ui_->EditCdnHouse, ui_->SortByFloor, ui_->SortByNumber});
    usePopup(ui_->GridBuild, menuBuild_);
    usePopup(ui_->GridHouse, menuHouse_);

    // The two lists are matched by position: SPFDH, second in the first, has the caption 栋号,
    // second in the other. Add or move a field in both, and in SetColumns below.
    exBuild_->SetProperties(
        {QStringLiteral("ZT"), QStringLiteral("SPFDH"), QStringLiteral("SPFCS"), QStringLiteral("FWZTS")},
        {QStringLiteral("状态"), QStringLiteral("栋号"), QStringLiteral("层数"), QStringLiteral("总套数")});
    exHouse_->SetProperties({QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("GFR_FWFHB"),
                             QStringLiteral("JZMJ_FWFHB"), QStringLiteral("FJ_FWFHB"), QStringLiteral("FWXZ"),
                             QStringLiteral("FWHXJG")},
                            {QStringLiteral("状态"), QStringLiteral("房号"), QStringLiteral("购买人"),
                             QStringLiteral("建筑面积"), QStringLiteral("房价"), QStringLiteral("房屋类型"),
                             QStringLiteral("户型结构")});
    exBuild_->Attach(ui_->GridBuild);
    exHouse_->Attach(ui_->GridHouse);
    // The form's own layout, which a layout file replaces.
    ui_->GridBuild->SetColumns({{QStringLiteral("ZT"), QStringLiteral("状态"), 60},
                                {QStringLiteral("SPFDH"), QStringLiteral("栋号"), 56},
                                {QStringLiteral("SPFCS"), QStringLiteral("层数"), 65},
                                {QStringLiteral("FWZTS"), QStringLiteral("总套数"), 79}});
    ui_->GridHouse->SetColumns({{QStringLiteral("ZT"), QStringLiteral("状态"), 0},
                                {QStringLiteral("FH_WHOLE"), QStringLiteral("房号"), 0},
                                {QStringLiteral("GFR_FWFHB"), QStringLiteral("购买人"), 0},
                                {QStringLiteral("JZMJ_FWFHB"), QStringLiteral("建筑面积"), 0},
                                {QStringLiteral("FJ_FWFHB"), QStringLiteral("房价"), 73},
                                {QStringLiteral("FWXZ"), QStringLiteral("房屋类型"), 0},
                                {QStringLiteral("FWHXJG"), QStringLiteral("户型结构"), 0}});
}

TfrmCHCGDETAIL::~TfrmCHCGDETAIL() = default;

// The reference is const but the control pointers in it are not to const widgets, so callers can
// still fill and wire them.
const Ui::TfrmCHCGDETAIL& TfrmCHCGDETAIL::ui() const {
    return *ui_;
}
