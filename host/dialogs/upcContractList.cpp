/*
 * Shows sale contracts and sample-text requests on two tabs and opens the current row of the
 * selected tab through one callback. Both statements share a visibility condition for developer or
 * agency, and RefreshList loads them in turn into contracts_ and samples_. CurrentKind reads the
 * tab and current maps it to a dataset, so the count, the buttons and the opening follow the tab.
 * The context and the callbacks have to be set before ShowContractList, which loads the rows and
 * then blocks until the form closes.
 */
#include "upcContractList.h"

#include "Form_ContractList.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "model/DomainRecords.h"
#include "util/SqlText.h"

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kLayout = QStringLiteral("sys\\合同管理模块-合同列表-");

} // namespace

TpcContractList::TpcContractList(QObject* parent)
    : TpcSystem(parent), contracts_(std::make_unique<TClientDataSet>()),
      samples_(std::make_unique<TClientDataSet>()) {}

TpcContractList::~TpcContractList() = default;

void TpcContractList::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    KFS = context.KFS;
    // At most one of the two is set, so visibleCondition and the rest of the code can treat the
    // session as one kind of enterprise.
    Agent = context.KFS ? nullptr : context.Agent;
}

QString TpcContractList::visibleCondition(const QString& developerColumn,
                                          const QString& buildingColumn) const {
    // Yields a condition to be placed after "and" in both statements. The callers pass column
    // names with their own table aliases, such as c.cqjy_kfssn or t.cqjy_kfssn, so these must
    // match the aliases in the statement; they are inserted unquoted and must be fixed text.
    if (KFS)
        return developerColumn + QStringLiteral("=") +
               SqlText::quote(KFS->AsString(QStringLiteral("CQJY_KFSSN")));
    if (Agent)
        return QStringLiteral("exists (select 1 from plrm.cqjy_agentset ag where ag.AGENT_OBJECTSN=%1 and "
                              "ag.AGENT_OBJECT_TYPE='PLRM.CQJY_SPF' and ag.CQJY_AGENTSN=%2)")
            .arg(buildingColumn, SqlText::quote(Agent->AsString(QStringLiteral("AGENTSN"))));
    // With no enterprise bound the condition is false, so the lists come back empty instead of
    // showing everybody's rows.
    return QStringLiteral("1=0");
}

QString TpcContractList::ContractQuery() const {
    // The joins are inner ones, so a contract appears only with a linked unit and a known
    // developer, once for each such unit. In the status text, flags without their own entry fall
    // to the last one: flag 1 reads "已受理".
    return QStringLiteral(
               "select c.CONTRACTSN, c.CONTRACTNO, c.CQJY_KFSSN, c.BUY, c.ADDR_HOUSE, c.VALID_FLAG, "
               "decode(c.valid_flag,-1,'拟定中',0,'备案提交',2,'已失效','已受理') ZT, k.KFSNAME, k.QYDZ, "
               "k.LXDH, "
               "fh.XMZL_SPF, fh.SPFDH, fh.FHFH, fh.JZMJ_FWFHB, c.CPassWord, rela.CQJY_FWFHSN from "
               "plrm.cqjy_ysht c, "
               "plrm.cqjy_ysht_fwfhb rela, plrm.RW4_CQJY_ALLSPFFHDATA fh, plrm.cqjy_kfs k where "
               "rela.contractsn="
               "c.contractsn and fh.cqjy_fwfhsn=rela.cqjy_fwfhsn and k.cqjy_kfssn=c.cqjy_kfssn and %1 order "
               "by "
               "c.contractsn desc")
        .arg(visibleCondition(QStringLiteral("c.cqjy_kfssn"), QStringLiteral("fh.cqjy_spfsn")));
}

QString TpcContractList::SampleQuery() const {
    // Flags other than -1 and 1 take the closing default of decode: 0 and 2 both read "已失效".
    return QStringLiteral(
               "select t.CQJY_YSHT_TEMPSN, t.CQJY_KFSSN, t.CQJY_SPFSN, s.XMZL_SPF, s.SPFDH, t.VALID_FLAG, "
               "decode(t.valid_flag,-1,'待审批',1,'已批准','已失效') ZT, t.REQUEST_DATE from "
               "plrm.cqjy_ysht_temp_request t, plrm.cqjy_spf s where s.cqjy_spfsn=t.cqjy_spfsn and %1 "
               "order by t.cqjy_ysht_tempsn desc")
        .arg(visibleCondition(QStringLiteral("t.cqjy_kfssn"), QStringLiteral("t.cqjy_spfsn")));
}

void TpcContractList::ShowContractList() {
    const auto scope = CreateForm(frmContractList, Context() ? Context()->Parent : nullptr);
    frmContractList->SkinData = SkinData;
    const Ui::TfrmContractList& ui = frmContractList->ui();
    ui.grdContract->SetColumns({{QStringLiteral("ADDR_HOUSE"), QStringLiteral("房屋坐落"), 260},
                                {QStringLiteral("FHFH"), QStringLiteral("房号"), 70},
                                {QStringLiteral("BUY"), QStringLiteral("买受人"), 120},
                                {QStringLiteral("CONTRACTNO"), QStringLiteral("合同编号"), 120},
                                {QStringLiteral("ZT"), QStringLiteral("状态"), 70}});
    ui.grdContract->LoadLayout(kLayout + QStringLiteral("商品房买卖合同.fmt"),
                               kLayout + QStringLiteral("商品房买卖合同.cdn"));
    ui.grdContract->SetDataSet(contracts_.get());
    ui.grdTemp->SetColumns({{QStringLiteral("XMZL_SPF"), QStringLiteral("楼盘坐落"), 260},
                            {QStringLiteral("SPFDH"), QStringLiteral("栋号"), 80},
                            {QStringLiteral("ZT"), QStringLiteral("状态"), 70},
                            {QStringLiteral("REQUEST_DATE"), QStringLiteral("申请日期"), 140}});
    ui.grdTemp->LoadLayout(kLayout + QStringLiteral("合同示范文本申请.fmt"),
                           kLayout + QStringLiteral("合同示范文本申请.cdn"));
    ui.grdTemp->SetDataSet(samples_.get());
    connect(contracts_.get(), &TClientDataSet::currentChanged, frmContractList, [this] { DoRowChanged(); });
    connect(samples_.get(), &TClientDataSet::currentChanged, frmContractList, [this] { DoRowChanged(); });
    // Changing the tab moves no row in either dataset, so it needs its own connection to update
    // the count and the buttons.
    connect(ui.pcLists, &QTabWidget::currentChanged, frmContractList, [this] { DoRowChanged(); });
    connect(ui.btnNew, &QPushButton::clicked, frmContractList, [this] { DoNew(); });
    connect(ui.btnOpen, &QPushButton::clicked, frmContractList, [this] { DoOpen(); });
    connect(ui.btnView, &QPushButton::clicked, frmContractList, [this] { DoView(); });
    connect(ui.btnClose, &QPushButton::clicked, frmContractList, &QDialog::reject);
    RefreshList();
    frmContractList->ShowModal();
    // Both datasets outlive the form; without this, their signals would stay tied to it after it
    // has closed.
    contracts_->disconnect(frmContractList);
    samples_->disconnect(frmContractList);
}

void TpcContractList::RefreshList() {
    const struct {
        TClientDataSet* rows;
        QString sql;
    } lists[] = {{contracts_.get(), ContractQuery()}, {samples_.get(), SampleQuery()}};
    for (const auto& list : lists) {
        // A fresh set for each list, so that a failed query leaves the target's rows alone.
        TClientDataSet read;
        if (!DataService) {
            list.rows->Close();
        } else if (DataService->GetQueryBySQL(read, list.sql, -1)) {
            list.rows->TakeRows(read);
        } else {
            // The rows shown before stay; the user learns why nothing new came.
            userInteraction().MessageBox(QStringLiteral("查询失败：") + DataService->lastError(),
                                         QStringLiteral("查询提示"), UserInteraction::Icon::Error);
            // Stops at the first failure so that the user gets one message, not two. If the
            // contracts fail, the sample requests are not read either and keep their former rows.
            break;
        }
    }
    DoRowChanged();
}

TContractListKind TpcContractList::CurrentKind() const {
    // Index 1 is the tab of the sample requests; SetCurrentKind relies on the same order. Without
    // a form the kind is Sale.
    if (frmContractList && frmContractList->ui().pcLists->currentIndex() == 1)
        return TContractListKind::Sample;
    return TContractListKind::Sale;
}

void TpcContractList::SetCurrentKind(TContractListKind kind) {
    if (frmContractList)
        frmContractList->ui().pcLists->setCurrentIndex(kind == TContractListKind::Sample ? 1 : 0);
}

TClientDataSet& TpcContractList::current() const {
    return CurrentKind() == TContractListKind::Sample ? *samples_ : *contracts_;
}

void TpcContractList::DoRowChanged() {
    if (!frmContractList)
        return;
    const TClientDataSet& rows = current();
    // Refers to the list of the selected tab only: with contracts present and no sample requests,
    // switching to the second tab turns both open buttons off.
    const bool any = rows.Active() && !rows.IsEmpty();
    frmContractList->ui().btnOpen->setEnabled(any && OnOpen);
    // Tied to OnOpen too, because viewing goes through the same callback with viewOnly set.
    frmContractList->ui().btnView->setEnabled(any && OnOpen);
    frmContractList->ui().btnNew->setEnabled(static_cast<bool>(OnNew));
    frmContractList->ui().lblCount->setText(QStringLiteral("合计%1条").arg(rows.RecordCount()));
}

void TpcContractList::open(bool viewOnly) {
    // The reference names the member dataset itself, which stays in place when RefreshList
    // exchanges its rows, so it can still be used for Locate below. Together with kind and
    // keyField it is fixed before the callback, so a change of tab in between does not mix up the
    // lists.
    TClientDataSet& rows = current();
    if (!OnOpen || !rows.Active() || rows.IsEmpty())
        return;
    const TContractListKind kind = CurrentKind();
    const bool sale = kind == TContractListKind::Sale;
    const QString keyField = sale ? QStringLiteral("CONTRACTSN") : QStringLiteral("CQJY_YSHT_TEMPSN");
    const QString key = rows.FieldByName(keyField).AsString();
    // A sale contract can be edited only while it is drawn up (-1). With flag 0, DoOpen passes
    // false, this turns it to true, and the callback opens the contract for viewing. Sample
    // requests have no such rule and keep the caller's choice.
    if (sale && rows.FieldByName(QStringLiteral("VALID_FLAG")).AsString() != QStringLiteral("-1"))
        viewOnly = true;
    // Viewing never leads to a re-read, even when the callback returns true; an edit does so only
    // when it reports a change.
    if (!OnOpen(kind, rows, viewOnly) || viewOnly)
        return;
    RefreshList();
    // The refresh may leave the list on another row, so the one just edited is sought again by its
    // key.
    rows.Locate(keyField, key);
}

void TpcContractList::DoOpen() {
    open(false);
}

void TpcContractList::DoView() {
    open(true);
}

void TpcContractList::DoNew() {
    if (!OnNew || !OnNew())
        return;
    // The tab is switched before the re-read, so that DoRowChanged at its end counts and enables
    // for the sale contracts.
    SetCurrentKind(TContractListKind::Sale);
    RefreshList();
}
