#pragma once

#include "devices/TImgScan.h"
#include "forms/TfrmBasic.h"
#include "ui_Form_Scan.h"

#include <functional>
#include <memory>

class TInstantExposer;

// The host's page-image window of the filing materials of one application: the material grid
// (over an object exposer) with its count and buttons, the material combo and page labels, the
// image panel with its viewer, the capture-mode options with their action, and the commit and
// close buttons. The controller that opens it wires every control.
class Tfrmscan : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmscan(QWidget* parent = nullptr);
    ~Tfrmscan() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmscan& ui() const;
    // The exposer of the material grid.
    TInstantExposer* exBwcl() const { return exBwcl_; }
    // The page scanner of the window.
    TImgScan& Scanner() { return scanner_; }

    // The show event, set by the wiring.
    std::function<void()> OnShow;
    void FormShow() override;

private:
    std::unique_ptr<Ui::Tfrmscan> ui_;
    TInstantExposer* exBwcl_;
    TImgScan scanner_;
};

extern Tfrmscan* frmscan;
