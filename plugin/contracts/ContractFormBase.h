#pragma once

#include "ContractColumns.h"
#include "forms/TfrmBasic.h"
#include "model/DomainRecords.h"
#include "model/SysUser.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <span>

class QWidget;
class QDate;
class TClientDataSet;
class TIniFile;
class TSQLControl;
class TdmBasicService;
class ServerTransaction;
class QPushButton;

// The two documents a contract form serves.
enum TContractType : quint8 { ctNormal = 0, ctTemp = 1 };

// What tells one contract edition from another; everything else of the form is shared.
struct ContractEdition {
    std::span<const ContractColumn> columns; // both bindings, as a table
    int floorPlanPage = 10;                  // the floor-plan page, which a sample has not
    bool blobsOnPageShow = false;            // a stored contract's floor plan and annex 4 wait for their page
    bool ownPriceRules = false;              // the edition attaches article 4's handlers itself
    bool keepsBlankAnnex4 = false;           // a blank annex 4 leaves the stored one alone
    bool depositFillsBuyerName = true;       // a deposit contract fills and locks the buyer's name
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
    // The house location of a sale contract by AddrMode (`final`: the last page's save).
    virtual QString HouseAddress(bool final = false) const;
    // Set when a stored record could not be read whole: the form shows it view-only.
    bool LoadFailed() const { return loadFailed_; }

    void done(int result) override;

    // --- saving: the first save of a record inserts it, every later one updates it by its key
    // Virtual so that an edition with saves of its own takes over the buttons and the last page.
    virtual void btnSaveClick();       // saves and keeps the form open
    virtual void CommitContract();     // the last page's save of a sale contract; closes with 1
    virtual void CommitContractTemp(); // the same for a sample
    // The key of the stored record once a save of this form committed it (empty before).
    const QString& SavedKey() const { return savedKey_; }

    // --- article 4: unit price from a total, total from a unit price, halves to even
    double CalcAvgPrice(const QString& total, const QString& area);
    double CalcTotalPrice(const QString& price, const QString& area);
    void Four_CalcModeWClick();
    void Four_Mode1_AvgPriceWChange();
    void Four_Mode2_AvgPriceWChange();

    // --- option choosers: each enables the inputs of its chosen options, clearing nothing
    void Sixth_PayModeWClick();
    void Seventh_PunishModeWClick();
    void NINTH_PUNISHMODEWClick();
    void Thirteenth_PunishModeWClick();
    void Fifteenth_PunishModeWClick();
    void Nineteenth_ResolveModeWClick();

    // --- the floor plan of annex 1
    void btnLoadPicClick();
    // True when the file is a picture whose encoded form passes CheckFT; `encoded` gets those bytes.
    bool ChkImageInvalid(const QString& fileName, QByteArray* encoded = nullptr);
    // The size limit: at most 1024 whole kilobytes.
    bool CheckFT(int width, int height, qint64 size);

    // --- page moves
    void btnNextClick();
    void btnPrevClick();
    void cbGotoChange();

protected:
    // Small readers the editions share: a date as the engine takes it, a field of a dataset's current
    // row (empty without one), and a length of the options file (a whole number, anything else 0).
    static QString shortDate(const QDate& date);
    static QString fieldText(TClientDataSet* data, const QString& name);
    static int lengthValue(const QString& text);
    // Runs a select into `into`; a failure shows the form view-only once and returns false.
    bool query(TClientDataSet& into, const QString& sql);
    // The options file's sections: inputs kept disabled whatever a switch chooses, and input lengths.
    void applyInputLimits(const TIniFile& options);
    void applyLengthLimits(const TIniFile& options);
    const QStringList& LimitedInputs() const { return limitedInputs_; }
    // Asks for a picture until one passes the size check and writes its encoded form to `workFile`;
    // false when the user gives up or it cannot be written (`failText` heads that message).
    bool choosePicture(const QString& caption, const QString& workFile, const QString& failText,
                       QString* chosen);
    // A new contract on a reserved unit takes the parties of its submitted deposit contract.
    void copyDepositContract();

    // Disables a save button for the length of a save and enables it again however the save ends.
    class Reenable {
    public:
        explicit Reenable(QPushButton* button);
        ~Reenable();
        Reenable(const Reenable&) = delete;
        Reenable& operator=(const Reenable&) = delete;

    private:
        QPushButton* button_;
    };

    enum class SaveRun { Continue, Final };
    // What an edition adds to a sale-contract or sample save inside its transaction (after C11 or
    // T9), and after the commit (after C15 or T11). Both raise EFail on failure.
    virtual void ExtraStatements(ServerTransaction& txn, const QString& key, bool isNew);
    virtual void ExtraUploads(const QString& key);
    // The request row of a new sale contract.
    virtual QString RequestRowSQL(const QString& key) const;
    enum class Blob { FloorPlan, Annex4 };
    // Whether a save uploads the blob: by default a present picture and a non-blank annex 4.
    virtual bool WantsUpload(Blob blob) const;
    // What Next and the page list check besides the binding shown; the check has told the user.
    virtual bool CheckForward() { return true; }
    // True while a last page's save runs.
    bool FinalSave() const { return finalSave_; }
    // The key every later save updates: the one this form stored, else the host list's row.
    QString existingKey() const;
    // Called once a save has committed the record under `key`.
    void setSavedKey(const QString& key) { savedKey_ = key; }

    void SetUpBindings();
    QWidget* Control(const QString& name) const;
    QString Text(const QString& name) const;
    void SetText(const QString& name, const QString& text);
    void SetEnabled(const QString& name, bool enabled);

    bool loadFailed_ = false; // a stored record could not be read whole

private:
    void applyViewOnly();
    void fillAgencyBlock(bool onlyEmpty);
    void openStoredSample();
    void openStoredContract();
    void openNewSample();
    void openNewContract();
    void copyRelocationBuyer();
    void showFloorPlan(const QString& file);
    void loadAnnex4(TClientDataSet& row);
    // Reads the binding's columns (and `extra`) of one row in two statements, handing each to it.
    bool readInto(TSQLControl& binding, const QString& table, const QString& where, const QStringList& extra,
                  TClientDataSet& second);
    void failLoad(const QString& why);
    void selectItem(const QString& combo, const QString& text, bool editableWhenMissing);

    void saveContract(SaveRun run);
    void saveSample(SaveRun run);
    // After a first save that kept the form open: the host list shows the stored row (its old
    // query kept for the host).
    void repointList(TClientDataSet* list, const QString& sql);
    // The end of a committed save: a failed upload is told alone; otherwise the final save closes.
    void endSave(bool final, bool uploaded, const QString& title, const QString& success,
                 const QString& uploadFailure);
    void upload(const QString& table, const QString& column, const QString& keyColumn, const QString& key,
                const QString& file);
    void uploadAnnex4(const QString& table, const QString& keyColumn, const QString& key);
    bool annex4Blank() const;
    void setColumn(TSQLControl& binding, const char* name, const QString& value);
    void connectPageControls();
    void attachPriceHandlers();
    void enableInputs(std::initializer_list<const char*> names, bool enabled);
    void enablePanel(const QString& prefix, bool enabled);
    bool checkBeforeMove(bool forward);
    int pageCount() const;
    int currentPage() const;
    void showPage(int index);
    void setNextCaption();
    QPushButton* button(const char* name) const;

    ContractEdition edition_;
    QString savedKey_;
    bool priceHandlersAttached_ = false;
    bool inPriceChange_ = false;
    bool moving_ = false;
    QStringList limitedInputs_; // kept disabled by the options file
    bool closed_ = false;
    bool finalSave_ = false;
};

// Shows an edition's form on a new record (`house`: the unit of a contract, the building of a
// sample) or on the current row of a stored one's host list; `takeContext` hands the form its
// own copies of the host's records.
template <typename Form, typename TakeContext>
int ShowContractForm(Form*& form, QWidget* parent, TContractType type, bool existing, TClientDataSet* list,
                     TClientDataSet* house, bool viewOnly, TakeContext takeContext) {
    const auto scope = CreateForm(form, parent);
    takeContext(*form);
    form->ContractType = type;
    form->IsExisting = existing;
    if (type == ctTemp)
        form->TempList = list;
    else
        form->ContractList = list;
    form->HouseData = house;
    form->ViewFlag = viewOnly ? QStringLiteral("1") : QString();
    return form->ShowModal();
}
