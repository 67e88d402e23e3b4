/*
 * Draws up, edits, changes, submits and cancels the commissions an enterprise gives to a surveying
 * company. ShowModalPage handles the modes 新建, 修改 and 变更: it settles which commission is meant,
 * fills the window, and doSubmit writes the row that MakeSQL describes. CommitWt and CancelWt work
 * without that window on a commission that is still pending, meaning its zx_flag is -1. ChglSN is
 * the key worked on, and in a change it is the commission being replaced, while NewChglSN is the
 * key of the new row. DataSet serves one query after another; ChgsDataSet keeps the company list
 * for as long as the window is open.
 */
#include "upcSelectCHGS.h"

#include "Form_selectCHGS.h"
#include "SurveyingQueries.h"
#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "search/TvqDatumSearch.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString kNew = QStringLiteral("新建");
const QString kEdit = QStringLiteral("修改");
const QString kChange = QStringLiteral("变更");
const QString kHint = QStringLiteral("提示");
const QString kChangeTitle = QStringLiteral("测绘项目变更提示");

void tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), kHint);
}

} // namespace

TpcSelectCHGS::TpcSelectCHGS(QObject* parent)
    : TpcSystem(parent), ownDataSet_(std::make_unique<TClientDataSet>()),
      ownChgsDataSet_(std::make_unique<TClientDataSet>()) {
    // The public pointers start on the controller's own datasets; SetDataSet can point DataSet at
    // one that the caller owns and must keep alive.
    DataSet = ownDataSet_.get();
    ChgsDataSet = ownChgsDataSet_.get();
}

TpcSelectCHGS::~TpcSelectCHGS() {
    ChgsDataSet->Close();
}

void TpcSelectCHGS::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    ConfigXML = context.ConfigXML;
    AppName = context.AppName;
}

void TpcSelectCHGS::SetDataSet(TClientDataSet* dataSet) {
    DataSet = dataSet ? dataSet : ownDataSet_.get();
}

// Every call replaces the rows of the one before, so callers copy out what they need first. False
// means that the query failed; a query that found nothing returns true, and callers test IsEmpty
// for that.
bool TpcSelectCHGS::SelectSql(const QString& statement) {
    DataSet->Close();
    DataSet->SetCommandText(statement);
    return DataSet->Open();
}

QString TpcSelectCHGS::EnterpriseCondition() const {
    return SurveyingQueries::EnterpriseCommissions(SysUser()->EnterpriseSerialNumber());
}

bool TpcSelectCHGS::ReadPending(const QString& action) {
    // The key comes from the host: only a pending commission of this enterprise is acted on, since a
    // statement that touches no row would still be reported as done.
    const bool read =
        SelectSql(QStringLiteral("select * from PLRM.fcch_chgl_request where fcch_chglsn = %1 and "
                                 "fcch_chglsn in (%2)")
                      .arg(SqlText::quote(ChglSN), EnterpriseCondition()));
    if (!read) {
        tell(kHint, QStringLiteral("对不起，委托测绘读取失败，请稍后再试。"));
        return false;
    }
    // MakeSQL inserts new rows with -1 and CommitWt sets 1, so a submitted commission is turned
    // away here. A key of another enterprise gives an empty result and the same message.
    if (DataSet->IsEmpty() ||
        DataSet->FieldByName(QStringLiteral("ZX_FLAG")).AsString() != QLatin1String("-1")) {
        tell(kHint, QStringLiteral("对不起，只有本企业拟定中的委托测绘才能") + action + QStringLiteral("！"));
        return false;
    }
    return true;
}

// --- host entries

bool TpcSelectCHGS::ShowModalPage() {
    // A change sets ChglSN through the user's search and an edit checks the key it was given, both
    // before a window is created. A new commission needs neither.
    if (Mode == kChange && !ChangeCD())
        return false;
    if (Mode == kEdit && !ReadPending(kEdit))
        return false;
    const auto scope = CreateForm(FormselectCHGS, Context() ? Context()->Parent : nullptr);
    FormselectCHGS->SkinData = SkinData;
    FormselectCHGS->setWindowTitle(Mode + QStringLiteral("委托测绘项目"));
    connect(FormselectCHGS->ui().bt_ok, &QPushButton::clicked, this, &TpcSelectCHGS::doSubmit);
    connect(FormselectCHGS->ui().bt_cancel, &QPushButton::clicked, this, &TpcSelectCHGS::doCancle);
    // InitForm goes first: it gives ChgsDataSet its data service and reads CurChgsID, and
    // FillCompobox needs both.
    InitForm();
    if (!FillCompobox())
        return false;
    return FormselectCHGS->ShowModal() == TfrmBasic::mrOk;
}

bool TpcSelectCHGS::CommitWt() {
    if (!ReadPending(QStringLiteral("提交")))
        return false;
    if (!showDlg(QStringLiteral("提交委托提示"),
                 QStringLiteral("请问是否提交委托测绘吗？提交后不能再进行修改，请确定"), QString(),
                 QStringLiteral("选择")))
        return false;
    const QString key = SqlText::quote(ChglSN);
    StringArray batch;
    // If commission 120 replaces 85, submitting sets 120 to 1 and 85 to 0. Where oldCHGLSN is
    // null, the comparison matches no row and the second update changes nothing.
    batch.Add(
        QStringLiteral("update PLRM.fcch_chgl_request set zx_flag = 1 where fcch_chglsn = %1").arg(key));
    batch.Add(QStringLiteral("update PLRM.fcch_chgl_request set zx_flag = 0 where fcch_chglsn = (select "
                             "oldCHGLSN from PLRM.fcch_chgl_request where fcch_chglsn = %1)")
                  .arg(key));
    if (UserManagerService && UserManagerService->ExecBatch(QStringLiteral("NEW"), batch)) {
        tell(kHint, QStringLiteral("提交委托成功"));
        return true;
    }
    tell(kHint, QStringLiteral("提交委托失败！"));
    return false;
}

bool TpcSelectCHGS::CancelWt() {
    if (!ReadPending(QStringLiteral("取消")))
        return false;
    // No question is asked here, so the caller has to confirm beforehand. If 120 was to replace
    // 85, then 85 is set to 2 and 120 is deleted; with that row gone, ChangeCD no longer finds 85
    // taken.
    const QString key = SqlText::quote(ChglSN);
    StringArray batch;
    // The update reads the pending row's oldCHGLSN, so it goes before the delete.
    batch.Add(QStringLiteral("update PLRM.fcch_chgl_request set zx_flag = 2 where fcch_chglsn = (select "
                             "oldCHGLSN from PLRM.fcch_chgl_request where fcch_chglsn = %1)")
                  .arg(key));
    batch.Add(QStringLiteral("delete from PLRM.fcch_chgl_request where fcch_chglsn = %1").arg(key));
    if (UserManagerService && UserManagerService->ExecBatch(QStringLiteral("NEW"), batch)) {
        tell(kHint, QStringLiteral("取消委托成功"));
        return true;
    }
    tell(kHint, QStringLiteral("取消委托失败！"));
    return false;
}

// --- steps

bool TpcSelectCHGS::ChangeCD() {
    TClientDataSet rows;
    rows.SetDataService(DataService);
    TvqDatumSearch search;
    search.DataSet = &rows;
    search.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
    search.DataSetName = QStringLiteral("变更委托测绘项目查询集");
    search.Caption = QStringLiteral("有效的测绘项目查询");
    search.SetParam(QStringLiteral(":ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    search.AppName = AppName;
    // A choice that cannot be used brings the search back with the same settings; the loop ends
    // only with a usable commission or when the user gives up. ChglSN is set last, so a refused
    // choice never reaches it.
    for (;;) {
        if (!search.ShowDatumSearchForm(false))
            return false;
        if (!rows.FieldByName(QStringLiteral("ZT")).AsString().contains(QStringLiteral("有效"))) {
            tell(kChangeTitle, QStringLiteral("该状态不能做变更！"));
            continue;
        }
        const QString chosen = rows.FieldByName(QStringLiteral("FCCH_CHGLSN")).AsString();
        // One row that names the chosen commission as its oldchglsn is enough to block it,
        // whatever that row's zx_flag, so no commission gets two successors this way.
        if (!SelectSql(QStringLiteral("select fcch_chglsn from PLRM.fcch_chgl_request where oldchglsn = %1")
                           .arg(SqlText::quote(chosen)))) {
            tell(kChangeTitle, QStringLiteral("对不起，测绘项目查询失败，请稍后再试。"));
            continue;
        }
        if (!DataSet->IsEmpty()) {
            tell(kChangeTitle, QStringLiteral("请注意该测绘项目正被查档做变更测绘项目拟定，不能重新变更！"));
            continue;
        }
        ChglSN = chosen;
        return true;
    }
}

void TpcSelectCHGS::InitForm() {
    const Ui::TFormselectCHGS& ui = FormselectCHGS->ui();
    ChgsDataSet->SetDataService(DataSet->DataService());
    if (Mode == kNew) {
        EnterpriseName = SysUser()->GetEmployee()->GetDepartment()->GetEnterprise()->Name;
        ui.WTRw->setText(EnterpriseName);
        ui.JSDWw->setText(EnterpriseName);
    } else if (Mode == kEdit || Mode == kChange) {
        // The return is silent. CurChgsID is not set in that case, and while it is empty
        // FillCompobox matches no company, reports the failure and keeps the window from opening.
        if (!SelectSql(QStringLiteral("select * from PLRM.fcch_chgl_request where id = %1")
                           .arg(SqlText::quote(ChglSN))) ||
            DataSet->IsEmpty())
            return;
        ui.WTRw->setText(DataSet->FieldByName(QStringLiteral("WTR")).AsString());
        ui.JSDWw->setText(DataSet->FieldByName(QStringLiteral("JSDW")).AsString());
        ui.GCMCw->setText(DataSet->FieldByName(QStringLiteral("GCMC")).AsString());
        ui.FWZLw->setText(DataSet->FieldByName(QStringLiteral("FWZL")).AsString());
        const int type = ui.wtlxw->findText(DataSet->FieldByName(QStringLiteral("WTLX")).AsString());
        if (type > 0)
            ui.wtlxw->setCurrentIndex(type);
        // ReadPending has already held an edit to -1, so this lock matters for a change.
        ui.wtlxw->setEnabled(DataSet->FieldByName(QStringLiteral("ZX_FLAG")).AsString() !=
                             QLatin1String("4"));
        CurChgsID = DataSet->FieldByName(QStringLiteral("CHGSID")).AsString();
    }
}

// The entries are added in row order, and doSubmit relies on that to get from an entry to its row.
// A new commission starts on the first company. Otherwise the stored company must be in the list,
// or the user is told and the window is not shown.
bool TpcSelectCHGS::FillCompobox() {
    QComboBox* companies = FormselectCHGS->ui().cbochgs;
    ChgsDataSet->Close();
    ChgsDataSet->SetCommandText(
        QStringLiteral("select * from PLRM.um_enterprise where enterprisetype = '房地产测绘公司'"));
    if (!ChgsDataSet->Open() || ChgsDataSet->IsEmpty()) {
        tell(kHint, QStringLiteral("测绘公司查询失败！"));
        return false;
    }
    companies->clear();
    for (ChgsDataSet->First(); !ChgsDataSet->Eof(); ChgsDataSet->Next())
        companies->addItem(ChgsDataSet->FieldByName(QStringLiteral("ENTERPRISENAME")).AsString());
    if (Mode == kNew) {
        companies->setCurrentIndex(0);
        return true;
    }
    for (ChgsDataSet->First(); !ChgsDataSet->Eof(); ChgsDataSet->Next()) {
        if (!CurChgsID.isEmpty() && ChgsDataSet->FieldByName(QStringLiteral("ID")).AsString() == CurChgsID) {
            const int index =
                companies->findText(ChgsDataSet->FieldByName(QStringLiteral("ENTERPRISENAME")).AsString());
            if (index >= 0)
                companies->setCurrentIndex(index);
            return true;
        }
    }
    tell(kHint, QStringLiteral("测绘公司查询失败！"));
    return false;
}

bool TpcSelectCHGS::GetCurID() {
    // Clearing first keeps the number of an earlier attempt from being used when the query fails.
    // A number drawn from the sequence is not given back, so a failed insert leaves a gap.
    NewChglSN.clear();
    if (SelectSql(QStringLiteral("select PLRM.fcch_chglsn.nextval from dual")) && !DataSet->IsEmpty())
        NewChglSN = DataSet->FieldByName(QStringLiteral("NEXTVAL")).AsString();
    if (NewChglSN.isEmpty()) {
        tell(kHint, QStringLiteral("对不起，委托测绘编号获取失败，请稍后再试。"));
        return false;
    }
    return true;
}

bool TpcSelectCHGS::MakeSQL() {
    using SqlText::quote;
    SQLText.clear();
    const Ui::TFormselectCHGS& ui = FormselectCHGS->ui();
    const QString user = quote(SysUser()->SerialNumber);
    if (Mode == kEdit) {
        // The row is found by ID, which the insert below sets to the same value as fcch_chglsn.
        // zx_flag is left alone, so the commission stays pending, and sysusersn passes to the user
        // who edits.
        SQLText =
            QStringLiteral("update PLRM.fcch_chgl_request set wtr = %1, jsdw = %2, fwzl = %3, gcmc = %4, "
                           "wtbmflag = 'KFSYC', chgsid = %5, wtlx = %6, sysusersn = %7 where ID = %8")
                .arg(quote(ui.WTRw->text()), quote(ui.JSDWw->text()), quote(ui.FWZLw->text()),
                     quote(ui.GCMCw->text()), quote(CurChgsID), quote(ui.wtlxw->currentText()), user,
                     quote(ChglSN));
        return true;
    }
    if (Mode != kNew && Mode != kChange)
        return false;
    if (!GetCurID())
        return false;
    const bool change = Mode == kChange;
    // The mask reads the date the same way whatever the locale's short date format is.
    const QString today = quote(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // The key goes into both fcch_chglsn and ID through %2. For a change, %1 and %11 add the
    // column oldCHGLSN and its value together, 13 of each; otherwise both are empty and 12 remain.
    // One arg call fills all the places, so a percent sign typed by the user is not taken for a
    // placeholder.
    SQLText =
        QStringLiteral("insert into PLRM.fcch_chgl_request (fcch_chglsn, ID, wtr, jsdw, zx_FLAG, wt_date, "
                       "fwzl, gcmc, wtbmflag, chgsid, wtlx, sysusersn%1) values (%2, %2, %3, %4, -1, "
                       "to_date(%5, 'YYYY-MM-DD'), %6, %7, 'KFSYC', %8, %9, %10%11)")
            .arg(change ? QStringLiteral(", oldCHGLSN") : QString(), quote(NewChglSN), quote(ui.WTRw->text()),
                 quote(ui.JSDWw->text()), today, quote(ui.FWZLw->text()), quote(ui.GCMCw->text()),
                 quote(CurChgsID), quote(ui.wtlxw->currentText()), user,
                 change ? QStringLiteral(", ") + quote(ChglSN) : QString());
    return true;
}

void TpcSelectCHGS::doSubmit() {
    const Ui::TFormselectCHGS& ui = FormselectCHGS->ui();
    const QString company = ui.cbochgs->currentText();
    if (company.isEmpty()) {
        tell(kHint, QStringLiteral("测绘公司不能为空！"));
        ui.cbochgs->setFocus();
        return;
    }
    // The list holds the rows in their order, so the chosen entry's own row is taken first; two
    // names alike but for case still name two companies.
    const auto nameAt = [this](int recNo) {
        ChgsDataSet->SetRecNo(recNo);
        return ChgsDataSet->FieldByName(QStringLiteral("ENTERPRISENAME")).AsString();
    };
    // List indexes start at 0 and record numbers at 1, so entry 2 belongs to record 3. The name is
    // compared as well, and when it differs the row is looked up by name instead.
    const int own = ui.cbochgs->currentIndex() + 1;
    if (own >= 1 && own <= ChgsDataSet->RecordCount() && nameAt(own) == company)
        CurChgsID = ChgsDataSet->FieldByName(QStringLiteral("ID")).AsString();
    else if (ChgsDataSet->Locate(QStringLiteral("ENTERPRISENAME"), company, true))
        CurChgsID = ChgsDataSet->FieldByName(QStringLiteral("ID")).AsString();
    if (!MakeSQL())
        return;
    // MakeSQL has run anew for this click, so a retry after a failed insert uses a fresh number.
    // The window closes only when the batch succeeds.
    StringArray batch;
    batch.Add(SQLText);
    if (UserManagerService && UserManagerService->ExecBatch(QStringLiteral("NEW"), batch)) {
        tell(kHint, Mode + QStringLiteral("委托测绘申请表成功"));
        FormselectCHGS->SetModalResult(TfrmBasic::mrOk);
    } else {
        tell(kHint, Mode + QStringLiteral("委托测绘申请表失败！"));
    }
}

void TpcSelectCHGS::doCancle() {
    FormselectCHGS->SetModalResult(TfrmBasic::mrCancel);
}
