/*
 * Builds the dialog of one common-part item, filling the category box and restricting the area
 * input.
 */
#include "Form_PublicDetail.h"

#include "ui_Form_PublicDetail.h"

#include <QRegularExpressionValidator>

TfrmPublicDetail* frmPublicDetail = nullptr;

TfrmPublicDetail::TfrmPublicDetail(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmPublicDetail) {
    ui_->setupUi(this);
    ui_->cbType->addItems({QStringLiteral("水平垂直通道"), QStringLiteral("墙体"), QStringLiteral("公用设施"),
                           QStringLiteral("公共场所"), QStringLiteral("物业服务用房")});
    // Up to 12 digits and 4 decimals are accepted, as in 35.25; empty text and a lone point also
    // match, so the value still needs checking when read.
    ui_->JZMJW->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,12}(\\.\\d{0,4})?")), ui_->JZMJW));
}

const Ui::TfrmPublicDetail& TfrmPublicDetail::ui() const {
    return *ui_;
}

TfrmPublicDetail::~TfrmPublicDetail() = default;
