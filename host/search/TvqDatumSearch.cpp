/*
 * Lets the user search a configured query in a modal dialog and pick one record, which ends up as
 * the current record of the caller's dataset. ShowDatumSearchForm finds the query, creates a
 * TSearch and the dialog for the length of the call, and gives the dialog's controls to the
 * search. The dialog's buttons then drive that search, and after each search or page move
 * showPaging brings the caption and paging buttons in line with it. DataService and DataSet have
 * to be set before the dialog is opened.
 */
#include "TvqDatumSearch.h"

#include "TSearch.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("资料查询提示");

// Auto-default is off because Return in a dialog's edit would otherwise also press a button, while
// in the value edit it is meant to start the search.
QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

// --- the component

TvqDatumSearch::TvqDatumSearch(QObject* owner) : QObject(owner) {}

TvqDatumSearch::~TvqDatumSearch() = default;

// Holds one parameter: a second call replaces the first. It reaches the query when the dialog is
// opened.
void TvqDatumSearch::SetParam(const QString& name, const QString& value) {
    paramName_ = name;
    paramValue_ = value;
}

// True only when a record was chosen. False stands for a cancelled dialog as well as for a missing
// query, service or dataset, which the user is told about first.
bool TvqDatumSearch::ShowDatumSearchForm(bool searchAtOnce) {
    const QString group =
        DefineDataSet.trimmed().isEmpty() ? DefaultDefineDataSet() : DefineDataSet.trimmed();
    const QString app = AppName.trimmed().isEmpty() ? TpcConfigXML::DefaultAppName() : AppName.trimmed();
    // Declared before the search and the form, so a configuration created here outlives both; the
    // search keeps a plain pointer to it.
    std::unique_ptr<TpcConfigXML> own;
    TpcConfigXML* config = ConfigXML;
    if (!config) {
        own = std::make_unique<TpcConfigXML>(DataService);
        config = own.get();
    }
    // A caller's configuration without a data service is given this one and keeps it after the
    // call.
    if (!config->DataService)
        config->DataService = DataService;
    const TConfigQuery* query = config->Query(app, group, DataSetName, QueryName);
    if (!query || !DataService || !DataSet) {
        showDlg(kTitle, QStringLiteral("查询配置未找到，请注意检查。"), QString(), QStringLiteral("提示"),
                SkinData);
        return false;
    }
    const QString item = query->Item();

    TSearch search;
    search.AppName = app;
    search.DefineDataSet = group;
    search.ConfigXML = config;
    // The dialog has no query combo, so the search takes its query from this item.
    search.SetQueryItem(item);
    if (!paramName_.trimmed().isEmpty())
        search.SetParam(paramName_, paramValue_);

    search.DataService = DataService;
    // Pages go straight into the caller's dataset, so what it held is replaced by the first page
    // read, even if the dialog is cancelled later.
    search.SetPageData(DataSet);
    search.FailureTitle = kTitle;
    TfrmDatumSearch form(&search, DataSet);
    form.SkinData = SkinData;
    form.setWindowTitle(Caption.isEmpty() ? QStringLiteral("资料查询") : Caption);
    form.lbHint->setText(Hint);
    form.lbHint->setVisible(!Hint.isEmpty());
    search.VCLCondition = form.cbSearchItem;
    search.VCLExpresstion = form.cbCondition;
    search.VCLSearchValue = form.edSearchValue;
    search.VCLStartDate = form.SearchBDate;
    search.VCLEndDate = form.SearchEDate;
    // Has to follow the assignments above: Init connects and fills only the controls it finds, and
    // it shows either the value edit or the date edits for the first field.
    search.Init();
    // The query item is part of the name, so grid layouts are kept apart by query.
    const QString layout = QStringLiteral("sys\\通用资料查询模块-") + item;
    form.Grid()->LoadLayout(layout + QStringLiteral(".fmt"), layout + QStringLiteral(".cdn"));
    if (searchAtOnce) {
        // "%" asks for all rows. The search itself is left to FormShow, since the page size is
        // taken from the grid's height.
        form.edSearchValue->setText(QStringLiteral("%"));
        form.SearchAtOnce = true;
    }
    return form.ShowModal() == TfrmBasic::mrOk;
}

// --- the dialog

TfrmDatumSearch::TfrmDatumSearch(TSearch* search, TClientDataSet* dataSet, QWidget* parent)
    : TfrmBasic(parent), search_(search), dataSet_(dataSet) {
    setObjectName(QStringLiteral("frmDatumSearch"));
    resize(780, 520);

    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    cbSearchItem = new QComboBox(this);
    cbSearchItem->setObjectName(QStringLiteral("cbSearchItem"));
    cbSearchItem->setMinimumWidth(140);
    cbCondition = new QComboBox(this);
    cbCondition->setObjectName(QStringLiteral("cbCondition"));
    edSearchValue = new QLineEdit(this);
    edSearchValue->setObjectName(QStringLiteral("edSearchValue"));
    SearchBDate = new TbsSkinDateEdit(this);
    SearchBDate->setObjectName(QStringLiteral("SearchBDate"));
    SearchEDate = new TbsSkinDateEdit(this);
    SearchEDate->setObjectName(QStringLiteral("SearchEDate"));
    // Hidden until the search finds a date field chosen and swaps them in for the value edit.
    SearchBDate->hide();
    SearchEDate->hide();
    btnSearch = button(this, "btnSearch", QStringLiteral("检索[&S]"));
    grid_ = new TSkinColorDBGrid(this);
    grid_->setObjectName(QStringLiteral("gdMain"));
    grid_->SetDataSet(dataSet);
    lbSearchTips1 = new QLabel(QStringLiteral("合计0条，当前页：0/0"), this);
    lbSearchTips1->setObjectName(QStringLiteral("lbSearchTips1"));
    btnPreV = button(this, "btnPreV", QStringLiteral("上一页"));
    btnNext = button(this, "btnNext", QStringLiteral("下一页"));
    btnOK = button(this, "btnOK", QStringLiteral("选择(&S)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("取消(&C)"));
    // There is no page to move to before the first search; showPaging enables them.
    btnPreV->setEnabled(false);
    btnNext->setEnabled(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询字段:"), this));
    bar->addWidget(cbSearchItem);
    bar->addWidget(cbCondition);
    bar->addWidget(edSearchValue, 1);
    bar->addWidget(SearchBDate);
    bar->addWidget(SearchEDate);
    bar->addWidget(btnSearch);
    auto* paging = new QHBoxLayout;
    paging->addWidget(lbSearchTips1);
    paging->addStretch();
    paging->addWidget(btnPreV);
    paging->addWidget(btnNext);
    paging->addSpacing(24);
    paging->addWidget(btnOK);
    paging->addWidget(btnCancel);
    auto* box = new QVBoxLayout(this);
    box->addWidget(lbHint);
    box->addLayout(bar);
    box->addWidget(grid_, 1);
    box->addLayout(paging);

    connect(btnSearch, &QPushButton::clicked, this, [this] { DoSearch(); });
    connect(edSearchValue, &QLineEdit::returnPressed, this, [this] { DoSearch(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { DoNextPage(); });
    connect(btnPreV, &QPushButton::clicked, this, [this] { DoPrePage(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { DoChoose(); });
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { DoChoose(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

// The base class handles the show first, then the search asked for by the caller runs.
void TfrmDatumSearch::FormShow() {
    TfrmBasic::FormShow();
    if (SearchAtOnce)
        DoSearch();
}

// An empty text means there is nothing to search for; the rows and paging of the previous search
// then stay as they are.
void TfrmDatumSearch::DoSearch() {
    const QString sql = search_->GetSQL();
    if (sql.isEmpty())
        return;
    // Comes before OpenQuery because the page size goes into both the count and the page
    // statement.
    search_->FitPageSize(grid_->height(), grid_->DefaultRowHeight());
    // The result is not needed here: a failure has been told to the user and the old counts are
    // back, so showPaging still matches the grid.
    search_->OpenQuery(sql);
    showPaging();
}

// On page 1 of 3 only the next button is enabled; at 0/0 both are off.
void TfrmDatumSearch::showPaging() {
    lbSearchTips1->setText(search_->PageCaption());
    btnPreV->setEnabled(search_->PageIndex > 1);
    btnNext->setEnabled(search_->PageIndex < search_->PageCount);
}

// Returns early at the last page, where NextPage would only read the same page again, and before
// any search has been made.
void TfrmDatumSearch::DoNextPage() {
    if (search_->CurrentSQL().isEmpty() || search_->PageIndex >= search_->PageCount)
        return;
    search_->NextPage();
    showPaging();
}

// The same guard at the other end; page 0, an empty result, stops here too.
void TfrmDatumSearch::DoPrePage() {
    if (search_->CurrentSQL().isEmpty() || search_->PageIndex <= 1)
        return;
    search_->PriorPage();
    showPaging();
}

// Reached from the button and from a double click in the grid. Without a row to choose, the dialog
// stays open after the message.
void TfrmDatumSearch::DoChoose() {
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty()) {
        showDlg(kTitle, QStringLiteral("未查到任何数据！"), QString(), QStringLiteral("提示"), SkinData);
        return;
    }
    // Grid rows count from 0 and record numbers from 1, so the first row is record 1. With no
    // current cell the dataset keeps the record it is on.
    const QModelIndex current = grid_->currentIndex();
    if (current.isValid())
        dataSet_->SetRecNo(current.row() + 1);
    SetModalResult(mrOk);
}
