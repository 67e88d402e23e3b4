#pragma once

#include "forms/TfrmBasic.h"
#include "model/SysUser.h"
#include "ui_Form_CommitContractBook.h"

#include <QString>
#include <memory>

struct HostContext;
class TClientDataSet;
class TSQLControl;
class TdmBasicService;

// Submits a drawn-up deposit contract, or submits a submitted one again: shows the parties, takes
// the contract password twice and stores in one server transaction the number, the signatories,
// the password digest, the server's signing time and the reservation of its units (a
// re-submission only the parties). Then it offers to print the contract. Modal result 1 once
// committed, 2 when cancelled.
class TfrmCommitContractBook : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCommitContractBook(QWidget* parent = nullptr);
    ~TfrmCommitContractBook() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCommitContractBook& ui() const;

    // --- set by the creator before the form is shown
    TdmBasicService* DataService = nullptr;
    TClientDataSet* BookList = nullptr; // positioned on the contract to submit
    bool IsResubmit = false;            // the contract was submitted before
    std::unique_ptr<TSysUser> SysUser;  // made empty here, filled by the creator

    // Opens the form on the contract on which `list` stands; whether it is a re-submission comes
    // from the stored state (drawn up: first submission; submitted: again). The modal result, 0
    // when the contract may not be submitted.
    static int Submit(const HostContext& context, TClientDataSet& list);
    // Prints the submitted contract on which `list` stands once the user typed its password.
    static bool Print(const HostContext& context, TClientDataSet& list);

    void FormShow() override;
    void btnOKClick();

    TSQLControl* Binding() const { return scContract_; }

private:
    QString listText(const QString& field) const;
    bool commit(const QString& key, const QString& password);

    std::unique_ptr<Ui::TfrmCommitContractBook> ui_;
    TSQLControl* scContract_ = nullptr;
};

extern TfrmCommitContractBook* frmCommitContractBook;
