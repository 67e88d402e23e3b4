/*
 * Leads the user from a community to a building and, unless PageCount is 2, on to a unit. Each
 * step forward makes the grid's current row the dataset's current row, builds the next statement
 * from its key and turns the page. On the last page the choice is checked as the mode demands and
 * the form closes with mrOk, leaving the chosen row current in its dataset. The creator's settings
 * must be in place before FormShow, which prepares the search and runs it once. checks_ is a
 * scratch dataset shared by the checks, so each result must be read before the next load.
 */
#include "Form_ChooseHouse_2.h"

#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/UserInteraction.h"
#include "search/TSearch.h"
#include "util/SqlText.h"

#include <QAction>
#include <QKeyEvent>
#include <QLayout>
#include <cmath>

TfrmChooseHouse2* frmChooseHouse2 = nullptr;

namespace {

const QString kTransferMode = QStringLiteral("待办证业务申请");
const QString kDraftMode = QStringLiteral("拟定预销售合同");
const QString kModule = QStringLiteral("通用资料查询模块");
const QString kChoiceTitle = QStringLiteral("选择提示");
const QString kQueryTitle = QStringLiteral("资料查询提示");
const QString kNext = QStringLiteral("下一步(&N)");
const QString kChoose = QStringLiteral("选择(&S)");

// These are the positions of the pages in the stacked widget. Going back subtracts one, and the
// last page is GetPageCount() - 1: 2 for three pages, 1 for two, so their order must not change.
enum { kCommunityPage = 0, kBuildingPage = 1, kHousePage = 2 };

// The grid's current row becomes the dataset's current row.
void followGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet) {
    // Grid rows count from 0 and record numbers from 1, so row 0 becomes record 1. Without a valid
    // grid row the dataset stays where it is.
    const QModelIndex current = grid->currentIndex();
    if (current.isValid() && dataSet && current.row() < dataSet->RecordCount())
        dataSet->SetRecNo(current.row() + 1);
}

QString field(TClientDataSet& dataSet, const QString& name) {
    return dataSet.FieldByName(name).AsString().trimmed();
}

} // namespace

TfrmChooseHouse2::TfrmChooseHouse2(QWidget* parent)
    : TfrmBasic(parent), ui_(new Ui::TfrmChooseHouse2), search_(new TSearch(this)),
      ownCommunities_(std::make_unique<TClientDataSet>()), cdsBuilding_(std::make_unique<TClientDataSet>()),
      cdsHouse_(std::make_unique<TClientDataSet>()), checks_(std::make_unique<TClientDataSet>()) {
    ui_->setupUi(this);
    setWindowFlags(windowFlags() & ~(Qt::WindowContextHelpButtonHint | Qt::WindowSystemMenuHint));
    // Hidden but still in use: cbSearchObj holds the name of the current query, and the other
    // search controls are handed to search_ below.
    ui_->cbSearchObj->hide();
    ui_->cbConnect->hide();
    ui_->SearchBDate->hide();
    ui_->SearchEDate->hide();
    ui_->cbSellingFHB->hide();
    ui_->cbSoldFHB->hide();
    // The grids have their designed height before the form is shown: the page size follows it.
    layout()->activate();
    search_->setObjectName(QStringLiteral("SearchControl"));
    search_->VCLTargetDBName = ui_->cbSearchObj;
    search_->VCLCondition = ui_->cbSearchItem;
    search_->VCLExpresstion = ui_->cbCondition;
    search_->VCLSearchValue = ui_->edSearchValue;
    search_->VCLStartDate = ui_->SearchBDate;
    search_->VCLEndDate = ui_->SearchEDate;
    // Both connector slots take the same hidden combo box, since the form offers a single
    // condition.
    search_->VCLUpConect = ui_->cbConnect;
    search_->VCLDownConect = ui_->cbConnect;
    search_->FailureTitle = kQueryTitle;
    ui_->edSearchValue->installEventFilter(this);

    connect(ui_->btnSearch, &QPushButton::clicked, this, &TfrmChooseHouse2::btnSearchClick);
    connect(ui_->btnNext, &QPushButton::clicked, this, &TfrmChooseHouse2::btnNextClick);
    connect(ui_->btnPreV, &QPushButton::clicked, this, &TfrmChooseHouse2::btnPreVClick);
    connect(ui_->btnCancel, &QPushButton::clicked, this, &TfrmChooseHouse2::btnCancelClick);
    connect(ui_->cbSellingFHB, &QRadioButton::clicked, this, &TfrmChooseHouse2::cbSellingFHBClick);
    connect(ui_->cbSoldFHB, &QRadioButton::clicked, this, &TfrmChooseHouse2::cbSoldFHBClick);
    connect(ui_->btnFirstPage, &QPushButton::clicked, this, &TfrmChooseHouse2::FirstPage);
    connect(ui_->btnPriorPage, &QPushButton::clicked, this, &TfrmChooseHouse2::PriorPage);
    connect(ui_->btnNextPage, &QPushButton::clicked, this, &TfrmChooseHouse2::NextPage);
    connect(ui_->btnLastPage, &QPushButton::clicked, this, &TfrmChooseHouse2::LastPage);
    // The three grids share one popup: its items edit the layout of the grid shown.
    for (TSkinColorDBGrid* grid : {ui_->gdMain, ui_->gdBuilding, ui_->gdHouse}) {
        // Drops the grid's own handlers for these two actions; otherwise the grid would respond to
        // them in addition to the form.
        disconnect(grid->EditColumnAction(), &QAction::triggered, grid, nullptr);
        disconnect(grid->EditConditionAction(), &QAction::triggered, grid, nullptr);
        connect(grid->EditColumnAction(), &QAction::triggered, this, &TfrmChooseHouse2::EditColumnClick);
        connect(grid->EditConditionAction(), &QAction::triggered, this,
                &TfrmChooseHouse2::EditConditionClick);
    }
    // No query has been opened yet, so this leaves the four paging buttons disabled.
    updatePaging();
}

TfrmChooseHouse2::~TfrmChooseHouse2() = default;

const Ui::TfrmChooseHouse2& TfrmChooseHouse2::ui() const {
    return *ui_;
}

// The creator's dataset takes precedence over the form's own. The choice is made anew on each
// call, while search_ keeps the one given to it in FormShow, so CommunityDataSet must not be
// changed after that.
TClientDataSet* TfrmChooseHouse2::Communities() const {
    return CommunityDataSet ? CommunityDataSet : ownCommunities_.get();
}

// The default is stored in AppName itself, so later direct reads of the field see it too.
// GetDefineDataSet works the same way.
QString TfrmChooseHouse2::GetAppName() {
    if (AppName.trimmed().isEmpty())
        AppName = QStringLiteral("Halvenmoor");
    return AppName;
}

QString TfrmChooseHouse2::GetDefineDataSet() {
    if (DefineDataSet.trimmed().isEmpty())
        DefineDataSet = QStringLiteral("交易登记通用资料查询数据集");
    return DefineDataSet;
}

// Any value other than 2 is turned into 3 and written back, so the rest of the form deals with two
// or three pages and no other count.
int TfrmChooseHouse2::GetPageCount() {
    if (PageCount == 2)
        return 2;
    PageCount = 3;
    return 3;
}

bool TfrmChooseHouse2::eventFilter(QObject* watched, QEvent* event) {
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, hence
    // both tests. The search starts when the key is released.
    if (watched == ui_->edSearchValue && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            btnSearchClick();
            return true;
        }
    }
    if (watched == ui_->edSearchValue && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            return true; // Enter searches; it does not press the dialog's default button
    }
    return TfrmBasic::eventFilter(watched, event);
}

void TfrmChooseHouse2::InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                                const QString& gridName) {
    if (!grid)
        return;
    if (grid == ui_->gdMain) {
        // Without a layout file the community grid shows the query's fields with their captions.
        QVector<TGridColumn> columns;
        if (const TConfigQuery* q = search_->CurrentQuery()) {
            for (const TConfigField& f : q->Fields)
                columns.append({f.Name, f.Caption, 0});
        }
        // The columns are set before LoadLayout so that a layout file, where there is one, has the
        // last word.
        grid->SetColumns(columns);
    }
    // For the building grid this gives sys\商品房分栋资料-通用资料查询模块, to which the two endings are added.
    const QString name = QStringLiteral("sys\\") + gridName + QLatin1Char('-') + moduleName;
    grid->LoadLayout(ProgramFolder::resolve(name + QStringLiteral(".fmt")),
                     ProgramFolder::resolve(name + QStringLiteral(".cdn")));
    grid->SetDataSet(dataSet);
}

// Needs the creator's settings, which is why the datasets and the search are bound here and not in
// the constructor. The query names must be in cbSearchObj before one can be selected, and search_
// must have its configuration, service and dataset before Init.
void TfrmChooseHouse2::FormShow() {
    TfrmBasic::FormShow();
    ui_->page->setCurrentIndex(kCommunityPage);
    if (ConfigXML) {
        ConfigXML->UseCache = false;
        ConfigXML->DownloadDefineDatasetGroup(AppName, TpcConfigXML::DefineKind(), DefineDataSet);
        ConfigXML->GetXMLConfigForItems(AppName, DefineDataSet, ui_->cbSearchObj);
    }
    search_->AppName = AppName;
    search_->DefineDataSet = DefineDataSet;
    search_->ConfigXML = ConfigXML;
    search_->DataService = DataService;
    search_->SetPageData(Communities());
    search_->Init();
    // A known name selects its query. With an unknown one the condition box is emptied and locked.
    if (ui_->cbSearchObj->findText(SearchObjName) >= 0) {
        ui_->cbSearchObj->setCurrentText(SearchObjName);
    } else {
        ui_->cbCondition->clear();
        ui_->cbCondition->setEnabled(false);
    }
    cdsBuilding_->SetDataService(DataService);
    cdsHouse_->SetDataService(DataService);
    // The community grid's layout is named after the query, so btnSearchClick loads it again after
    // each search.
    InitGrid(ui_->gdMain, Communities(), kModule, ui_->cbSearchObj->currentText());
    InitGrid(ui_->gdBuilding, cdsBuilding_.get(), kModule, QStringLiteral("商品房分栋资料"));
    InitGrid(ui_->gdHouse, cdsHouse_.get(), kModule, QStringLiteral("商品房分户资料"));
    if (ChooseMode == kTransferMode) {
        setWindowTitle(QStringLiteral("选择分户，提交办证申请"));
        ui_->cbSellingFHB->hide();
        ui_->cbSoldFHB->hide();
    }
    // The SQL wildcard serves as the first search value, so the window opens with a search already
    // done.
    ui_->edSearchValue->setText(QStringLiteral("%"));
    btnSearchClick();
}

void TfrmChooseHouse2::btnSearchClick() {
    // An empty statement means there is nothing to run; the list and the paging state stay as they
    // were.
    QString sql = search_->GetSQL();
    if (sql.isEmpty())
        return;
    // The filter is appended as plain SQL, so it must be a condition without a leading "and", and
    // the statement from GetSQL must already have its where clause.
    if (!CommunityFilter.trimmed().isEmpty())
        sql += QStringLiteral(" and ") + CommunityFilter;
    search_->SetCurrentSQL(sql);
    const int rowHeight = std::max(1, ui_->gdMain->DefaultRowHeight());
    const double rows = static_cast<double>(ui_->gdMain->height()) / rowHeight;
    // Two rows less than fit the grid's height make a page. With a height of 400 and rows of 22,
    // 18.18 rows fit; less one and truncated that is 17, less one more 16. The outer max keeps at
    // least one record per page in a very low grid, and the one above prevents a division by zero.
    search_->PageSize = std::max(1, static_cast<int>(std::trunc(rows - 1)) - 1);
    search_->OpenQuery(sql);
    ShowPageData();
    SearchObjName = ui_->cbSearchObj->currentText();
    // Repeated because the fields of the query and the name of its layout can differ from those of
    // the previous search.
    InitGrid(ui_->gdMain, Communities(), kModule, ui_->cbSearchObj->currentText());
}

void TfrmChooseHouse2::ShowPageData() {
    ui_->lbSearchTips1->setText(QStringLiteral("总宗数：") + QString::number(search_->RecordCount));
    updatePaging();
}

// Pages count from 1. On page 2 of 3 all four buttons work, on page 1 of 1 none does, and before
// the first query all are off.
void TfrmChooseHouse2::updatePaging() {
    const bool open = !search_->CurrentSQL().isEmpty();
    ui_->btnFirstPage->setEnabled(open && search_->PageIndex > 1);
    ui_->btnPriorPage->setEnabled(open && search_->PageIndex > 1);
    ui_->btnNextPage->setEnabled(open && search_->PageIndex < search_->PageCount);
    ui_->btnLastPage->setEnabled(open && search_->PageIndex < search_->PageCount);
}

// The paging slots test the limits themselves and do not rely on the buttons being disabled.
// ShowPageData runs even when the page did not change.
void TfrmChooseHouse2::FirstPage() {
    if (search_->PageCount > 0)
        search_->GoToPage(1);
    ShowPageData();
}

void TfrmChooseHouse2::PriorPage() {
    if (search_->PageIndex > 1)
        search_->GoToPage(search_->PageIndex - 1);
    ShowPageData();
}

void TfrmChooseHouse2::NextPage() {
    if (search_->PageIndex < search_->PageCount)
        search_->GoToPage(search_->PageIndex + 1);
    ShowPageData();
}

void TfrmChooseHouse2::LastPage() {
    if (search_->PageCount > 0)
        search_->GoToPage(search_->PageCount);
    ShowPageData();
}

void TfrmChooseHouse2::tell(const QString& title, const QString& text) {
    showDlg(title, text, QString(), QStringLiteral("提示"), SkinData, true);
}

// Runs a statement into the given dataset. When it gives false the user has already been told why,
// so callers just stop.
bool TfrmChooseHouse2::load(TClientDataSet& dataSet, const QString& sql) {
    if (!DataService) {
        userInteraction().MessageBox(QStringLiteral("没有数据服务。"), kQueryTitle,
                                     UserInteraction::Icon::Error);
        return false;
    }
    if (DataService->GetQueryBySQL(dataSet, sql, -1))
        return true;
    // A refused statement is told; the form stays open on its page.
    userInteraction().MessageBox(QStringLiteral("查询失败：") + DataService->lastError(), kQueryTitle,
                                 UserInteraction::Icon::Error);
    return false;
}

bool TfrmChooseHouse2::listEmpty(TClientDataSet* dataSet) {
    // A missing, a closed and an empty dataset are treated alike. A list whose query failed is
    // therefore refused here when the user presses Next.
    if (dataSet && dataSet->Active() && !dataSet->IsEmpty())
        return false;
    tell(kQueryTitle, QStringLiteral("未查到任何数据！"));
    return true;
}

// One edition has a view of its own; any other value of Edition, an empty one included, uses the
// second view.
QString TfrmChooseHouse2::houseView() const {
    return Edition == QStringLiteral("Norv版") ? QStringLiteral("PLRM.RW4_cqjy_allspffhdata_fast")
                                               : QStringLiteral("PLRM.RW4_CQJY_ALLSPFFHDATA_kfs");
}

// Reads the key from the current row of cdsBuilding_, so followGrid must have run on the building
// page before. A SellingFilter replaces the default condition; it is not added to it.
QString TfrmChooseHouse2::sellingStatement() const {
    const QString filter =
        SellingFilter.trimmed().isEmpty() ? QStringLiteral("zx_flag_fwfhb=1") : SellingFilter;
    return QStringLiteral("select * from %1 where cqjy_spfsn=%2 and %3")
        .arg(houseView(), SqlText::quote(field(*cdsBuilding_, QStringLiteral("cqjy_spfsn"))), filter);
}

void TfrmChooseHouse2::loadHouses(const QString& sql) {
    // Closed first so that a failed query cannot leave the units of the previous building on view.
    cdsHouse_->Close();
    load(*cdsHouse_, sql);
    ui_->bsSkinStdLabel3->setText(QStringLiteral("总宗数：") + QString::number(cdsHouse_->RecordCount()));
}

void TfrmChooseHouse2::showPage(int index) {
    ui_->page->setCurrentIndex(index);
    // The last page offers the choice instead of a next step: with two pages that is the building
    // page, with three the unit page.
    ui_->btnNext->setText(index == GetPageCount() - 1 ? kChoose : kNext);
}

void TfrmChooseHouse2::btnNextClick() {
    const int current = ui_->page->currentIndex();
    if (current == GetPageCount() - 1) {
        // The choice.
        TSkinColorDBGrid* grid = current == kBuildingPage ? ui_->gdBuilding : ui_->gdHouse;
        TClientDataSet* list = current == kBuildingPage ? cdsBuilding_.get() : cdsHouse_.get();
        if (listEmpty(list))
            return;
        // Must come before the checks, which read the chosen row from the dataset and not from the
        // grid.
        followGrid(grid, list);
        if (current == kBuildingPage) {
            if (sampleAllowed())
                SetModalResult(mrOk);
            return;
        }
        // The draft mode only has to be contained in ChooseMode, while the transfer mode is
        // compared as a whole. In other modes a unit is accepted without these checks.
        if (ChooseMode.contains(kDraftMode) && !draftingAllowed())
            return;
        SetModalResult(mrOk);
        return;
    }

    ui_->btnPreV->setEnabled(true);
    TSkinColorDBGrid* grid = current == kCommunityPage ? ui_->gdMain : ui_->gdBuilding;
    TClientDataSet* list = current == kCommunityPage ? Communities() : cdsBuilding_.get();
    if (listEmpty(list))
        return;
    followGrid(grid, list);

    if (current == kCommunityPage) {
        const QString key = SqlText::quote(field(*list, QStringLiteral("id")));
        QString ending;
        // Three cases: AllBuildings set to 1 lists the community's buildings without restriction
        // and ignores BuildingFilter; no filter gives the default zx_flag_spf=1; otherwise the
        // filter takes the place of that default.
        if (AllBuildings == QStringLiteral("1"))
            ending = QStringLiteral(" ");
        else if (BuildingFilter.trimmed().isEmpty())
            ending = QStringLiteral(" and zx_flag_spf=1");
        else
            ending = QStringLiteral(" and ") + BuildingFilter;
        // In agent mode the join leaves just the buildings entered in cqjy_agentset. Both
        // statements end in a where clause, so the ending can follow directly.
        const QString sql =
            AgentMode
                ? QStringLiteral("select spf.* from plrm.rw4_cqjy_allspffddata spf,plrm.cqjy_agentset agent "
                                 "where agent.AGENT_OBJECTSN=spf.cqjy_spfsn and "
                                 "agent.AGENT_OBJECT_TYPE='PLRM.CQJY_SPF' and spf.communitysn=%1%2")
                      .arg(key, ending)
                : QStringLiteral("select * from plrm.rw4_cqjy_allspffddata where communitysn=%1%2")
                      .arg(key, ending);
        cdsBuilding_->Close();
        load(*cdsBuilding_, sql);
        ui_->bsSkinStdLabel2->setText(QStringLiteral("总宗数：") +
                                      QString::number(cdsBuilding_->RecordCount()));
        // The page is turned even when the query failed or found nothing; listEmpty then stops the
        // user at the next step.
        showPage(kBuildingPage);
        return;
    }

    // Entering the unit page.
    const bool transfer = ChooseMode == kTransferMode;
    ui_->cbSellingFHB->setVisible(!transfer);
    ui_->cbSoldFHB->setVisible(!transfer);
    {
        // The two buttons go back to the units for sale without sending signals; the explicit load
        // below fills the list once.
        const QSignalBlocker blockSelling(ui_->cbSellingFHB);
        const QSignalBlocker blockSold(ui_->cbSoldFHB);
        ui_->cbSellingFHB->setChecked(true);
        ui_->cbSoldFHB->setChecked(false);
    }
    // Built after followGrid has moved cdsBuilding_ to the selected building; earlier it would
    // name the building of a former visit.
    loadHouses(sellingStatement());
    showPage(kHousePage);
}

void TfrmChooseHouse2::btnPreVClick() {
    ui_->cbSellingFHB->hide();
    ui_->cbSoldFHB->hide();
    // Viewing the units not for sale disables Next, so it has to be enabled again on the way back.
    // The two filter buttons are hidden because they belong to the unit page.
    ui_->btnNext->setEnabled(true);
    const int current = ui_->page->currentIndex();
    if (current <= kCommunityPage)
        return;
    // The step leads to the first page, from which there is no way back.
    if (current == kBuildingPage)
        ui_->btnPreV->setEnabled(false);
    ui_->btnNext->setText(kNext);
    ui_->page->setCurrentIndex(current - 1);
}

void TfrmChooseHouse2::btnCancelClick() {
    SetModalResult(mrCancel);
}

void TfrmChooseHouse2::cbSellingFHBClick() {
    loadHouses(sellingStatement());
    ui_->btnNext->setEnabled(true);
}

// Without a SoldFilter this lists all units of the building, including those for sale. The filter
// is put in brackets so that an "or" inside it cannot lift the restriction to the building.
void TfrmChooseHouse2::cbSoldFHBClick() {
    const QString key = SqlText::quote(field(*cdsBuilding_, QStringLiteral("cqjy_spfsn")));
    const QString sql = SoldFilter.trimmed().isEmpty()
                            ? QStringLiteral("select * from %1 where cqjy_spfsn=%2").arg(houseView(), key)
                            : QStringLiteral("select * from %1 where cqjy_spfsn=%2 and (%3)")
                                  .arg(houseView(), key, SoldFilter);
    loadHouses(sql);
    // Units not for sale can be looked at, not chosen.
    ui_->btnNext->setEnabled(false);
}

void TfrmChooseHouse2::EditColumnClick() {
    const int page = ui_->page->currentIndex();
    (page == kCommunityPage ? ui_->gdMain : page == kBuildingPage ? ui_->gdBuilding : ui_->gdHouse)->EdFmt();
}

void TfrmChooseHouse2::EditConditionClick() {
    const int page = ui_->page->currentIndex();
    (page == kCommunityPage ? ui_->gdMain : page == kBuildingPage ? ui_->gdBuilding : ui_->gdHouse)->EdCdn();
}

// A building may be chosen for a sample contract unless its request row has the flag 1 or -1. No
// row gives an empty flag and passes; a failed query refuses.
bool TfrmChooseHouse2::sampleAllowed() {
    const QString sql =
        QStringLiteral("select valid_flag from PLRM.CQJY_YSHT_TEMP_REQUEST where cqjy_spfsn=%1")
            .arg(SqlText::quote(field(*cdsBuilding_, QStringLiteral("cqjy_spfsn"))));
    if (!load(*checks_, sql))
        return false;
    checks_->First();
    const QString flag = checks_->IsEmpty() ? QString() : field(*checks_, QStringLiteral("valid_flag"));
    if (flag == QStringLiteral("1") || flag == QStringLiteral("-1")) {
        tell(kChoiceTitle, QStringLiteral("此分栋已经拟定了样本合同!"));
        return false;
    }
    return true;
}

// Runs the checks in turn and stops at the first refusal, with the user's confirmation last. The
// unit is the current row of cdsHouse_, so the caller must have synchronised it with the grid. A
// failed query also counts as a refusal.
bool TfrmChooseHouse2::draftingAllowed() {
    TClientDataSet& house = *cdsHouse_;
    const QString unitKey = field(house, QStringLiteral("cqjy_fwfhsn"));

    // Contracts with valid_flag 2 do not count; one with another value blocks the unit, and its
    // number is told.
    if (!load(*checks_,
              QStringLiteral("select CONTRACTNO from PLRM.CQJY_YSHT ht,PLRM.cqjy_ysht_fwfhb fh where "
                             "fh.contractsn=ht.contractsn and valid_flag<>2 and fh.CQJY_FWFHSN=%1 ")
                  .arg(SqlText::quote(unitKey))))
        return false;
    if (!checks_->IsEmpty()) {
        checks_->First();
        tell(kChoiceTitle, QStringLiteral("此分户已经签订合同，合同编号为") +
                               checks_->FieldByName(QStringLiteral("CONTRACTNO")).AsString());
        return false;
    }
    if (field(house, QStringLiteral("SELF_OWN_FLAG")) == QStringLiteral("3")) {
        tell(kChoiceTitle, QStringLiteral("此分户已被锁定,无法拟定预售合同!"));
        return false;
    }
    // Just the states 1 and -5 may be drafted; any other one, an empty field included, is refused.
    const QString state = field(house, QStringLiteral("zx_flag_fwfhb"));
    if (state != QStringLiteral("1") && state != QStringLiteral("-5")) {
        tell(QStringLiteral("提示"), QStringLiteral("此分户处于其他业务处理中,无法拟定预售合同!"));
        return false;
    }
    // A unit whose flag is 1 skips the whole permit check and goes straight to the confirmation.
    if (field(house, QStringLiteral("qq_flag_fwfhb")) != QStringLiteral("1")) {
        // Gives one text per permit. The first character of the remaining days plus one decides: a
        // permit ending today at midnight gives 0.5 at noon and is 有效, one that ended yesterday
        // gives -0.5, starts with a minus sign and is 逾期失效. A permit whose zx_flag_ysxkz is not 1
        // gives null, read as an empty text.
        const QString sql =
            QStringLiteral(
                "select DECODE(zx_flag_ysxkz,1, DECODE (SUBSTR (yxq_e - SYSDATE + 1, 1, 1),'-', "
                "'逾期失效','有效')) xkz_zt from plrm.cqjy_ysxkz where id in (select parentid from "
                "plrm.cqjy_ysxkz_spf where childid=%1)")
                .arg(SqlText::quote(field(house, QStringLiteral("CQJY_SPFSN"))));
        if (!load(*checks_, sql))
            return false;
        // A building under several permits passes when any of them is in force, whatever the
        // order of the rows.
        QStringList states;
        // Collected into a list first, because checks_ is loaded again below for the public flag.
        for (checks_->First(); !checks_->Eof(); checks_->Next())
            states << field(*checks_, QStringLiteral("xkz_zt"));
        const bool inForce = std::any_of(states.cbegin(), states.cend(), [](const QString& s) {
            return s.contains(QStringLiteral("有效")) && !s.contains(QStringLiteral("逾期"));
        });
        const bool expired = std::any_of(states.cbegin(), states.cend(),
                                         [](const QString& s) { return s.contains(QStringLiteral("逾期")); });
        // Without a valid permit, an expired one is judged by the public flag, while no permit at
        // all or just inactive ones are refused. With the states empty and 逾期失效, for instance, the
        // flag decides.
        if (!inForce) {
            if (expired) {
                if (!load(*checks_, QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where "
                                                   "FLAG='是否允许逾期的预售许可证进行合同备案'")))
                    return false;
                checks_->First();
                // The value 否 alone forbids drafting on an expired permit; a missing row or any
                // other value lets it pass.
                if (!checks_->IsEmpty() && field(*checks_, QStringLiteral("value")) == QStringLiteral("否")) {
                    tell(kChoiceTitle, QStringLiteral("此分户预售期限已过,无法拟定预售合同!"));
                    return false;
                }
            } else {
                tell(kChoiceTitle, QStringLiteral("此分户预售证状态不是有效的,无法拟定预售合同!"));
                return false;
            }
        }
    }
    // The user's answer is the result, so declining keeps the form open on the unit page.
    return showDlg(kChoiceTitle,
                   QStringLiteral("您当前选择的房号是:") +
                       house.FieldByName(QStringLiteral("fhfh")).AsString() +
                       QStringLiteral(",你确定要拟定合同吗?"),
                   QString(), QStringLiteral("选择"), SkinData, true);
}
