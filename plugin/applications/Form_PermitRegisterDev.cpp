/*
 * Builds the permit wizard's form: the widgets from the layout, the exposers that present record
 * lists in the grids, and the popup menus. Everything happens once in the constructor, and the
 * objects made there are children of the form, so Qt deletes them with it. Filling the lists and
 * connecting the actions is left to the controller, which reaches them through the accessors.
 */
#include "Form_PermitRegisterDev.h"

#include "controls/TInstantExposer.h"
#include "controls/TvqDJZHControl.h"
#include "ui_Form_PermitRegisterDev.h"

#include <QAction>
#include <QMenu>
#include <QTabBar>

// Null until a form is created for it; nothing in the constructor or destructor sets or clears it.
TfrmpermitregisterDev* frmpermitregisterDev = nullptr;

namespace {

// Properties and captions are paired by position, so both lists need the same length and order: in
// exBuild the first property ZT goes under the first caption 状态.
TInstantExposer* exposer(QObject* owner, const char* name, const QStringList& properties,
                         const QStringList& captions) {
    auto* ex = new TInstantExposer(owner);
    ex->setObjectName(QLatin1String(name));
    ex->SetProperties(properties, captions);
    return ex;
}

// The menu owns the action. The object name lets it be found with findChild as well as through an
// accessor.
QAction* action(QMenu* menu, const char* name, const QString& text) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The grid's popup becomes the menu's items.
void takePopup(QWidget* grid, QMenu* menu) {
    // QWidget::actions returns a copy of the list, so removing from the grid inside the loop is
    // sound.
    for (QAction* a : grid->actions())
        grid->removeAction(a);
    grid->addActions(menu->actions());
    // With this policy Qt builds the context menu from the grid's own actions. They are the same
    // objects as in the menu, so one connection or one change of state serves both.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

} // namespace

TfrmpermitregisterDev::TfrmpermitregisterDev(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmpermitregisterDev) {
    ui_->setupUi(this);
    ui_->Page->tabBar()->hide();
    // Taken before a controller can resize the grid, so that DesignedAccountGridHeight can give
    // this height back.
    accountGridHeight_ = ui_->gdPresellCount->height();

    exBuild_ = exposer(
        this, "exBuild",
        {QStringLiteral("ZT"), QStringLiteral("SPFDH"), QStringLiteral("SPFCS"), QStringLiteral("FWZTS")},
        {QStringLiteral("状态"), QStringLiteral("栋号"), QStringLiteral("层数"), QStringLiteral("总套数")});
    exHouse_ = exposer(this, "exHouse",
                       {QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("GFR_FWFHB"),
                        QStringLiteral("JZMJ_FWFHB"), QStringLiteral("FJ_FWFHB"), QStringLiteral("FWXZ"),
                        QStringLiteral("FWHXJG")},
                       {QStringLiteral("状态"), QStringLiteral("房号"), QStringLiteral("购买人"),
                        QStringLiteral("建筑面积"), QStringLiteral("房价"), QStringLiteral("房屋类型"),
                        QStringLiteral("户型结构")});
    exAccount_ =
        exposer(this, "exAccount",
                {QStringLiteral("BANKNAME"), QStringLiteral("ACCOUNTNAME"), QStringLiteral("ACCOUNT")},
                {QStringLiteral("开户银行"), QStringLiteral("户主姓名"), QStringLiteral("账号")});
    // One set of six columns for the three exposers of common parts. Of these just exOtherBase is
    // attached to a grid here.
    const QStringList publicProps = {QStringLiteral("ZX_FLAG"),       QStringLiteral("QTYZ"),
                                     QStringLiteral("DJ_DATE_OTHER"), QStringLiteral("FJ_OTHER"),
                                     QStringLiteral("MJ_ALL"),        QStringLiteral("DBR_OTHER")};
    const QStringList publicCaptions = {QStringLiteral("状态"),     QStringLiteral("全体业主"),
                                        QStringLiteral("登记时间"), QStringLiteral("附记"),
                                        QStringLiteral("面积"),     QStringLiteral("登簿人")};
    exOtherBase_ = exposer(this, "exOtherBase", publicProps, publicCaptions);
    exPublic_ = exposer(this, "exPublic", publicProps, publicCaptions);
    exFind_ = exposer(this, "exFind", publicProps, publicCaptions);
    exBuild_->Attach(ui_->GridBuild);
    exHouse_->Attach(ui_->GridHouse);
    exAccount_->Attach(ui_->gdPresellCount);
    exOtherBase_->Attach(ui_->OTHERBASEDBGrid);

    djzh_ = new TvqDJZHControl(this);
    djzh_->setObjectName(QStringLiteral("vqDJZHCtrl"));

    menuBuild_ = new QMenu(this);
    menuBuild_->setObjectName(QStringLiteral("MenuBuild"));
    editColumnBuild_ = action(menuBuild_, "EditColumnBuild", QStringLiteral("编辑单元格"));
    editCdnBuild_ = action(menuBuild_, "EditCdnBuild", QStringLiteral("编辑条件"));
    // Comes after the actions are added, because takePopup hands over those the menu holds at that
    // moment.
    takePopup(ui_->GridBuild, menuBuild_);

    menuHouse_ = new QMenu(this);
    menuHouse_->setObjectName(QStringLiteral("MenuHouse"));
    orderByLC_ = action(menuHouse_, "OrderByLC", QStringLiteral("按楼层排序"));
    orderByBH_ = action(menuHouse_, "OrderByBH", QStringLiteral("按起始编号排序"));
    modifyFHData_ = action(menuHouse_, "ModifyFHData", QStringLiteral("批量修改分户修改"));
    editColHouse_ = action(menuHouse_, "EditColHouse", QStringLiteral("编辑单元格"));
    editCdnHouse_ = action(menuHouse_, "EditCdnHouse", QStringLiteral("编辑条件"));
    takePopup(ui_->GridHouse, menuHouse_);

    // This menu is given to no grid here, and its two actions have no accessor; they can be
    // reached through menuOther or by object name.
    menuOther_ = new QMenu(this);
    menuOther_->setObjectName(QStringLiteral("menuOther"));
    action(menuOther_, "miEditFmt", QStringLiteral("编辑单元格"));
    action(menuOther_, "miEditCdn", QStringLiteral("编辑条件"));
}

TfrmpermitregisterDev::~TfrmpermitregisterDev() = default;

const Ui::TfrmpermitregisterDev& TfrmpermitregisterDev::ui() const {
    return *ui_;
}
