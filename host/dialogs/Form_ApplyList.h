#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ApplyList.h"

#include <memory>

// The host's list of an enterprise's applications of one kind: the grid of applications, their
// count, and the buttons that act on the current one. Its controller (TpcApplyList) fills and
// wires it.
class TfrmApplyList : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmApplyList(QWidget* parent = nullptr);
    ~TfrmApplyList() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmApplyList& ui() const;

private:
    std::unique_ptr<Ui::TfrmApplyList> ui_;
};

extern TfrmApplyList* frmApplyList;
