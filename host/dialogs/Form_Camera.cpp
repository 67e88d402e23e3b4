/*
 * Builds the camera window and connects its buttons, and its closing, to the camera control.
 */
#include "Form_Camera.h"

TfrmCamera* frmCamera = nullptr;

TfrmCamera::TfrmCamera(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmCamera) {
    ui_->setupUi(this);
    // The click only asks the camera for a photograph; this handler does not close the window.
    connect(ui_->btnTakePhoto, &QPushButton::clicked, this, [this] { ui_->vqCamera->DoTakePhoto(); });
    connect(ui_->btnClose, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    // The camera stops with the window, whichever way it closes.
    connect(this, &QDialog::finished, this, [this] { ui_->vqCamera->Disconnect(); });
}

TfrmCamera::~TfrmCamera() = default;

const Ui::TfrmCamera& TfrmCamera::ui() const {
    return *ui_;
}
