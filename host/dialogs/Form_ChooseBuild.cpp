/*
 * Builds the building chooser and ties its grid to an exposer set up with five building properties
 * and their captions.
 */
#include "Form_ChooseBuild.h"

#include "controls/TInstantExposer.h"
#include "ui_Form_ChooseBuild.h"

TfrmChooseBuild* frmChooseBuild = nullptr;

TfrmChooseBuild::TfrmChooseBuild(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmChooseBuild), exBuild_(new TInstantExposer(this)) {
    ui_->setupUi(this);
    exBuild_->setObjectName(QStringLiteral("exBuild"));
    // The two lists pair by position, from SPFDH with 栋号 to ZT with 状态, so a property added to one
    // needs its caption at the same place in the other.
    exBuild_->SetProperties({QStringLiteral("SPFDH"), QStringLiteral("XMZL_SPF"), QStringLiteral("SPFCS"),
                             QStringLiteral("JZZMJ"), QStringLiteral("ZT")},
                            {QStringLiteral("栋号"), QStringLiteral("坐落"), QStringLiteral("层数"),
                             QStringLiteral("建筑面积"), QStringLiteral("状态")});
    exBuild_->Attach(ui_->grdBuild);
}

const Ui::TfrmChooseBuild& TfrmChooseBuild::ui() const {
    return *ui_;
}

TfrmChooseBuild::~TfrmChooseBuild() = default;
