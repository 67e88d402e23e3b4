/*
 * Shows a developer's applications of one kind in a modal grid and routes the buttons to callbacks
 * the creator supplies. The kind selects a set of texts, field names and a status code as well as
 * a query; the remaining code is shared. RefreshList fills rows_, DoRowChanged turns the current
 * row into button states, and act checks that row again before it hands name and key to a callback
 * and reads the list anew. Kind, callbacks and context have to be set before ShowApplyList, which
 * decides once which buttons are visible.
 */
#include "upcApplyList.h"

#include "Form_ApplyList.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "model/DomainRecords.h"
#include "util/SqlText.h"

#include <QLabel>
#include <QPushButton>

namespace {

// What differs between the kinds of application.
struct KindTexts {
    QString caption;
    QString layout; // the grid's layout files in sys\, without extension
    QString keyField;
    QString nameField;
    QString statusField;
    // Status of an application still being drawn up, compared as text with statusField: "-6" for
    // permits and registrations, "-10" for transfers.
    QString drawnUp;
    QVector<TGridColumn> columns;
    QString openCaption; // the open button's caption when it is not "打开"
};

// The values are matched to the members of KindTexts by position. The first six are all QString,
// so a swapped pair would still compile and show up only as wrong fields or captions.
KindTexts texts(TApplyListKind kind) {
    switch (kind) {
    case TApplyListKind::Permit:
        return {QStringLiteral("预售许可证申请"),
                QStringLiteral("sys\\预售许可申请模块-申请列表-预售许可证申请"),
                QStringLiteral("CQJY_YSXKZSN"),
                QStringLiteral("XMMC"),
                QStringLiteral("ZX_FLAG_YSXKZ"),
                QStringLiteral("-6"),
                {{QStringLiteral("XMMC"), QStringLiteral("项目名称"), 200},
                 {QStringLiteral("XMZL"), QStringLiteral("项目坐落"), 240},
                 {QStringLiteral("ZX_FLAG_YSXKZ"), QStringLiteral("状态"), 60},
                 {QStringLiteral("REQUEST_DATE"), QStringLiteral("申请日期"), 140}},
                QString()};
    case TApplyListKind::Registration:
        return {QStringLiteral("商品房初始登记申请"),
                QStringLiteral("sys\\初始登记申请模块-申请列表-商品房初始登记申请"),
                QStringLiteral("CQDJ_SPFQQSN"),
                QStringLiteral("XMZL_SPFQQ"),
                QStringLiteral("ZX_FLAG_SPFQQ"),
                QStringLiteral("-6"),
                {{QStringLiteral("XMZL_SPFQQ"), QStringLiteral("房屋坐落"), 300},
                 {QStringLiteral("ZX_FLAG_SPFQQ"), QStringLiteral("状态"), 60},
                 {QStringLiteral("REQUEST_DATE"), QStringLiteral("申请日期"), 140}},
                QString()};
    case TApplyListKind::Transfer:
        return {QStringLiteral("待办证业务申请"),
                QStringLiteral("sys\\待办证申请模块-申请列表-待办证业务申请"),
                QStringLiteral("CQJY_FCJYSN"),
                QStringLiteral("FW_FWZL"),
                QStringLiteral("ZX_FLAG_FCJY"),
                QStringLiteral("-10"),
                {{QStringLiteral("CQJY_FCJYSN"), QStringLiteral("申请编号"), 100},
                 {QStringLiteral("FW_FWZL"), QStringLiteral("房屋坐落"), 300},
                 {QStringLiteral("ZX_FLAG_FCJY"), QStringLiteral("状态"), 60}},
                QStringLiteral("修改(&E)")};
    }
    return {};
}

// The developer's applications of the kind; spot-sale applications belong to initial registration.
QString listQuery(TApplyListKind kind, const QString& developer) {
    switch (kind) {
    case TApplyListKind::Permit:
        // A permit whose XF_FLAG_YSXKZ is null counts as 0 through nvl and is listed; a plain
        // comparison with 0 would drop it.
        return QStringLiteral(
                   "select CQJY_YSXKZSN, XMMC, XMZL, ZX_FLAG_YSXKZ, REQUEST_DATE from "
                   "PLRM.RW4_CQJY_ALLYSXKZDATA_REQ where CQJY_KFSSN=%1 and nvl(XF_FLAG_YSXKZ,0)=0 order "
                   "by CQJY_YSXKZSN desc")
            .arg(SqlText::quote(developer));
    case TApplyListKind::Registration:
        // The (+) makes the request table optional: a registration without a request row is still
        // listed, with an empty date.
        return QStringLiteral("select q.CQDJ_SPFQQSN, q.XMZL_SPFQQ, q.ZX_FLAG_SPFQQ, r.REQUEST_DATE from "
                              "PLRM.CQDJ_SPFQQ q, PLRM.CQDJ_SPFQQ_REQUEST r where r.CQDJ_SPFQQSN(+) = "
                              "q.CQDJ_SPFQQSN and q.CQJY_KFSSN=%1 order by q.CQDJ_SPFQQSN desc")
            .arg(SqlText::quote(developer));
    case TApplyListKind::Transfer:
        // The application keeps no developer: its unit does.
        return QStringLiteral(
                   "select f.CQJY_FCJYSN, f.FW_FWZL, f.ZX_FLAG_FCJY from PLRM.CQJY_FCJY f, "
                   "PLRM.CQJY_FCJY_FWFHB l, PLRM.CQJY_FWFHB h where l.PARENTID = f.CQJY_FCJYSN and "
                   "h.CQJY_FWFHSN = l.CHILDID and h.CQJY_KFSSN_FWFHB=%1 order by f.CQJY_FCJYSN desc")
            .arg(SqlText::quote(developer));
    }
    return {};
}

} // namespace

TpcApplyList::TpcApplyList(QObject* parent) : TpcSystem(parent), rows_(std::make_unique<TClientDataSet>()) {}

// Kept out of the header, where TClientDataSet is an incomplete type that unique_ptr could not
// delete.
TpcApplyList::~TpcApplyList() = default;

void TpcApplyList::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    KFS = context.KFS;
}

void TpcApplyList::ShowApplyList() {
    const auto scope = CreateForm(frmApplyList, Context() ? Context()->Parent : nullptr);
    frmApplyList->SkinData = SkinData;
    const KindTexts t = texts(Kind);
    const Ui::TfrmApplyList& ui = frmApplyList->ui();
    frmApplyList->setWindowTitle(t.caption);
    ui.grdApply->SetColumns(t.columns);
    ui.grdApply->LoadLayout(t.layout + QStringLiteral(".fmt"), t.layout + QStringLiteral(".cdn"));
    ui.grdApply->SetDataSet(rows_.get());
    // The form is the context of these connections, so they end with it, while rows_ belongs to
    // this object and outlives the form.
    connect(rows_.get(), &TClientDataSet::currentChanged, frmApplyList, [this] { DoRowChanged(); });
    connect(ui.btnCommit, &QPushButton::clicked, frmApplyList, [this] { DoCommit(); });
    connect(ui.btnDelete, &QPushButton::clicked, frmApplyList, [this] { DoDelete(); });
    connect(ui.btnNew, &QPushButton::clicked, frmApplyList, [this] { DoNew(); });
    // A button without its callback is hidden, here and below, so the creator chooses the
    // operations by what it sets. A callback set after this point does not make its button appear.
    ui.btnNew->setVisible(static_cast<bool>(OnNew));
    connect(ui.btnOpen, &QPushButton::clicked, frmApplyList, [this] { DoOpen(); });
    connect(ui.btnView, &QPushButton::clicked, frmApplyList, [this] { DoView(); });
    connect(ui.btnChange, &QPushButton::clicked, frmApplyList, [this] { DoChange(); });
    ui.btnOpen->setVisible(static_cast<bool>(OnOpen));
    if (!t.openCaption.isEmpty())
        ui.btnOpen->setText(t.openCaption);
    ui.btnCommit->setVisible(static_cast<bool>(OnCommit));
    ui.btnDelete->setVisible(static_cast<bool>(OnDelete));
    ui.btnView->setVisible(static_cast<bool>(OnView));
    connect(ui.btnImages, &QPushButton::clicked, frmApplyList, [this] { DoImages(); });
    ui.btnImages->setVisible(static_cast<bool>(OnImages));
    ui.btnChange->setVisible(static_cast<bool>(OnChange));
    connect(ui.btnRelocation, &QPushButton::clicked, frmApplyList, [this] { DoRelocation(); });
    // For the other two kinds the button stays hidden even when a callback was given, since only
    // permits can pass currentIsIssued.
    ui.btnRelocation->setVisible(Kind == TApplyListKind::Permit && OnRelocation);
    connect(ui.btnClose, &QPushButton::clicked, frmApplyList, &QDialog::reject);
    RefreshList();
    frmApplyList->ShowModal();
    // Stops later row changes from reaching DoRowChanged through the closed form; the next
    // ShowApplyList connects anew.
    rows_->disconnect(frmApplyList);
}

void TpcApplyList::RefreshList() {
    TClientDataSet read;
    // The empty text used without a developer record never reaches a query, because the next test
    // closes the rows in that case.
    const QString developer = KFS ? QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN"))) : QString();
    if (!DataService || !KFS) {
        rows_->Close();
    } else if (DataService->GetQueryBySQL(read, listQuery(Kind, developer), -1)) {
        rows_->TakeRows(read);
    } else {
        // The rows shown before stay; the user learns why nothing new came.
        userInteraction().MessageBox(QStringLiteral("查询失败：") + DataService->lastError(),
                                     QStringLiteral("查询提示"), UserInteraction::Icon::Error);
    }
    if (frmApplyList)
        frmApplyList->ui().lblCount->setText(QStringLiteral("合计%1条").arg(rows_->RecordCount()));
    // Called directly so that the buttons are right whether or not the new rows caused a
    // currentChanged signal.
    DoRowChanged();
}

bool TpcApplyList::currentIsDrawnUp() {
    if (!rows_->Active() || rows_->IsEmpty())
        return false;
    // A permit with status -6 gives true; a transfer with -6 gives false, because that kind
    // expects -10.
    return rows_->FieldByName(texts(Kind).statusField).AsString() == texts(Kind).drawnUp;
}

// An issued permit (status 1).
bool TpcApplyList::currentIsIssued() {
    // The kind is tested first because a status of 1 on a registration or transfer must not count
    // as an issued permit.
    if (Kind != TApplyListKind::Permit || !rows_->Active() || rows_->IsEmpty())
        return false;
    return rows_->FieldByName(texts(Kind).statusField).AsString() == QStringLiteral("1");
}

// Sets the buttons that depend on the current row. The ones for a new application and for a change
// are left alone, as their callbacks take no row.
void TpcApplyList::DoRowChanged() {
    if (!frmApplyList)
        return;
    const bool drawnUp = currentIsDrawnUp();
    frmApplyList->ui().btnCommit->setEnabled(drawnUp && OnCommit);
    frmApplyList->ui().btnDelete->setEnabled(drawnUp && OnDelete);
    frmApplyList->ui().btnOpen->setEnabled(drawnUp && OnOpen);
    // Viewing and page images need just a row, whatever its status, unlike the three buttons
    // above.
    frmApplyList->ui().btnView->setEnabled(rows_->Active() && !rows_->IsEmpty() && OnView);
    frmApplyList->ui().btnImages->setEnabled(rows_->Active() && !rows_->IsEmpty() && OnImages);
    frmApplyList->ui().btnRelocation->setEnabled(currentIsIssued() && OnRelocation);
}

// Common path of the row buttons. It repeats the conditions behind the button states because the
// handlers are public and can be called without a click; a missing callback, a missing row or, by
// default, a row not drawn up ends the call without a message.
void TpcApplyList::act(const Action& action, bool drawnUpOnly) {
    if (!action || !rows_->Active() || rows_->IsEmpty() || (drawnUpOnly && !currentIsDrawnUp()))
        return;
    const KindTexts t = texts(Kind);
    // Copied out before the call, so the callback keeps valid texts even if the rows are read
    // again while it runs.
    const QString name = rows_->FieldByName(t.nameField).AsString();
    const QString key = rows_->FieldByName(t.keyField).AsString();
    action(name, key);
    // The callback's result is not consulted: the list is read again either way, which also brings
    // the status and the buttons up to date.
    RefreshList();
}

void TpcApplyList::DoCommit() {
    act(OnCommit);
}

void TpcApplyList::DoDelete() {
    act(OnDelete);
}

void TpcApplyList::DoNew() {
    // Tested here because calling an empty std::function throws.
    if (!OnNew)
        return;
    OnNew();
    RefreshList();
}

void TpcApplyList::DoOpen() {
    act(OnOpen);
}

void TpcApplyList::DoView() {
    // False lifts the drawn-up rule, so an application in a later status can be viewed too.
    act(OnView, false);
}

void TpcApplyList::DoImages() {
    act(OnImages, false);
}

void TpcApplyList::DoChange() {
    // Works on an empty list as well, since the callback receives neither name nor key.
    if (!OnChange)
        return;
    OnChange();
    RefreshList();
}

void TpcApplyList::DoRelocation() {
    // The issued test stands in for the drawn-up one, which has to be switched off: a permit with
    // status 1 can never have status -6, so act would otherwise refuse each of them.
    if (currentIsIssued())
        act(OnRelocation, false);
}
