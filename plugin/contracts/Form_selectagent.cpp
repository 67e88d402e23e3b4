/*
 * Fills a combo box with the agencies whose valid_flag is 1 and, on OK, writes the chosen one
 * against the building in SPFSN. FormShow builds a key list parallel to the combo items, and
 * bt_okClick uses the selected index to find the key there. The dialog closes with mrOk only after
 * the commit; on a bad key, a busy server or a failed statement it stays open.
 */
#include "Form_selectagent.h"

#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/UserInteraction.h"

#include <QRegularExpression>

TfrmselectAgent* frmselectAgent = nullptr;

namespace {

const QString kCaption = QStringLiteral("委托销售");

// The keys go into the statements bare, so only a whole number is taken.
bool wholeNumber(const QString& text) {
    // Both anchors matter: "-12" and "305" pass, while "12a", "1 2" and an empty text fail.
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    return number.match(text).hasMatch();
}

} // namespace

TfrmselectAgent::TfrmselectAgent(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TfrmselectAgent) {
    ui_->setupUi(this);
    connect(ui_->bt_ok, &QPushButton::clicked, this, &TfrmselectAgent::bt_okClick);
    connect(ui_->bt_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmselectAgent::~TfrmselectAgent() = default;

const Ui::TfrmselectAgent& TfrmselectAgent::ui() const {
    return *ui_;
}

void TfrmselectAgent::FormShow() {
    TfrmBasic::FormShow();
    // The list and the combo are emptied together, so a second showing adds no duplicates and
    // their indexes still agree. If the query fails both stay empty, and OK then does nothing.
    agentSNList_.clear();
    ui_->cbAgentList->clear();
    if (!DataService ||
        !DataService->GetData(QStringLiteral("select * from plrm.cqjy_agent where valid_flag=1")))
        return;
    TClientDataSet* agents = DataService->QueryDataSet();
    for (agents->First(); !agents->Eof(); agents->Next()) {
        ui_->cbAgentList->addItem(agents->FieldByName(QStringLiteral("agentname")).AsString());
        agentSNList_.append(agents->FieldByName(QStringLiteral("agentsn")).AsString());
    }
    // Qt selects the first item added to an empty combo box. Going back to -1 forces a deliberate
    // choice, since bt_okClick ignores a negative index.
    ui_->cbAgentList->setCurrentIndex(-1);
}

void TfrmselectAgent::bt_okClick() {
    const int index = ui_->cbAgentList->currentIndex();
    if (index < 0 || index >= agentSNList_.size() || !DataService)
        return;
    const QString building = SPFSN.trimmed();
    const QString agent = agentSNList_.at(index).trimmed();
    if (!wholeNumber(building) || !wholeNumber(agent)) {
        userInteraction().MessageBox(QStringLiteral("对不起，该楼栋的编号有误，不能委托。"), kCaption,
                                     UserInteraction::Icon::Warning);
        return;
    }
    ServerTransaction txn(*DataService->UserManagerService());
    if (txn.Busy()) {
        userInteraction().MessageBox(QStringLiteral("对不起，服务器忙，请稍后再试。"), kCaption,
                                     UserInteraction::Icon::Information);
        return;
    }
    try {
        // Both statements run in the same transaction, so the flag and the assignment row stand or
        // fall together. A building key of -15 ends this one in "cqjy_spfsn=-15".
        txn.Exec(QStringLiteral("update plrm.cqjy_spf set SELLAGENT_FLAG=1 where cqjy_spfsn=") + building);
        txn.Exec(
            QStringLiteral("insert into plrm.cqjy_agentset(CQJY_AGENTSETSN,CQJY_AGENTSN,AGENT_OBJECT_TYPE,"
                           "AGENT_OBJECTSN,AGENT_TYPE) values(plrm.cqjy_agentsetsn.nextval,") +
            agent + QStringLiteral(",'PLRM.CQJY_SPF',") + building + QStringLiteral(",'1')"));
        txn.Commit();
    } catch (const EFail&) {
        txn.Rollback();
        userInteraction().MessageBox(QStringLiteral("对不起，提交失败，请稍后再试。"), kCaption,
                                     UserInteraction::Icon::Information);
        return;
    }
    SetModalResult(mrOk);
}
