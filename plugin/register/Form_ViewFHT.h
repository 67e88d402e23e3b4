#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ViewFHT.h"

#include <QString>
#include <memory>

class QWidget;
class TClientDataSet;
class TDllManager;
class TdmBasicService;

// The floor-plan viewer: the drawing of the work file, drawn into pnFHT by the drawing-viewer
// library, which is loaded on each show and released on each close. Closing (by any way out)
// also removes the file, so that a unit without a plan never shows the one viewed before.
class TFrmFHT : public TfrmBasic {
    Q_OBJECT
public:
    explicit TFrmFHT(QWidget* parent = nullptr);
    ~TFrmFHT() override;

    // The controls, by the names of the form's layout.
    const Ui::TFrmFHT& ui() const;

    TDllManager* DllManager = nullptr;
    TdmBasicService* DataService = nullptr; // handed over by every caller; not used here
    QString FHTFileName;                    // the drawing to show

    // Shows the form modally; returns its modal result.
    int DoShowFHT();

    void FormShow() override;
    void FormClose();
    void done(int result) override;

    // --- the callers' protocol
    // The work file every plan and drawing is downloaded into.
    static QString WorkFileName();
    // Removes what an earlier view left in the work file, then saves the blob `field` of the
    // current row of `rows` there. True when there was a row and its blob is not empty; otherwise
    // no work file is left.
    static bool SaveWorkFile(TClientDataSet& rows, const QString& field);
    // Opens the viewer over the work file with `caption`, as every caller does.
    static void ShowWorkFile(TDllManager* dlls, TdmBasicService* service, const QString& caption,
                             TbsSkinData* skin, QWidget* parent);

private:
    std::unique_ptr<Ui::TFrmFHT> ui_;
    bool closed_ = false;
};

extern TFrmFHT* FrmFHT;
