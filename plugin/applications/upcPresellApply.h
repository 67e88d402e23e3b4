#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QList>
#include <QString>
#include <memory>

class QObject;
class TClientDataSet;
class TDllManager;
class TpcConfigXML;
class TpcPublicflag;

// Kind of a permit application: a plain application, or one that also carries the
// registration-number and validity rows.
enum class TApplyType : quint8 { atApply = 0, atRegister = 1 };

// The pre-sale permit wizard, and in spot-sale mode the rights-confirmation application of the
// initial-registration wizard. Creator protocol: create, set the public fields (BindContext takes
// those the shell's context carries), call ShowPreSellForm once, read its result, free. Until the
// commit every edit changes only the records held here, each marked with its record state.
class TpcPresellApply : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcPresellApply(QObject* parent = nullptr);
    ~TpcPresellApply() override;

    // --- set by the creator
    bool IsEdit = false;
    TpcConfigXML* ConfigXML = nullptr;
    TDllManager* DllManager = nullptr;
    TClientDataSet* ApplyDataSet = nullptr; // positioned on the application being opened
    TCQJY_KFS* KFS = nullptr;
    QString AppName;
    TApplyType ApplyType = TApplyType::atApply;
    bool IsSell = false; // spot-sale mode
    TpcPublicflag* PublicFlag = nullptr;
    QString ViewOnly;    // "1": view only
    QString ViewYSXKZSN; // view only: the permit whose kind is shown

    // --- set by the controller
    QString Mode; // "申请", "变更", or any text, which behaves as "申请"
    bool CHSystemMode = false;
    bool AutoAreaMode = false;
    bool PriceRequired = false;
    bool NoQQAreaMode = false;
    bool ReportFieldsMode = false;
    QString SPFQQSN;
    QString ReservedRule;
    QString ReservedNo;

    // --- owned records; the cursors start on empty records and then point into the lists
    TBWA* BWA() const { return bwa_.get(); }
    TCQJY_YSXKZ* PermitRecord() const { return permit_.get(); }
    TCQJY_SPF* CurSPF = nullptr;
    TCQJY_FWFHB* CurFWFHB = nullptr;
    TCQJY_PRESALEACCOUNT* CurAccount = nullptr;
    QList<TCQJY_SPF*> BuildList;
    QList<TCQJY_FWFHB*> HouseList;
    QList<TCQJY_PRESALEACCOUNT*> AccountList;
    QList<TCQDJ_HOUSEPUBLIC*> PublicShowList;
    TCQDJ_HOUSEPUBLICList HousePublicList;
    TClientDataSet* ChangeDataSet() const { return changeDataSet_.get(); }

    void BindContext(const HostContext& context) override;

    // The wizard; true when it was closed by a successful commit.
    bool ShowPreSellForm(const QString& mode);

    // --- page flow and wiring
    void ActiveDetailForm();
    // The caption, project type and rows of the mode (pre-sale or spot sale).
    void ApplyModeLayout();
    void DoNext();
    void DoPrePage();
    // Cancel: the form closes with modal result 2 and the application's buildings are dropped.
    void DoCloseDetail();

    // ========================================================================================
    // Declared and wired now; each does nothing until its own file gives it a body.
    // ========================================================================================

    // --- loading an application
    void InitDetailForm();
    bool DoChangeCD();
    TCQJY_YSXKZ* GetDetailPresellWithSn(const QString& permitKey); // a new record the caller owns

    // --- commit
    void DoCommitDetail();
    bool CheckForCommit();
    bool CommitPresell(TCQJY_YSXKZ& permit, const QString& mode, bool isEdit);
    void CommitCHCG(TCQJY_YSXKZ& permit, const QString& mode, QStringList& statements, bool isEdit);
    bool CommitSPFQQ(int transaction, TCQJY_YSXKZ& permit, const QString& mode, QStringList& statements,
                     bool isEdit);

    // --- submission and deletion
    bool CommitRequest(const QString& displayName, const QString& key);
    bool DeleteRequest(const QString& projectName, const QString& key);

    // --- buildings
    void DoChooseCom();
    void DoAddBuild();
    void DoModifyBuild();
    void DoDelBuild();
    void DoBuildAfterScroll();
    void DoEditColBuild();
    void DoEditCdnBuild();
    void DoConfirmBulid();
    void DoConfirmModifyBulid();
    void DoCancelBuild();
    void DoDisposeBuild();
    void RefreshBuild();
    void UpdateBuildArea();
    void InitGrid(QObject* grid, const QString& layoutName);

    // --- units
    void DoAddHouse();
    void DoModifyHouse();
    void DoDelHouse();
    void DoHouseAfterScroll();
    void DoOrderByLC();
    void DoOrderByBH();
    void DoModifyFhData();
    void DoEditColHouse();
    void DoEditCdnHouse();
    void DoConfirmHouse();
    void DoConfirmModifyHouse();
    void DoCancelHouse();
    void CalcJZMJ();
    void DoOnZRCEdit();
    void DoReadLast();
    void DoReadLastMJ();
    void DoReadLastOther();
    void DoDisposeHouse();
    void RefreshHouse();
    void GetFhStatus(TCQJY_FWFHB& unit);
    bool CheckFWFHB(qint64 unitKey);
    // The status text of a unit: the first status test that holds. The registration wizards add
    // "确权中" for a unit whose rights are being confirmed (QQ_FLAG_FWFHB -1).
    static QString FhStatusText(const TCQJY_FWFHB& unit, bool withConfirming = false);
    // Prefix, display floor (left out when "0" or empty), number and suffix.
    static QString FhWhole(const TCQJY_FWFHB& unit);

    // --- surveying import and floor plans
    void DoGetCH();
    void DoShowFHT();
    void DoShowFT();
    void GetDetailHouse(TCQJY_SPF& building, const QString& surveyedBuildingKey);
    bool PreshowGetCH(TClientDataSet& rows);

    // --- common parts, fund accounts, totals and write-off
    void DoEditHousePublic();
    void DoDelHousePublic();
    void DoAddHousePublicQH();
    void DoEditHousePublicQH();
    void DoDelHousePublicQH();
    void DoSearchHousePublicQH();
    void DoAddAccount();
    void DoDelAccount();
    void DoConfirmAccount();
    void DoCancelAccount();
    void AutoUpdateArea();
    void DoOnYXQChange();
    void RefreshHousePublic();
    void RefreshAccount();
    void UpdateXKZArea();
    void DoSelectPhrase();
    void InitWriteOffForm();
    void ActiveWriteOffControls();
    bool CheckForWriteOff();
    void ShowWriteOffForm();
    void DoWriteOff();       // does nothing: no write-off is defined
    void DoCancelWriteOff(); // modal result 2

private:
    void readFlags();
    bool viewOnly() const { return ViewOnly == QLatin1String("1"); }
    void applyViewOnly();
    bool checkPageFirst();
    bool checkPagePrices();
    template <class Sender, class Signal>
    void wire(Sender* sender, Signal signal, void (TpcPresellApply::*handler)());
    void run(void (TpcPresellApply::*handler)());
    // A deleted new building leaves the common parts it stood in by its number.
    void dropCommonPartsOf(const TCQJY_SPF& building);
    // Commit: gives back the registration number this attempt reserved, once.
    void releaseRegistrationNumber();
    // Commit: gives back the spot-sale serial number held in ReservedRule and ReservedNo, once.
    void releaseSerialNumber();
    void writeExceptionLog(const QString& message) const;
    // The blob `blob` of the first row of `sql` in the floor-plan viewer, or `none` under `title`.
    void showSurveyedDrawing(const QString& sql, const QString& blob, const QString& title,
                             const QString& none);
    // Commit: the key and number (SPFDH) of a building written by this attempt.
    void recordCommittedBuilding(const TCQJY_SPF& building);

    QString viewedKind_; // view only: "预售项目" or "现售项目" of the permit looked at
    bool registrationNoReserved_ = false; // the commit under way reserved vqDJZHCtrl's number
    QStringList committedKeys_;           // the buildings written by the commit under way
    QStringList committedNumbers_;

    std::unique_ptr<TBWA> bwa_;
    std::unique_ptr<TCQJY_YSXKZ> permit_;
    std::unique_ptr<TCQJY_SPF> emptySPF_;
    std::unique_ptr<TCQJY_FWFHB> emptyFWFHB_;
    std::unique_ptr<TCQJY_PRESALEACCOUNT> emptyAccount_;
    std::unique_ptr<TClientDataSet> changeDataSet_;
};
