#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_selectagent.h"

#include <QStringList>
#include <memory>

class TdmBasicService;

// Commissions the sale of one building to an active sales agency: the building is marked as
// commissioned and an assignment row is written, in one server transaction. The creator sets
// DataService and SPFSN (and fills the three labels of the building), shows it modally and frees
// it; modal result 1 when the commission was stored.
class TfrmselectAgent : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmselectAgent(QWidget* parent = nullptr);
    ~TfrmselectAgent() override;

    // The controls, by the names of the form's layout.
    const Ui::TfrmselectAgent& ui() const;

    TdmBasicService* DataService = nullptr;
    QString SPFSN; // the building's key, possibly negative

    void FormShow() override;
    void bt_okClick();

    // The agency keys of the combo box's items, in their order.
    const QStringList& AgentSNList() const { return agentSNList_; }

private:
    std::unique_ptr<Ui::TfrmselectAgent> ui_;
    QStringList agentSNList_;
};

extern TfrmselectAgent* frmselectAgent;
