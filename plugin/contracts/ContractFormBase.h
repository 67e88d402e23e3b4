#pragma once

#include "ContractColumns.h"
#include "forms/TfrmBasic.h"
#include "model/DomainRecords.h"
#include "model/SysUser.h"

#include <QString>
#include <memory>
#include <span>

class QWidget;
class TClientDataSet;
class TIniFile;
class TSQLControl;
class TdmBasicService;

// The two documents a contract form serves.
enum TContractType : quint8 { ctNormal = 0, ctTemp = 1 };

// What tells one contract edition from another; everything else of the form is shared.
struct ContractEdition {
    std::span<const ContractColumn> columns; // both bindings, as a table
    int floorPlanPage = 10;                  // the floor-plan page, which a sample has not
};

// The frame shared by the sale-contract forms of every edition: the host's fields, the hidden-tab
// pages, view-only switching, the two limit sections of the options file, the seller block, the
// sample, deposit and relocation prefills, the blob work files and the close. An edition's form
// sets up its layout, then calls SetUpBindings(); its inputs are found by their names.
class ContractFormBase : public TfrmBasic {
    Q_OBJECT
public:
    ContractFormBase(const ContractEdition& edition, QWidget* parent);
    ~ContractFormBase() override;

    // --- set by the host before the form is shown
    TdmBasicService* DataService = nullptr;
    bool IsExisting = false;
    TClientDataSet* ContractList = nullptr; // positioned on the sale contract to open
    TClientDataSet* TempList = nullptr;     // positioned on the sample request to open
    std::unique_ptr<TSysUser> SysUser;      // made empty by FormCreate, filled by the host
    TContractType ContractType = ctNormal;
    TClientDataSet* HouseData = nullptr; // the unit of a new contract, the building of a new sample
    TCQJY_KFS KFS;                       // the form's own copy: rewritten with the seller
    TCQJY_AGENT Agent;                   // AGENTNAME empty when a developer is logged in
    QString AddrMode;
    QString PriceMode;
    QString ViewFlag; // "1": view only

    // --- the form's own state
    bool PicLoaded = false;
    QString OldCommandText;
    bool TempApproved = false;
    std::unique_ptr<TClientDataSet> BookData;
    QString AppPath;
    QString FTFileName;
    QString Annex4FileName;
    QString ProjectAddr;
    QString ProjectName;
    QString BookContractSN;

    TSQLControl* scContract = nullptr;
    TSQLControl* scTemp = nullptr;

    void FormCreate();
    void FormShow() override;
    void FormClose();
    void FormDestroy();
    void GetKFSData();

    bool IsSample() const { return ContractType == ctTemp; }
    bool ViewOnly() const { return ViewFlag == QStringLiteral("1"); }
    // The binding of the document being shown.
    TSQLControl* Binding() const { return IsSample() ? scTemp : scContract; }
    // The house location of a sale contract by AddrMode.
    QString HouseAddress() const;
    // Set when a stored record could not be read whole: the form shows it view-only.
    bool LoadFailed() const { return loadFailed_; }

    void done(int result) override;

protected:
    void SetUpBindings();
    QWidget* Control(const QString& name) const;
    QString Text(const QString& name) const;
    void SetText(const QString& name, const QString& text);
    void SetEnabled(const QString& name, bool enabled);

private:
    void applyViewOnly();
    void fillAgencyBlock(bool onlyEmpty);
    void applyInputLimits(const TIniFile& options);
    void applyLengthLimits(const TIniFile& options);
    void openStoredSample();
    void openStoredContract();
    void openNewSample();
    void openNewContract();
    void copyDepositContract();
    void copyRelocationBuyer();
    void showFloorPlan(const QString& file);
    void loadAnnex4(TClientDataSet& row);
    // Reads the binding's columns (and `extra`) of one row in two statements, handing each to it.
    bool readInto(TSQLControl& binding, const QString& table, const QString& where, const QStringList& extra,
                  TClientDataSet& second);
    bool query(TClientDataSet& into, const QString& sql);
    void failLoad(const QString& why);
    void selectItem(const QString& combo, const QString& text, bool editableWhenMissing);

    ContractEdition edition_;
    bool loadFailed_ = false;
    bool closed_ = false;
};
