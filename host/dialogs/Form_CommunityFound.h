#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_CommunityFound.h"

#include <memory>

// The host's community form: one edit per community property (suffix "W"), the developer's name
// (read only), the detail check box and the commit and close buttons. The community controller
// fills it, wires its buttons and reads it back.
class Tfrmcommunityfound : public TfrmBasic {
    Q_OBJECT
public:
    explicit Tfrmcommunityfound(QWidget* parent = nullptr);
    ~Tfrmcommunityfound() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmcommunityfound& ui() const;

private:
    std::unique_ptr<Ui::Tfrmcommunityfound> ui_;
};

extern Tfrmcommunityfound* frmcommunityfound;
