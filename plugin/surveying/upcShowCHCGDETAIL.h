#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QList>
#include <QString>

class TDllManager;
class TSkinColorDBGrid;

// The delivered result of one surveying project, read only: its buildings, the units of the
// building chosen (read once per building), each in the host's building or unit dialog, and a
// unit's floor plan or attached drawing in the floor-plan viewer. Nothing is written.
class TpcShowCHCGDETAIL : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcShowCHCGDETAIL(QObject* parent = nullptr);
    ~TpcShowCHCGDETAIL() override;

    // --- fields (the creator fills them before showModel)
    QString ChglSN;                    // fcch_chglsn of the project
    QString SurveyType;                // the project's CHLX; "商品房预测" shows the predicted areas
    TDllManager* DllManager = nullptr; // handed to the floor-plan viewer
    RecordList<TCQJY_SPF> BuildList;   // the result's buildings, each with its units
    TCQJY_SPF* CurSPF = nullptr;
    TCQJY_FWFHB* CurFWFHB = nullptr;
    QList<TCQJY_FWFHB*> HouseShowList;
    QList<TCQJY_SPF*> BuildShowList;

    // The window; true exactly when it closed with 1 (its only closing button gives 2).
    bool showModel();
    void InitForm();
    void ActiveForm();
    // Keeps both layout paths of `name` for the grid's editors and loads each file that exists.
    void InitGrid(TSkinColorDBGrid* grid, const QString& name);
    void RefreshBuild();
    void RefreshHouse();
    void DoBuildAfterScroll();
    void DoHouseAfterScroll();
    void DoModifyBuild();
    void DoModifyHouse();
    void DoShowFHT();
    void DoShowFT();
    void DoMainFrmClose();
    void DoEditBuildFMT();
    void DoEditBuildCDN();
    void DoEditHOUSEFMT();
    void DoEditHOUSECDN();

    static constexpr const char* kPredicted = "商品房预测";

private:
    // Reads the units of `building` into its list.
    void loadUnits(TCQJY_SPF& building);
    // Downloads the first row of `sql` (blob `field`) and shows it, or tells `title` / `none`.
    void showDrawing(const QString& sql, const QString& field, const QString& title, const QString& none);

    bool refreshing_ = false; // the grids are being refilled: their cursor moves are not the user's
};
