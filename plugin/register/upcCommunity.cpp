/*
 * Runs the modal forms in which a developer's communities are searched, created and changed,
 * together with their buildings, units and property rooms. The edited data lives in community_,
 * whose lists own the building, unit and room records, while CurBuild, CurHouse and CurWYYF point
 * at the selected ones. BindContext has to come first, because searching and loading need the
 * developer and the data service. The search form leaves an ID in community_, and the later steps
 * load and edit by that ID. Edits change records and their states in memory; CommitCommunity or
 * CommunityStore then writes them. The grids hold pointers into the lists, so they are cleared
 * before a record is removed.
 */
#include "upcCommunity.h"

#include "config/ProgramFolder.h"
#include "config/TpcConfigXML.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/ServerTransaction.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_ChooseCommunity.h"
#include "dialogs/Form_CommunityFound.h"
#include "dialogs/Form_ManageWYYF.h"
#include "dialogs/Form_PermitRegister.h"
#include "dialogs/Form_dataSeparately2.h"
#include "dialogs/Form_dataWYYF.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "register/CommunityStore.h"
#include "search/TSearch.h"
#include "search/TvqDatumSearch.h"
#include "util/Gbk.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <utility>

namespace {

const QString kGroup = QStringLiteral("开发商通用资料查询数据集");
// The one query whose rows DoConfirmCom accepts as communities. The text has to equal the item the
// configuration puts into the search box, since it is looked up there and compared with
// rowsQuery_.
const QString kCommunityQuery = QStringLiteral("小区资料-小区资料搜索");
const QString kSearchModule = QStringLiteral("通用资料查询模块");
// These two captions are also the mode of the community form: DoCommit compares FormCaption with
// kChange to tell a change from a creation. Setting another title in FormCaption would switch the
// duplicate checks to those of a new community.
const QString kCreate = QStringLiteral("创建小区");
const QString kChange = QStringLiteral("小区变更");
const QString kCommitTitle = QStringLiteral("小区资料提交提示");
const QString kSearchTitle = QStringLiteral("小区查询提示");

const QString kBuildTitle = QStringLiteral("登记商品房提示");
const QString kHouseTitle = QStringLiteral("分户资料编辑提示");
const QString kHint = QStringLiteral("提示");

// Message under the commit title, with no answer expected. The last argument of showDlg sets the
// kind of dialog: 提示 is passed where the result is ignored, 选择 where the caller tests the answer.
void tell(const QString& text) {
    showDlg(kCommitTitle, text, QString(), QStringLiteral("提示"));
}

} // namespace

// The Cur pointers start on empty records owned by the controller, so they are not null before a
// list is shown. The refresh methods later move them to records inside community_, or to null when
// nothing is shown; the controller's own records are never put into a list.
TpcCommunity::TpcCommunity(QObject* parent)
    : TpcSystem(parent), community_(std::make_unique<TCQJY_COMMUNITY>()),
      ownBuild_(std::make_unique<TCQJY_SPF>()), ownHouse_(std::make_unique<TCQJY_FWFHB>()),
      ownWYYF_(std::make_unique<TCQJY_WYYF>()), rows_(std::make_unique<TClientDataSet>()) {
    ComDataSet = rows_.get();
    CurBuild = ownBuild_.get();
    CurHouse = ownHouse_.get();
    CurWYYF = ownWYYF_.get();
}

TpcCommunity::~TpcCommunity() = default;

// Must run before a Show method: without KFS the search refuses to run, and BindData opens no
// community by key.
void TpcCommunity::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    ConfigXML = context.ConfigXML;
    KFS = context.KFS;
    AppName = context.AppName;
}

// Cuts the name to at most `bytes` bytes of its Gbk encoding without splitting a character. With 4
// bytes, "阳光花园" gives "阳光" (2 + 2), and "A阳光" gives "A阳", because 1 + 2 fits and another 2 would
// make 5. Walking code points instead of QChars keeps surrogate pairs whole.
QString TpcCommunity::GbkPrefix(const QString& name, int bytes) {
    QString prefix;
    int used = 0;
    const QList<uint> points = name.toUcs4();
    for (const uint cp : points) {
        const QString ch = QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1);
        const int width = static_cast<int>(Gbk::encodeLossy(ch).size());
        if (used + width > bytes)
            break;
        prefix += ch;
        used += width;
    }
    return prefix;
}

// --- choice

bool TpcCommunity::ShowComSearchForm() {
    return ShowComSearchFormWithKFS();
}

// The form is filled first and its buttons are connected afterwards; both steps reach it through
// the global pointer. True means the form closed with mrOk, not that a community was picked:
// confirming an empty grid also ends with mrOk, so callers still test community_ and its ID.
bool TpcCommunity::ShowComSearchFormWithKFS() {
    const auto scope = CreateForm(frmchoosecommunity);
    frmchoosecommunity->SkinData = SkinData;
    InitSearchForm();
    ActiveSearchForm();
    const int result = frmchoosecommunity->ShowModal();
    return result == TfrmBasic::mrOk;
}

void TpcCommunity::InitSearchForm() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    if (ComDataSet)
        ComDataSet->Close();
    // Paging stays off until DoSearchCom has run a search.
    form->ui().btnPrePage->setEnabled(false);
    form->ui().btnNextPage->setEnabled(false);

    if (ConfigXML) {
        // The cache is off while the query definitions are fetched and is switched on again at the
        // end of this method. An early return added in between would leave it off.
        ConfigXML->UseCache = false;
        ConfigXML->DownloadDefineDatasetGroup(AppName, TpcConfigXML::DefineKind(), kGroup);
        ConfigXML->GetXMLConfigForItems(AppName, kGroup, form->ui().cbSearchObj);
    }
    TSearch* search = form->Search();
    search->AppName = AppName;
    search->DefineDataSet = kGroup;
    search->ConfigXML = ConfigXML;
    search->DataService = DataService;
    search->FailureTitle = kSearchTitle;
    search->SetPageData(ComDataSet);
    search->Init();
    // No search has run on this form yet, so no query name may be left over from an earlier one;
    // DoConfirmCom relies on this name to judge the rows.
    rowsQuery_.clear();

    if (form->ui().cbSearchObj->findText(kCommunityQuery) >= 0)
        form->ui().cbSearchObj->setCurrentText(kCommunityQuery);
    if (KFS) {
        // With a developer known, the form opens with a first search already done, using % as the
        // key. Without one DoSearchCom would just report the missing developer, so it is not
        // called.
        form->ui().edtKey->setText(QStringLiteral("%"));
        DoSearchCom();
    }
    // Also needed when no search ran or DoSearchCom returned early, as the grid would otherwise
    // have neither columns nor a data set.
    InitGrid(form->ui().grdCommunity, ComDataSet, kSearchModule, form->ui().cbSearchObj->currentText());
    if (ConfigXML)
        ConfigXML->UseCache = true;
}

void TpcCommunity::ActiveSearchForm() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    connect(form->ui().btnPrePage, &QPushButton::clicked, this, &TpcCommunity::DoPrePage);
    connect(form->ui().btnNextPage, &QPushButton::clicked, this, &TpcCommunity::DoNextPage);
    connect(form, &Tfrmchoosecommunity::KeyPressed, this, &TpcCommunity::DoSearchByKey_L);
    connect(form->ui().btnSearch, &QPushButton::clicked, this, &TpcCommunity::DoSearchCom);
    connect(form->ui().btnConfirm, &QPushButton::clicked, this, &TpcCommunity::DoConfirmCom);
    connect(form->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelCom);
    connect(form->ui().btnRegister, &QPushButton::clicked, this, &TpcCommunity::DoRegCom);
    // The grid's popup items run this controller's handlers instead of the grid's own.
    TSkinColorDBGrid* grid = form->ui().grdCommunity;
    disconnect(grid->EditColumnAction(), &QAction::triggered, grid, nullptr);
    disconnect(grid->EditConditionAction(), &QAction::triggered, grid, nullptr);
    connect(grid->EditColumnAction(), &QAction::triggered, this, &TpcCommunity::DoEditColumn);
    connect(grid->EditConditionAction(), &QAction::triggered, this, &TpcCommunity::DoEditCondition);
}

// Prepares community_ for a change. With a key it loads the stored row into the record; with a
// blank key it keeps the record as it is and merely marks it changed, which is how ShowDetailForm
// uses it. Returns false when there is no record, no developer or data service, the query fails or
// no row matches; the record is then left untouched.
bool TpcCommunity::BindData(const QString& key) {
    if (!community_)
        return false;
    if (!key.trimmed().isEmpty()) {
        // The whole row, so that a change writes no stored column blank; only a community of the
        // logged-in developer is opened.
        if (!KFS || !DataService)
            return false;
        TClientDataSet row;
        // Both values go into one arg call, which replaces the placeholders in a single pass, so a
        // "%2" inside the key would not be filled in by mistake.
        if (!DataService->GetQueryBySQL(
                row,
                QStringLiteral("select * from PLRM.CQJY_COMMUNITY where ID=%1 and CQJY_KFSID=%2")
                    .arg(SqlText::quote(key.trimmed()),
                         SqlText::quote(QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN"))))),
                -1) ||
            row.IsEmpty())
            return false;
        FillDTOByDS(row, *community_);
    }
    // CommitCommunity chooses between update and insert by this state.
    community_->SetRecordState(TBasicDTO::stChanged);
    return true;
}

// Gives the grid its columns, then its saved layout, then its rows. For the community grid the
// columns come from the query chosen in the search box, so this has to run again after each
// search.
void TpcCommunity::InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                            const QString& gridName) {
    if (!grid)
        return;
    // Without a layout file of its own the grid shows the searchable fields of the query with their
    // captions.
    if (frmchoosecommunity && grid == frmchoosecommunity->ui().grdCommunity) {
        QVector<TGridColumn> columns;
        if (const TConfigQuery* q = frmchoosecommunity->Search()->CurrentQuery()) {
            for (const TConfigField& f : q->Fields)
                columns.append({f.Name, f.Caption, 0});
        }
        grid->SetColumns(columns);
    }
    // The layout files are named after the module and the query: for the community query,
    // sys\通用资料查询模块-小区资料-小区资料搜索.fmt for the columns and the same name with .cdn for the conditions.
    // Each query thus keeps a layout of its own.
    const QString name = moduleName + QLatin1Char('-') + gridName;
    grid->LoadLayout(ProgramFolder::resolve(QStringLiteral("sys\\") + name + QStringLiteral(".fmt")),
                     ProgramFolder::resolve(QStringLiteral("sys\\") + name + QStringLiteral(".cdn")));
    grid->SetDataSet(dataSet);
}

void TpcCommunity::DoEditColumn() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().grdCommunity->EdFmt();
}

void TpcCommunity::DoEditCondition() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().grdCommunity->EdCdn();
}

void TpcCommunity::DoSearchByKey_L(int key) {
    if (key == 13)
        DoSearchCom();
}

// Takes the SQL of the search form, narrows it to the logged-in developer and opens the first
// page. An empty SQL ends the search without a message and leaves the rows shown so far.
void TpcCommunity::DoSearchCom() {
    Tfrmchoosecommunity* form = frmchoosecommunity;
    if (!form || !DataService)
        return;
    TSearch* search = form->Search();
    const QString sql = search->GetSQL();
    if (sql.isEmpty())
        return;
    if (!KFS) {
        // Without the developer the search could not be restricted to its communities.
        showDlg(kSearchTitle, QStringLiteral("没有开发商资料，不能查询小区！"), QString(),
                QStringLiteral("提示"));
        return;
    }
    // The condition is joined with "and", so the text from GetSQL must already end inside a where
    // clause.
    search->SetCurrentSQL(sql + QStringLiteral(" and cqjy_kfsid=") +
                          SqlText::quote(QString::number(KFS->AsInteger(QStringLiteral("CQJY_KFSSN")))));
    // The page size follows from the grid's height and row height, so it is set before the query
    // opens.
    search->FitPageSize(form->ui().grdCommunity->height(), form->ui().grdCommunity->DefaultRowHeight());
    // Remembers which query the rows came from. The user can pick another query in the box without
    // searching again, so DoConfirmCom has to check this name and not the box.
    if (search->OpenQuery(search->CurrentSQL()))
        rowsQuery_ = form->ui().cbSearchObj->currentText();
    ShowPageData();
    form->ui().btnPrePage->setEnabled(true);
    form->ui().btnNextPage->setEnabled(true);
    InitGrid(form->ui().grdCommunity, ComDataSet, kSearchModule, form->ui().cbSearchObj->currentText());
}

void TpcCommunity::ShowPageData() {
    if (frmchoosecommunity)
        frmchoosecommunity->ui().lblPage->setText(frmchoosecommunity->Search()->PageCaption());
}

void TpcCommunity::DoNextPage() {
    frmchoosecommunity->Search()->NextPage();
    ShowPageData();
}

void TpcCommunity::DoPrePage() {
    frmchoosecommunity->Search()->PriorPage();
    ShowPageData();
}

// Copies the chosen row into community_ and closes the form with mrOk. With no open data set or no
// rows it closes just the same and leaves community_ as it was, possibly null or without an ID.
void TpcCommunity::DoConfirmCom() {
    if (ComDataSet && ComDataSet->Active() && !ComDataSet->IsEmpty()) {
        // The other queries of the group list buildings and applications: their rows are no
        // community, and their IDs name other tables' rows.
        if (rowsQuery_ != kCommunityQuery) {
            showDlg(kSearchTitle, QStringLiteral("请在“小区资料-小区资料搜索”中查询并选择小区！"), QString(),
                    QStringLiteral("提示"));
            return;
        }
        if (!community_)
            community_ = std::make_unique<TCQJY_COMMUNITY>();
        // These few columns are enough to name the community and find it again. Before a change,
        // BindData loads the whole row by the ID.
        for (const QString& column :
             {QStringLiteral("COMMUNITYNAME"), QStringLiteral("ID"), QStringLiteral("PROJECTPOSITION")})
            community_->Set(column, ComDataSet->FieldByName(column).AsString());
        community_->GetCQJY_KFS().Set(QStringLiteral("KFSNAME"),
                                      ComDataSet->FieldByName(QStringLiteral("KFSNAME")).AsString());
    }
    frmchoosecommunity->SetModalResult(TfrmBasic::mrOk);
}

// Drops the record, so community_ is null after a cancel. Code that goes on using this controller
// must test the pointer first.
void TpcCommunity::DoCancelCom() {
    community_.reset();
    frmchoosecommunity->SetModalResult(TfrmBasic::mrCancel);
}

// Creates a community from within the search form. DoCommit stores the new ID in community_, so
// closing with mrOk here looks to the caller like the choice of an existing community, and
// ShowComChangeForm goes on to open the new one for change.
void TpcCommunity::DoRegCom() {
    if (ShowCommunityForm(QString(), false))
        frmchoosecommunity->SetModalResult(TfrmBasic::mrOk);
}

// --- creation and change

bool TpcCommunity::ShowComChangeForm() {
    if (!ShowComSearchForm() || !community_)
        return false;
    // An empty ID means that the search form was confirmed without a row.
    const QString key = community_->AsString(QStringLiteral("ID"));
    if (key.isEmpty())
        return false;
    return ShowCommunityForm(key, false);
}

// Opens the community form, for a change when a key is given and for a creation when it is empty.
// showDetail decides whether the box that leads to the buildings is offered; it then starts
// checked. Returns true when the form closes with mrOk. A key that BindData cannot load is
// reported as a missing community and no form opens.
bool TpcCommunity::ShowCommunityForm(const QString& communityKey, bool showDetail) {
    if (!communityKey.isEmpty()) {
        if (!BindData(communityKey)) {
            showDlg(QStringLiteral("小区变更提示"), QStringLiteral("小区不存在！"), QString(),
                    QStringLiteral("提示"));
            return false;
        }
        FormCaption = kChange;
    } else {
        FormCaption = kCreate;
        // The search form's cancel may have dropped the record. An existing one is used as it
        // stands, so a creation begins with whatever values it holds.
        if (!community_)
            community_ = std::make_unique<TCQJY_COMMUNITY>();
    }
    const auto scope = CreateForm(frmcommunityfound, frmchoosecommunity);
    frmcommunityfound->SkinData = SkinData;
    if (!showDetail)
        frmcommunityfound->ui().chkDetail->hide();
    else
        frmcommunityfound->ui().chkDetail->setChecked(true); // opened to edit the buildings
    // InitForm fills the controls from the record before ActiveControls connects the buttons.
    InitForm();
    ActiveControls();
    frmcommunityfound->setWindowTitle(FormCaption);
    const bool result = frmcommunityfound->ShowModal() == TfrmBasic::mrOk;
    return result;
}

// The "W" is the suffix that ties controls to properties: COMMUNITYNAMEW shows COMMUNITYNAME.
// FillForm and FillDTOByPage are given the same suffix, so a control renamed without it drops out
// of the copying.
void TpcCommunity::InitForm() {
    // The developer of the session replaces the one in the record, so DoCommit checks, and an
    // insert stores, the logged-in developer's key.
    if (KFS)
        community_->GetCQJY_KFS().Assign(*KFS);
    FillForm(frmcommunityfound, *community_, QStringLiteral("W"));
    frmcommunityfound->ui().edtKFSName->setText(
        community_->GetCQJY_KFS().AsString(QStringLiteral("KFSNAME")));
}

void TpcCommunity::ActiveControls() {
    connect(frmcommunityfound->ui().btnCommit, &QPushButton::clicked, this, &TpcCommunity::DoCommit);
    connect(frmcommunityfound->ui().btnClose, &QPushButton::clicked, this, &TpcCommunity::DoClose);
}

void TpcCommunity::DoClose() {
    frmcommunityfound->SetModalResult(TfrmBasic::mrCancel);
}

bool TpcCommunity::CheckForCommit() {
    return FillDTOByPage(frmcommunityfound, *community_, QStringLiteral("W"));
}

// Checks the page, then either opens the building list or stores the community at once. A check
// that fails returns without a modal result, so the form stays open with the user's input.
void TpcCommunity::DoCommit() {
    Tfrmcommunityfound* form = frmcommunityfound;
    TCQJY_COMMUNITY& c = *community_;
    // Both the shown name and the key are tested, as the insert writes the key as CQJY_KFSID and
    // zero would link the community to no developer.
    if (form->ui().edtKFSName->text().trimmed().isEmpty() || c.GetCQJY_KFS().AsInteger("CQJY_KFSSN") == 0) {
        tell(QStringLiteral("开发商不能为空！"));
        return;
    }
    const bool changing = FormCaption == kChange;
    const QString typed = form->ui().COMMUNITYNAMEW->text();
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        tell(QStringLiteral("小区名称不能为空！"));
        form->ui().COMMUNITYNAMEW->setFocus();
        return;
    }

    TClientDataSet same;
    DataService->GetQueryBySQL(
        same,
        QStringLiteral("select COMMUNITYNAME from PLRM.CQJY_COMMUNITY where COMMUNITYNAME=%1")
            .arg(SqlText::quote(typed)),
        -1);
    // When changing, a hit on the community's own name is allowed. The comparison uses the name in
    // the record, which takes over the page's text further down, after these checks.
    if (!same.IsEmpty() && !(changing && name == c.AsString(QStringLiteral("COMMUNITYNAME")))) {
        tell(QStringLiteral("该小区已经被添加！"));
        form->ui().COMMUNITYNAMEW->setFocus();
        return;
    }

    // Looks for names with the same first four Gbk bytes, which are two Chinese characters: "阳光新城"
    // is searched as "阳光" plus %, and so finds "阳光花园". A hit is a question to the user, not a
    // refusal.
    TClientDataSet similar;
    DataService->GetQueryBySQL(
        similar,
        QStringLiteral("select COMMUNITYNAME from PLRM.CQJY_COMMUNITY where COMMUNITYNAME like "
                       "%1 escape '\\'")
            .arg(SqlText::likePattern(GbkPrefix(name, 4), QString(), QStringLiteral("%"))),
        -1);
    if (!similar.IsEmpty()) {
        similar.First();
        // In a change, a first hit that is the typed name itself raises no question.
        const bool itself =
            changing && similar.FieldByName(QStringLiteral("COMMUNITYNAME")).AsString() == name;
        if (!itself && !showDlg(kCommitTitle, QStringLiteral("已经有相似的小区名被添加,是否继续添加？"),
                                QString(), QStringLiteral("选择")))
            return;
    }

    // With the box checked nothing is written here. The page is copied into the record, the
    // building list opens on top, and mrOk passes on to the caller; ShowBuildingRegister then
    // stores the community together with its buildings.
    if (form->ui().chkDetail->isChecked()) {
        if (FillDTOByPage(form, c, QStringLiteral("W")) && ShowDetailForm())
            form->SetModalResult(TfrmBasic::mrOk);
        return;
    }

    SetLogBasicIfo(QStringLiteral("小区管理模块"), QString());
    if (!CheckForCommit())
        return;
    // An empty key is the sign of failure. The form then stays open, so the user can try again.
    const QString key = CommitCommunity(&c);
    if (!key.isEmpty()) {
        c.Set(QStringLiteral("ID"), key);
        tell(QStringLiteral("小区[") + c.AsString(QStringLiteral("COMMUNITYNAME")) +
             QStringLiteral("]提交成功！"));
        form->SetModalResult(TfrmBasic::mrOk);
    } else {
        tell(QStringLiteral("小区[") + c.AsString(QStringLiteral("COMMUNITYNAME")) +
             QStringLiteral("]提交失败！"));
    }
}

// Writes the community in a transaction of its own and returns its ID, or an empty string on
// failure. The record's state picks the statement: stChanged updates the row with that ID, stNew
// inserts a row under a new ID. In another state the statement stays empty and counts as a
// failure.
QString TpcCommunity::CommitCommunity(TCQJY_COMMUNITY* community, bool) {
    if (!community || !UserManagerService)
        return QString();
    TCQJY_COMMUNITY& c = *community;
    ServerTransaction txn(*UserManagerService);
    // The user manager service already has a transaction going, so nothing is started or written.
    if (txn.Busy())
        return QString();
    try {
        QString statement;
        if (c.RecordState() == TBasicDTO::stChanged) {
            statement = GetSQLByDTO(QStringLiteral("plrm.cqjy_community"),
                                    QStringLiteral("id=") + SqlText::quote(c.AsString(QStringLiteral("ID"))),
                                    QString(), QString(), QString(), c);
        } else if (c.RecordState() == TBasicDTO::stNew) {
            // IDs made here are the sequence value with a minus sign in front: 57 becomes "-57".
            // The ID is set before the statement is built, because the insert reads it from the
            // record.
            c.Set(QStringLiteral("ID"),
                  QStringLiteral("-") + NeedID(QStringLiteral("plrm.CQJY_COMMUNITYSN")));
            // Keeps the record in line with the literal 1 that the insert writes into this column.
            c.Set(QStringLiteral("ZX_FLAG_COMMUNITY"), 1);
            // The values are passed to arg together, so text such as "%3" in a name is stored as
            // typed and not taken for a placeholder.
            statement =
                QStringLiteral(
                    "insert into PLRM.CQJY_COMMUNITY(ID, CLASS, UPDATECOUNT, PROJECTPOSITION, COMMUNITYNAME, "
                    "PROPERTYMANAGEMENT, CQJY_KFSCLASS, CQJY_KFSID, ZX_FLAG_COMMUNITY) values(%1, "
                    "'TCQJY_COMMUNITYDAO', 1, %2, %3, %4, 'TCQJY_KFSDAO', %5, 1)")
                    .arg(SqlText::quote(c.AsString(QStringLiteral("ID"))),
                         SqlText::quote(c.AsString(QStringLiteral("PROJECTPOSITION"))),
                         SqlText::quote(c.AsString(QStringLiteral("COMMUNITYNAME"))),
                         SqlText::quote(c.AsString(QStringLiteral("PROPERTYMANAGEMENT"))),
                         SqlText::quote(
                             QString::number(c.GetCQJY_KFS().AsInteger(QStringLiteral("CQJY_KFSSN")))));
        }
        // Thrown and caught within this method, so that an unfit state ends like a failed
        // statement: before Commit, with an empty result.
        if (statement.isEmpty())
            throw EFail();
        txn.Exec(statement);
        txn.Commit();
        return c.AsString(QStringLiteral("ID"));
    } catch (const EFail&) {
        return QString();
    }
}

// --- buildings and units

namespace {

// A display floor of "0" stands for no floor in a unit number, so it is left out unless the caller
// insists on it. Other texts, an empty one included, pass through unchanged.
QString layerPart(const QString& layer, bool alwaysWithFloor) {
    return alwaysWithFloor || layer != QLatin1String("0") ? layer : QString();
}

// Units of a batch are told apart by prefix, display floor, number and suffix.
QString batchKey(const TCQJY_FWFHB& unit) {
    // For prefix "A", display floor "3" and number "02" the key is "A302". A floor of "0" stays in
    // the key, unlike in WholeNumber.
    return unit.AsString(QStringLiteral("FH_PREFIX")) + unit.AsString(QStringLiteral("DISPLAYLAYER")) +
           unit.AsString(QStringLiteral("FH")) + unit.AsString(QStringLiteral("FH_POSTFIX"));
}

// A changed unit is told apart by prefix, natural floor, number and suffix.
QString floorKey(const TCQJY_FWFHB& unit) {
    // DoConfirmModifyHouse builds the same key from the dialog's controls. The order and the parts
    // must agree in both places, or its duplicate check compares unlike texts.
    return unit.AsString(QStringLiteral("FH_PREFIX")) +
           QString::number(unit.AsInteger(QStringLiteral("ZRC"))) + unit.AsString(QStringLiteral("FH")) +
           unit.AsString(QStringLiteral("FH_POSTFIX"));
}

// Marks a loaded record as changed. Other states stay as they are: a new or taken-over record must
// not turn into a plain change, and a deleted one must not come back to life. Null is accepted.
void promote(TBasicDTO* record) {
    if (record && record->RecordState() == TBasicDTO::stLoaded)
        record->SetRecordState(TBasicDTO::stChanged);
}

// Fills up with zeros on the left to at least `width` digits and never cuts: 7 at width 2 gives
// "07", 100 at width 2 gives "100".
QString padded(qint64 value, qsizetype width) {
    QString text = QString::number(value);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), QLatin1Char('0')));
    return text;
}

// Returns false for empty text, text that is not a whole number or one beyond 64 bits. `value` is
// then 0 and must not be used.
bool readInteger(const QString& text, qint64& value) {
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Returns the first of the three area boxes whose text is not a number, or null when they are
// fine. An empty box passes, except the first one when firstRequired is set: adding units demands
// that area, modifying a unit does not.
QLineEdit* firstBadArea(const TfrmdataSeparately2& form, bool firstRequired) {
    QLineEdit* const edits[] = {form.ui().JZMJ_FWFHBW, form.ui().TNMJ_FWFHBW, form.ui().FTMJ_FWFHBW};
    for (int i = 0; i < 3; ++i) {
        const QString text = edits[i]->text().trimmed();
        if (text.isEmpty() && !(i == 0 && firstRequired))
            continue;
        bool ok = false;
        Texts::toNumber(text, &ok);
        if (!ok)
            return edits[i];
    }
    return nullptr;
}

// Text that is not a number leaves the property as it was, so an empty box neither clears a stored
// area nor sets it to 0.
void setArea(TBasicDTO& unit, const QString& property, const QLineEdit* edit) {
    bool ok = false;
    const double value = Texts::toNumber(edit->text(), &ok);
    if (ok)
        unit.Set(property, value);
}

// An area never assigned shows as an empty box and not as 0, which the dialog would otherwise
// write back as a real value.
QString areaText(const TBasicDTO& unit, const QString& property) {
    return unit.IsAssigned(property) ? Texts::number(unit.AsFloat(property)) : QString();
}

} // namespace

// The number as shown in the unit grid. Prefix "A", floor "3" and number "02" give "A302"; with
// floor "0" the result is "A02".
QString TpcCommunity::WholeNumber(const TCQJY_FWFHB& unit) {
    return unit.AsString(QStringLiteral("FH_PREFIX")) +
           layerPart(unit.AsString(QStringLiteral("DISPLAYLAYER")), false) +
           unit.AsString(QStringLiteral("FH")) + unit.AsString(QStringLiteral("FH_POSTFIX"));
}

// Joins the building's location and number with the unit's number. For building number "5", floor
// "0" and unit "02" the ending is "5002" with alwaysWithFloor and "502" without. The flag makes a
// difference for floor "0" alone.
QString TpcCommunity::unitLocation(const QString& buildingLocation, const QString& buildingNumber,
                                   const TCQJY_FWFHB& unit, bool alwaysWithFloor) {
    return buildingLocation + buildingNumber + unit.AsString(QStringLiteral("FH_PREFIX")) +
           layerPart(unit.AsString(QStringLiteral("DISPLAYLAYER")), alwaysWithFloor) +
           unit.AsString(QStringLiteral("FH")) + unit.AsString(QStringLiteral("FH_POSTFIX"));
}

// Chooses a community, loads its buildings, opens the community form and stores the result when
// the building list was confirmed. The same community_ object is used throughout, so the loaded
// buildings, the edits and the retries work on one set of records. False means a cancel, a failed
// load or giving up after a failed store.
bool TpcCommunity::ShowBuildingRegister() {
    // ShowDetailForm sets this flag. It is reset first, so an earlier confirmation cannot make
    // this run store something.
    DetailConfirmed = false;
    if (!ShowComSearchForm() || !community_)
        return false;
    const QString key = community_->AsString(QStringLiteral("ID"));
    if (key.isEmpty())
        return false;
    CommunityStore store;
    store.BindDataService(DataService);
    store.KFS = KFS;
    // The load needs the ID from the search form. A failure ends the run before a form opens, so
    // nobody edits a list that was read in part.
    if (!store.LoadBuildings(*community_)) {
        showDlg(QStringLiteral("楼盘资料提示"), QStringLiteral("读取楼盘资料失败：") + store.LastError(),
                QString(), kHint);
        return false;
    }
    if (!ShowCommunityForm(key, true))
        return false;
    if (!DetailConfirmed)
        return true; // stored by the community form itself
    const QString name = community_->AsString(QStringLiteral("COMMUNITYNAME"));
    for (;;) {
        if (store.Store(*community_)) {
            tell(QStringLiteral("小区[") + name + QStringLiteral("]楼盘资料提交成功！"));
            return true;
        }
        // A refusal carries the store's own reason and is shown as it is; other failures get the
        // general text.
        tell(!store.Refusal().isEmpty()
                 ? store.Refusal()
                 : QStringLiteral("小区[") + name + QStringLiteral("]楼盘资料提交失败！"));
        // The edits are still in memory: the user can mend them and confirm again, or give up.
        if (!ShowDetailForm())
            return false;
    }
}

// Opens the building and unit grids over the records in community_ and returns whether they were
// confirmed. Nothing is stored here. Leaving without confirming takes the new buildings out again
// but does not reverse other edits.
bool TpcCommunity::ShowDetailForm() {
    if (!community_)
        return false;
    DetailConfirmed = false;
    // A blank key makes BindData mark the record as changed without reading it again, so edits
    // held in memory stay.
    if (!community_->AsString(QStringLiteral("ID")).isEmpty())
        BindData(QString());
    // On the first opening the community form is the parent. When ShowBuildingRegister opens the
    // list again after a failed store, that form has closed, and the host's window takes its
    // place.
    QWidget* parent = frmcommunityfound ? static_cast<QWidget*>(frmcommunityfound)
                                        : (Context() ? Context()->Parent : nullptr);
    const auto scope = CreateForm(frmpermitregister, parent);
    frmpermitregister->ui().Page->setCurrentIndex(1);
    frmpermitregister->setWindowTitle(QStringLiteral("编辑楼盘资料"));
    frmpermitregister->SkinData = SkinData;
    InitDetailForm();
    ActiveDetailForm();
    DetailConfirmed = frmpermitregister->ShowModal() == TfrmBasic::mrOk;
    if (!DetailConfirmed)
        removeNewBuildings(); // closed by Esc or the window button, as by the close button
    // The grids point into the lists; nothing may draw them once the form is gone.
    frmpermitregister->exBuild()->Clear();
    frmpermitregister->exHouse()->Clear();
    return DetailConfirmed;
}

// Prepares the grids before ActiveDetailForm connects their signals. RefreshBuild and RefreshHouse
// pick the records to show themselves, so the grids are told not to filter.
void TpcCommunity::InitDetailForm() {
    const auto& ui = frmpermitregister->ui();
    ui.btn_Pre->hide(); // the register opens on its one page
    frmpermitregister->exBuild()->SetLiveOnly(false);
    frmpermitregister->exHouse()->SetLiveOnly(false);
    RecordList<TCQJY_SPF>& buildings = community_->GetCQJY_SPFList();
    // Start on the first building and its first unit. These are just wishes: the refresh calls
    // below move on if the record is deleted and therefore not shown.
    if (TCQJY_SPF* first = buildings.First()) {
        CurBuild = first;
        if (TCQJY_FWFHB* unit = first->GetCQJY_FWFHBList().First())
            CurHouse = unit;
    }
    RefreshBuild();
    RefreshHouse();
}

// The AfterScroll signals keep CurBuild and CurHouse in step with the grids; the button handlers
// depend on those two pointers or on the grid's current record.
void TpcCommunity::ActiveDetailForm() {
    Tfrmpermitregister* form = frmpermitregister;
    const auto& ui = form->ui();
    connect(ui.btn_GetCH, &QPushButton::clicked, this, &TpcCommunity::DoGetCH);
    connect(ui.btn_GetFD, &QPushButton::clicked, this, &TpcCommunity::DoGetFD);
    connect(ui.btn_AddBuild, &QPushButton::clicked, this, &TpcCommunity::DoAddBuild);
    connect(ui.btn_ModifyBuild, &QPushButton::clicked, this, &TpcCommunity::DoModifyBuild);
    connect(ui.btn_DelBuild, &QPushButton::clicked, this, &TpcCommunity::DoDelBuild);
    connect(ui.btn_AddHouse, &QPushButton::clicked, this, &TpcCommunity::DoAddHouse);
    connect(ui.btn_ModifyHouse, &QPushButton::clicked, this, &TpcCommunity::DoModifyHouse);
    connect(ui.btn_DelHouse, &QPushButton::clicked, this, &TpcCommunity::DoDelHouse);
    ui.btn_Confirm->setText(QStringLiteral("确定(&M)"));
    connect(ui.btn_Confirm, &QPushButton::clicked, this, &TpcCommunity::DoCommitDetail);
    connect(ui.btn_Close, &QPushButton::clicked, this, &TpcCommunity::DoCloseDetail);
    connect(form->exBuild(), &TInstantExposer::AfterScroll, this, &TpcCommunity::DoBuildAfterScroll);
    connect(form->exHouse(), &TInstantExposer::AfterScroll, this, &TpcCommunity::DoHouseAfterScroll);
}

// Rebuilds the building grid from the community's list, leaving out deleted buildings, and settles
// which building is current. It refills the unit grid only if that building changed, so callers
// that altered units call RefreshHouse themselves.
void TpcCommunity::RefreshBuild() {
    if (!frmpermitregister)
        return;
    TInstantExposer* exposer = frmpermitregister->exBuild();
    // The old pointer is looked up by address and not followed. Code that removes a building still
    // has to set CurBuild to null first, as a later record could get the same address.
    TCQJY_SPF* keep = CurBuild;
    // Clearing and filling can move the grid's position, and the scroll handlers would then change
    // the current records halfway. The former value is put back at the end rather than false, so a
    // refresh within a refresh does not lift the outer guard.
    const bool wasRefreshing = std::exchange(refreshing_, true);
    exposer->Clear();
    BuildList.clear();
    for (TCQJY_SPF* building : community_->GetCQJY_SPFList().All()) {
        if (building->RecordState() == TBasicDTO::stDeleted)
            continue;
        building->Set(QStringLiteral("ZT"), QStringLiteral("未确权"));
        BuildList.append(building);
    }
    if (BuildList.isEmpty()) {
        CurBuild = nullptr;
    } else {
        exposer->SetSubjects(BuildList);
        // The grid stays on the current building when it is still shown.
        if (!(keep && BuildList.contains(keep) && exposer->GotoObject(keep)))
            CurBuild = static_cast<TCQJY_SPF*>(exposer->CurrentObject());
        else
            CurBuild = keep;
    }
    refreshing_ = wasRefreshing;
    // The units on show belong to the former building, so the current unit is dropped and the unit
    // grid filled anew, or emptied when no building is left.
    if (CurBuild != keep) {
        CurHouse = nullptr;
        RefreshHouse();
    }
    // Without a building there is nothing to modify or delete, nor a place to add units to.
    const bool shown = exposer->Count() > 0;
    const auto& ui = frmpermitregister->ui();
    ui.btn_ModifyBuild->setEnabled(shown);
    ui.btn_DelBuild->setEnabled(shown);
    ui.btn_AddHouse->setEnabled(shown);
}

// Rebuilds the unit grid from the live units of CurBuild. With no current building both the list
// and the grid end up empty and CurHouse becomes null.
void TpcCommunity::RefreshHouse() {
    if (!frmpermitregister)
        return;
    TInstantExposer* exposer = frmpermitregister->exHouse();
    TCQJY_FWFHB* keep = CurHouse;
    const bool wasRefreshing = std::exchange(refreshing_, true);
    exposer->Clear();
    HouseList.clear();
    if (CurBuild) {
        for (TCQJY_FWFHB* unit : CurBuild->GetCQJY_FWFHBList().All()) {
            if (!unit->IsLive())
                continue;
            unit->Set(QStringLiteral("ZT"), QStringLiteral("未售"));
            // The full number is worked out again at each refresh, so it follows edits of its
            // parts.
            unit->Set(QStringLiteral("FH_WHOLE"), WholeNumber(*unit));
            HouseList.append(unit);
        }
        exposer->SetSubjects(HouseList);
    }
    // Stay on the former unit if it is still shown, otherwise follow the grid. DoConfirmHouse uses
    // this by setting CurHouse to the unit it made last before refreshing.
    if (HouseList.isEmpty())
        CurHouse = nullptr;
    else if (keep && HouseList.contains(keep) && exposer->GotoObject(keep))
        CurHouse = keep;
    else
        CurHouse = static_cast<TCQJY_FWFHB*>(exposer->CurrentObject());
    refreshing_ = wasRefreshing;
    const bool shown = exposer->Count() > 0;
    frmpermitregister->ui().btn_ModifyHouse->setEnabled(shown);
    frmpermitregister->ui().btn_DelHouse->setEnabled(shown);
}

// The user moved to another building, so its units are brought up.
void TpcCommunity::DoBuildAfterScroll() {
    if (!frmpermitregister || refreshing_)
        return;
    auto* building = static_cast<TCQJY_SPF*>(frmpermitregister->exBuild()->CurrentObject());
    // Returning for the same building keeps the unit selection, which the lines below would drop.
    if (!building || building == CurBuild)
        return;
    CurBuild = building;
    CurHouse = nullptr;
    RefreshHouse();
}

void TpcCommunity::DoHouseAfterScroll() {
    if (frmpermitregister && !refreshing_)
        CurHouse = static_cast<TCQJY_FWFHB*>(frmpermitregister->exHouse()->CurrentObject());
}

// Writes the sums over the live units into the current building. Two units of 89.5 and 90.5 give a
// JZZMJ of 180 and an FWZTS of 2. It has to run after units change and before RefreshBuild shows
// the building.
void TpcCommunity::UpdateBuildArea() {
    if (!CurBuild)
        return;
    double building = 0;
    double inner = 0;
    double shared = 0;
    int units = 0;
    for (const TCQJY_FWFHB* unit : CurBuild->GetCQJY_FWFHBList().Live()) {
        building += unit->AsFloat(QStringLiteral("JZMJ_FWFHB"));
        inner += unit->AsFloat(QStringLiteral("TNMJ_FWFHB"));
        // The shared total is kept as decimal text, summed through its value.
        bool ok = false;
        shared = Texts::toNumber(Texts::number(shared), &ok) + unit->AsFloat(QStringLiteral("FTMJ_FWFHB"));
        ++units;
    }
    CurBuild->Set(QStringLiteral("JZZMJ"), building);
    CurBuild->Set(QStringLiteral("TNJZMJ"), inner);
    CurBuild->Set(QStringLiteral("FTMJ"), Texts::number(shared));
    CurBuild->Set(QStringLiteral("FWZTS"), units);
}

// Takes out the buildings added by hand, recognised by the state stNew. Buildings taken over by a
// search and changes to loaded ones stay. Calling it again is harmless, which matters because the
// close button runs it and ShowDetailForm runs it once more after the form closes.
void TpcCommunity::removeNewBuildings() {
    RecordList<TCQJY_SPF>& buildings = community_->GetCQJY_SPFList();
    bool removed = false;
    for (TCQJY_SPF* building : buildings.All()) {
        if (building->RecordState() != TBasicDTO::stNew)
            continue;
        // Both grids let go of their records before the first removal, since they point at the
        // building and at its units. Once is enough, as nothing refills them inside the loop.
        if (!removed && frmpermitregister) {
            frmpermitregister->exHouse()->Clear();
            frmpermitregister->exBuild()->Clear();
        }
        removed = true;
        buildings.Remove(building);
    }
    // The current building may have been among those removed, and CurHouse may have belonged to
    // it.
    if (removed) {
        CurBuild = nullptr;
        CurHouse = nullptr;
    }
}

void TpcCommunity::DoCommitDetail() {}

void TpcCommunity::DoCloseDetail() {
    removeNewBuildings();
    frmpermitregister->SetModalResult(TfrmBasic::mrCancel);
}

// --- building dialog

void TpcCommunity::DoAddBuild() {
    const auto scope = CreateForm(frmAddridgepoleinfor, frmpermitregister);
    frmAddridgepoleinfor->SkinData = SkinData;
    if (KFS)
        frmAddridgepoleinfor->ui().edtKFSName->setText(KFS->AsString(QStringLiteral("KFSNAME")));
    // A new building starts with the community's position as its location.
    frmAddridgepoleinfor->ui().XMZL_SPFW->setText(community_->AsString(QStringLiteral("PROJECTPOSITION")));
    // The same dialog serves adding and modifying; the handler connected to OK makes the
    // difference.
    connect(frmAddridgepoleinfor->ui().btnOK, &QPushButton::clicked, this, &TpcCommunity::DoConfirmBulid);
    connect(frmAddridgepoleinfor->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelBuild);
    frmAddridgepoleinfor->ShowModal();
}

// Checks the number, then creates the building and makes it current. When a check fails the dialog
// stays open and the list is unchanged.
void TpcCommunity::DoConfirmBulid() {
    TfrmAddridgepoleinfor* dialog = frmAddridgepoleinfor;
    const QString typed = dialog->ui().SPFDHW->text();
    if (typed.trimmed().isEmpty()) {
        showDlg(kBuildTitle, QStringLiteral("栋号不能为空！"), QString(), kHint);
        dialog->ui().SPFDHW->setFocus();
        return;
    }
    // Deleted buildings stay in the list until they are stored, but they do not block their
    // number, so it can be given to a new building.
    for (const TCQJY_SPF* building : community_->GetCQJY_SPFList().All()) {
        if (building->RecordState() != TBasicDTO::stDeleted &&
            building->AsString(QStringLiteral("SPFDH")) == typed) {
            showDlg(kBuildTitle, QStringLiteral("此栋号已存在，不能再次登记！"), QString(), kHint);
            return;
        }
    }
    auto building = std::make_unique<TCQJY_SPF>();
    // The state makes removeNewBuildings drop this building if the list is closed without
    // confirming.
    building->SetRecordState(TBasicDTO::stNew);
    if (!FillDTOByPage(dialog, *building, QStringLiteral("W")))
        return;
    // The list takes ownership and returns the plain pointer. RefreshBuild finds it in CurBuild
    // and puts the grid on the new building.
    CurBuild = community_->GetCQJY_SPFList().Add(std::move(building));
    CurHouse = nullptr;
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshBuild();
    RefreshHouse();
}

void TpcCommunity::DoModifyBuild() {
    auto* building = static_cast<TCQJY_SPF*>(frmpermitregister->exBuild()->CurrentObject());
    if (!building)
        return;
    // DoConfirmModifyBulid takes the building to change from CurBuild, so it is set before the
    // dialog opens.
    CurBuild = building;
    const auto scope = CreateForm(frmAddridgepoleinfor, frmpermitregister);
    frmAddridgepoleinfor->SkinData = SkinData;
    FillForm(frmAddridgepoleinfor, *building, QStringLiteral("W"));
    if (KFS)
        frmAddridgepoleinfor->ui().edtKFSName->setText(KFS->AsString(QStringLiteral("KFSNAME")));
    connect(frmAddridgepoleinfor->ui().btnOK, &QPushButton::clicked, this,
            &TpcCommunity::DoConfirmModifyBulid);
    connect(frmAddridgepoleinfor->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelBuild);
    frmAddridgepoleinfor->ShowModal();
}

// Applies the dialog to the current building and rewrites the locations of its units. If the
// number is empty or taken, the old one is put back into the box and the building is unchanged.
void TpcCommunity::DoConfirmModifyBulid() {
    TfrmAddridgepoleinfor* dialog = frmAddridgepoleinfor;
    TCQJY_SPF* building = CurBuild;
    if (!building)
        return;
    const QString old = building->AsString(QStringLiteral("SPFDH"));
    const QString typed = dialog->ui().SPFDHW->text();
    if (typed.trimmed().isEmpty()) {
        showDlg(kBuildTitle, QStringLiteral("栋号不能为空！"), QString(), kHint);
        dialog->ui().SPFDHW->setText(old);
        dialog->ui().SPFDHW->setFocus();
        return;
    }
    // An unchanged number needs no check against the others.
    if (typed != old) {
        for (const TCQJY_SPF* other : community_->GetCQJY_SPFList().All()) {
            if (other != building && other->RecordState() != TBasicDTO::stDeleted &&
                other->AsString(QStringLiteral("SPFDH")) == typed) {
                showDlg(kBuildTitle, QStringLiteral("此栋号已存在，不能修改为此栋号！"), QString(), kHint);
                dialog->ui().SPFDHW->setText(old);
                return;
            }
        }
    }
    if (!FillDTOByPage(dialog, *building, QStringLiteral("W")))
        return;
    promote(building);
    // The units' locations follow the building's, written with their display floor.
    const QString location = building->AsString(QStringLiteral("XMZL_SPF"));
    const QString number = building->AsString(QStringLiteral("SPFDH"));
    // The loop includes deleted and new units. promote changes loaded ones alone, so a deleted
    // unit gets its location rewritten but stays deleted.
    for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
        unit->Set(QStringLiteral("FWZL_FWFHB"), unitLocation(location, number, *unit, true));
        promote(unit);
    }
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshBuild();
    RefreshHouse();
}

void TpcCommunity::DoCancelBuild() {
    if (frmAddridgepoleinfor)
        frmAddridgepoleinfor->SetModalResult(TfrmBasic::mrCancel);
}

// Deletes the building selected in the grid after a question to the user. Loaded buildings are
// only marked, so that the store can see the deletion and restore can undo it.
void TpcCommunity::DoDelBuild() {
    auto* building = static_cast<TCQJY_SPF*>(frmpermitregister->exBuild()->CurrentObject());
    if (!building)
        return;
    if (!showDlg(QStringLiteral("分栋信息删除提示"), QStringLiteral("是否确认要删除该分栋信息？"), QString(),
                 QStringLiteral("选择")))
        return;
    RecordList<TCQJY_SPF>& buildings = community_->GetCQJY_SPFList();
    // These two states belong to buildings added since the list was loaded, so the record can
    // simply leave the list. The grids are emptied first because they point at it and its units.
    if (building->RecordState() == TBasicDTO::stNew || building->RecordState() == TBasicDTO::stTakenOver) {
        frmpermitregister->exHouse()->Clear();
        frmpermitregister->exBuild()->Clear();
        buildings.Remove(building);
    } else {
        // restore needs the former state to tell a building with pending changes from an untouched
        // one.
        stateBeforeDelete_.insert(building, building->RecordState());
        building->SetRecordState(TBasicDTO::stDeleted);
    }
    // Cleared before the refresh, which would otherwise look for a building that may no longer
    // exist.
    CurBuild = nullptr;
    CurHouse = nullptr;
    RefreshBuild();
    RefreshHouse();
}

// --- unit dialog

void TpcCommunity::DoAddHouse() {
    if (community_->GetCQJY_SPFList().IsEmpty()) {
        showDlg(QStringLiteral("登记分户提示"), QStringLiteral("不存在分栋信息！"), QString(), kHint);
        return;
    }
    // Units are added to the current building, whose location and number the dialog shows.
    if (!CurBuild)
        return;
    const auto scope = CreateForm(frmdataSeparately2, frmpermitregister);
    frmdataSeparately2->SkinData = SkinData;
    frmdataSeparately2->ui().edtLocation->setText(CurBuild->AsString(QStringLiteral("XMZL_SPF")) +
                                                  CurBuild->AsString(QStringLiteral("SPFDH")));
    connect(frmdataSeparately2->ui().btnOK, &QPushButton::clicked, this, &TpcCommunity::DoConfirmHouse);
    connect(frmdataSeparately2->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelHouse);
    connect(frmdataSeparately2->ui().actReadLast, &QAction::triggered, this, &TpcCommunity::DoReadLast);
    connect(frmdataSeparately2->ui().actReadLastMJ, &QAction::triggered, this, &TpcCommunity::DoReadLastMJ);
    connect(frmdataSeparately2->ui().actReadLastOther, &QAction::triggered, this,
            &TpcCommunity::DoReadLastOther);
    frmdataSeparately2->ShowModal();
}

// Adds a batch of units to the current building, numbered along one floor or repeated floor by
// floor. Numbers already in use are skipped with a message. Wrong input stops the batch and leaves
// the dialog open; otherwise it closes, even if duplicates left nothing to add.
void TpcCommunity::DoConfirmHouse() {
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    TCQJY_SPF* building = CurBuild;
    if (!dialog || !building)
        return;
    const auto& ui = dialog->ui();
    auto refuse = [&](const QString& text, QWidget* focus) {
        if (focus)
            focus->setFocus();
        showDlg(kHouseTitle, text, QString(), kHint);
    };
    if (ui.edtDisplayFloor->text().trimmed().isEmpty()) {
        refuse(QStringLiteral("显示层号不能为空！"), ui.edtDisplayFloor);
        return;
    }
    const qint64 startFloor = ui.spnStartFloor->value();
    qint64 count = 0;
    if (!readInteger(ui.edtCount->text(), count)) {
        refuse(QStringLiteral("数量格式不正确！"), ui.edtCount);
        return;
    }
    if (count <= 0) {
        refuse(QStringLiteral("增加数量不能小于0！"), ui.edtCount);
        return;
    }
    // Floor by floor with start floor 2, number "01" and count 3 makes number "01" on floors 2, 3
    // and 4. In the other direction the floor stays 2 and the numbers run "01", "02", "03".
    const bool floorByFloor = ui.cbDirection->currentIndex() == 1;
    const QString restriction = ui.cbRestriction->currentText().trimmed();
    // Turns the chosen text into the code kept in SELF_OWN_FLAG; another text, or none, gives 0.
    // The modify dialog goes by the position in the box instead.
    const int restrictionCode = restriction == QStringLiteral("自留房")   ? 1
                                : restriction == QStringLiteral("回迁房") ? 2
                                : restriction == QStringLiteral("限价房") ? 4
                                                                          : 0;
    const QString location = building->AsString(QStringLiteral("XMZL_SPF"));
    const QString number = building->AsString(QStringLiteral("SPFDH"));
    RecordList<TCQJY_FWFHB>& units = building->GetCQJY_FWFHBList();
    TCQJY_FWFHB* lastMade = nullptr;
    bool complete = true;
    for (qint64 i = 0; i < count; ++i) {
        auto unit = std::make_unique<TCQJY_FWFHB>();
        unit->SetRecordState(TBasicDTO::stNew);
        const QString start = ui.edtStartNumber->text().trimmed();
        qint64 startNumber = 0;
        if (!readInteger(start, startNumber)) {
            refuse(QStringLiteral("起始编号格式不正确！"), ui.edtStartNumber);
            complete = false;
            break;
        }
        // The width of the typed start number is kept, so "01" counts on as "02" and not "2".
        // Floor by floor, the display floor comes from the floor counter and the text in its box
        // is not used.
        if (floorByFloor) {
            unit->Set(QStringLiteral("ZRC"), startFloor + i);
            unit->Set(QStringLiteral("FH"), padded(startNumber, start.size()));
            unit->Set(QStringLiteral("DISPLAYLAYER"), QString::number(startFloor + i));
        } else {
            unit->Set(QStringLiteral("ZRC"), startFloor);
            unit->Set(QStringLiteral("DISPLAYLAYER"), ui.edtDisplayFloor->text());
            unit->Set(QStringLiteral("FH"), padded(startNumber + i, start.size()));
        }
        unit->Set(QStringLiteral("SELF_OWN_FLAG"), restrictionCode);
        // The areas first: the copy below would refuse a bad area with a message of its own.
        if (QLineEdit* bad = firstBadArea(*dialog, true)) {
            refuse(QStringLiteral("面积格式不对！"), bad);
            complete = false;
            break;
        }
        // Copies the remaining controls, prefix and suffix among them. The location and the key
        // below are built from those, so both must come after this call.
        if (!FillDTOByPage(dialog, *unit, QStringLiteral("W"))) {
            complete = false;
            break;
        }
        unit->Set(QStringLiteral("FWZL_FWFHB"), unitLocation(location, number, *unit, false));
        // The same three boxes also fill the YC columns, which DoModifyHouse shows while QQ_FLAG
        // is not 1.
        setArea(*unit, QStringLiteral("YCJZMJ_FWFHB"), ui.JZMJ_FWFHBW);
        setArea(*unit, QStringLiteral("YCTNMJ_FWFHB"), ui.TNMJ_FWFHBW);
        setArea(*unit, QStringLiteral("YCFTMJ_FWFHB"), ui.FTMJ_FWFHBW);
        // The search covers units made earlier in this batch, as they are already in the list.
        // With "302" present, floor 3, start "01" and count 3, the batch adds 301 and 303 and
        // reports 02.
        const QString key = batchKey(*unit);
        bool duplicate = false;
        for (const TCQJY_FWFHB* other : units.All()) {
            if (other->RecordState() != TBasicDTO::stDeleted && batchKey(*other) == key) {
                duplicate = true;
                break;
            }
        }
        if (duplicate) {
            showDlg(kHouseTitle,
                    QStringLiteral("去除重复房号[") + unit->AsString(QStringLiteral("FH")) +
                        QStringLiteral("]！"),
                    QString(), kHint);
            continue;
        }
        // The list owns the unit from here on. The building is marked too, because its units and
        // totals change with it.
        lastMade = units.Add(std::move(unit));
        promote(building);
    }
    if (complete)
        dialog->SetModalResult(TfrmBasic::mrOk);
    // Nothing was added, so the grids and totals are still right. The dialog stays open for a
    // correction.
    if (!complete && !lastMade)
        return;
    // Also after a batch stopped part-way: the units made so far are in the list.
    if (lastMade)
        CurHouse = lastMade;
    // The order matters: the totals are summed from the units, and RefreshBuild then shows the
    // building with its new totals.
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
    RefreshHouse();
}

// Opens the unit dialog for the selected unit, with the controls that serve a batch hidden.
// DoConfirmModifyHouse takes the unit from CurHouse.
void TpcCommunity::DoModifyHouse() {
    auto* unit = static_cast<TCQJY_FWFHB*>(frmpermitregister->exHouse()->CurrentObject());
    if (!unit || !CurBuild)
        return;
    CurHouse = unit;
    const auto scope = CreateForm(frmdataSeparately2, frmpermitregister);
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    dialog->SkinData = SkinData;
    const auto& ui = dialog->ui();
    // FillForm goes first because the lines below set some of the same controls again, the area
    // boxes for instance.
    FillForm(dialog, *unit, QStringLiteral("W"));
    ui.edtLocation->setText(CurBuild->AsString(QStringLiteral("XMZL_SPF")) +
                            CurBuild->AsString(QStringLiteral("SPFDH")));
    ui.spnStartFloor->setValue(static_cast<int>(unit->AsInteger(QStringLiteral("ZRC"))));
    ui.edtDisplayFloor->setText(unit->AsString(QStringLiteral("DISPLAYLAYER")));
    ui.edtStartNumber->setText(unit->AsString(QStringLiteral("FH")));
    ui.cbRestriction->setCurrentIndex(TfrmdataSeparately2::RestrictionIndex(
        static_cast<int>(unit->AsInteger(QStringLiteral("SELF_OWN_FLAG")))));
    // For a building with QQ_FLAG 1 the boxes keep the areas FillForm put there and just get other
    // labels. For other buildings they show the YC areas in their place.
    if (CurBuild->AsInteger(QStringLiteral("QQ_FLAG")) == 1) {
        ui.lblJZMJ->setText(QStringLiteral("建筑面积:"));
        ui.lblTNMJ->setText(QStringLiteral("套内面积:"));
        ui.lblFTMJ->setText(QStringLiteral("分摊面积:"));
    } else {
        ui.JZMJ_FWFHBW->setText(areaText(*unit, QStringLiteral("YCJZMJ_FWFHB")));
        ui.TNMJ_FWFHBW->setText(areaText(*unit, QStringLiteral("YCTNMJ_FWFHB")));
        ui.FTMJ_FWFHBW->setText(areaText(*unit, QStringLiteral("YCFTMJ_FWFHB")));
    }
    dialog->HideBatchControls();
    connect(ui.btnOK, &QPushButton::clicked, this, &TpcCommunity::DoConfirmModifyHouse);
    connect(ui.btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelHouse);
    connect(ui.actReadLast, &QAction::triggered, this, &TpcCommunity::DoReadLast);
    connect(ui.actReadLastMJ, &QAction::triggered, this, &TpcCommunity::DoReadLastMJ);
    connect(ui.actReadLastOther, &QAction::triggered, this, &TpcCommunity::DoReadLastOther);
    dialog->ShowModal();
}

// Checks the whole dialog before touching the unit, then copies it over and refreshes units,
// totals and building in that order. A refused input leaves the unit as it was and the dialog
// open.
void TpcCommunity::DoConfirmModifyHouse() {
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    TCQJY_FWFHB* unit = CurHouse;
    TCQJY_SPF* building = CurBuild;
    if (!dialog || !unit || !building)
        return;
    const auto& ui = dialog->ui();
    // Built in the order of floorKey, with the natural floor: prefix "A", floor 3 and number "02"
    // give "A302". An unchanged key skips the search, so a unit can be saved with other edits
    // alone.
    const QString oldKey = floorKey(*unit);
    const QString newKey = ui.FH_PREFIXW->text().trimmed() + QString::number(ui.spnStartFloor->value()) +
                           ui.edtStartNumber->text().trimmed() + ui.FH_POSTFIXW->currentText().trimmed();
    if (oldKey != newKey) {
        for (const TCQJY_FWFHB* other : building->GetCQJY_FWFHBList().Live()) {
            if (other != unit && floorKey(*other) == newKey) {
                showDlg(QStringLiteral("房屋修改提示"), QStringLiteral("该房号已存在，不能修改为此房号！"),
                        QString(), kHint);
                return;
            }
        }
    }
    if (QLineEdit* bad = firstBadArea(*dialog, false)) {
        bad->setFocus();
        showDlg(kHouseTitle, QStringLiteral("面积格式不对！"), QString(), kHint);
        return;
    }
    // Everything the copy would refuse is refused before the unit changes at all.
    {
        TCQJY_FWFHB trial;
        trial.Assign(*unit);
        if (!FillDTOByPage(dialog, trial, QStringLiteral("W")))
            return;
    }
    promote(unit);
    promote(building);
    const int code = TfrmdataSeparately2::RestrictionCode(ui.cbRestriction->currentIndex());
    if (code >= 0) // a code the box has no item for stays unless the user picks one
        unit->Set(QStringLiteral("SELF_OWN_FLAG"), code);
    unit->Set(QStringLiteral("ZRC"), ui.spnStartFloor->value());
    unit->Set(QStringLiteral("DISPLAYLAYER"), ui.edtDisplayFloor->text().trimmed());
    unit->Set(QStringLiteral("FH"), ui.edtStartNumber->text().trimmed());
    // The YC areas are written when the flag is 0 and the three boxes are filled. One empty box
    // leaves all three at their old values, so the set is not mixed from old and new areas.
    if (building->AsInteger(QStringLiteral("QQ_FLAG")) == 0 && !ui.JZMJ_FWFHBW->text().trimmed().isEmpty() &&
        !ui.TNMJ_FWFHBW->text().trimmed().isEmpty() && !ui.FTMJ_FWFHBW->text().trimmed().isEmpty()) {
        setArea(*unit, QStringLiteral("YCJZMJ_FWFHB"), ui.JZMJ_FWFHBW);
        setArea(*unit, QStringLiteral("YCTNMJ_FWFHB"), ui.TNMJ_FWFHBW);
        setArea(*unit, QStringLiteral("YCFTMJ_FWFHB"), ui.FTMJ_FWFHBW);
    }
    // The page is copied to the real unit after the trial succeeded. The location comes next
    // because it uses the new prefix and suffix.
    FillDTOByPage(dialog, *unit, QStringLiteral("W"));
    unit->Set(QStringLiteral("FWZL_FWFHB"),
              unitLocation(building->AsString(QStringLiteral("XMZL_SPF")),
                           building->AsString(QStringLiteral("SPFDH")), *unit, false));
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
    RefreshHouse();
}

void TpcCommunity::DoCancelHouse() {
    if (frmdataSeparately2)
        frmdataSeparately2->SetModalResult(TfrmBasic::mrCancel);
}

// Deletes the selected unit after a question. As with buildings, a unit is either removed from the
// list or marked deleted for the store; the totals are then summed again without it.
void TpcCommunity::DoDelHouse() {
    auto* unit = static_cast<TCQJY_FWFHB*>(frmpermitregister->exHouse()->CurrentObject());
    TCQJY_SPF* building = CurBuild;
    if (!unit || !building)
        return;
    if (!showDlg(QStringLiteral("分户信息删除提示"), QStringLiteral("是否确认要删除该分户信息？"), QString(),
                 QStringLiteral("选择")))
        return;
    // A new unit, or a unit of a building that was itself just taken over, leaves the list at
    // once. Otherwise the deletion is a change to the building too, so the building is marked.
    if (unit->RecordState() == TBasicDTO::stNew || building->RecordState() == TBasicDTO::stTakenOver) {
        frmpermitregister->exHouse()->Clear();
        building->GetCQJY_FWFHBList().Remove(unit);
    } else {
        unit->SetRecordState(TBasicDTO::stDeleted);
        promote(building);
    }
    // The unit may be gone by now, so the pointer is dropped before RefreshHouse looks for it.
    CurHouse = nullptr;
    RefreshHouse();
    UpdateBuildArea();
    RefreshBuild();
}

// Reading the previous unit's values is not offered by the register.
void TpcCommunity::DoReadLast() {}
void TpcCommunity::DoReadLastMJ() {}
void TpcCommunity::DoReadLastOther() {}

// --- taking buildings over

namespace {

// Blank and "0" both mean no key. Without this test a row lacking a key would match a building
// whose own key reads as 0.
bool validKey(const QString& key) {
    const QString k = key.trimmed();
    return !k.isEmpty() && k != QLatin1String("0");
}

} // namespace

// Lets the user pick one building in a search window and leaves it in `row`. The caller owns the
// row, since it is read after the search object is gone. True requires an accepted window and at
// least one row.
bool TpcCommunity::chooseBuilding(const QString& query, const QString& caption, TClientDataSet& row) {
    // The search and its rows live for this one choice, whatever the way out.
    TvqDatumSearch search(frmpermitregister);
    row.SetDataService(DataService);
    search.DataSet = &row;
    search.QueryName = query;
    search.Caption = caption;
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    if (!AppName.isEmpty())
        search.AppName = AppName;
    search.SetParam(QStringLiteral("ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    return search.ShowDatumSearchForm(false) && row.Active() && !row.IsEmpty();
}

// Finds the building of the list that the chosen row stands for, by its register key or by its
// surveying key, and returns null if there is none. Deleted buildings are found as well: the
// callers bring those back instead of adding the building twice.
TCQJY_SPF* TpcCommunity::importedAlready(TClientDataSet& row) const {
    const QString key = row.FieldByName(QStringLiteral("CQJY_SPFSN")).AsString();
    const QString surveyed = row.FindField(QStringLiteral("FCCH_SPFID")).AsString();
    for (TCQJY_SPF* building : community_->GetCQJY_SPFList().All()) {
        if (validKey(key) &&
            QString::number(building->AsInteger(QStringLiteral("CQJY_SPFSN"))) == key.trimmed())
            return building;
        // New buildings have no register key either: a surveyed one is known by its surveying key.
        if (validKey(surveyed) &&
            QString::number(building->AsInteger(QStringLiteral("FCCH_SPFID"))) == surveyed.trimmed())
            return building;
    }
    return nullptr;
}

// Undoes a deletion. A building that had pending changes becomes stChanged again, so they are
// still stored; any other returns as stLoaded. take also removes the entry, so a later deletion
// records its state afresh.
void TpcCommunity::restore(TCQJY_SPF* building) {
    const quint8 before = stateBeforeDelete_.take(building);
    building->SetRecordState(before == TBasicDTO::stChanged ? TBasicDTO::stChanged : TBasicDTO::stLoaded);
    CurBuild = building;
    RefreshBuild();
    RefreshHouse();
}

// Adds the chosen row as a building in the state stTakenOver and makes it current. Because of that
// state, closing the list does not drop it as it does a new building, and deleting it removes it
// outright.
void TpcCommunity::takeOver(TClientDataSet& row) {
    auto building = std::make_unique<TCQJY_SPF>();
    FillDTOByDS(row, *building);
    building->SetRecordState(TBasicDTO::stTakenOver);
    CurBuild = community_->GetCQJY_SPFList().Add(std::move(building));
    CurHouse = nullptr;
    RefreshBuild();
    RefreshHouse();
}

// Takes over a building from the surveying data. One already in the list is restored if it was
// deleted, otherwise reported. That comes before the status test, so a restored building is
// accepted whatever its ZT says.
void TpcCommunity::DoGetCH() {
    const QString title = QStringLiteral("提取测绘成果提示");
    TClientDataSet row;
    if (!chooseBuilding(QStringLiteral("测绘房屋整栋资料"), QStringLiteral("房产测绘资料查询"), row))
        return;
    if (TCQJY_SPF* found = importedAlready(row)) {
        if (found->RecordState() == TBasicDTO::stDeleted)
            restore(found);
        else
            showDlg(title, QStringLiteral("该测绘分栋资料已经导入小区中！"), QString(), kHint);
        return;
    }
    // Only surveys whose status reads 完成 may be taken over.
    if (row.FieldByName(QStringLiteral("ZT")).AsString() != QStringLiteral("完成")) {
        showDlg(title, QStringLiteral("该测绘分栋资料无效！"), QString(), kHint);
        return;
    }
    takeOver(row);
}

// Finds out whether the building is linked to another community that has not been cancelled. The
// return value says whether the queries worked, and the answer is in `elsewhere`; on false the
// user has already seen a message and the caller just stops.
bool TpcCommunity::linkedElsewhere(const QString& buildingKey, bool& elsewhere) {
    elsewhere = false;
    TClientDataSet links;
    if (!GetQueryBySQL(links, QStringLiteral("select * from PLRM.CQJY_COMMUNITY_SPF where CHILDID = %1")
                                  .arg(SqlText::quote(buildingKey)))) {
        showDlg(QStringLiteral("提取分栋资料提示"), QStringLiteral("查询失败：") + LastError(), QString(),
                kHint);
        return false;
    }
    const QString self = community_->AsString(QStringLiteral("ID"));
    // Every link counts: a building may be linked to a cancelled community and a live one.
    for (links.First(); !links.Eof(); links.Next()) {
        const QString parent = links.FieldByName(QStringLiteral("PARENTID")).AsString();
        // A link to the community being edited is no conflict.
        if (parent == self)
            continue;
        TClientDataSet cancelled;
        if (!GetQueryBySQL(cancelled,
                           QStringLiteral("select ID from PLRM.RW4_CQJY_ALLCOMMUNITYDATA where zt = "
                                          "'注销' and ID = %1")
                               .arg(SqlText::quote(parent)))) {
            showDlg(QStringLiteral("提取分栋资料提示"), QStringLiteral("查询失败：") + LastError(), QString(),
                    kHint);
            return false;
        }
        // No row here means the other community is not listed as cancelled, so the link counts and
        // the search can end. With links to this community, a cancelled one and a live one, the
        // third sets `elsewhere`.
        if (cancelled.IsEmpty()) {
            elsewhere = true;
            return true;
        }
    }
    return true;
}

// Takes over a building already in the register. The tests run from cheap to costly: the list in
// memory, the key of the row, then the links on the server. A live link to another community is a
// warning the user may override.
void TpcCommunity::DoGetFD() {
    const QString title = QStringLiteral("提取分栋资料提示");
    TClientDataSet row;
    if (!chooseBuilding(QStringLiteral("已登记的房屋分栋资料-小区登记分栋搜索"),
                        QStringLiteral("房屋分栋资料查询"), row))
        return;
    if (TCQJY_SPF* found = importedAlready(row)) {
        if (found->RecordState() == TBasicDTO::stDeleted)
            restore(found);
        else
            showDlg(title, QStringLiteral("该分栋资料已经存在于列表中,不能重复导入！"), QString(), kHint);
        return;
    }
    const QString key = row.FieldByName(QStringLiteral("CQJY_SPFSN")).AsString().trimmed();
    if (!validKey(key)) {
        showDlg(title, QStringLiteral("获取分栋SN出错！"), QString(), kHint);
        return;
    }
    bool elsewhere = false;
    if (!linkedElsewhere(key, elsewhere))
        return;
    if (elsewhere &&
        !showDlg(
            title,
            QStringLiteral("警告！此分栋已存在于其他小区中，转到此小区后可能会产生数据错误！确认提取吗？"),
            QString(), QStringLiteral("选择")))
        return;
    takeOver(row);
}

// --- property-service rooms

bool TpcCommunity::ShowPropertyRooms() {
    if (!ShowComSearchForm() || !community_)
        return false;
    const QString key = community_->AsString(QStringLiteral("ID"));
    if (key.isEmpty())
        return false;
    // Loads the whole row and checks that the community belongs to the developer before its rooms
    // are read.
    if (!BindData(key)) {
        showDlg(QStringLiteral("物业用房编辑提示"), QStringLiteral("小区不存在！"), QString(), kHint);
        return false;
    }
    CommunityStore store;
    store.BindDataService(DataService);
    store.KFS = KFS;
    if (!store.LoadRooms(*community_)) {
        showDlg(QStringLiteral("物业用房编辑提示"), QStringLiteral("读取物业用房失败：") + store.LastError(),
                QString(), kHint);
        return false;
    }
    const QString name = community_->AsString(QStringLiteral("COMMUNITYNAME"));
    // Each confirmed round tries to store the rooms and ends on success. Closing the list without
    // confirming leaves the loop and returns false.
    while (ShowWYYF()) {
        if (store.StoreRooms(*community_)) {
            tell(QStringLiteral("小区[") + name + QStringLiteral("]物业用房提交成功！"));
            return true;
        }
        // The rooms are still in memory: the list comes back for another try.
        tell(QStringLiteral("小区[") + name + QStringLiteral("]物业用房提交失败！"));
    }
    return false;
}

// Shows the room list over the records in community_ and returns whether it closed with mrOk. The
// grid is emptied before the form goes, because it points at rooms that live on in the list.
bool TpcCommunity::ShowWYYF(const QString&) {
    if (!community_)
        return false;
    QWidget* parent = Context() ? Context()->Parent : nullptr;
    const auto scope = CreateForm(frmManageWYYF, parent);
    frmManageWYYF->SkinData = SkinData;
    InitFormWYYF();
    ActiveWYYF();
    const bool committed = frmManageWYYF->ShowModal() == TfrmBasic::mrOk;
    if (!committed)
        DoCloseWYYF(); // Esc or the window button close as the close button does
    frmManageWYYF->exWYYF()->Clear();
    return committed;
}

// RefreshHouseWYYF picks the live rooms itself, so the grid's own filter is off. The first room is
// a suggested position that the refresh replaces if it is not shown.
void TpcCommunity::InitFormWYYF() {
    frmManageWYYF->ui().lblCaption->setText(community_->AsString(QStringLiteral("PROJECTPOSITION")));
    frmManageWYYF->exWYYF()->SetLiveOnly(false);
    if (TCQJY_WYYF* first = community_->GetCQJY_WYYFList().First())
        CurWYYF = first;
    RefreshHouseWYYF();
}

void TpcCommunity::ActiveWYYF() {
    const auto& ui = frmManageWYYF->ui();
    connect(ui.btnAdd, &QPushButton::clicked, this, &TpcCommunity::DoAddWYYF);
    connect(ui.btnModify, &QPushButton::clicked, this, &TpcCommunity::DoModifyWYYF);
    connect(ui.btnDel, &QPushButton::clicked, this, &TpcCommunity::DoDelWYYF);
    connect(ui.btnCommit, &QPushButton::clicked, this, &TpcCommunity::DoCommitWYYF);
    connect(ui.btnClose, &QPushButton::clicked, this, &TpcCommunity::DoCloseWYYF);
    connect(frmManageWYYF->exWYYF(), &TInstantExposer::AfterScroll, this,
            &TpcCommunity::DoHouseWYYFAfterScroll);
}

// Rebuilds the room grid in the manner of RefreshHouse: guard against scroll events, show the live
// rooms, stay on the current room if it is still there. Modify and delete are enabled only with a
// room to work on.
void TpcCommunity::RefreshHouseWYYF() {
    if (!frmManageWYYF)
        return;
    TInstantExposer* exposer = frmManageWYYF->exWYYF();
    TCQJY_WYYF* keep = CurWYYF;
    const bool wasRefreshing = std::exchange(refreshing_, true);
    exposer->Clear();
    // HouseList is the list RefreshHouse uses for units. After this call it holds rooms, so the
    // two views must not rely on it at the same time.
    HouseList.clear();
    QList<TCQJY_WYYF*> shown;
    for (TCQJY_WYYF* room : community_->GetCQJY_WYYFList().All()) {
        if (room->IsLive()) {
            HouseList.append(room);
            shown.append(room);
        }
    }
    if (!shown.isEmpty())
        exposer->SetSubjects(shown);
    if (shown.isEmpty())
        CurWYYF = nullptr;
    else if (keep && shown.contains(keep) && exposer->GotoObject(keep))
        CurWYYF = keep;
    else
        CurWYYF = static_cast<TCQJY_WYYF*>(exposer->CurrentObject());
    refreshing_ = wasRefreshing;
    frmManageWYYF->ui().btnModify->setEnabled(!shown.isEmpty());
    frmManageWYYF->ui().btnDel->setEnabled(!shown.isEmpty());
}

// Ignored during a refresh, which settles CurWYYF itself once the grid is filled.
void TpcCommunity::DoHouseWYYFAfterScroll() {
    if (frmManageWYYF && !refreshing_)
        CurWYYF = static_cast<TCQJY_WYYF*>(frmManageWYYF->exWYYF()->CurrentObject());
}

void TpcCommunity::DoAddWYYF() {
    const auto scope = CreateForm(frmdataWYYF, frmManageWYYF);
    frmdataWYYF->SkinData = SkinData;
    connect(frmdataWYYF->ui().btnOK, &QPushButton::clicked, this, &TpcCommunity::DoConfirmWYYF);
    connect(frmdataWYYF->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelWYYF);
    frmdataWYYF->ShowModal();
}

// Adds a room unless its number is in use. The numbers of deleted rooms are free again. If the
// number is taken or the copy fails, the dialog stays open and the list is unchanged.
void TpcCommunity::DoConfirmWYYF() {
    TfrmdataWYYF* dialog = frmdataWYYF;
    const QString typed = dialog->ui().FHW->text();
    for (const TCQJY_WYYF* room : community_->GetCQJY_WYYFList().All()) {
        if (room->RecordState() != TBasicDTO::stDeleted && room->AsString(QStringLiteral("FH")) == typed) {
            showDlg(QStringLiteral("物业用房编辑提示"), QStringLiteral("此房号已存在，不能再次登记！"),
                    QString(), kHint);
            return;
        }
    }
    auto room = std::make_unique<TCQJY_WYYF>();
    room->SetRecordState(TBasicDTO::stNew);
    if (!FillDTOByPage(dialog, *room, QStringLiteral("W")))
        return;
    // Making the new room current lets the refresh put the grid on it.
    CurWYYF = community_->GetCQJY_WYYFList().Add(std::move(room));
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshHouseWYYF();
}

void TpcCommunity::DoModifyWYYF() {
    auto* room = static_cast<TCQJY_WYYF*>(frmManageWYYF->exWYYF()->CurrentObject());
    if (!room)
        return;
    // DoConfirmModifyWYYF changes the room CurWYYF points at, so it must be set before the dialog
    // opens.
    CurWYYF = room;
    const auto scope = CreateForm(frmdataWYYF, frmManageWYYF);
    frmdataWYYF->SkinData = SkinData;
    FillForm(frmdataWYYF, *room, QStringLiteral("W"));
    connect(frmdataWYYF->ui().btnOK, &QPushButton::clicked, this, &TpcCommunity::DoConfirmModifyWYYF);
    connect(frmdataWYYF->ui().btnCancel, &QPushButton::clicked, this, &TpcCommunity::DoCancelWYYF);
    frmdataWYYF->ShowModal();
}

// Applies the dialog to the current room. A number used by another room that is not deleted is
// refused, and the old one goes back into the box.
void TpcCommunity::DoConfirmModifyWYYF() {
    TfrmdataWYYF* dialog = frmdataWYYF;
    TCQJY_WYYF* room = CurWYYF;
    if (!room)
        return;
    const QString old = room->AsString(QStringLiteral("FH"));
    const QString typed = dialog->ui().FHW->text();
    if (typed != old) {
        for (const TCQJY_WYYF* other : community_->GetCQJY_WYYFList().All()) {
            if (other != room && other->RecordState() != TBasicDTO::stDeleted &&
                other->AsString(QStringLiteral("FH")) == typed) {
                showDlg(QStringLiteral("物业用房编辑提示"),
                        QStringLiteral("此房号已存在，不能修改为此房号！"), QString(), kHint);
                dialog->ui().FHW->setText(old);
                return;
            }
        }
    }
    // The page is first copied to a duplicate of the room. If that is refused, the real room keeps
    // both its values and its state.
    TCQJY_WYYF trial;
    trial.Assign(*room);
    if (!FillDTOByPage(dialog, trial, QStringLiteral("W")))
        return;
    promote(room);
    FillDTOByPage(dialog, *room, QStringLiteral("W"));
    dialog->SetModalResult(TfrmBasic::mrOk);
    RefreshHouseWYYF();
}

void TpcCommunity::DoCancelWYYF() {
    if (frmdataWYYF)
        frmdataWYYF->SetModalResult(TfrmBasic::mrCancel);
}

// Deletes the selected room after a question to the user, in the same two ways as a building or a
// unit.
void TpcCommunity::DoDelWYYF() {
    auto* room = static_cast<TCQJY_WYYF*>(frmManageWYYF->exWYYF()->CurrentObject());
    if (!room)
        return;
    if (!showDlg(QStringLiteral("分户信息删除提示"), QStringLiteral("是否确认要删除该分户信息？"), QString(),
                 QStringLiteral("选择")))
        return;
    // A room not loaded from the store leaves the list at once, after the grid has let go of it. A
    // loaded one stays, marked as deleted, for StoreRooms to deal with.
    if (room->RecordState() == TBasicDTO::stNew || room->RecordState() == TBasicDTO::stTakenOver) {
        frmManageWYYF->exWYYF()->Clear();
        community_->GetCQJY_WYYFList().Remove(room);
    } else {
        room->SetRecordState(TBasicDTO::stDeleted);
    }
    // Dropped before the refresh, because the room may no longer exist.
    CurWYYF = nullptr;
    RefreshHouseWYYF();
}

void TpcCommunity::DoCommitWYYF() {
    SetLogBasicIfo(QStringLiteral("小区管理模块"), QString());
}

// Takes out the rooms added since the list was opened or last stored in vain; changes and
// deletions of loaded rooms stay in memory. It runs from the close button and again from ShowWYYF
// when the form ended without mrOk, and the second run finds no new rooms left.
void TpcCommunity::DoCloseWYYF() {
    RecordList<TCQJY_WYYF>& rooms = community_->GetCQJY_WYYFList();
    bool removed = false;
    for (TCQJY_WYYF* room : rooms.All()) {
        if (room->RecordState() != TBasicDTO::stNew)
            continue;
        if (!removed && frmManageWYYF)
            frmManageWYYF->exWYYF()->Clear();
        removed = true;
        rooms.Remove(room);
    }
    if (removed)
        CurWYYF = nullptr;
    // When ShowWYYF calls this the window has already closed, so a result is set only while it is
    // still visible.
    if (frmManageWYYF && frmManageWYYF->isVisible())
        frmManageWYYF->SetModalResult(TfrmBasic::mrCancel);
}
