/*
 * Builds the common-part window, with one exposer for the buildings and one for the items. The
 * constructor names both exposers, restricts the area input and attaches each exposer to its grid.
 */
#include "Form_Public.h"

#include "controls/TInstantExposer.h"
#include "ui_Form_Public.h"

#include <QRegularExpressionValidator>

TfrmPublic* frmPublic = nullptr;

TfrmPublic::TfrmPublic(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmPublic), exBuild_(new TInstantExposer(this)),
      exPublic_(new TInstantExposer(this)) {
    ui_->setupUi(this);
    // The object names let Qt lookups such as findChild tell the two exposers apart.
    exBuild_->setObjectName(QStringLiteral("exBuild"));
    exPublic_->setObjectName(QStringLiteral("exPublic"));
    // Allows up to 12 digits, then optionally a point and up to 4 decimals: 120.5 passes, 1.23456
    // does not. Empty text passes too, so a reader of the field must allow for it. The edit is the
    // validator's parent and deletes it.
    ui_->MJ_ALLW->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,12}(\\.\\d{0,4})?")), ui_->MJ_ALLW));
    exBuild_->SetProperties({QStringLiteral("SPFDH"), QStringLiteral("XMZL_SPF"), QStringLiteral("SPFCS"),
                             QStringLiteral("JZZMJ"), QStringLiteral("ZT")},
                            {QStringLiteral("栋号"), QStringLiteral("坐落"), QStringLiteral("层数"),
                             QStringLiteral("建筑面积"), QStringLiteral("状态")});
    // Names and captions pair by position, so JZMC appears under 子项名称 and DJ_DATE under 登记日期.
    exPublic_->SetProperties({QStringLiteral("JZMC"), QStringLiteral("JZMJ"), QStringLiteral("SZWZ"),
                              QStringLiteral("BZ"), QStringLiteral("DJ_DATE")},
                             {QStringLiteral("子项名称"), QStringLiteral("建筑面积"),
                              QStringLiteral("所在位置"), QStringLiteral("备注"),
                              QStringLiteral("登记日期")});
    exBuild_->Attach(ui_->grdBuild);
    exPublic_->Attach(ui_->grdDetail);
}

const Ui::TfrmPublic& TfrmPublic::ui() const {
    return *ui_;
}

TfrmPublic::~TfrmPublic() = default;
