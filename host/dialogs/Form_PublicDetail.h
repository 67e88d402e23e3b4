#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_PublicDetail.h"

#include <memory>

// The host's dialog of one common-part item: the category combo cbType (the five categories), the
// name combo JZMCW, the inputs JZMJW, SZWZW and BZW and the date DJ_DATEW, all but the category
// bound by name; OK and cancel. The common-parts controller fills the names and wires it.
class TfrmPublicDetail : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmPublicDetail(QWidget* parent = nullptr);
    ~TfrmPublicDetail() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmPublicDetail& ui() const;

private:
    std::unique_ptr<Ui::TfrmPublicDetail> ui_;
};

extern TfrmPublicDetail* frmPublicDetail;
