/*
 * Fills drop-down lists of the personnel form with fixed choices and preselects defaults; its two
 * buttons end the dialog with mrOk or mrCancel, which is all the caller gets back from here.
 */
#include "Form_Personnel.h"

#include "ui_Form_Personnel.h"

Tfrmpersonnel* frmpersonnel = nullptr;

Tfrmpersonnel::Tfrmpersonnel(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::Tfrmpersonnel) {
    ui_->setupUi(this);
    ui_->cbEducation->addItems({"初中", "高中", "大专", "本科", "硕士", "博士", ""});
    ui_->cbEducation->setCurrentText(QStringLiteral("本科"));
    ui_->cbSpeciality->addItems({"建筑", "..."});
    ui_->cbSpeciality->setCurrentText(QStringLiteral("建筑"));
    ui_->cbSex->addItems({"男", "女"});
    ui_->cbSex->setCurrentText(QStringLiteral("男"));
    // No items are added here for this box: the default takes effect on a non-editable box only if
    // setupUi gave it an item with this text.
    ui_->cbPersonType->setCurrentText(QStringLiteral("工程负责人"));
    // Both buttons only close the form; the photo button has nothing behind it.
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// Defined here because the unique_ptr needs the complete Ui class to delete it, and the header
// only declares that class.
Tfrmpersonnel::~Tfrmpersonnel() = default;
