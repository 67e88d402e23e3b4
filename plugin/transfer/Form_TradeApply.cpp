#include "Form_TradeApply.h"

#include <QTabBar>

TfrmTradeApply* frmTradeApply = nullptr;

TfrmTradeApply::TfrmTradeApply(QWidget* parent)
    : TfrmBasic(parent), ui_(std::make_unique<Ui::TfrmTradeApply>()) {
    ui_->setupUi(this);
    // The pages are walked with the buttons only.
    ui_->page->tabBar()->hide();
}

TfrmTradeApply::~TfrmTradeApply() = default;

const Ui::TfrmTradeApply& TfrmTradeApply::ui() const {
    return *ui_;
}
