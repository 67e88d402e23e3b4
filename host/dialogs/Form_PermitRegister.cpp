/*
 * Builds the window of buildings and units, with a separate exposer behind each of the two grids.
 * The constructor creates the exposers, lays out the controls, then describes the columns and
 * attaches the grids. Callers reach the rows through the exposers and the other controls through
 * ui().
 */
#include "Form_PermitRegister.h"

#include "controls/TInstantExposer.h"

#include <QTabBar>

Tfrmpermitregister* frmpermitregister = nullptr;

Tfrmpermitregister::Tfrmpermitregister(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::Tfrmpermitregister), exBuild_(new TInstantExposer(this)),
      exHouse_(new TInstantExposer(this)) {
    // This has to run before any use of ui_ below, because it creates the controls that the
    // pointers in ui_ refer to.
    ui_->setupUi(this);
    // The pages are chosen by whoever opens the form, never by the user.
    ui_->Page->tabBar()->hide();
    exBuild_->SetProperties({QStringLiteral("ZT"), QStringLiteral("SPFDH"), QStringLiteral("SPFCS"),
                             QStringLiteral("FWZTS"), QStringLiteral("JZZMJ"), QStringLiteral("XMZL_SPF")},
                            {QStringLiteral("状态"), QStringLiteral("栋号"), QStringLiteral("层数"),
                             QStringLiteral("总套数"), QStringLiteral("总建筑面积"), QStringLiteral("坐落")});
    // Seven names pair with seven captions by position: the third, ZRC, goes with 自然层. Reordering
    // one list alone would put captions over the wrong values.
    exHouse_->SetProperties({QStringLiteral("ZT"), QStringLiteral("FH_WHOLE"), QStringLiteral("ZRC"),
                             QStringLiteral("JZMJ_FWFHB"), QStringLiteral("TNMJ_FWFHB"),
                             QStringLiteral("FTMJ_FWFHB"), QStringLiteral("FWZL_FWFHB")},
                            {QStringLiteral("状态"), QStringLiteral("房号"), QStringLiteral("自然层"),
                             QStringLiteral("建筑面积"), QStringLiteral("套内面积"),
                             QStringLiteral("分摊面积"), QStringLiteral("坐落")});
    exBuild_->Attach(ui_->GridBuild);
    exHouse_->Attach(ui_->GridHouse);
    // Only the modal result is set here; no building or unit is saved by this click.
    connect(ui_->btn_Confirm, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

const Ui::Tfrmpermitregister& Tfrmpermitregister::ui() const {
    return *ui_;
}

Tfrmpermitregister::~Tfrmpermitregister() = default;
