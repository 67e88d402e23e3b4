/*
 * Runs the window in which the materials of one request and their pages are listed, edited and
 * scanned. ShowDatumScan opens it: BindData loads the stored materials, or the catalogue when
 * there are none, FillForm shows them, and only then are the handlers connected. CurBwcl and
 * CurPage hold the material and page being worked on; scrolling the list or picking a name moves
 * them, and the page controls are refreshed from them. Deleting changes a state text and hides the
 * material, while the object stays in BwclList. The handlers of the entry and catalogue dialogs
 * pass their result back through CurBwcl, BwclList and the Chosen fields.
 */
#include "upcBwclApply.h"

#include "config/ProgramFolder.h"
#include "controls/TInstantExposer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Scan.h"
#include "dialogs/Form_dataadd.h"
#include "dialogs/Form_datachoose.h"
#include "forms/HostContext.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <exception>

// Names in the same order as the codes in BM_FLAG, so one index serves both: index 7 is 财务科 here
// and CWK there. An entry added or moved in one array needs the same change in the other.
const char* const BM_NAME[14] = {"公共部分",   "白蚁防治所", "物业管理中心", "房产交易所", "办文窗口",
                                 "房产测绘所", "档案室",     "财务科",       "统计中心",   "产权科",
                                 "房产评估所", "房管科",     "安全鉴定中心", "税务征稽所"};
const char* const BM_FLAG[14] = {"PU",  "BY",   "WY", "FWJY", "CK",  "FCCH", "DA",
                                 "CWK", "TJZX", "CQ", "FCPG", "FGK", "AJ",   "SW"};

namespace {

const QString kTitle = QStringLiteral("材料扫描提示");

// The values of a material's ScanState, compared as exact text, so a changed wording would no
// longer match rows already stored. The last one, kNotScanned, belongs to the separate field
// ScanProgress.
const QString kAdded = QStringLiteral("增加");
const QString kStored = QStringLiteral("原有");
const QString kChanged = QStringLiteral("修改");
const QString kDeleted = QStringLiteral("删除");
const QString kDropped = QStringLiteral("取消");
const QString kReadOnly = QStringLiteral("读取");
const QString kKept = QStringLiteral("保留");
const QString kNotScanned = QStringLiteral("未扫描");

// The values of a page's PageState. Add and Dispose are for pages not stored yet, Store, Update
// and Del for stored ones, Read and Keep for pages that MovePageState does not let be recorded
// over or deleted.
const QString kPageAdd = QStringLiteral("Add");
const QString kPageStore = QStringLiteral("Store");
const QString kPageUpdate = QStringLiteral("Update");
const QString kPageDel = QStringLiteral("Del");
const QString kPageDispose = QStringLiteral("Dispose");
const QString kPageRead = QStringLiteral("Read");
const QString kPageKeep = QStringLiteral("Keep");

QString state(const TBasicDTO& record, const char* name) {
    return record.AsString(QString::fromLatin1(name));
}

// A deleted or dropped material is left out of the grid but remains in BwclList with its state.
bool shown(const TBwcl& material) {
    const QString s = state(material, "ScanState");
    return s != kDeleted && s != kDropped;
}

bool pageShown(const TBLOBOBJ& page) {
    const QString s = state(page, "PageState");
    return s != kPageDel && s != kPageDispose;
}

QString folderWithSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

// CurBwcl starts at a blank material owned by this object, so code that reads the current material
// has one to read before anything is loaded and after the last visible one is gone.
TpcBwclApply::TpcBwclApply(QObject* parent) : TpcSystem(parent), empty_(std::make_unique<TBwcl>()) {
    CurBwcl = empty_.get();
    AppDir = folderWithSlash(ProgramFolder::root());
    NoPicFile = AppDir + QStringLiteral("sys/nopic.jpg");
}

TpcBwclApply::~TpcBwclApply() = default;

void TpcBwclApply::BindContext(const HostContext& context) {
    TpcSystem::BindContext(context);
    PublicFlag = context.PublicFlag;
}

// Returns true only when the window closes with mrOk; a failed load returns false before the
// window is shown modally. The object returned by CreateForm is held to the end of the function,
// so it outlasts the modal loop.
bool TpcBwclApply::ShowDatumScan() {
    const auto scope = CreateForm(frmscan, Context() ? Context()->Parent : nullptr);
    frmscan->SkinData = SkinData;
    frmscan->FormShow();
    if (DataService)
        QueryDataSet = DataService->QueryDataSet();
    if (!BindData())
        return false;
    // Filled before the handlers are connected, so the first filling of the grid and the name box
    // does not set them off.
    FillForm();
    Initform_ScannerForm();
    return frmscan->ShowModal() == TfrmBasic::mrOk;
}

// --- loading

bool TpcBwclApply::BindData() {
    // GetBwcl reports a failed read by throwing; here that becomes a plain false for the caller.
    try {
        DownloadDir = folderWithSlash(ProgramFolder::root()) + QStringLiteral("DownLoadTmp/");
        if (!QDir().mkpath(DownloadDir))
            return false;
        // Stored materials take precedence. The catalogue below is read only when the request has
        // none, so reopening a stored request does not add catalogue entries to it.
        BwclList = GetBwcl();
        if (!BwclList.IsEmpty()) {
            becomeCurrent(BwclList.First());
            return true;
        }
        // The request type picks the catalogue key, and for TPRESELLLICENCE the table too.
        // TASSUREDRIGHT keeps the default table with FWSYQCSDJ-3; every other type falls to
        // FWSYQZYDJ-1.
        QString flag;
        QString table = QStringLiteral("PLRM.UM_GROUP_BWCLLXSJ_DATA");
        if (RequestType == QLatin1String("TPRESELLLICENCE")) {
            flag = QStringLiteral("SPFYSXKZSQ");
            table = QStringLiteral("PLRM.UM_GROUP_BWCLWEB_DATA");
        } else if (RequestType == QLatin1String("TASSUREDRIGHT")) {
            flag = QStringLiteral("FWSYQCSDJ-3");
        } else {
            flag = QStringLiteral("FWSYQZYDJ-1");
        }
        const QString sql = QStringLiteral("select CLLXNAME, BWCLLXSN, BWCLLX_FLAG, PX from %1 "
                                           "where BWLX_FLAG = %2 order by PX")
                                .arg(table, SqlText::quote(flag));
        if (!DataService || !DataService->GetData(sql, -1))
            return false;
        TClientDataSet& rows = *DataService->QueryDataSet();
        // Each catalogue row becomes a new, unscanned material. None is made current here:
        // DoChangeDatum does that once the grid holds them.
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TBwcl* material = BwclList.Add();
            material->Set(QStringLiteral("BWCLMC"), rows.FieldByName(QStringLiteral("CLLXNAME")).AsString());
            material->Set(QStringLiteral("BWCLLXSN_BWCL"),
                          rows.FieldByName(QStringLiteral("BWCLLXSN")).AsVariant());
            material->Set(QStringLiteral("BWCLLX_FLAG"),
                          rows.FieldByName(QStringLiteral("BWCLLX_FLAG")).AsString());
            material->Set(QStringLiteral("SXH"), rows.FieldByName(QStringLiteral("PX")).AsVariant());
            material->Set(QStringLiteral("ScanState"), kAdded);
            material->Set(QStringLiteral("ScanProgress"), kNotScanned);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Reads in two passes: first all materials from the service's own dataset, then the pages of each
// one into pageRows_. Throws when there is no service, when a query fails or when a picture cannot
// be written, so a partly read list is never returned.
TBwclList TpcBwclApply::GetBwcl() {
    TBwclList list;
    if (!DataService)
        throw std::runtime_error("no data service");
    const QString sql = QStringLiteral("select * from PLRM.BWCL where BWCLSN in (select BWCLSN from "
                                       "PLRM.BWCL_WEB where REQUESTSN = %1 and REQUESTTYPE = %2)")
                            .arg(SqlText::quote(RequestSN), SqlText::quote(RequestType));
    if (!DataService->GetData(sql, -1))
        throw std::runtime_error("materials not read");
    TClientDataSet& rows = *DataService->QueryDataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TBwcl* material = list.Add();
        FillDTOByDS(rows, *material);
        // Marked as loaded after the columns are copied in, which sets it apart from the materials
        // added in BindData and DoSavedatum.
        material->SetRecordState(TBasicDTO::stLoaded);
        material->Set(QStringLiteral("CopiesUnit"), QStringLiteral("件"));
        material->Set(QStringLiteral("PagesUnit"), QStringLiteral("页"));
        // Rows written by the filing-material form carry no state of their own.
        if (state(*material, "ScanState").isEmpty())
            material->Set(QStringLiteral("ScanState"), kStored);
        if (state(*material, "ScanProgress").isEmpty())
            material->Set(QStringLiteral("ScanProgress"), kNotScanned);
    }
    // Created on the first call and used again for every material and every later call.
    if (!pageRows_)
        pageRows_ = std::make_unique<TClientDataSet>();
    for (TBwcl* material : list.All()) {
        const QString pagesSql =
            // Keys come from one sequence, stored negated by this client: their size is the order
            // the pages were written in.
            QStringLiteral("select * from PLRM.BLOBOBJ where BLOBOBJSN in (select CHILDID "
                           "from PLRM.BWCL_BLOBOBJ where PARENTID = %1) order by abs(BLOBOBJSN)")
                .arg(SqlText::quote(material->AsString(QStringLiteral("BWCLSN"))));
        if (!DataService->GetQueryBySQL(*pageRows_, pagesSql, -1))
            throw std::runtime_error("pages not read");
        TClientDataSet& pages = *pageRows_;
        for (pages.First(); !pages.Eof(); pages.Next()) {
            TBLOBOBJ* page = material->GetBlobObjList().Add();
            FillDTOByDS(pages, *page);
            page->SetRecordState(TBasicDTO::stLoaded);
            if (state(*page, "PageState").isEmpty())
                page->Set(QStringLiteral("PageState"), kPageStore);
            // The picture itself stays in the dataset; the page keeps its file.
            page->Unassign(QStringLiteral("BLOBOBJ_DATA"));
            const QString name = state(*page, "CONTENTNAME");
            const TField blob = pages.FieldByName(QStringLiteral("BLOBOBJ_DATA"));
            // A page without picture data or without a name stays in the list, but gets no
            // LocalFile.
            if (blob.IsNull() || name.isEmpty())
                continue;
            const QString file = DownloadPath(DownloadDir, name);
            if (file.isEmpty())
                continue;
            if (!blob.SaveToFile(file))
                throw std::runtime_error("picture not written");
            // Set only after the file has been written, so a LocalFile set here names a picture
            // that was saved.
            page->Set(QStringLiteral("LocalFile"), file);
        }
    }
    return list;
}

// Keeps only the last part of a stored name, so the file lands directly in the folder.
// "C:\scan\a.jpg" first becomes "C:/scan/a.jpg" and then "a.jpg"; "C:a.jpg" also gives "a.jpg",
// through the cut at the colon. A name with neither sign stays whole, because lastIndexOf gives -1
// and the cut starts at 0. Nothing usable left, or a bare "." or "..", gives an empty path, which
// the caller skips.
QString TpcBwclApply::DownloadPath(const QString& folder, const QString& contentName) {
    QString name = contentName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char(':')) + 1).trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return folderWithSlash(folder) + name;
}

// --- pages

void TpcBwclApply::FillUpPages(TBwcl& material) {
    // Adds blank pages until the list holds as many as YS states, and never removes one. With YS 3
    // and one page, two are added; with YS 1 and three pages, all three stay. Pages marked as
    // deleted count as well.
    TBLOBOBJList& pages = material.GetBlobObjList();
    while (pages.Count() < material.AsInteger(QStringLiteral("YS")))
        pages.Add()->Set(QStringLiteral("PageState"), kPageAdd);
}

int TpcBwclApply::VisiblePageCount(const TBwcl& material) {
    int n = 0;
    for (const TBLOBOBJ* page : material.GetBlobObjList().All())
        n += pageShown(*page) ? 1 : 0;
    return n;
}

// Finds a page by its number among the visible ones, counted from 1. With the states Store, Del,
// Add, number 2 is the third object. Zero, a negative number or one past the last visible page
// gives nullptr.
TBLOBOBJ* TpcBwclApply::VisiblePage(const TBwcl& material, int number) {
    if (number <= 0)
        return nullptr;
    int n = 0;
    for (TBLOBOBJ* page : material.GetBlobObjList().All()) {
        // The count goes up only for a visible page, because && skips its right side for a hidden
        // one.
        if (pageShown(*page) && ++n == number)
            return page;
    }
    return nullptr;
}

void TpcBwclApply::becomeCurrent(TBwcl* material) {
    CurBwcl = material;
    // Filled up before counting, so a material with YS 2 and no stored page opens at page 1 and
    // not at 0.
    FillUpPages(*material);
    // A material without a page has no current page, whatever the last one showed.
    CurPage = VisiblePageCount(*material) > 0 ? 1 : 0;
}

// --- state machines

bool TpcBwclApply::MoveScanState(TBwcl& material, BwclOperation operation) {
    // Works out the next state from the present one and the operation; a pair not named below
    // leaves the state as it was. False means the operation was refused and the user told, with
    // the state unchanged.
    const QString from = state(material, "ScanState");
    QString to = from;
    // Deleted counts as stored, since its row still exists. Editing such a material therefore
    // brings it back as changed, not as added.
    const bool stored = from == kStored || from == kChanged || from == kDeleted;
    const bool readOnly = from == kReadOnly || from == kKept;
    switch (operation) {
    // Read-only materials pass through here unchanged and without a message, unlike in the two
    // operations below.
    case BwclOperation::Edit:
        if (stored)
            to = kChanged;
        else if (from == kDropped)
            to = kAdded;
        break;
    case BwclOperation::Delete:
        if (readOnly) {
            showDlg(kTitle, QStringLiteral("该材料不能修改或删除！"), QString(), QStringLiteral("提示"),
                    SkinData);
            return false;
        }
        // A stored material becomes 删除. One that was only added becomes 取消, as there is no stored
        // row behind it.
        if (stored)
            to = kDeleted;
        else if (from == kAdded)
            to = kDropped;
        break;
    case BwclOperation::PageChange:
        if (readOnly) {
            showDlg(kTitle, QStringLiteral("该材料不能修改！"), QString(), QStringLiteral("提示"), SkinData);
            return false;
        }
        // The same moves as for an edit: a stored material becomes changed and a dropped one is
        // added again, while an added one stays added.
        if (stored)
            to = kChanged;
        else if (from == kDropped)
            to = kAdded;
        break;
    case BwclOperation::Commit:
        // Deleted and dropped materials keep their state on commit, so they stay hidden.
        if (from == kAdded || from == kChanged)
            to = kStored;
        else if (from == kReadOnly)
            to = kKept;
        break;
    }
    material.Set(QStringLiteral("ScanState"), to);
    return true;
}

// The page counterpart of MoveScanState, but without a refusal: an operation that does not fit the
// state, such as Delete on a Read page, leaves it as it is.
void TpcBwclApply::MovePageState(TBLOBOBJ& page, PageOperation operation) {
    const QString from = state(page, "PageState");
    QString to = from;
    const bool stored = from == kPageStore || from == kPageUpdate || from == kPageDel;
    switch (operation) {
    // Recording brings a removed page back: Del goes to Update because its row exists, Dispose
    // goes to Add because it has none.
    case PageOperation::Record:
        if (stored)
            to = kPageUpdate;
        else if (from == kPageDispose)
            to = kPageAdd;
        break;
    case PageOperation::Delete:
        if (stored)
            to = kPageDel;
        else if (from == kPageAdd)
            to = kPageDispose;
        break;
    case PageOperation::Commit:
        // Keys of stored pages are negated sequence values: any key means the page is stored.
        if (from == kPageAdd)
            to = kPageStore;
        else if (from == kPageRead)
            to = kPageKeep;
        else if (from == kPageUpdate && page.AsInteger(QStringLiteral("BLOBOBJSN")) != 0)
            to = kPageStore;
        break;
    }
    page.Set(QStringLiteral("PageState"), to);
}

// --- filling

void TpcBwclApply::FillForm() {
    // The list comes first because it settles CurBwcl and CurPage, which FillPageInfo reads.
    FillBwclList(true);
    FillOpInfo();
    FillPageInfo();
    FillPicture();
}

// Gives nullptr when there is no window, when no row is current, or when the row's object is not a
// material; callers must test for it.
TBwcl* TpcBwclApply::gridObject() const {
    return frmscan ? dynamic_cast<TBwcl*>(frmscan->exBwcl()->CurrentObject()) : nullptr;
}

// Rebuilds the grid from the visible materials without reacting to the scrolling this causes. With
// keepScrollEvents, DoChangeDatum then runs once for the final row.
void TpcBwclApply::FillBwclList(bool keepScrollEvents) {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    ui.btnEdit->setEnabled(!BwclList.IsEmpty());
    ui.btnDelete->setEnabled(!BwclList.IsEmpty());
    // Must be read before SetSubjects replaces the rows, since afterwards the grid no longer tells
    // which material was current.
    TBwcl* keep = gridObject();
    ui.lblCount->setText(QStringLiteral("计%1份").arg(BwclList.Count()));
    QList<TBwcl*> visible;
    for (TBwcl* material : BwclList.All()) {
        if (shown(*material))
            visible.append(material);
    }
    {
        // The earlier value is kept and put back below, so a call made while scrolling is already
        // quiet does not switch the events on again too soon.
        const bool wasQuiet = std::exchange(quietScroll_, true);
        TInstantExposer* exposer = frmscan->exBwcl();
        exposer->SetSubjects(visible);
        // Back to the material that was current: new ones share an empty key, so the key alone
        // would pick the first of them.
        if (keep && visible.contains(keep))
            exposer->GotoObject(keep);
        quietScroll_ = wasQuiet;
    }
    if (keepScrollEvents)
        DoChangeDatum();
}

void TpcBwclApply::FillOpInfo() {
    if (!frmscan)
        return;
    // The account name stands in when the employee has no name.
    const QString employee = SysUser()->GetEmployee()->Name;
    frmscan->ui().lblOperator->setText(employee.isEmpty() ? SysUser()->Name : employee);
    frmscan->ui().lblDate->setText(
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
}

void TpcBwclApply::FillPageInfo() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    {
        // Clearing and filling the box changes its index. Without the blocker each change would
        // run DoChangeDatumWithList, which calls this method again.
        const QSignalBlocker quiet(ui.cbBwcl);
        ui.cbBwcl->clear();
        for (const TBwcl* material : BwclList.All())
            ui.cbBwcl->addItem(material->AsString(QStringLiteral("BWCLMC")));
        // A name not found gives -1, which leaves the box without a selection, as happens for the
        // blank material.
        ui.cbBwcl->setCurrentIndex(ui.cbBwcl->findText(CurBwcl->AsString(QStringLiteral("BWCLMC"))));
    }
    if (BwclList.IsEmpty()) {
        ActiveRightAllButton(false);
        return;
    }
    ui.lblPageCount->setText(QString::number(CurBwcl->AsInteger(QStringLiteral("YS"))));
    ui.lblPageNo->setText(QString::number(CurPage));
    // Order matters: this call enables the picture buttons, and the next step turns them off again
    // for a material without pages.
    ActiveRightAllButton(true);
    if (CurBwcl->GetBlobObjList().IsEmpty())
        ActiveRightBottomButton(false);
}

void TpcBwclApply::ActiveRightAllButton(bool enable) {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    // With three visible pages and CurPage 3, next is off and previous is on. With CurPage 0,
    // previous and delete are both off.
    ui.btnNextPage->setEnabled(enable && VisiblePageCount(*CurBwcl) > CurPage);
    ui.btnPrePage->setEnabled(enable && CurPage > 1);
    ui.btnDelPage->setEnabled(enable && CurPage > 0);
    // The casts give the list one element type, which the loop needs because the controls are of
    // different classes.
    for (QWidget* control : {static_cast<QWidget*>(ui.btnAddPage), static_cast<QWidget*>(ui.cbBwcl),
                             static_cast<QWidget*>(ui.btnAction), static_cast<QWidget*>(ui.btnClearPicture),
                             static_cast<QWidget*>(ui.btnCamera), static_cast<QWidget*>(ui.btnSavePath)})
        control->setEnabled(enable);
    if (!enable) {
        ui.lblPageNo->clear();
        ui.lblPageCount->clear();
    }
}

void TpcBwclApply::ActiveRightBottomButton(bool enable) {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    // A running camera keeps these buttons off even when enabling is asked for. btnCamera is not
    // among them and stays as it was.
    const bool on = enable && !CameraActive;
    ui.btnAction->setEnabled(on);
    ui.btnClearPicture->setEnabled(on);
    ui.btnSavePath->setEnabled(on);
}

// --- the scan window

void TpcBwclApply::Initform_ScannerForm() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    initScanModes();
    // The window is the context object of these connections, so Qt drops them when it is
    // destroyed, although the handlers belong to this longer-lived object.
    connect(frmscan->exBwcl(), &TInstantExposer::AfterScroll, frmscan, [this] {
        if (!quietScroll_)
            DoChangeDatum();
    });
    connect(ui.cbBwcl, &QComboBox::currentIndexChanged, frmscan, [this] { DoChangeDatumWithList(); });
    connect(ui.btnAdd, &QPushButton::clicked, frmscan, [this] { DoAdd(); });
    connect(ui.btnEdit, &QPushButton::clicked, frmscan, [this] { DoEdit(); });
    connect(ui.btnDelete, &QPushButton::clicked, frmscan, [this] { DoDelete(); });
    connect(ui.btnPrePage, &QPushButton::clicked, frmscan, [this] { DoPrePage(); });
    connect(ui.btnNextPage, &QPushButton::clicked, frmscan, [this] { DoNextPage(); });
    connect(ui.btnAddPage, &QPushButton::clicked, frmscan, [this] { DoAddPage(); });
    connect(ui.btnDelPage, &QPushButton::clicked, frmscan, [this] { DoDelPage(); });
    // The clicked signal comes from the user's click and not from setChecked, so setting a mode in
    // code does not run the handler.
    for (QRadioButton* option : {ui.rbImport, ui.rbScan, ui.rbCamera})
        connect(option, &QRadioButton::clicked, frmscan, [this] { DoChangScanMode(); });
    connect(ui.btnAction, &QPushButton::clicked, frmscan, [this] { DoActionHandle(); });
    connect(ui.btnCamera, &QPushButton::clicked, frmscan, [this] { DoTakePhotos(); });
    connect(ui.btnSavePath, &QPushButton::clicked, frmscan, [this] { SaveCurrentPicturePath(); });
    connect(ui.btnClearPicture, &QPushButton::clicked, frmscan, [this] { DeletePicture(); });
    connect(ui.btnBrowse, &QPushButton::clicked, frmscan, [this] { DoImgBrowse(); });
    connect(ui.tbZoomIn, &QToolButton::clicked, frmscan, [this] { DoZoomIn(); });
    connect(ui.tbZoomOut, &QToolButton::clicked, frmscan, [this] { DoZoomOut(); });
    connect(ui.tbRotateRight, &QToolButton::clicked, frmscan, [this] { DoRotateRight(); });
    connect(ui.tbRotateLeft, &QToolButton::clicked, frmscan, [this] { DoRotateLeft(); });
    connect(ui.btnCommit, &QPushButton::clicked, frmscan, [this] { DoCommit(); });
    connect(ui.btnClose, &QPushButton::clicked, frmscan, [this] { Closeform_Scanner(); });
    CameraActive = false;
    SetImgMouseAction();
    frmscan->OnShow = [this] { DoOnShow(); };
    ui.pnlImage->setVisible(true);
}

void TpcBwclApply::DoChangeDatum() {
    if (!frmscan)
        return;
    // Shown first, so the last picture does not remain when the method returns early for want of a
    // material.
    DisplayDrawing(NoPicFile);
    TBwcl* material = gridObject();
    if (!material) {
        // The last shown material went: none stays current, so nothing works on a hidden one.
        if (!shown(*CurBwcl)) {
            CurBwcl = empty_.get();
            CurPage = 0;
            FillPageInfo();
        }
        return;
    }
    // Also takes the page back to the first one, so each refresh of the list that ends here starts
    // at page 1 again.
    becomeCurrent(material);
    const Ui::Tfrmscan& ui = frmscan->ui();
    ui.btnNextPage->setEnabled(VisiblePageCount(*material) > CurPage);
    ui.btnPrePage->setEnabled(CurPage > 1);
    FillPicture();
    FillPageInfo();
}

void TpcBwclApply::DoChangeDatumWithList() {
    if (!frmscan)
        return;
    const QString name = frmscan->ui().cbBwcl->currentText();
    // Finds the material by its name and stops at the first match, so it depends on the names
    // being unique. The grid is not moved here, so its row can differ from CurBwcl until the next
    // scroll.
    for (TBwcl* material : BwclList.All()) {
        if (material->AsString(QStringLiteral("BWCLMC")) == name) {
            becomeCurrent(material);
            break;
        }
    }
    FillPageInfo();
    FillPicture();
}

void TpcBwclApply::DoOnShow() {
    DoChangeDatum();
}

void TpcBwclApply::DoActionHandle() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    if (ui.rbImport->isChecked())
        LoadPicture();
    else if (ui.rbScan->isChecked())
        DoScan();
    else if (ui.rbCamera->isChecked())
        DoTakePhotos();
}

void TpcBwclApply::Closeform_Scanner() {
    if (frmscan)
        frmscan->SetModalResult(TfrmBasic::mrCancel);
}

// --- materials

void TpcBwclApply::openMaterialDialog() {
    // IsAddMode must be set by the caller, because it decides here whether the fields are filled
    // and later whether saving adds or edits. For an edit CurBwcl must also be set beforehand.
    const auto scope = CreateForm(frmdataadd, frmscan);
    frmdataadd->SkinData = SkinData;
    if (!IsAddMode)
        FillEditForm();
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    connect(dlg.btnSave, &QPushButton::clicked, frmdataadd, [this] { DoSavedatum(); });
    connect(dlg.btnClose, &QPushButton::clicked, frmdataadd, [this] { DoClose(); });
    connect(dlg.btnChoose, &QPushButton::clicked, frmdataadd, [this] { DoAddFromOther(); });
    frmdataadd->ShowModal();
}

void TpcBwclApply::DoAdd() {
    IsAddMode = true;
    // Every new material starts without a type: an earlier pick is not carried over.
    ChosenBwcllxFlag.clear();
    ChosenBwcllxSN = 0;
    openMaterialDialog();
    FillBwclList(true);
}

void TpcBwclApply::DoEdit() {
    TBwcl* material = gridObject();
    if (!material)
        return;
    IsAddMode = false;
    // Set from the grid row, because the name box may have made another material current. The
    // dialog's filling and saving both work on CurBwcl.
    CurBwcl = material;
    openMaterialDialog();
    FillBwclList(true);
}

void TpcBwclApply::DoDelete() {
    TBwcl* material = gridObject();
    if (!material)
        return;
    CurBwcl = material;
    // The result is not needed: a refused material keeps its state and simply stays in the list
    // after the refresh.
    MoveScanState(*material, BwclOperation::Delete);
    // Takes the material out of the grid, and through DoChangeDatum makes the grid's new row
    // current, or the blank material when no row is left.
    FillBwclList(true);
}

void TpcBwclApply::FillEditForm() {
    if (!frmdataadd)
        return;
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    dlg.edtName->setText(CurBwcl->AsString(QStringLiteral("BWCLMC")));
    dlg.edtCertificateNO->setText(CurBwcl->AsString(QStringLiteral("CERTIFICATENO")));
    dlg.edtRemark->setText(CurBwcl->AsString(QStringLiteral("REMARK")));
    const int type = dlg.cbCertificateType->findText(CurBwcl->AsString(QStringLiteral("CERTIFICATETYPE")));
    // A type missing from the box gives -1, and the box then keeps its own selection.
    if (type >= 0)
        dlg.cbCertificateType->setCurrentIndex(type);
    dlg.spnJS->setValue(static_cast<int>(CurBwcl->AsInteger(QStringLiteral("JS"))));
    dlg.spnYS->setValue(static_cast<int>(CurBwcl->AsInteger(QStringLiteral("YS"))));
    // With the save button off, a read-only material can be looked at in the dialog but not
    // written back.
    const QString s = state(*CurBwcl, "ScanState");
    const bool editable = s != kKept && s != kReadOnly;
    for (QWidget* control : {static_cast<QWidget*>(dlg.edtName), static_cast<QWidget*>(dlg.edtCertificateNO),
                             static_cast<QWidget*>(dlg.spnJS), static_cast<QWidget*>(dlg.btnSave)})
        control->setEnabled(editable);
}

void TpcBwclApply::DoSavedatum() {
    if (!frmdataadd || !CheckInputData())
        return;
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    // Added only after the input has passed the check, so a refused entry leaves no blank material
    // in the list.
    TBwcl* material = IsAddMode ? BwclList.Add() : CurBwcl;
    material->Set(QStringLiteral("BWCLMC"), dlg.edtName->text().trimmed());
    material->Set(QStringLiteral("JS"), dlg.spnJS->text().toInt());
    material->Set(QStringLiteral("YS"), dlg.spnYS->text().toInt());
    material->Set(QStringLiteral("CERTIFICATENO"), dlg.edtCertificateNO->text());
    material->Set(QStringLiteral("CERTIFICATETYPE"), dlg.cbCertificateType->currentText());
    material->Set(QStringLiteral("REMARK"), dlg.edtRemark->text());
    // A new material gets its state directly. It has none yet, and MoveScanState would leave an
    // empty state empty.
    if (IsAddMode) {
        material->Set(QStringLiteral("ScanState"), kAdded);
        material->Set(QStringLiteral("ScanProgress"), kNotScanned);
        material->Set(QStringLiteral("BWCLLX_FLAG"), ChosenBwcllxFlag);
        // Zero means no catalogue entry was picked, as DoAdd sets it; the field is then left
        // unset.
        if (ChosenBwcllxSN != 0)
            material->Set(QStringLiteral("BWCLLXSN_BWCL"), ChosenBwcllxSN);
    } else {
        MoveScanState(*material, BwclOperation::Edit);
    }
    // Comes after YS is written, because that number decides how many blank pages are added.
    FillUpPages(*material);
    frmdataadd->SetModalResult(TfrmBasic::mrOk);
}

void TpcBwclApply::DoClose() {
    if (frmdataadd)
        frmdataadd->SetModalResult(TfrmBasic::mrCancel);
}

bool TpcBwclApply::CheckInputData() {
    if (!frmdataadd)
        return false;
    const Ui::Tfrmdataadd& dlg = frmdataadd->ui();
    const QString name = dlg.edtName->text().trimmed();
    // The text of the box is tested and not its value, so a cleared box is noticed. A name made
    // only of spaces counts as empty after trimming.
    if (name.isEmpty() || dlg.spnJS->text().isEmpty()) {
        showDlg(kTitle, QStringLiteral("材料信息不完整！"), QString(), QStringLiteral("提示"), SkinData);
        return false;
    }
    // An edit that keeps the name skips the search, which would otherwise find the material
    // itself. The search covers hidden materials too, as does the lookup by name in
    // DoChangeDatumWithList.
    if (IsAddMode || name != CurBwcl->AsString(QStringLiteral("BWCLMC"))) {
        for (const TBwcl* material : BwclList.All()) {
            if (material->AsString(QStringLiteral("BWCLMC")) == name) {
                showDlg(kTitle, QStringLiteral("材料名称已存在"), QString(), QStringLiteral("提示"),
                        SkinData);
                return false;
            }
        }
    }
    return true;
}

// --- the catalogue choice

void TpcBwclApply::DoAddFromOther() {
    const auto scope = CreateForm(frmdatachoose, frmdataadd ? static_cast<QWidget*>(frmdataadd) : frmscan);
    const Ui::Tfrmdatachoose& dlg = frmdatachoose->ui();
    // Connected before InitChooseForm, which relies on this handler to load the list when it moves
    // the box to its first entry.
    connect(dlg.cbDepartment, &QComboBox::currentIndexChanged, frmdatachoose,
            [this] { DoChangeDepartment(); });
    frmdatachoose->SkinData = SkinData;
    InitChooseForm();
    connect(dlg.btnOK, &QPushButton::clicked, frmdatachoose, [this] { DoSaveChoose(); });
    connect(dlg.lbMaterialType, &QListWidget::itemDoubleClicked, frmdatachoose, [this] { DoSaveChoose(); });
    connect(dlg.btnClose, &QPushButton::clicked, frmdatachoose, [this] { DoCloseChoose(); });
    frmdatachoose->ShowModal();
}

void TpcBwclApply::InitChooseForm() {
    if (!frmdatachoose)
        return;
    QComboBox* department = frmdatachoose->ui().cbDepartment;
    // Setting the index to the value it already has emits no signal, so the list is then loaded by
    // a direct call. In the other case the change of index loads it, and either way this happens
    // once.
    if (department->currentIndex() == 0)
        DoChangeDepartment();
    else
        department->setCurrentIndex(0);
}

void TpcBwclApply::DoChangeDepartment() {
    if (!frmdatachoose)
        return;
    const Ui::Tfrmdatachoose& dlg = frmdatachoose->ui();
    const QString department = dlg.cbDepartment->currentText();
    // The entry 所有 drops the condition and asks for every type; any other text is quoted and
    // matched against BMFLAG_BWCLLX.
    const QString query =
        department == QStringLiteral("所有")
            ? QStringLiteral("select * from TBwcllxDAO ")
            : QStringLiteral("select * from TBwcllxDAO where BMFLAG_BWCLLX=") + SqlText::quote(department);
    // Without the service the list is empty. The box below is filled in the same order, so a row
    // number there is also an index into BwcllxList, as DoSaveChoose needs.
    BwcllxList = UserManagerService ? UserManagerService->GetBWCLLXList(query) : TBWCLLXList();
    dlg.lbMaterialType->clear();
    for (const TBWCLLX& type : BwcllxList)
        dlg.lbMaterialType->addItem(type.CLLXNAME);
}

void TpcBwclApply::DoSaveChoose() {
    if (!frmdatachoose)
        return;
    const QListWidget* list = frmdatachoose->ui().lbMaterialType;
    const int row = list->currentRow();
    // A list can have a current row with nothing selected, so both are tested before the row is
    // used as an index.
    if (row < 0 || row >= BwcllxList.size() || list->selectedItems().isEmpty()) {
        showDlg(QStringLiteral("材料添加提示"), QStringLiteral("请选择"), QString(), QStringLiteral("提示"),
                SkinData);
        return;
    }
    const TBWCLLX& type = BwcllxList.at(row);
    if (frmdataadd)
        frmdataadd->ui().edtName->setText(type.CLLXNAME);
    // Kept until DoSavedatum writes them to a new material; closing this dialog alone changes no
    // material.
    ChosenBwcllxFlag = type.BWCLLX_FLAG;
    ChosenBwcllxSN = type.BWCLLXSN;
    frmdatachoose->SetModalResult(TfrmBasic::mrOk);
}

void TpcBwclApply::DoCloseChoose() {
    if (frmdatachoose)
        frmdatachoose->SetModalResult(TfrmBasic::mrCancel);
}
