/*
 * Shows the deposit contracts the bound enterprise may see and lets callbacks act on the current
 * one. BookQuery narrows the statement to a developer or an agency, RefreshList loads the result
 * into books_, and DoRowChanged derives the button states from the row's VALID_FLAG. The handlers
 * for existing contracts test that flag again before running a callback. Context and callbacks
 * have to be in place before ShowBookList.
 */
#include "upcBookContractList.h"

#include "Form_BookContractList.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "model/DomainRecords.h"
#include "util/SqlText.h"

#include <QLabel>
#include <QPushButton>

TpcBookContractList::TpcBookContractList(QObject* parent)
    : TpcSystem(parent), books_(std::make_unique<TClientDataSet>()) {}

TpcBookContractList::~TpcBookContractList() = default;

void TpcBookContractList::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    KFS = context.KFS;
    // A developer record takes precedence: when the context holds both, Agent stays null and the
    // session counts as a developer's.
    Agent = context.KFS ? nullptr : context.Agent;
}

QString TpcBookContractList::BookQuery() const {
    // The default condition is false, so with neither enterprise bound the statement remains valid
    // and returns no rows.
    QString visible = QStringLiteral("1=0");
    if (KFS)
        visible =
            QStringLiteral("b.CQJY_KFSSN=") + SqlText::quote(KFS->AsString(QStringLiteral("CQJY_KFSSN")));
    else if (Agent)
        visible = QStringLiteral(
                      "exists (select 1 from plrm.cqjy_ysht_book_fwfhb l, plrm.RW4_CQJY_ALLSPFFHDATA fh, "
                      "plrm.cqjy_agentset ag where l.BOOKCONTRACTSN=b.BOOKCONTRACTSN and "
                      "fh.CQJY_FWFHSN=l.CQJY_FWFHSN and ag.AGENT_OBJECTSN=fh.CQJY_SPFSN and "
                      "ag.AGENT_OBJECT_TYPE='PLRM.CQJY_SPF' and ag.CQJY_AGENTSN=%1)")
                      .arg(SqlText::quote(Agent->AsString(QStringLiteral("AGENTSN"))));
    // The address comes from a subquery with min, so a contract with several units still takes one
    // row and shows the first address in text order; one without units is listed with an empty
    // address.
    return QStringLiteral(
               "select b.*, decode(b.VALID_FLAG,-5,'拟定中',1,'已提交',2,'已使用','') ZT, (select "
               "min(f.FWZL_FWFHB) from plrm.cqjy_ysht_book_fwfhb l, plrm.cqjy_fwfhb f where "
               "l.BOOKCONTRACTSN=b.BOOKCONTRACTSN and f.CQJY_FWFHSN=l.CQJY_FWFHSN) FWZL_FWFHB from "
               "plrm.cqjy_ysht_book b where %1 order by b.BOOKCONTRACTSN")
        .arg(visible);
}

void TpcBookContractList::ShowBookList() {
    const auto scope = CreateForm(frmBookContractList, Context() ? Context()->Parent : nullptr);
    frmBookContractList->SkinData = SkinData;
    const Ui::TfrmBookContractList& ui = frmBookContractList->ui();
    ui.grdBook->SetColumns({{QStringLiteral("FWZL_FWFHB"), QStringLiteral("房屋坐落"), 240},
                            {QStringLiteral("SELL"), QStringLiteral("出卖方"), 160},
                            {QStringLiteral("BUY"), QStringLiteral("认购方"), 120},
                            {QStringLiteral("CONTRACTNO"), QStringLiteral("合同编号"), 110},
                            {QStringLiteral("ZT"), QStringLiteral("状态"), 70}});
    ui.grdBook->SetDataSet(books_.get());
    connect(books_.get(), &TClientDataSet::currentChanged, frmBookContractList, [this] { DoRowChanged(); });
    connect(ui.btnNew, &QPushButton::clicked, frmBookContractList, [this] { DoNew(); });
    connect(ui.btnEdit, &QPushButton::clicked, frmBookContractList, [this] { DoEdit(); });
    connect(ui.btnCommit, &QPushButton::clicked, frmBookContractList, [this] { DoSubmit(); });
    connect(ui.btnRecommit, &QPushButton::clicked, frmBookContractList, [this] { DoSubmit(); });
    connect(ui.btnPrint, &QPushButton::clicked, frmBookContractList, [this] { DoPrint(); });
    connect(ui.btnClose, &QPushButton::clicked, frmBookContractList, &QDialog::reject);
    RefreshList();
    frmBookContractList->ShowModal();
    // books_ lives longer than the form, so its signals are cut from the closed form here.
    books_->disconnect(frmBookContractList);
}

void TpcBookContractList::RefreshList() {
    TClientDataSet read;
    // Without a service the rows are closed rather than left standing, so the buttons for existing
    // contracts go off in DoRowChanged.
    if (!DataService) {
        books_->Close();
    } else if (DataService->GetQueryBySQL(read, BookQuery(), -1)) {
        books_->TakeRows(read);
    } else {
        // The rows shown before stay; the user learns why nothing new came.
        userInteraction().MessageBox(QStringLiteral("查询失败：") + DataService->lastError(),
                                     QStringLiteral("查询提示"), UserInteraction::Icon::Error);
    }
    DoRowChanged();
}

QString TpcBookContractList::currentFlag() const {
    // No current row gives an empty text, which equals none of the flags compared below, so
    // callers need no separate check for an empty list.
    if (!books_->Active() || books_->IsEmpty())
        return {};
    return books_->FieldByName(QStringLiteral("VALID_FLAG")).AsString().trimmed();
}

void TpcBookContractList::DoRowChanged() {
    if (!frmBookContractList)
        return;
    const Ui::TfrmBookContractList& ui = frmBookContractList->ui();
    const QString flag = currentFlag();
    ui.btnNew->setEnabled(static_cast<bool>(OnNew));
    ui.btnEdit->setEnabled(flag == QStringLiteral("-5") && OnEdit);
    // Both submit buttons lead to DoSubmit, and the flag decides which one is live: -5 enables the
    // first, 1 the second, so they are never enabled together.
    ui.btnCommit->setEnabled(flag == QStringLiteral("-5") && OnSubmit);
    ui.btnRecommit->setEnabled(flag == QStringLiteral("1") && OnSubmit);
    ui.btnPrint->setEnabled(flag == QStringLiteral("1") && OnPrint);
    ui.lblCount->setText(QStringLiteral("合计%1条").arg(books_->RecordCount()));
}

// Callers must have made sure that the action is set and a row is current; neither is tested here.
void TpcBookContractList::runAndRefresh(const Action& action) {
    // Remembered before the call, because the action gets the dataset itself and may move it, and
    // the refresh replaces its rows.
    const QString key = books_->FieldByName(QStringLiteral("BOOKCONTRACTSN")).AsString();
    if (!action(*books_))
        return;
    RefreshList();
    // Found by key rather than by position, as the new rows may be more or fewer than before.
    books_->Locate(QStringLiteral("BOOKCONTRACTSN"), key);
}

void TpcBookContractList::DoNew() {
    if (OnNew && OnNew())
        RefreshList();
}

void TpcBookContractList::DoEdit() {
    if (OnEdit && currentFlag() == QStringLiteral("-5"))
        runAndRefresh(OnEdit);
}

void TpcBookContractList::DoSubmit() {
    const QString flag = currentFlag();
    // A contract already used (2) is refused, as is an empty list, whose flag is an empty text.
    if (OnSubmit && (flag == QStringLiteral("-5") || flag == QStringLiteral("1")))
        runAndRefresh(OnSubmit);
}

void TpcBookContractList::DoPrint() {
    // The result is ignored and the list is not read again after printing.
    if (OnPrint && currentFlag() == QStringLiteral("1"))
        OnPrint(*books_);
}
