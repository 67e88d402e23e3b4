#pragma once

#include "forms/TfrmBasic.h"
#include "model/DomainRecords.h"
#include "model/SysUser.h"
#include "ui_Form_MemorandumBook.h"

#include <memory>

struct HostContext;
class TClientDataSet;
class TSQLControl;
class TdmBasicService;

// The deposit (subscription) contract of one unit on two pages: drawn up for the unit in
// HouseData, or changed while it is drawn up (the list row in BookList). One save stores it in one
// server transaction: a new contract with its request row and its unit link. Modal result 1 once
// saved, 2 when the user leaves.
class TfrmmemorandumBook : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmmemorandumBook(QWidget* parent = nullptr);
    ~TfrmmemorandumBook() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmmemorandumBook& ui() const;

    // --- set by the host before the form is shown
    TdmBasicService* DataService = nullptr;
    bool IsExisting = false;
    TClientDataSet* BookList = nullptr;  // an existing contract: the list row it stands on
    TClientDataSet* HouseData = nullptr; // a new contract: the unit row it stands on
    std::unique_ptr<TSysUser> SysUser;   // made empty here, filled by the host
    TCQJY_KFS KFS;                       // rewritten with the developer read on opening
    TCQJY_AGENT Agent;                   // AGENTNAME empty when a developer is logged in

    // The host's fields from the logged-in context.
    void TakeContext(const HostContext& context);

    // A new deposit contract of the unit on which `unit` stands; the form's modal result.
    static int DraftBookContract(const HostContext& context, TClientDataSet& unit);
    // The drawn-up deposit contract on which `list` stands (0 when it may not be changed).
    static int OpenBookContract(const HostContext& context, TClientDataSet& list);

    void FormShow() override;
    void btnPrevClick();
    void btnNextClick();
    void cbGotoChange();
    void second_termWChange();
    // The seller and buyer check: true when the form may not go on (the user was told).
    bool CheckValue();
    void CommitBookContract();

    TSQLControl* Binding() const { return scBook_; }

private:
    QString listText(TClientDataSet* data, const QString& field) const;
    void readDeveloper();
    void showPage(int index);
    int pageCount() const;

    std::unique_ptr<Ui::TfrmmemorandumBook> ui_;
    TSQLControl* scBook_ = nullptr;
    bool filling_ = false;
};

extern TfrmmemorandumBook* frmmemorandumBook;
