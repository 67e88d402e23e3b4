#pragma once

#include "forms/TpcSystem.h"

#include <QString>
#include <functional>
#include <memory>

class TCQJY_AGENT;
class TCQJY_KFS;
class TClientDataSet;

// The deposit-contract register of the logged-in enterprise: a developer sees its own deposit
// contracts, an agency those of the buildings assigned to it. Creator protocol: create, bind the
// context, give the actions, call ShowBookList. The register only reads; the forms come from the
// creator, so the host needs no plug-in form.
class TpcBookContractList : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcBookContractList(QObject* parent = nullptr);
    ~TpcBookContractList() override;

    TCQJY_KFS* KFS = nullptr;
    TCQJY_AGENT* Agent = nullptr;
    // Draws up a new deposit contract; tells whether anything may have changed.
    std::function<bool()> OnNew;
    // Acts on the deposit contract on which `list` stands; tells whether anything may have changed.
    using Action = std::function<bool(TClientDataSet& list)>;
    Action OnEdit;   // a drawn-up contract (VALID_FLAG -5)
    Action OnSubmit; // a drawn-up one, or a submitted one again (1)
    Action OnPrint;  // a submitted one

    void BindContext(const HostContext& context) override;

    void ShowBookList();

    // --- handlers
    void RefreshList();
    void DoRowChanged();
    void DoNew();
    void DoEdit();
    void DoSubmit();
    void DoPrint();

    // The rows shown, in their order.
    TClientDataSet* Books() const { return books_.get(); }
    // The statement of the list for the logged-in enterprise.
    QString BookQuery() const;

private:
    QString currentFlag() const;
    void runAndRefresh(const Action& action);

    std::unique_ptr<TClientDataSet> books_;
};
