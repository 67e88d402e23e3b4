#pragma once

#include "forms/TpcSystem.h"

#include <QString>
#include <functional>
#include <memory>

class TCQJY_KFS;
class TClientDataSet;

// The kinds of application the list shows.
enum class TApplyListKind { Permit, Registration, Transfer };

// The list of the logged-in developer's applications of one kind. Creator protocol: create, bind
// the context, set the kind and the actions, call ShowApplyList. The list itself only reads; what
// its buttons do to an application comes from the creator, so the host needs no plug-in
// controller. Submission and deletion are offered for drawn-up applications only, and the list is
// read again after either ran.
class TpcApplyList : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcApplyList(QObject* parent = nullptr);
    ~TpcApplyList() override;

    // --- set by the creator
    TCQJY_KFS* KFS = nullptr;
    TApplyListKind Kind = TApplyListKind::Permit;
    // Each takes the application's display name and key and tells whether it changed anything.
    using Action = std::function<bool(const QString& displayName, const QString& key)>;
    Action OnCommit;
    Action OnDelete;
    // Opens a drawn-up application for editing (offered for drawn-up ones only) and views any.
    Action OnOpen;
    Action OnView;
    // Opens the page images of the application's filing materials (any application).
    Action OnImages;
    // Draws up a new application; the "新建" button is shown only when the creator gives one.
    std::function<bool()> OnNew;
    // Draws up the change of an issued permit; "变更" is shown only when the creator gives one.
    std::function<bool()> OnChange;
    // Opens the relocation-buyer register of an issued permit; "回迁房管理" is shown only when the
    // creator gives one.
    Action OnRelocation;

    void BindContext(const HostContext& context) override;

    void ShowApplyList();

    // --- handlers
    void RefreshList();
    void DoRowChanged();
    void DoCommit();
    void DoDelete();
    void DoNew();
    void DoOpen();
    void DoView();
    void DoImages();
    void DoChange();
    void DoRelocation();

    // The rows shown, in their order.
    TClientDataSet* Applications() const { return rows_.get(); }

private:
    bool currentIsDrawnUp();
    bool currentIsIssued();
    void act(const Action& action, bool drawnUpOnly = true);

    std::unique_ptr<TClientDataSet> rows_;
};
