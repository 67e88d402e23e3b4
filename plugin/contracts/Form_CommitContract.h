#pragma once

#include "forms/TfrmBasic.h"
#include "model/SysUser.h"
#include "ui_Form_CommitContract.h"

#include <QString>
#include <memory>

struct HostContext;
class TClientDataSet;
class TSQLControl;
class TdmBasicService;

// Submits a drawn-up sale contract for filing, or submits a filed one again: shows the parties
// and the unit, takes the signatories, place and date of signing and the contract password, signs
// the contract's sentence with the user's certificate and stores it all in one server
// transaction (a first submission also takes the contract number and marks the unit sold and its
// deposit contracts consumed). Afterwards it offers to print the contract. The creator fills the
// fields below and shows it modally: 1 once committed, 2 when cancelled.
class TfrmCommitContract : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmCommitContract(QWidget* parent = nullptr);
    ~TfrmCommitContract() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmCommitContract& ui() const;

    // --- set by the creator before the form is shown
    TdmBasicService* DataService = nullptr;
    TClientDataSet* ContractList = nullptr; // positioned on the contract to submit
    bool IsResubmit = false;                // the contract was submitted before
    std::unique_ptr<TSysUser> SysUser;      // made empty here, filled by the creator
    QString Edition;                        // the print edition word

    // Opens the form on the contract on which `list` stands; whether it is a re-submission comes
    // from the contract's stored state. The form's modal result (0 when the contract may not be
    // submitted at all).
    static int Submit(const HostContext& context, TClientDataSet& list);

    void FormShow() override;
    void FormClose();
    void btnOKClick();

    // The sentence that is signed, from the edits as they stand.
    QString SigningSentence() const;
    TSQLControl* Binding() const { return scContract_; }
    bool DateLocked() const { return dateLocked_; }

    void done(int result) override;

private:
    bool readSwitch(const QString& flag);
    QString listText(const QString& field) const;
    // The signature text for SIGNDATA: empty when signing failed (the user was told).
    QString sign(const QString& identifier);
    bool commit(const QString& key);

    std::unique_ptr<Ui::TfrmCommitContract> ui_;
    TSQLControl* scContract_ = nullptr;
    std::unique_ptr<TClientDataSet> ContractData;
    bool dateLocked_ = false;
    QString contractNo_;
};

extern TfrmCommitContract* frmCommitContract;
