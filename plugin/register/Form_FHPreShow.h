#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_FHPreShow.h"

#include <QString>
#include <memory>

class QMenu;
class TDllManager;
class TdmBasicService;

// The preview of the units a surveying import is about to bring in: the caller binds the rows
// (each with its surveyed unit's FCCH_FWFHSN) to grPreshow and applies its layout; the grid's
// popup shows a unit's surveyed floor plan. Import asks ConfirmText first and closes with 1 on
// yes; cancel closes with 2.
class TfrmFHPreShow : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmFHPreShow(QWidget* parent = nullptr);
    ~TfrmFHPreShow() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmFHPreShow& ui() const;
    QMenu* PopupMenu() const { return popup_; }

    TDllManager* DllManager = nullptr;
    TdmBasicService* DataService = nullptr;
    QString ConfirmText;

    void FormCreate();
    void btn_commitClick();
    void btn_cancelClick();
    void showFHTClick();
    void EditFMTClick();
    void editCDNClick();

private:
    // FCCH_FWFHSN of the grid's current row; empty when there is none.
    QString currentUnitKey() const;

    std::unique_ptr<Ui::TfrmFHPreShow> ui_;
    QMenu* popup_;
};

extern TfrmFHPreShow* frmFHPreShow;
