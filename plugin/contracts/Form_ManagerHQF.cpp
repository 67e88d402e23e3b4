/*
 * Edits the buyers of one permit's units in a local dataset and sends the changes together.
 * FormShow picks the unit view and loads each unit with its buyer, if it has one; btn_LockClick
 * changes the current row and records in HQFZT what the server must do; btn_UnLockClick turns the
 * marked rows into SQL statements and runs them as one batch. HQFZT thus links the three steps,
 * and until the batch runs the edits exist only in houseDataSet_.
 */
#include "Form_ManagerHQF.h"

#include "config/ProgramFolder.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_modifyhqf.h"
#include "forms/UserInteraction.h"
#include "model/StringArray.h"
#include "util/SqlText.h"

#include <QAction>
#include <QRegularExpression>

TfrmManagerHQF* frmManagerHQF = nullptr;

namespace {

const QString kAdd = QStringLiteral("ADD");
const QString kUpdate = QStringLiteral("UPDATE");
const QString kStore = QStringLiteral("STORE");

void tell(const QString& text, TbsSkinData* skin) {
    showDlg(QStringLiteral("提示"), text, QString(), QStringLiteral("提示"), skin);
}

} // namespace

TfrmManagerHQF::TfrmManagerHQF(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmManagerHQF), houseDataSet_(std::make_unique<TClientDataSet>()) {
    ui_->setupUi(this);
    TSkinColorDBGrid* grid = ui_->DBGridFH;
    // The grid's own column and condition actions give way to N1 and N2, whose handlers open the
    // same kind of editors through EdFmt and EdCdn.
    grid->removeAction(grid->EditColumnAction());
    grid->removeAction(grid->EditConditionAction());
    grid->addActions({ui_->N1, ui_->N2});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->SetColumns({{QStringLiteral("FHFH"), QStringLiteral("房号"), 80},
                      {QStringLiteral("FWZL_FWFHB"), QStringLiteral("房屋坐落"), 220},
                      {QStringLiteral("GFR_HQF"), QStringLiteral("购房人"), 100},
                      {QStringLiteral("SFZHM"), QStringLiteral("身份证号码"), 160},
                      {QStringLiteral("HQFZT"), QStringLiteral("状态"), 60}});
    connect(ui_->btn_Lock, &QPushButton::clicked, this, &TfrmManagerHQF::btn_LockClick);
    // A double click on a row does the same as btn_Lock: both open the edit dialog for the current
    // row.
    connect(grid, &QAbstractItemView::doubleClicked, this, &TfrmManagerHQF::btn_LockClick);
    connect(ui_->btn_UnLock, &QPushButton::clicked, this, &TfrmManagerHQF::btn_UnLockClick);
    connect(ui_->btn_Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->N1, &QAction::triggered, this, &TfrmManagerHQF::N1Click);
    connect(ui_->N2, &QAction::triggered, this, &TfrmManagerHQF::N2Click);
}

TfrmManagerHQF::~TfrmManagerHQF() = default;

const Ui::TfrmManagerHQF& TfrmManagerHQF::ui() const {
    return *ui_;
}

void TfrmManagerHQF::FormShow() {
    TfrmBasic::FormShow();
    houseDataSet_->SetDataService(DataService);
    // Closing first drops the rows of an earlier showing, so an early return below does not leave
    // another permit's units in the dataset.
    houseDataSet_->Close();
    unitView_ = QStringLiteral("PLRM.RW4_CQJY_ALLSPFFHDATA");
    static const QRegularExpression number(QStringLiteral("^-?\\d+$"));
    const QString permit = YSXKZSN.trimmed();
    if (!DataService)
        return;
    // The key goes into the first statement bare, so only a whole number is taken.
    if (!number.match(permit).hasMatch()) {
        tell(QStringLiteral("预售许可证编号有误，无法读取回迁房资料！"), SkinData);
        InitGrid(QStringLiteral("预售现售回迁房管理"));
        return;
    }
    // Only a permit whose SourceSPF is DEVSPF switches to the other view. If the read fails or
    // finds no row, the default set above stays.
    if (DataService->GetData(QStringLiteral("select SourceSPF from cqjy_ysxkz where cqjy_ysxkzsn=") +
                             permit)) {
        TClientDataSet* row = DataService->QueryDataSet();
        if (!row->IsEmpty() &&
            row->FieldByName(QStringLiteral("SourceSPF")).AsString() == QStringLiteral("DEVSPF"))
            unitView_ = QStringLiteral("PLRM.RW4_DEV_ALLSPFFHDATA");
    }
    // The state follows from the buyer row itself, not from its name: a row without a name is
    // still a stored row and must be updated, not inserted again.
    houseDataSet_->SetCommandText(
        QStringLiteral(
            "select fh.*,hqf.gfr_HQF,sfzhm,decode(hqf.cqjy_fwfhsn,null,'           ','STORE') HQFzt "
            "from %1 fh,plrm.cqdj_hqf hqf where fh.cqjy_fwfhsn=hqf.cqjy_fwfhsn(+)  and "
            "SELF_OWN_FLAG=2 and cqjy_ysxkzsn=%2 order by FHFH")
            .arg(unitView_, SqlText::quote(permit)));
    // The outer join keeps units without a buyer row; their hqf key is null, so decode gives
    // blanks, which the handlers trim to an empty state. A unit with a buyer row gets STORE. For
    // example, a unit whose buyer row has no name still starts as STORE and later leads to an
    // update.
    if (!houseDataSet_->Open())
        userInteraction().MessageBox(QStringLiteral("查询失败：") + houseDataSet_->lastError(),
                                     QStringLiteral("回迁房管理"), UserInteraction::Icon::Error);
    InitGrid(QStringLiteral("预售现售回迁房管理"));
}

void TfrmManagerHQF::InitGrid(const QString& name) {
    const QString base = QStringLiteral("sys\\") + name;
    ui_->DBGridFH->LoadLayout(ProgramFolder::resolve(base + QStringLiteral(".fmt")),
                              ProgramFolder::resolve(base + QStringLiteral(".cdn")));
    ui_->DBGridFH->SetDataSet(houseDataSet_.get());
}

// Nothing changes unless the dialog is confirmed. The state is read before the row is edited and
// decides the new mark.
void TfrmManagerHQF::btn_LockClick() {
    if (!houseDataSet_->Active() || houseDataSet_->IsEmpty())
        return;
    const auto scope = CreateForm(frmModifyHQF, this);
    frmModifyHQF->SkinData = SkinData;
    frmModifyHQF->ui().edtName->setText(houseDataSet_->FieldByName(QStringLiteral("GFR_HQF")).AsString());
    frmModifyHQF->ui().edtSFZHM->setText(houseDataSet_->FieldByName(QStringLiteral("SFZHM")).AsString());
    if (frmModifyHQF->ShowModal() != mrOk)
        return;
    const QString state = houseDataSet_->FieldByName(QStringLiteral("HQFZT")).AsString().trimmed();
    houseDataSet_->Edit();
    houseDataSet_->FieldByName(QStringLiteral("GFR_HQF")).SetAsString(frmModifyHQF->BuyerName());
    houseDataSet_->FieldByName(QStringLiteral("SFZHM")).SetAsString(frmModifyHQF->IdNumber());
    // STORE becomes UPDATE and an empty state becomes ADD; a row already marked keeps its mark. A
    // new buyer edited twice therefore goes from empty to ADD and stays ADD, which gives one
    // insert with the latest values instead of an update of a row that does not exist yet.
    if (state == kStore)
        houseDataSet_->FieldByName(QStringLiteral("HQFZT")).SetAsString(kUpdate);
    else if (state.isEmpty())
        houseDataSet_->FieldByName(QStringLiteral("HQFZT")).SetAsString(kAdd);
    houseDataSet_->Post();
}

// Walks all rows and collects one statement for each marked one; STORE and empty states add
// nothing. With one row UPDATE, one ADD and three STORE, the batch holds two statements.
void TfrmManagerHQF::btn_UnLockClick() {
    StringArray statements;
    if (houseDataSet_->Active()) {
        const int current = houseDataSet_->RecNo();
        for (houseDataSet_->First(); !houseDataSet_->Eof(); houseDataSet_->Next()) {
            const QString state = houseDataSet_->FieldByName(QStringLiteral("HQFZT")).AsString().trimmed();
            const QString unit =
                SqlText::quote(houseDataSet_->FieldByName(QStringLiteral("CQJY_FWFHSN")).AsString());
            const QString name =
                SqlText::quote(houseDataSet_->FieldByName(QStringLiteral("GFR_HQF")).AsString());
            const QString id = SqlText::quote(houseDataSet_->FieldByName(QStringLiteral("SFZHM")).AsString());
            if (state == kUpdate)
                statements.Add(
                    QStringLiteral("update PLRM.cqdj_hqf set GFR_HQF=%1,SFZHM=%2 where cqjy_fwfhsn=%3")
                        .arg(name, id, unit));
            else if (state == kAdd)
                statements.Add(
                    QStringLiteral("insert into PLRM.CQDJ_HQF(CQJY_FWFHSN,GFR_HQF,SFZHM) values(%1,%2,%3)")
                        .arg(unit, name, id));
        }
        // The loop leaves the dataset at its end. The former row is restored because the form
        // stays open when there is nothing to send or the batch fails.
        houseDataSet_->SetRecNo(current);
    }
    if (statements.Count() == 0) {
        tell(QStringLiteral("未做任务变动，不需提交！"), SkinData);
        return;
    }
    // The marks are not touched on failure, so pressing the button again builds the same
    // statements. On success the form closes, and the next showing reads the states afresh.
    if (DataService && DataService->UserManagerService()->ExecBatch(QStringLiteral("NEW"), statements)) {
        tell(QStringLiteral("提交成功！"), SkinData);
        SetModalResult(mrOk);
    } else {
        tell(QStringLiteral("提交失败！"), SkinData);
    }
}

void TfrmManagerHQF::N1Click() {
    ui_->DBGridFH->EdFmt();
}

void TfrmManagerHQF::N2Click() {
    ui_->DBGridFH->EdCdn();
}
