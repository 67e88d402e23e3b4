#include "Form_SelectQQType.h"

#include <QPushButton>

TfrmSelectQQType* frmSelectQQType = nullptr;

TfrmSelectQQType::TfrmSelectQQType(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmSelectQQType) {
    ui_->setupUi(this);
    // A bordered dialog without title-bar buttons: only its button closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    connect(ui_->btnOK, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
}

TfrmSelectQQType::~TfrmSelectQQType() = default;

const Ui::TfrmSelectQQType& TfrmSelectQQType::ui() const {
    return *ui_;
}
