#pragma once

#include "data/TClientDataSet.h"
#include "forms/TfrmBasic.h"
#include "ui_Form_CommitBwcl.h"

#include <QList>
#include <QString>
#include <memory>

class TSkinColorDBGrid;
class TSysUser;
class TdmBasicService;

// The filing materials of one application, the last step before it is handed in: the catalogue
// of its kind merged with the materials stored for it, ticked, added, edited and deleted in
// memory, then stored alone ("保存") or stored with the submission of the application ("提交(&M)"),
// each in one server transaction. The list can be kept in, and read back from, the program
// folder's Sys\ReceiveApply.xml.
class TfrmCommitBwcl : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCommitBwcl(QWidget* parent = nullptr);
    ~TfrmCommitBwcl() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCommitBwcl& ui() const;

    // --- set by the creator (its CommitRequest)
    TdmBasicService* DataService = nullptr;
    QString RequestSN;   // the application's key
    QString DisplayName; // project name of a permit, location of a registration or transfer
    int SelectedCount = 0;
    int LastRowNo = 0; // the last row number given to a row added here
    // The creator's own user object (not a copy): acting user and enterprise of the audit row.
    TSysUser* SysUser = nullptr;
    QString SubmissionKind; // "YSXKZ", "SPFQQ", else the transfer kind ("FRISTTRADE")
    QString MaterialTypeFlag;
    QString MaterialTypeSN;

    // The material list: checkstatus, editflag ("New1", "New", "Old", "Edit", "Del"), CLLXNAME,
    // BWCLLXSN, bwclsn, bwcllx_flag, JS, YS, CertificateNO, CertificateType, Remark, committype.
    // Rows marked "Del" stay hidden by its filter.
    TClientDataSet* cdsBwcl() const { return cdsBwcl_.get(); }

    // The request type of a submission kind, as stored in BWCL_WEB.REQUESTTYPE.
    static QString RequestType(const QString& kind);

    void FormShow() override;
    void InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                  const QString& gridName);

    void btnAddBwclClick();
    void btnEditBwclClick();
    void btnDelBwclClick();
    void gdBwclDblClick();
    void cbCheckAllClick();
    void btnSaveClick();
    void btnNextClick();
    void btnCancelClick();
    void EditColumnClick();
    void EditConditionClick();
    void scbLoadBwclClick();

    // --- handlers of the entry and choice dialogs
    void DoSavedatum();
    void DoSaveEditdatum();
    void DoCloseAdd();
    void DoAddFromOther();
    void DoChangeDepartment();
    void DoSaveChoose();
    void DoCloseChoose();
    void InitChooseForm();
    // The entry dialog's input may be taken: a name and copies, and no other visible row of that
    // name (when editing, the current row itself does not count).
    bool CheckInputData(bool editing);

    // --- writes: the material rows, and for the three submissions the application's status
    void CommitPreSell();
    void CommitSPFQQ();
    void CommitFirstTrade();

    // --- the last material list
    void SaveCurrentDatumList();
    void LoadLastDatumList();

private:
    enum class Operation { Save, PreSell, SPFQQ, FirstTrade };
    void run(Operation operation);
    void refreshCount();
    void appendRow();
    void writeEntry(bool adding);
    QString field(const QString& name);
    void setField(const QString& name, const QString& value);

    struct Stored {
        QString key;
        QString name;
    };

    std::unique_ptr<Ui::TfrmCommitBwcl> ui_;
    std::unique_ptr<TClientDataSet> cdsBwcl_;
    QList<Stored> stored_; // the materials stored for this request when the form opened
};

extern TfrmCommitBwcl* frmCommitBwcl;
