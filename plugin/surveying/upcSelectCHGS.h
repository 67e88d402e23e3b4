#pragma once

#include "forms/TpcSystem.h"

#include <QString>
#include <memory>

class TClientDataSet;
class TpcConfigXML;

// A developer's surveying commissions (委托测绘): draws up a new one, changes a pending one, draws
// up the change of a valid one, and submits or withdraws a pending one. Every commission is a row
// of PLRM.fcch_chgl_request; every action is one batch.
class TpcSelectCHGS : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcSelectCHGS(QObject* parent = nullptr);
    ~TpcSelectCHGS() override;

    // --- fields (the creator fills them before the entry call)
    // Runs the controller's single statements; the creator hands one bound to the data service.
    TClientDataSet* DataSet = nullptr;
    // The surveying companies; bound to the data service of DataSet when the window is filled.
    TClientDataSet* ChgsDataSet = nullptr;
    QString SQLText;
    QString EnterpriseName;
    QString ChglSN; // the commission worked on
    QString Mode;   // "新建", "修改" or "变更"
    QString AppName;
    TpcConfigXML* ConfigXML = nullptr;
    // The key taken for a new row, and the ID of the chosen company.
    QString NewChglSN;
    QString CurChgsID;

    // The query configuration and its application name come with the context.
    void BindContext(const HostContext& context) override;

    void SetDataSet(TClientDataSet* dataSet);
    // Closes DataSet and opens it on `statement`; false when the statement failed.
    bool SelectSql(const QString& statement);

    // --- host entries
    // The commission window in Mode; true when the commission was stored.
    bool ShowModalPage();
    // Submits the pending commission ChglSN (after the user's yes) and retires the one it replaces.
    bool CommitWt();
    // Withdraws the pending commission ChglSN; the one it would replace is valid again.
    bool CancelWt();

    // --- steps
    // Mode "变更": the user chooses a valid commission of the enterprise that no change is pending
    // for; it becomes ChglSN. False when the user gives up.
    bool ChangeCD();
    void InitForm();
    bool FillCompobox();
    bool GetCurID();
    bool MakeSQL();
    void doSubmit();
    void doCancle();

private:
    // Reads the commission ChglSN into DataSet when it is one of the enterprise's and still pending;
    // otherwise tells the user that it cannot be `action` ("修改", "提交", "取消") and gives false.
    bool ReadPending(const QString& action);
    // The statement restricting fcch_chgl_request rows (alias r) to the enterprise's users.
    QString EnterpriseCondition() const;

    std::unique_ptr<TClientDataSet> ownDataSet_;
    std::unique_ptr<TClientDataSet> ownChgsDataSet_;
};
