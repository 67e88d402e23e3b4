/*
 * Builds the initial-registration wizard's form: the layout's widgets, the building search, the
 * exposers behind the unit and common-part grids, and three popup menus. The search grid and the
 * grid of chosen buildings get their columns here and their datasets later from the controller.
 * The constructor does the whole setup, and the objects it makes are children of the form. The
 * controller must have created the form before it uses the global pointer.
 */
#include "Form_RightsRegistryDev.h"

#include "controls/TInstantExposer.h"
#include "controls/TvqDJZHControl.h"
#include "search/TSearch.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

// Null until a form is created for it; the controller's methods read it without a check, so they
// may run only while the form exists.
TfrmRightsRegistryDev* frmRightsRegistryDev = nullptr;

namespace {

// The menu owns the action, and the object name makes it findable with findChild.
QAction* action(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The owner deletes the menu; the name is the one that the form's accessor also carries.
QMenu* menu(QWidget* owner, const char* name) {
    auto* m = new QMenu(owner);
    m->setObjectName(QLatin1String(name));
    return m;
}

// The grid's popup becomes the menu's items.
void takePopup(QWidget* grid, QMenu* menu) {
    // The old actions go first, otherwise they would stand in the popup beside the new ones. The
    // loop runs over a copy of the list, so removing inside it is sound.
    for (QAction* a : grid->actions())
        grid->removeAction(a);
    grid->addActions(menu->actions());
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// A column is given by its field name, its caption and a number. The same list serves GridSearch
// and GridBuild, so a building found by the search shows the same fields once it is chosen; a
// change here alters both grids.
QVector<TGridColumn> buildingColumns() {
    return {{QStringLiteral("ZT"), QStringLiteral("状态"), 0},
            {QStringLiteral("XMMC"), QStringLiteral("项目名称"), 0},
            {QStringLiteral("XMZL_SPF"), QStringLiteral("商品房坐落"), 0},
            {QStringLiteral("SPFDH"), QStringLiteral("栋号"), 0},
            {QStringLiteral("SPFCS"), QStringLiteral("层数"), 0},
            {QStringLiteral("JZZMJ"), QStringLiteral("建筑总面积"), 0},
            {QStringLiteral("FWZTS"), QStringLiteral("总套数"), 0},
            {QStringLiteral("KFSNAME"), QStringLiteral("开发商"), 0},
            {QStringLiteral("QQTS"), QStringLiteral("确权套数"), 0},
            {QStringLiteral("JYTS"), QStringLiteral("交易套数"), 0},
            {QStringLiteral("JCNY"), QStringLiteral("建成年月"), 0},
            {QStringLiteral("JZMJ"), QStringLiteral("建筑面积"), 0},
            {QStringLiteral("YDMJ_SPF"), QStringLiteral("用地面积"), 0},
            {QStringLiteral("ZYJZMJ"), QStringLiteral("占有建筑"), 0}};
}

} // namespace

TfrmRightsRegistryDev::TfrmRightsRegistryDev(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmRightsRegistryDev) {
    ui_->setupUi(this);
    // Without tabs the user cannot jump between pages, so the controller's page buttons can check
    // and store a page before leaving it.
    ui_->Page->tabBar()->hide();
    ui_->GridSearch->SetColumns(buildingColumns());
    ui_->GridBuild->SetColumns(buildingColumns());

    search_ = new TSearch(this);
    search_->setObjectName(QStringLiteral("Search"));

    exHouse_ = new TInstantExposer(this);
    exHouse_->setObjectName(QStringLiteral("exHouse"));
    // Properties and captions are matched by position, seven of each; a property added without its
    // caption would shift the headings.
    exHouse_->SetProperties({QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("FWZL_FWFHB"),
                             QStringLiteral("JZMJ_FWFHB"), QStringLiteral("TNMJ_FWFHB"),
                             QStringLiteral("FTMJ_FWFHB"), QStringLiteral("FWYT_FWFHB")},
                            {QStringLiteral("状态"), QStringLiteral("房号"), QStringLiteral("房屋坐落"),
                             QStringLiteral("建筑面积"), QStringLiteral("套内面积"),
                             QStringLiteral("分摊面积"), QStringLiteral("房屋用途")});
    exHouse_->Attach(ui_->GridHouse);
    exOtherBase_ = new TInstantExposer(this);
    exOtherBase_->setObjectName(QStringLiteral("exOtherBase"));
    exOtherBase_->SetProperties(
        {QStringLiteral("ZX_FLAG"), QStringLiteral("QTYZ"), QStringLiteral("DJ_DATE_OTHER"),
         QStringLiteral("FJ_OTHER"), QStringLiteral("MJ_ALL"), QStringLiteral("DBR_OTHER")},
        {QStringLiteral("状态"), QStringLiteral("全体业主"), QStringLiteral("登记时间"),
         QStringLiteral("附记"), QStringLiteral("面积"), QStringLiteral("登簿人")});
    exOtherBase_->Attach(ui_->OTHERBASEDBGrid);

    djzh_ = new TvqDJZHControl(this);
    djzh_->setObjectName(QStringLiteral("vqDJZHCtrl"));

    mainMenu_ = menu(this, "MainGridPopMenu");
    editColumn_ = action(mainMenu_, "EditColumn", QStringLiteral("编辑单元格"));
    editCondition_ = action(mainMenu_, "EditCondition", QStringLiteral("编辑条件"));
    orderByLC_ = action(mainMenu_, "OrderByLC", QStringLiteral("按楼层排序"));
    // Hiding the action hides it in the menu and in the grid's popup alike, since both hold the
    // same object. The accessor still returns it.
    orderByLC_->setVisible(false);
    orderByBH_ = action(mainMenu_, "OrderByBH", QStringLiteral("按起始编号排序"));
    showQQOrNot_ = action(mainMenu_, "ShowQQOrNot", QStringLiteral("显示已确权商品房"));
    showNumSPF_ = action(mainMenu_, "ShowNumSPF", QStringLiteral("显示有编号商品房"));
    // Called once the menu is complete, because an action added to the menu afterwards would not
    // reach the grid's popup.
    takePopup(ui_->GridHouse, mainMenu_);

    menu1_ = menu(this, "bsSkinPopupMenu1");
    fdEdit_ = action(menu1_, "FD_EDIT", QStringLiteral("编辑单元格"));
    fdIf_ = action(menu1_, "FD_IF", QStringLiteral("编辑条件"));
    takePopup(ui_->GridSearch, menu1_);

    menu2_ = menu(this, "bsSkinPopupMenu2");
    ssEdit_ = action(menu2_, "SS_EDIT", QStringLiteral("编辑单元格"));
    ssIf_ = action(menu2_, "SS_IF", QStringLiteral("编辑条件"));
    takePopup(ui_->GridBuild, menu2_);
}

TfrmRightsRegistryDev::~TfrmRightsRegistryDev() = default;

const Ui::TfrmRightsRegistryDev& TfrmRightsRegistryDev::ui() const {
    return *ui_;
}
