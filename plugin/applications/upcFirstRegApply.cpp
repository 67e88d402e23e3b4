/*
 * Runs the application for a house's initial registration. ShowHouseRegForm settles the kind of
 * housing: spot sales are passed to the permit controller, the rest go through runWizard. That
 * creates the form and its two datasets, fills them, connects the handlers and shows the form
 * modally. The page buttons then carry the user from buildings to units, main data, land data and
 * zone parts, storing panel values in apply_ on the way, until the next button becomes the commit.
 * Handlers reach the form through the global frmRightsRegistryDev, so they may run only while
 * runWizard holds it.
 */
#include "upcFirstRegApply.h"

#include "Form_RightsRegistryDev.h"
#include "Form_SelectQQType.h"
#include "config/TpcPhrase.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "search/TvqDatumSearch.h"
#include "upcPresellApply.h"
#include "util/Texts.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("房屋所有权初始登记设立");
const QString kNext = QStringLiteral("下一步(&N)");
const QString kConfirm = QStringLiteral("确定(&O)");
// Mode holds one of these texts. It is compared as text and also shown in the window title, which
// for the whole building reads 商品房初始登记整栋登记.
const QString kWhole = QStringLiteral("整栋");
const QString kSingleLot = QStringLiteral("单宗");
// Indexes into the form's Page widget, where 0 is the building page. Next goes from 3 straight to
// 5 and back goes from 5 to 3, so the page buttons pass over 4. Moving a page in the layout means
// changing these numbers.
constexpr int kPageUnits = 1;
constexpr int kPageMain = 2;
constexpr int kPageLand = 3;
constexpr int kPageZoneParts = 5;
// Pixels by which lockBuildingPage moves the modify button to the right.
constexpr int kLockShift = 81;

void tell(const QString& text) {
    showDlg(kTitle, text, QString(), QStringLiteral("提示"));
}

// Shortest decimal text of a total, up to 15 significant digits.
QString total(double value) {
    return Texts::number(value);
}

// Adds a number to an edit that shows one; a text that is no number leaves the edit as it is.
void addTo(QLineEdit* edit, const QString& value) {
    bool okValue = false;
    bool okEdit = false;
    const double add = Texts::toNumber(value, &okValue);
    const double now = Texts::toNumber(edit->text(), &okEdit);
    // Both texts must be numbers: "0" plus "120.5" gives "120.5", while an empty edit or value
    // changes nothing. Callers that sum therefore set the edit to "0" first.
    if (okValue && okEdit)
        edit->setText(total(now + add));
}

void selectItem(QComboBox* combo, const QString& text) {
    // A text that is not among the items leaves the present choice, so a value unknown to the list
    // is not added to it.
    const int at = combo->findText(text);
    if (at >= 0)
        combo->setCurrentIndex(at);
}

// Enter in the search value runs the search.
class KeyDownFilter : public QObject {
public:
    // The edit is the owner and deletes the filter. The controller is merely pointed to and must
    // outlive the edit.
    KeyDownFilter(QObject* owner, TpcFirstRegApply* controller) : QObject(owner), controller_(controller) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            try {
                // Both Enter keys arrive as 13, the one code SearchKeyDown needs to know for them;
                // other keys keep their Qt code. Exceptions are caught here because this call
                // comes from Qt's event delivery and does not pass through run.
                controller_->SearchKeyDown(key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : key);
            } catch (const EFail& e) {
                showDlg(QStringLiteral("错误提示"), e.Message(), QString(), QStringLiteral("提示"));
            } catch (const std::exception& e) {
                showDlg(QStringLiteral("错误提示"), QString::fromStdString(e.what()), QString(),
                        QStringLiteral("提示"));
            }
        }
        // The base class answers false, so the key still reaches the edit and typing works as
        // usual.
        return QObject::eventFilter(watched, event);
    }

private:
    TpcFirstRegApply* controller_;
};

} // namespace

// The application starts as a new record; runWizard changes that when a stored one is opened. The
// current building and unit point at blank records owned by the controller, so code that reads
// them before a real one is chosen finds an object and not null.
TpcFirstRegApply::TpcFirstRegApply(QObject* parent)
    : TpcSystem(parent), apply_(std::make_unique<TCQDJ_SPFQQ>()),
      blankBuilding_(std::make_unique<TCQJY_SPF>()), blankUnit_(std::make_unique<TCQJY_FWFHB>()),
      community_(std::make_unique<TCQJY_COMMUNITY>()), case_(std::make_unique<TBWA>()) {
    apply_->SetRecordState(TBasicDTO::stNew);
    CurBuilding = blankBuilding_.get();
    CurUnit = blankUnit_.get();
}

TpcFirstRegApply::~TpcFirstRegApply() = default;

// Must come before ShowHouseRegForm, which takes the form's parent from the context and whose
// helpers use these fields: Developer for the header, ConfigXML and AppName for the search, and
// the whole set for a spot sale.
void TpcFirstRegApply::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    Developer = context.KFS;
    ConfigXML = context.ConfigXML;
    AppName = context.AppName;
    PublicFlag = context.PublicFlag;
    DllManager = context.DllManager;
}

// --- entry

bool TpcFirstRegApply::ShowHouseRegForm() {
    enum class Kind { None, Presell, Sell } kind = Kind::None;
    if (IsEdit) {
        // A stored application is not asked about. Its row decides, and a missing row or a flag
        // other than 1 counts as pre-sale.
        const bool sell = ApplicationRow &&
                          ApplicationRow->FieldByName(QStringLiteral("xf_flag_ysxkz")).AsString().trimmed() ==
                              QLatin1String("1");
        kind = sell ? Kind::Sell : Kind::Presell;
        ShowSelectedOnly = false;
    } else {
        // The scope ends with this branch, before a wizard opens. Closing the dialog with another
        // result than mrOk leaves the kind at None, and the method returns false.
        const auto scope = CreateForm(frmSelectQQType, Context() ? Context()->Parent : nullptr);
        frmSelectQQType->SkinData = SkinData;
        frmSelectQQType->ui().rbPresell->setChecked(true);
        frmSelectQQType->ui().rbSell->setChecked(false);
        if (frmSelectQQType->ShowModal() == TfrmBasic::mrOk)
            kind = frmSelectQQType->ui().rbPresell->isChecked() ? Kind::Presell : Kind::Sell;
    }
    switch (kind) {
    case Kind::Presell: {
        bool result = false;
        runWizard(result);
        return result;
    }
    case Kind::Sell:
        return runSpotSale();
    case Kind::None:
        break;
    }
    return false;
}

// Hands the whole job to the permit controller with IsSell set and returns its answer. The context
// is bound first and the fields are copied after it, so values changed on this controller since
// its own BindContext win. ApplicationRow is passed on as it is, and is null for a new application
// unless the caller set one.
bool TpcFirstRegApply::runSpotSale() {
    TpcPresellApply presell;
    if (Context())
        presell.BindContext(*Context());
    presell.PublicFlag = PublicFlag;
    presell.SkinData = SkinData;
    presell.ConfigXML = ConfigXML;
    presell.DataService = DataService;
    presell.DllManager = DllManager;
    presell.AppName = AppName;
    presell.KFS = Developer;
    presell.ApplyDataSet = ApplicationRow;
    presell.IsSell = true;
    presell.IsEdit = IsEdit;
    presell.ViewOnly = ViewOnly;
    presell.SysUser()->Assign(*SysUser());
    return presell.ShowPreSellForm(QStringLiteral("申请"));
}

void TpcFirstRegApply::runWizard(bool& result) {
    Mode = kWhole;
    ShowSelectedOnly = false;
    BindDataService(DataService);
    if (IsEdit && ApplicationRow) {
        FillDTOByDS(*ApplicationRow, *apply_);
        // Set after the fill, so that the record ends as changed whatever state the fill left. The
        // constructor's state would mark a stored application as new.
        apply_->SetRecordState(TBasicDTO::stChanged);
    }

    // The scope is declared before the dataset guard below, so on leaving, the guard runs first
    // and still finds the form's grids.
    const auto scope = CreateForm(frmRightsRegistryDev, Context() ? Context()->Parent : nullptr);
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    const Ui::TfrmRightsRegistryDev& u = f->ui();
    // The datasets go before the form, whatever the loading step or the modal run raises.
    struct DataSets {
        // The grids let go of the datasets before these are deleted. The guard exists before the
        // datasets do, hence the null check for a throw in between, and it resets the members so
        // that nothing later uses a deleted dataset.
        TpcFirstRegApply& c;
        const Ui::TfrmRightsRegistryDev& u;
        ~DataSets() {
            u.GridBuild->SetDataSet(nullptr);
            u.GridSearch->SetDataSet(nullptr);
            for (TClientDataSet** ds : {&c.BuildingData, &c.SearchData}) {
                if (*ds)
                    (*ds)->Close();
                delete *ds;
                *ds = nullptr;
            }
        }
    } dataSets{*this, u};
    BuildingData = new TClientDataSet(f);
    BuildingData->setObjectName(QStringLiteral("BuildingData"));
    BuildingData->SetDataService(DataService);
    SearchData = new TClientDataSet(f);
    SearchData->setObjectName(QStringLiteral("SearchData"));
    SearchData->SetDataService(DataService);
    u.GridBuild->SetDataSet(BuildingData);
    u.GridSearch->SetDataSet(SearchData);
    f->SkinData = SkinData;

    for (QPushButton* b : {u.btn_AddBuild, u.btn_AddHouse, u.btn_DelHouse}) {
        b->hide();
        b->setEnabled(false);
    }
    u.btn_ModifyHouse->setEnabled(false);
    f->setWindowTitle(QStringLiteral("商品房初始登记") + Mode + QStringLiteral("登记"));
    u.Page->setCurrentIndex(0);
    u.btn_pre->setEnabled(false);

    // InitForm runs before ActiveForm connects the handlers, so changes it makes to the widgets do
    // not set off the handlers connected there.
    InitForm();
    ActiveForm();
    if (Mode == kSingleLot)
        ForbidControl();
    result = f->ShowModal() == TfrmBasic::mrOk;
}

// --- wiring, view-only mode and the lock

template <class Sender, class Signal>
void TpcFirstRegApply::wire(Sender* sender, Signal signal, void (TpcFirstRegApply::*handler)()) {
    // The lambda takes no arguments, so signals such as clicked(bool) and currentIndexChanged(int)
    // fit handlers without parameters. With this as context the connection ends when the
    // controller or the sender is destroyed.
    connect(sender, signal, this, [this, handler] { run(handler); });
}

void TpcFirstRegApply::run(void (TpcFirstRegApply::*handler)()) {
    // Qt's event loop carries no exceptions: whatever a handler raises ends here.
    try {
        (this->*handler)();
    } catch (const EFail& e) {
        showDlg(QStringLiteral("错误提示"), e.Message(), QString(), QStringLiteral("提示"));
    } catch (const std::exception& e) {
        showDlg(QStringLiteral("错误提示"), QString::fromStdString(e.what()), QString(),
                QStringLiteral("提示"));
    }
}

// Keeps one handler at a time on the next button. The old connection is dropped first; otherwise a
// click on the last page would run DoNextPage and DoCommit together. In view-only mode the button
// ends disabled and without a handler, until DoPrePage enables and connects it again.
void TpcFirstRegApply::wireNext(void (TpcFirstRegApply::*handler)()) {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    disconnect(nextClick_);
    // A shown application never reaches the commit.
    if (handler == &TpcFirstRegApply::DoCommit && viewOnly()) {
        u.btn_next->setEnabled(false);
        return;
    }
    nextClick_ = connect(u.btn_next, &QPushButton::clicked, this, [this, handler] { run(handler); });
}

void TpcFirstRegApply::attachHouseScroll() {
    // Disconnecting first makes repeated calls harmless: ActiveForm attaches, and so does
    // DoNextPage when it leaves the building page, yet the handler runs once per scroll.
    disconnect(houseScroll_);
    houseScroll_ = connect(frmRightsRegistryDev->exHouse(), &TInstantExposer::AfterScroll, this,
                           [this] { run(&TpcFirstRegApply::DoHouseAfterScroll); });
}

// Tells whether a survey that keeps the buildings from being changed exists for this application,
// either as a record or as a request. GetData leaves its rows in QueryDataSet. Without a data
// service the answer is false.
bool TpcFirstRegApply::surveyingRuns() {
    if (!DataService)
        return false;
    // The key is a number, written as one.
    const QString key = QString::number(apply_->AsInteger(QStringLiteral("CQDJ_SPFQQSN")));
    const QString sql =
        QStringLiteral("(select FCCH_CHGLSN from FCCH_CHGL where CHLX='商品房实测' and chwc_flag<>9 "
                       "and wtsn=") +
        key +
        QStringLiteral(") union  (select FCCH_CHGLSN from fcch_chgl_request where "
                       "WTLX='商品房实测'  and ZX_FLAG='1' and wtsn=") +
        key + QStringLiteral(")");
    // A failed query must not pass for "no survey", which would leave the building page open to
    // changes; the exception leaves runWizard before the form is shown.
    if (!DataService->GetData(sql, -1))
        throw EFail(DataService->lastError());
    return QueryDataSet && !QueryDataSet->IsEmpty();
}

// Meant to run once per form, since the button is moved relative to where it stands: from x 100 it
// would go to 181, and a second call would take it to 262. ActiveForm reaches it through one of
// two exclusive branches.
void TpcFirstRegApply::lockBuildingPage() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    u.editValue->setEnabled(false);
    u.btn_Search->setEnabled(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{u.btn_PublicReg, u.btn_PublicDel, u.btnAddSearch, u.btn_DelBuild})
        w->hide();
    u.btn_ModifyBuild->move(u.btn_ModifyBuild->x() + kLockShift, u.btn_ModifyBuild->y());
    u.btn_ModifyBuild->setText(QStringLiteral("显示信息"));
    PageLocked = true;
}

// Locks what the mode forbids and then connects the form. It belongs to a freshly created form:
// apart from the next button and the house scroll, the connections are not dropped first, so a
// second call would make handlers run twice.
void TpcFirstRegApply::ActiveForm() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    const Ui::TfrmRightsRegistryDev& u = f->ui();
    if (viewOnly()) {
        // Date edits are line edits; the line edit inside an editable combo goes with its combo.
        for (QLineEdit* e : f->findChildren<QLineEdit*>()) {
            // Disabling the inner edit separately would give it a state of its own beside that of
            // the combo, which is disabled below.
            if (!qobject_cast<QComboBox*>(e->parentWidget()))
                e->setEnabled(false);
        }
        for (QComboBox* c : f->findChildren<QComboBox*>())
            c->setEnabled(false);
        for (TSkinColorDBGrid* g : f->findChildren<TSkinColorDBGrid*>())
            g->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Memos are made read-only and not disabled, so long texts can still be scrolled and
        // copied.
        for (QPlainTextEdit* m : f->findChildren<QPlainTextEdit*>())
            m->setReadOnly(true);
        lockBuildingPage();
    } else if (IsEdit && UseSurveySystem && surveyingRuns()) {
        lockBuildingPage();
    }

    wireNext(&TpcFirstRegApply::DoNextPage);
    wire(u.btn_pre, &QPushButton::clicked, &TpcFirstRegApply::DoPrePage);
    wire(u.btn_Cancel, &QPushButton::clicked, &TpcFirstRegApply::DoClose);
    if (BuildingData) {
        // A reload and a move to another row can both change the current building, so the two
        // signals lead to the same handler. The exHouse model is treated alike further down, with
        // its reset and its scroll.
        wire(BuildingData, &TClientDataSet::dataReset, &TpcFirstRegApply::DoBuildAfterScroll);
        wire(BuildingData, &TClientDataSet::currentChanged, &TpcFirstRegApply::DoBuildAfterScroll);
    }
    wire(u.btn_Search, &QPushButton::clicked, &TpcFirstRegApply::DoSearchBuild);
    u.editValue->installEventFilter(new KeyDownFilter(u.editValue, this));
    wire(u.GridSearch, &QAbstractItemView::doubleClicked, &TpcFirstRegApply::DoAddFromSearch);
    wire(u.btnAddSearch, &QPushButton::clicked, &TpcFirstRegApply::DoAddFromSearch);
    wire(u.btn_AddBuild, &QPushButton::clicked, &TpcFirstRegApply::DoAddBuild);
    wire(u.btn_ModifyBuild, &QPushButton::clicked, &TpcFirstRegApply::DoModifyBuild);
    wire(u.btn_DelBuild, &QPushButton::clicked, &TpcFirstRegApply::DoDelBuild);
    wire(u.btn_ModifyHouse, &QPushButton::clicked, &TpcFirstRegApply::DoModifyHouse);
    wire(u.btn_AddHouse, &QPushButton::clicked, &TpcFirstRegApply::DoAddHouse);
    wire(u.btn_DelHouse, &QPushButton::clicked, &TpcFirstRegApply::DoDelHouse);
    wire(u.btn_showFHT, &QPushButton::clicked, &TpcFirstRegApply::DoShowFHT);
    attachHouseScroll();
    wire(f->exHouse(), &QAbstractItemModel::modelReset, &TpcFirstRegApply::DoHouseAfterScroll);
    wire(u.crbShowChecked, &QCheckBox::clicked, &TpcFirstRegApply::DoShowChecked);
    wire(u.SelectFD, &QComboBox::currentIndexChanged, &TpcFirstRegApply::DoSelectFD);
    wire(u.CheckAllQQ, &QCheckBox::clicked, &TpcFirstRegApply::DoCheckAllQQ);
    wire(u.bcrCollect, &QCheckBox::clicked, &TpcFirstRegApply::AutoUpdate);
    wire(u.ExportToExcel, &QPushButton::clicked, &TpcFirstRegApply::DoExportToExcel);
    wire(f->FD_EDIT(), &QAction::triggered, &TpcFirstRegApply::ShowFD_EDIT);
    wire(f->FD_IF(), &QAction::triggered, &TpcFirstRegApply::ShowFD_IF);
    wire(f->SS_EDIT(), &QAction::triggered, &TpcFirstRegApply::ShowSS_EDIT);
    wire(f->SS_IF(), &QAction::triggered, &TpcFirstRegApply::ShowSS_IF);
    wire(f->EditColumn(), &QAction::triggered, &TpcFirstRegApply::ShowEditColumn);
    wire(f->EditCondition(), &QAction::triggered, &TpcFirstRegApply::ShowEditCondition);
    wire(u.btn_GetCH, &QPushButton::clicked, &TpcFirstRegApply::DoGetCH);
    // Only a developer-copy application pairs its units; any other would take every surveyed unit twice.
    u.btn_GetCH->setEnabled(apply_->AsString(QStringLiteral("SOURCESPF")) == QLatin1String("DEVSPF"));
    wire(u.btn_PublicReg, &QPushButton::clicked, &TpcFirstRegApply::DoEditHousePublic);
    wire(u.btn_PublicDel, &QPushButton::clicked, &TpcFirstRegApply::DoDelHousePublic);
    wire(u.btn_AddPublic, &QPushButton::clicked, &TpcFirstRegApply::DoAddHousePublicQH);
    wire(u.btn_EditPublic, &QPushButton::clicked, &TpcFirstRegApply::DoEditHousePublicQH);
    wire(u.btn_DelPublic, &QPushButton::clicked, &TpcFirstRegApply::DoDelHousePublicQH);
    wire(u.btn_SearchPublic, &QPushButton::clicked, &TpcFirstRegApply::DoSearchHousePublicQH);
    u.crbShowChecked->hide();
}

// Freezes the search and the choice of buildings when the application is for a single lot. The
// modify button and the chosen-building grid are not in the list and keep working.
void TpcFirstRegApply::ForbidControl() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    for (QWidget* w : std::initializer_list<QWidget*>{
             u.btn_AddBuild, u.btn_DelBuild, u.btn_Search, u.cbSearchType, u.cbConditions, u.cbRelation,
             u.editValue, u.GridSearch, u.GridSearch->horizontalScrollBar(),
             u.GridSearch->verticalScrollBar()})
        w->setEnabled(false);
}

// --- page flow

void TpcFirstRegApply::DoNextPage() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    const int from = u.Page->currentIndex();
    int page = from;
    // Taken from the page at entry, so arriving at the land page from the main page does not also
    // read the land panel in the same click.
    bool landPage = page == kPageLand;
    if (page == 0) {
        if (!BuildingData || BuildingData->IsEmpty()) {
            tell(QStringLiteral("请添加分栋！"));
            return;
        }
        attachHouseScroll();
        // Blocks SelectFD's signals to the end of this branch, so that clearing and refilling it
        // does not call DoSelectFD for half-filled lists.
        const QSignalBlocker quiet(u.SelectFD);
        u.SelectFD->clear();
        for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().Live())
            u.SelectFD->addItem(building->AsString(QStringLiteral("SPFDH")));
        // Index -1 means no choice, for the case that no live building was added.
        u.SelectFD->setCurrentIndex(u.SelectFD->count() > 0 ? 0 : -1);
        DoCheckAll();
        page = kPageUnits;
    } else if (page == kPageUnits) {
        if (frmRightsRegistryDev->exHouse()->rowCount() == 0) {
            tell(QStringLiteral("请添加分户记录！"));
            return;
        }
        // Totals are taken when the units are left, so the main page opens with sums that match
        // the present selection.
        AutoUpdate();
        if (!SingleUnitMode) {
            page = kPageMain;
        } else {
            // In single-unit mode the live selected units of the buildings are counted together,
            // so one unit in each of two buildings already makes 2 and is refused. None selected
            // passes this check.
            int selected = 0;
            for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().All())
                for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live())
                    selected += unit->Selected ? 1 : 0;
            if (selected > 1) {
                tell(QStringLiteral("只能选择一个分户！"));
                return;
            }
            u.btn_next->setText(kConfirm);
            wireNext(&TpcFirstRegApply::DoCommit);
            page = kPageLand;
            u.Page->setCurrentIndex(page);
            landPage = true;
        }
    } else if (page == kPageMain) {
        if (!FillDTOByPanel(u.groupBox1, *apply_))
            return;
        // Joins structure and the text of csw with a hyphen: "A" and "6" give "A-6". It is written
        // after the panel is read, so the joined text is the value that stays.
        apply_->Set(QStringLiteral("JZJG"), u.JZJGW->currentText() + QStringLiteral("-") + u.csw->text());
        page = kPageLand;
    }
    // A panel that cannot be read leaves the page index unchanged, so the land page stays open and
    // the next button keeps its handler.
    if (landPage && FillDTOByPanel(u.GroupBox2, *apply_)) {
        if (viewOnly()) {
            u.btn_next->setEnabled(false);
        } else {
            u.btn_next->setText(kConfirm);
            wireNext(&TpcFirstRegApply::DoCommit);
        }
        page = kPageZoneParts;
    }
    if (page != from) {
        u.Page->setCurrentIndex(page);
        u.btn_pre->setEnabled(true);
    }
}

// Steps back and undoes what the last page did to the next button: it is enabled, gets its usual
// text and runs DoNextPage again. Values already stored in apply_ are kept.
void TpcFirstRegApply::DoPrePage() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    const int page = u.Page->currentIndex();
    if (page == kPageUnits) {
        u.btn_pre->setEnabled(false);
        // The building page does not need the units' scroll handler; DoNextPage attaches it again
        // on the way forward.
        disconnect(houseScroll_);
    }
    if (page == kPageZoneParts)
        u.Page->setCurrentIndex(kPageLand);
    else if (page > 0)
        u.Page->setCurrentIndex(page - 1);
    u.btn_next->setEnabled(true);
    u.btn_next->setText(kNext);
    wireNext(&TpcFirstRegApply::DoNextPage);
}

// --- totals and header

void TpcFirstRegApply::AutoUpdate() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    if (!u.bcrCollect->isChecked())
        return;
    // Each total of the application with the unit's area it sums and the edits that show it.
    const struct {
        const char* total;
        const char* unitArea;
        QList<QLineEdit*> edits;
    } totals[] = {
        {"JZZMJ_SPFQQ", "JZMJ_FWFHB", {u.JZZMJ_SPFQQW, u.ZYJZMJ_SPFQQW}},
        {"TNJZMJ_SPFQQ", "TNMJ_FWFHB", {u.TNJZMJ_SPFQQW}},
        {"ZGYJZMJ_SPFQQ", "GYDMJ_FWFHB", {u.ZGYJZMJ_SPFQQW}},
        {"ZZMJ_SPFQQ", "ZZMJ_FWFHB", {u.ZZMJ_SPFQQW}},
        {"FTMJ_SPFQQ", "FTMJ_FWFHB", {u.FTMJ_SPFQQW}},
        {"JJMJ", "JJMJ_FWFHB", {u.JJMJW}},
    };
    int count = 0;
    for (const auto& t : totals) {
        double sum = 0;
        // Restarted for each total, because every pass goes over the same units; without it six
        // passes over 2 units would give 12.
        count = 0;
        for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
            for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
                if (!unit->Selected)
                    continue;
                sum += unit->AsFloat(QString::fromLatin1(t.unitArea));
                ++count;
            }
        }
        apply_->Set(QString::fromLatin1(t.total), sum);
        // A zero sum is stored in the application but not shown, so the edits keep their text.
        if (sum != 0) {
            for (QLineEdit* e : t.edits)
                e->setText(total(sum));
        }
    }
    apply_->Set(QStringLiteral("ZTS"), count);
    u.ZYTSW->setText(QString::number(count));
    u.ZTSW->setText(QString::number(count));
}

// The location and building number are those of the current building, whereas the two counts run
// over the live units of the application's buildings. With 10 and 20 units, of which 5 are
// selected, it shows 30 and 5 whichever building is current.
void TpcFirstRegApply::RefreshTop() {
    if (!CurBuilding)
        return;
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    u.XMZL_SPF->setText(CurBuilding->AsString(QStringLiteral("XMZL_SPF")));
    u.SPFDH->setText(CurBuilding->AsString(QStringLiteral("SPFDH")));
    int units = 0;
    int selected = 0;
    for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        for (const TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().Live()) {
            ++units;
            selected += unit->Selected ? 1 : 0;
        }
    }
    u.editTotalHouseCount->setText(QString::number(units));
    u.editCheckHouseCount->setText(QString::number(selected));
    u.KFSNAME->setText(Developer ? Developer->AsString(QStringLiteral("KFSNAME")) : QString());
}

// Recomputes the current building's areas and unit count from its live units. Unlike AutoUpdate it
// ignores the selection, since the building's figures cover units outside the application too. A
// building without live units gets zeros.
void TpcFirstRegApply::UpdateBuildArea() {
    if (!CurBuilding)
        return;
    double area = 0;
    double inner = 0;
    double apportioned = 0;
    int units = 0;
    for (const TCQJY_FWFHB* unit : CurBuilding->GetCQJY_FWFHBList().Live()) {
        area += unit->AsFloat(QStringLiteral("JZMJ_FWFHB"));
        inner += unit->AsFloat(QStringLiteral("TNMJ_FWFHB"));
        apportioned += unit->AsFloat(QStringLiteral("FTMJ_FWFHB"));
        ++units;
    }
    CurBuilding->Set(QStringLiteral("JZZMJ"), area);
    CurBuilding->Set(QStringLiteral("TNJZMJ"), inner);
    CurBuilding->Set(QStringLiteral("FTMJ"), total(apportioned));
    CurBuilding->Set(QStringLiteral("FWZTS"), units);
}

void TpcFirstRegApply::GetPhrase(const QString& kind, QPlainTextEdit* memo) {
    TpcPhrase phrase;
    phrase.UserManagerService = UserManagerService;
    phrase.DataService = DataService;
    phrase.SkinData = SkinData;
    try {
        // The chosen phrase is added behind the text already in the memo. Without a memo the
        // selection page still opens and its text is dropped.
        const QString text = phrase.ShowSelectPage(kind);
        if (memo)
            memo->setPlainText(memo->toPlainText() + text);
    } catch (...) {
        // A phrase that cannot be had leaves the memo as it is.
    }
}

// --- kept for the host

void TpcFirstRegApply::FillNextForm() {
    const Ui::TfrmRightsRegistryDev& u = frmRightsRegistryDev->ui();
    const QList<QLineEdit*> areas = {u.JZZMJ_SPFQQW,   u.TNJZMJ_SPFQQW, u.ZYJZMJ_SPFQQW,
                                     u.ZGYJZMJ_SPFQQW, u.ZZMJ_SPFQQW,   u.FTMJ_SPFQQW};
    u.XMZL_SPFQQW->clear();
    if (!IsEdit) {
        // The starting value must be a number, because addTo skips an edit whose text is none.
        // Buildings of 120.5 and 80 thus take the edit from 0 to 120.5 and then to 200.5.
        for (QLineEdit* e : areas)
            e->setText(QStringLiteral("0"));
        u.ZTSW->setText(QStringLiteral("0"));
        u.ZYTSW->setText(QStringLiteral("0"));
    }
    // An entry has either a combo or an edit, and the loop picks by the null pointer. The combos
    // are written through setEditText, which has an effect only on editable ones, so values
    // outside their item lists are shown too.
    const struct {
        QComboBox* combo;
        QLineEdit* edit;
        const char* property;
    } sides[] = {{u.DQ_SPFQQW, nullptr, "DQ_SPFQQ"},
                 {u.XQ_SPFQQW, nullptr, "XQ_SPFQQ"},
                 {u.NQ_SPFQQW, nullptr, "NQ_SPFQQ"},
                 {u.BQ_SPFQQW, nullptr, "BQ_SPFQQ"},
                 {nullptr, u.DZW, "DZ"},
                 {nullptr, u.XZW, "XZ"},
                 {nullptr, u.NZW, "NZ"},
                 {nullptr, u.BZW, "BZ"}};
    for (const auto& s : sides) {
        const QString value = apply_->AsString(QString::fromLatin1(s.property));
        if (s.combo)
            s.combo->setEditText(value);
        else
            s.edit->setText(value);
    }
    // The text fields and choices come from the first building alone; with no building they keep
    // what they had.
    if (const TCQJY_SPF* first = apply_->GetCQJY_SPFList().First()) {
        selectItem(u.JZJGW, first->AsString(QStringLiteral("JZJG")));
        u.FWSYQLY_SPFW->setText(first->AsString(QStringLiteral("FWSYQLY_SPF")));
        u.FWSYQXZ_SPFW->setText(first->AsString(QStringLiteral("FWSYQXZ_SPF")));
        selectItem(u.FWYT_SPFW, first->AsString(QStringLiteral("FWYT_SPF")));
        selectItem(u.ZYFE_SPFW, first->AsString(QStringLiteral("ZYFE_SPF")));
    }
    QStringList locations;
    for (const TCQJY_SPF* building : apply_->GetCQJY_SPFList().Live()) {
        if (Mode == kWhole) {
            const QString location = building->AsString(QStringLiteral("XMZL_SPF")).trimmed();
            if (!location.isEmpty())
                locations << location;
        } else if (CurBuilding) {
            for (const TCQJY_FWFHB* unit : CurBuilding->GetCQJY_FWFHBList().All()) {
                if (unit->Selected) {
                    // Assigned and not appended: the outer loop repeats this search in the same
                    // current building for each live building, and appending would list the same
                    // unit several times. The first selected unit supplies the location.
                    locations = {unit->AsString(QStringLiteral("FWZL_FWFHB"))};
                    break;
                }
            }
        }
        if (!IsEdit) {
            // Matched by position with the areas list above, so SYQMJ is added to the ZGYJZMJ edit
            // and ZYMJ to the ZZMJ edit. Both lists need the same length and order, as the loop
            // runs to the size of the other one.
            const char* const buildingAreas[] = {"JZZMJ", "TNJZMJ", "ZYJZMJ", "SYQMJ", "ZYMJ", "FTMJ"};
            for (int i = 0; i < areas.size(); ++i)
                addTo(areas[i], building->AsString(QString::fromLatin1(buildingAreas[i])));
            addTo(u.ZTSW, building->AsString(QStringLiteral("FWZTS")));
            addTo(u.ZYTSW, building->AsString(QStringLiteral("ZYFWTS")));
        }
    }
    u.XMZL_SPFQQW->setText(locations.join(QLatin1Char(',')));
    // The zeros that addTo needed are blanked once the sums are done, so an area without a value
    // appears empty. The two unit counts are not in this list and may show 0.
    for (QLineEdit* e : areas + QList<QLineEdit*>{u.ZGYTDMJ_SPFQQW}) {
        if (e->text() == QLatin1String("0"))
            e->clear();
    }
}

// Opens the configured search over SearchData. False means that it was cancelled or left no rows,
// and apply_ is then unchanged. SearchData exists only while runWizard holds the form, hence the
// null check.
bool TpcFirstRegApply::ShowCD() {
    TvqDatumSearch search;
    search.DataSet = SearchData;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    search.AppName = AppName;
    search.DataSetName = QStringLiteral("商品房初始登记资料-商品房初始登记查档");
    search.Caption = QStringLiteral("商品房初始登记资料查询");
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    if (!search.ShowDatumSearchForm(false) || !SearchData || !SearchData->Active() || SearchData->IsEmpty())
        return false;
    apply_->SetRecordState(TBasicDTO::stChanged);
    apply_->Set(QStringLiteral("BWASN"), case_->AsString(QStringLiteral("BWASN")));
    return true;
}

// Passes the current building's shared values, including the developer and building keys, down to
// its units and overwrites what the units had. A new or deleted unit keeps its record state, so a
// new one is not mistaken for a stored one that changed.
void TpcFirstRegApply::UpdateHouseData() {
    if (!CurBuilding)
        return;
    // Building value -> unit value.
    const struct {
        const char* building;
        const char* unit;
    } copies[] = {{"JJMJ", "JJMJ_FWFHB"},
                  {"FWSYQLY_SPF", "FWSYQLY_FWFHB"},
                  {"FWYT_SPF", "FWYT_FWFHB"},
                  {"ZYFE_SPF", "ZYFE_FWFHB"},
                  {"FWSYQXZ_SPF", "FWSYQXZ_FWFHB"},
                  {"CQJY_KFSSN", "CQJY_KFSSN_FWFHB"},
                  {"CQJY_SPFSN", "CQJY_SPFSN_FWFHB"}};
    for (TCQJY_FWFHB* unit : CurBuilding->GetCQJY_FWFHBList().All()) {
        for (const auto& c : copies)
            unit->Set(QString::fromLatin1(c.unit), CurBuilding->Get(QString::fromLatin1(c.building)));
        // A loaded unit that changed is written back.
        if (unit->RecordState() == TBasicDTO::stLoaded)
            unit->SetRecordState(TBasicDTO::stChanged);
    }
}
