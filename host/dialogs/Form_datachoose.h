#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_datachoose.h"

#include <memory>

// The host's choice dialog of the material-type catalogue: a department selector ("所有" first,
// then the department flags), the list of material types and the OK and close buttons, which the
// form that opens it wires. Each list item carries its type's key and flag.
class Tfrmdatachoose : public TfrmBasic {
    Q_OBJECT
public:
    // Item data roles of the list: the type's key (BWCLLXSN) and flag (BWCLLX_FLAG).
    static constexpr int KeyRole = Qt::UserRole + 1;
    static constexpr int FlagRole = Qt::UserRole + 2;

    explicit Tfrmdatachoose(QWidget* parent = nullptr);
    ~Tfrmdatachoose() override;

    // The controls, by the names of the form's layout.
    const Ui::Tfrmdatachoose& ui() const;

private:
    std::unique_ptr<Ui::Tfrmdatachoose> ui_;
};

extern Tfrmdatachoose* frmdatachoose;
