#pragma once

#include "forms/TpcSystem.h"

#include <QString>
#include <functional>
#include <memory>

class TCQJY_AGENT;
class TCQJY_KFS;
class TClientDataSet;

// The two lists of the contract register.
enum class TContractListKind { Sale, Sample };

// The contract register of the logged-in enterprise: a developer sees its own sale contracts and
// sample requests, an agency those of the buildings assigned to it. Creator protocol: create, bind
// the context, give OnOpen (and OnNew), call ShowContractList. The register only reads; the contract form
// comes from the creator, so the host needs no plug-in form.
class TpcContractList : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcContractList(QObject* parent = nullptr);
    ~TpcContractList() override;

    TCQJY_KFS* KFS = nullptr;
    TCQJY_AGENT* Agent = nullptr;
    // Opens the record on which `list` stands; `viewOnly` when it may not be changed. Tells whether
    // anything may have changed.
    using Action = std::function<bool(TContractListKind kind, TClientDataSet& list, bool viewOnly)>;
    Action OnOpen;
    // Drafts a new sale contract (the drafting entry's path); tells whether a form was shown.
    std::function<bool()> OnNew;

    void BindContext(const HostContext& context) override;

    void ShowContractList();

    // --- handlers
    void RefreshList();
    void DoRowChanged();
    // Opens the current record: a sale contract that was submitted (VALID_FLAG not -1) only for
    // viewing, a sample request for editing.
    void DoOpen();
    void DoView();
    // Starts the drafting of a new sale contract, then shows the list of sale contracts again.
    void DoNew();

    TContractListKind CurrentKind() const;
    void SetCurrentKind(TContractListKind kind);
    // The rows shown, in their order; their query text is kept.
    TClientDataSet* Contracts() const { return contracts_.get(); }
    TClientDataSet* Samples() const { return samples_.get(); }

    // The statements of the two lists for the logged-in enterprise.
    QString ContractQuery() const;
    QString SampleQuery() const;

private:
    QString visibleCondition(const QString& developerColumn, const QString& buildingColumn) const;
    void open(bool viewOnly);
    TClientDataSet& current() const;

    std::unique_ptr<TClientDataSet> contracts_;
    std::unique_ptr<TClientDataSet> samples_;
};
