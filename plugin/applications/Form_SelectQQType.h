#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_SelectQQType.h"

#include <memory>

// The kind dialog of a new initial-registration application: pre-sale housing under a permit or
// spot-sale housing. Its one button closes it with modal result 1.
class TfrmSelectQQType : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmSelectQQType(QWidget* parent = nullptr);
    ~TfrmSelectQQType() override;

    const Ui::TfrmSelectQQType& ui() const;

private:
    std::unique_ptr<Ui::TfrmSelectQQType> ui_;
};

extern TfrmSelectQQType* frmSelectQQType;
