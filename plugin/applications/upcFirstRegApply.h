#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <vector>

class QObject;
class TClientDataSet;
class TDllManager;
class TPreShowDataList;
class TpcConfigXML;
class TpcPublicflag;

// The initial-registration wizard: a developer's application for the confirmation of its rights
// over units of buildings under a pre-sale permit. Creator protocol: create, set the public fields
// (BindContext takes those the shell's context carries), call one entry, read its result, free.
// Spot-sale housing is handed to the permit wizard in its sell mode. Until the commit every edit
// changes only the records held here, each marked with its record state.
class TpcFirstRegApply : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcFirstRegApply(QObject* parent = nullptr);
    ~TpcFirstRegApply() override;

    // --- set by the creator
    TCQJY_KFS* Developer = nullptr;
    bool IsEdit = false;
    TClientDataSet* ApplicationRow = nullptr; // positioned on the application opened (IsEdit)
    TpcConfigXML* ConfigXML = nullptr;
    QString AppName;
    TpcPublicflag* PublicFlag = nullptr;
    TDllManager* DllManager = nullptr;
    QString ViewOnly; // "1": view only
    bool SingleUnitMode = false;

    // --- owned records; the cursors start on blank records and then point into the lists
    TCQDJ_SPFQQ* ApplyRecord() const { return apply_.get(); }
    TCQJY_SPF* CurBuilding = nullptr;
    TCQJY_FWFHB* CurUnit = nullptr;
    TCQJY_COMMUNITY* Community() const { return community_.get(); }
    QString CommunityID;
    TClientDataSet* BuildingData = nullptr; // while the wizard runs
    TClientDataSet* SearchData = nullptr;   // while the wizard runs
    QList<TCQJY_FWFHB*> ShownUnits;
    TCQDJ_HOUSEPUBLICList PublicParts;
    QList<TCQDJ_HOUSEPUBLIC*> ShownZoneParts;
    // Per building: its CQJY_SPFSN as text and the pairing of its register and surveyed units.
    QList<QPair<QString, std::shared_ptr<TPreShowDataList>>> PairLists;
    QStringList PreSellPublicLoaded;
    TBWA* CaseRecord() const { return case_.get(); }
    QString Mode;
    bool UseSurveySystem = false;
    bool PageLocked = false;
    bool ShowSelectedOnly = false;

    void BindContext(const HostContext& context) override;

    // The entry: true when the wizard (or the spot-sale wizard) ended with OK.
    bool ShowHouseRegForm();

    // --- wiring, page flow and the small routines
    void ActiveForm();
    void ForbidControl();
    void DoNextPage();
    void DoPrePage();
    void AutoUpdate();
    void RefreshTop();
    void UpdateBuildArea();
    void GetPhrase(const QString& kind, QPlainTextEdit* memo);
    // Kept for the host; nothing in the plug-in calls them.
    void FillNextForm();
    bool ShowCD();
    void UpdateHouseData();

    // ========================================================================================
    // Declared and wired now; each does nothing until its own file gives it a body.
    // ========================================================================================

    // --- loading an application
    void InitForm();
    bool BindData();
    void InitSearch();

    // --- commit
    void DoCommit();
    bool CheckForCommit();
    void DoCommitDEVFDFH(StringArray& batch);
    void DoCommitJYFDFH(StringArray& batch);

    // --- submission and deletion
    bool CommitRequest(const QString& displayName, const QString& key);
    bool DeleteRequest(const QString& houseLocation, const QString& key);

    // --- building search and pick
    void DoSearchBuild();
    void SearchKeyDown(int key);
    void DoAddFromSearch();
    void DoSelectFD();
    void ShowFD_EDIT();
    void ShowFD_IF();
    void ShowSS_EDIT();
    void ShowSS_IF();
    TCQJY_SPF* GetDetailHouse(const QString& buildingKey); // a new record the caller owns, or null
    // True when the application holds no building with that key; otherwise the one it holds is
    // brought back when it was deleted, and false.
    bool RepeatCheck(TCQJY_SPF& building);
    void DoChooseCom(); // kept for the host; no control is bound to it
    void InitGrid(QObject* grid, TClientDataSet* dataSet, const QString& module, const QString& name);

    // --- buildings and units
    void DoClose();
    void DoBuildAfterScroll();
    void DoAddBuild();
    void DoModifyBuild();
    void DoDelBuild();
    void DoChooseDev();
    void DoConfirmBulid();
    void DoConfirmModifyBulid();
    void DoCancelBuild();
    void DoModifyHouse();
    void DoAddHouse();
    void DoDelHouse();
    void DoConfirmHouse();
    void DoConfirmModifyHouse();
    void DoCancelHouse();
    void DoOnSPFChange();
    void DoHouseAfterScroll();
    void DoShowChecked();
    void DoCheckAllQQ();
    void DoCheckAll();
    void DoCheck();
    void DoCancelCheck();
    void DoCancelAll();
    void DoCheckAllBuild();
    void DoExportToExcel();
    void ShowEditColumn();
    void ShowEditCondition();
    void DoPhraseOp();
    void DoPhraseAudit();
    void DoPhraseAppr();
    void DoReadLast();
    void DoReadLastMJ();
    void DoReadLastOther();
    void RefreshBuild();
    void RefreshHouse();

    // --- surveying comparison
    void DoShowFHT();
    void DoShowFT();
    void DoGetCH();
    void DoReGetCH();
    void GetDetailCHHouse(TCQJY_SPF& building, const QString& surveyedBuildingKey, bool reImport);
    int PreShowChData(TPreShowDataList& pairs);
    bool PreshowGetCH(TClientDataSet& rows);

    // --- common parts
    void DoEditHousePublic();
    void DoDelHousePublic();
    void DoAddHousePublicQH();
    void DoEditHousePublicQH();
    void DoDelHousePublicQH();
    void DoSearchHousePublicQH();
    void GetPreSellPublic(const QString& buildingKey);
    void ShowPublicPage();
    void RefreshHousePublic();

private:
    bool viewOnly() const { return ViewOnly == QLatin1String("1"); }
    bool runSpotSale();
    void runWizard(bool& result);
    void lockBuildingPage();
    bool surveyingRuns();
    void wireNext(void (TpcFirstRegApply::*handler)());
    void attachHouseScroll();
    template <class Sender, class Signal>
    void wire(Sender* sender, Signal signal, void (TpcFirstRegApply::*handler)());
    void run(void (TpcFirstRegApply::*handler)());

    // The pairing list of a building, built from its units, and its removal with the unit copies.
    void buildPairs(TCQJY_SPF& building);
    void dropPairs(const QString& buildingKey);
    void revive(TCQJY_SPF& building);

    // What deleting a building changed, so that picking it again undoes exactly that.
    struct Removal {
        quint8 buildingState = 0;
        QList<QPair<TCQJY_FWFHB*, quint8>> units;
        QList<QPair<TCQDJ_HOUSEPUBLIC*, quint8>> ownParts;
        struct Entry {
            TCQDJ_HOUSEPUBLIC* part;
            qsizetype at;
            QString key;
            QString number;
        };
        QList<Entry> entries; // in the order they were taken out
    };
    std::map<QString, Removal> removals_;
    std::map<QString, std::vector<std::unique_ptr<TCQJY_FWFHB>>> pairCopies_;

    std::unique_ptr<TCQDJ_SPFQQ> apply_;
    std::unique_ptr<TCQJY_SPF> blankBuilding_;
    std::unique_ptr<TCQJY_FWFHB> blankUnit_;
    std::unique_ptr<TCQJY_COMMUNITY> community_;
    std::unique_ptr<TBWA> case_;
    QMetaObject::Connection nextClick_;
    QMetaObject::Connection houseScroll_;
};
