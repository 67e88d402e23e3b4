/*
 * Builds the check window from its generated layout and exposes the controls to the controller.
 */
#include "Form_CHGLFruit.h"

TfrmCHGLFruit* frmCHGLFruit = nullptr;

TfrmCHGLFruit::TfrmCHGLFruit(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmCHGLFruit) {
    ui_->setupUi(this);
}

TfrmCHGLFruit::~TfrmCHGLFruit() = default;

const Ui::TfrmCHGLFruit& TfrmCHGLFruit::ui() const {
    return *ui_;
}
