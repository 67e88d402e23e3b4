#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_Camera.h"

#include <memory>

// The camera window: the camera's picture, a photograph button and a close button. A photograph
// written into the camera's target file closes the window with modal result 1; closing it
// otherwise gives 2. The controller that opens it connects the camera and sets its fields.
class TfrmCamera : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCamera(QWidget* parent = nullptr);
    ~TfrmCamera() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCamera& ui() const;
    TvqCamera& Camera() const { return *ui_->vqCamera; }

private:
    std::unique_ptr<Ui::TfrmCamera> ui_;
};

extern TfrmCamera* frmCamera;
