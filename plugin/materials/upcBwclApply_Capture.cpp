/*
 * Gets page pictures from a file, the scanner or the camera, and shows, turns, zooms and pans
 * them. Each source puts its file into the page's LocalFile and then calls SaveCurrentPicturePath,
 * which checks it, stamps a content name and answers through PathSaved; on a refusal the caller
 * puts the old LocalFile back. Paging and deleting keep CurPage and the material's page count YS
 * in step, and FillPicture draws from these two and the page's PageState. Changes to a material's
 * pages ask MoveScanState first and stop when it refuses.
 */
#include "config/TpcPublicflag.h"
#include "devices/TImgEdit.h"
#include "devices/TImgScan.h"
#include "devices/TvqCamera.h"
#include "dialogs/Form_Camera.h"
#include "dialogs/Form_Scan.h"
#include "forms/UserInteraction.h"
#include "upcBwclApply.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <exception>

namespace {

const QString kTitle = QStringLiteral("材料扫描提示");
const QString kModeVariable = QStringLiteral("影像处理模式");

// Values of a page's PageState. FillPicture tells by them whether the picture is the page's
// LocalFile (Add, Update) or the downloaded copy (Store, Read, Keep).
const QString kPageAdd = QStringLiteral("Add");
const QString kPageStore = QStringLiteral("Store");
const QString kPageUpdate = QStringLiteral("Update");
const QString kPageRead = QStringLiteral("Read");
const QString kPageKeep = QStringLiteral("Keep");

// One way of getting a picture: its radio button as a member pointer into the window's Ui, the
// text the action button then carries, and the value kept in the mode variable. The texts are
// UTF-8 and go through QString::fromUtf8.
struct ScanMode {
    QRadioButton* Ui::Tfrmscan::*option;
    const char* caption;
    const char* value;
};
// The order matters: the first entry is the default when no stored value matches.
const ScanMode kModes[] = {
    {&Ui::Tfrmscan::rbImport, "导入图片", "导入模式"},
    {&Ui::Tfrmscan::rbScan, "启动扫描", "扫描模式"},
    {&Ui::Tfrmscan::rbCamera, "数码拍摄", "拍摄模式"},
};

// An empty name or a folder counts as no file.
bool fileExists(const QString& file) {
    return !file.isEmpty() && QFileInfo(file).isFile();
}

// A recorded page gets its own picture: a loaded page becomes a changed one.
void takePicture(TBLOBOBJ& page, const QString& file) {
    // LocalFile has to be set before SaveCurrentPicturePath, which reads the file name back from
    // the page. A record in a state other than stLoaded keeps that state.
    page.Set(QStringLiteral("LocalFile"), file);
    if (page.RecordState() == TBasicDTO::stLoaded)
        page.SetRecordState(TBasicDTO::stChanged);
}

// The request key as part of a file name: kept when it is plain, else spelled in hex behind a
// mark no plain key holds.
QString fileNamePart(const QString& key) {
    // An empty key does not match either, so it becomes a bare "=".
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+$"));
    if (plain.match(key).hasMatch())
        return key;
    // "A/1" becomes "=412f31". As "=" is not among the plain characters, a spelled key cannot
    // equal a plain one.
    return QStringLiteral("=") + QString::fromLatin1(key.toUtf8().toHex());
}

// Closes the scanner on every way out of a scan.
struct ScannerCloser {
    // Held by reference, so the scanner must outlive this object; in DoScan it belongs to the
    // window.
    TImgScan& scanner;
    ~ScannerCloser() { scanner.CloseScanner(); }
};

} // namespace

// --- capture modes

void TpcBwclApply::initScanModes() {
    // Unlike the handlers below, this has no null check: the scan window must exist before the
    // call.
    const Ui::Tfrmscan& ui = frmscan->ui();
    const TpcPublicflag flags;
    // Without a PublicFlag a default one answers the lookups, so the loop needs no special case.
    const TpcPublicflag& publicFlag = PublicFlag ? *PublicFlag : flags;
    const ScanMode* chosen = &kModes[0];
    for (const ScanMode& mode : kModes) {
        if (publicFlag.CheckPrivateAppVarValue(kModeVariable, QString::fromUtf8(mode.value))) {
            chosen = &mode;
            break;
        }
    }
    (ui.*(chosen->option))->setChecked(true);
    // The caption is set here as well, so button and selected mode agree from the start without
    // relying on a signal from the radio button.
    ui.btnAction->setText(QString::fromUtf8(chosen->caption));
}

void TpcBwclApply::DoChangScanMode() {
    if (!frmscan)
        return;
    // Takes the first checked option, sets its caption on the action button and stores its value
    // under the variable that initScanModes looks up.
    const Ui::Tfrmscan& ui = frmscan->ui();
    for (const ScanMode& mode : kModes) {
        if (!(ui.*(mode.option))->isChecked())
            continue;
        ui.btnAction->setText(QString::fromUtf8(mode.caption));
        TpcPublicflag flags;
        TpcPublicflag& publicFlag = PublicFlag ? *PublicFlag : flags;
        publicFlag.SetPrivateAppVarValue(kModeVariable, QString::fromUtf8(mode.value), ClientValues);
        return;
    }
}

// --- local picture files

QString TpcBwclApply::GetDefaultImageFileName() const {
    // AppDir is joined without a separator, so it has to end with one. The name is fixed, so
    // DoScan copies each result to the page's own file.
    return AppDir + QStringLiteral("sys/ScanTmp.jpg");
}

QString TpcBwclApply::GetImageBufferFloder() const {
    return AppDir + QStringLiteral("Scan");
}

// Both numbers are 1-based places in the full lists, not visible page numbers. With three pages of
// which the second is deleted, CurPage 2 is the third page; for key "A-12" and the first material
// the file is "A-12_1_3.jpg". The deleted page keeps its number, so its file is not reused.
QString TpcBwclApply::GetImageFileName() const {
    const int material = static_cast<int>(BwclList.All().indexOf(CurBwcl)) + 1;
    int page = CurPage;
    if (TBLOBOBJ* current = CurrentPage())
        page = static_cast<int>(CurBwcl->GetBlobObjList().All().indexOf(current)) + 1;
    // One arg call with four values replaces all places in a single pass, so a "%1" inside the
    // folder name is not taken for a placeholder.
    return QStringLiteral("%1/%2_%3_%4.jpg")
        .arg(GetImageBufferFloder(), fileNamePart(RequestSN), QString::number(material),
             QString::number(page));
}

// --- capture

void TpcBwclApply::SaveCurrentPicturePath() {
    // Cleared first, so every early return below reads as a refusal to the caller. The result of
    // an earlier picture must not carry over.
    PathSaved = false;
    if (!MoveScanState(*CurBwcl, BwclOperation::PageChange))
        return;
    // The state move may have changed what the list shows, so it is filled again before the checks
    // that can still end the method.
    FillBwclList(false);
    if (CurBwcl->AsString(QStringLiteral("BWCLMC")).isEmpty()) {
        showDlg(kTitle, QStringLiteral("请先选择材料！"), QString(), QStringLiteral("提示"), SkinData);
        return;
    }
    // A missing page leaves the file name empty and ends in the same message as a missing file.
    TBLOBOBJ* page = CurrentPage();
    const QString file = page ? page->AsString(QStringLiteral("LocalFile")) : QString();
    // The placeholder is no picture of the page.
    if (!fileExists(file) || file == NoPicFile) {
        showDlg(kTitle, QStringLiteral("路径保存失败/请先浏览图片！"), QString(), QStringLiteral("提示"),
                SkinData);
        return;
    }
    try {
        // The content name is seventeen digits of time, down to the millisecond, followed by the
        // file's own name without its folder. A page captured again under the same file name thus
        // gets a new content name at a later time.
        page->Set(QStringLiteral("CONTENTNAME"),
                  Clock().toString(QStringLiteral("yyyyMMddhhmmsszzz")) + QFileInfo(file).fileName());
        MovePageState(*page, PageOperation::Record);
    } catch (const std::exception&) {
        showDlg(kTitle, QStringLiteral("路径保存异常！"), QString(), QStringLiteral("提示"), SkinData);
        return;
    }
    PathSaved = true;
}

void TpcBwclApply::LoadPicture() {
    if (!frmscan)
        return;
    // Materials in these two states are refused before the file dialog opens, so the user does not
    // choose a picture in vain.
    const QString s = CurBwcl->AsString(QStringLiteral("ScanState"));
    if (s == QStringLiteral("读取") || s == QStringLiteral("保留")) {
        showDlg(kTitle, QStringLiteral("该材料不能修改！"), QString(), QStringLiteral("提示"), SkinData);
        return;
    }
    TBLOBOBJ* page = CurrentPage();
    if (!page)
        return;
    const QString file =
        userInteraction().GetOpenFileName(QStringLiteral("导入图片"), QString(),
                                          QStringLiteral("图片 (*.jpg *.jpeg *.bmp *.png *.tif *.tiff)"));
    if (file.isEmpty())
        return;
    const QString before = page->AsString(QStringLiteral("LocalFile"));
    // The page refers to the chosen file where it lies; nothing is copied. This is why rotate
    // treats imported files apart.
    takePicture(*page, file);
    SaveCurrentPicturePath();
    if (PathSaved)
        DisplayDrawing(file);
    else
        page->Set(QStringLiteral("LocalFile"), before); // a refused picture takes nothing away
}

void TpcBwclApply::DoScan() {
    if (!frmscan)
        return;
    TImgScan& scanner = frmscan->Scanner();
    if (scanner.ScannerAvailable() == 0) {
        userInteraction().MessageBox(QStringLiteral("扫描仪未准备好"), QStringLiteral("扫描"),
                                     UserInteraction::Icon::Error, UserInteraction::Buttons::Ok);
        return;
    }
    TBLOBOBJ* page = CurrentPage();
    if (!page)
        return;
    // The closer is made right after opening, so a failed scan, a failed copy and an exception all
    // close the scanner, while the returns above leave it untouched.
    scanner.OpenScanner();
    const ScannerCloser closer{scanner};
    try {
        // The output file must be set before StartScan; the same path is read again for the copy
        // below. A result other than 0 ends the scan with the page unchanged.
        scanner.OutputFile = GetDefaultImageFileName();
        scanner.Option14 = 1;
        if (scanner.StartScan() != 0)
            return;
        TImgEdit* viewer = frmscan->ui().imgEdit;
        if (viewer->ImageDisplayed()) {
            viewer->ClearDisplay();
            viewer->SetImage(NoPicFile);
            SetImgMouseAction();
        }
        const QString target = GetImageFileName();
        // The folder may not exist yet, and QFile::copy does not overwrite, so an earlier scan of
        // this page has to be removed first.
        QDir().mkpath(GetImageBufferFloder());
        QFile::remove(target);
        if (!QFile::copy(GetDefaultImageFileName(), target))
            return;
        const QString before = page->AsString(QStringLiteral("LocalFile"));
        takePicture(*page, target);
        SaveCurrentPicturePath();
        if (PathSaved) {
            DisplayDrawing(target);
            SetImgMouseAction();
        } else {
            page->Set(QStringLiteral("LocalFile"), before);
        }
    } catch (const std::exception&) {
        // The closer still closes the scanner.
    }
}

void TpcBwclApply::DoTakePhotos() {
    if (!frmscan)
        return;
    // The camera form is laid over the picture panel, at the same position and size, and the
    // camera fills it.
    const auto scope = CreateForm(frmCamera, frmscan);
    frmCamera->SkinData = SkinData;
    const QWidget* panel = frmscan->ui().pnlImage;
    frmCamera->setGeometry(panel->geometry());
    TvqCamera& camera = frmCamera->Camera();
    camera.move(0, 0);
    camera.resize(frmCamera->size());
    try {
        // A failed connection ends here, before CameraActive is set and before the form is shown.
        camera.DoConnect(frmscan->ui().btnCamera);
    } catch (const std::exception&) {
        return;
    }
    CameraActive = true;
    camera.setVisible(true);
    // The file name is fixed before the form opens, and the camera gets it with its buttons and
    // form before Init.
    const QString target = GetImageFileName();
    QDir().mkpath(GetImageBufferFloder());
    camera.AppDir = AppDir;
    camera.FileName = target;
    camera.ActionButton = frmscan->ui().btnAction;
    camera.NextControl = frmCamera->ui().btnTakePhoto;
    camera.CameraForm = frmCamera;
    camera.Init();
    const int result = frmCamera->ShowModal();
    // The page is looked up only after the modal form has closed. Any result but mrOk leaves it as
    // it was.
    TBLOBOBJ* page = CurrentPage();
    if (result != TfrmBasic::mrOk || !page)
        return;
    const QString before = page->AsString(QStringLiteral("LocalFile"));
    takePicture(*page, target);
    SaveCurrentPicturePath();
    if (PathSaved)
        DisplayDrawing(target);
    else
        page->Set(QStringLiteral("LocalFile"), before);
}

void TpcBwclApply::DoImgBrowse() {
    // Ends the camera mode that DoTakePhotos switched on and brings the picture panel back.
    CameraActive = false;
    if (frmscan)
        frmscan->ui().pnlImage->setVisible(true);
    SetImgMouseAction();
}

void TpcBwclApply::DoAddPage() {
    if (!frmscan)
        return;
    // A refused move has already told the user, so the method just returns.
    if (!MoveScanState(*CurBwcl, BwclOperation::PageChange))
        return;
    FillBwclList(false);
    if (CurBwcl->AsString(QStringLiteral("BWCLMC")).isEmpty()) {
        showDlg(kTitle, QStringLiteral("请先选择材料！"), QString(), QStringLiteral("提示"), SkinData);
    } else {
        // A new page has no picture until one is captured onto it.
        CurBwcl->GetBlobObjList().Add()->Set(QStringLiteral("PageState"), kPageAdd);
        ActiveRightBottomButton(true);
        // The new page and YS have to grow together: paging goes by YS, while VisiblePageCount
        // looks at the pages themselves. With YS 2, the third page is added, YS becomes 3 and
        // CurPage 3, so the new page is the one shown.
        const int pages = static_cast<int>(CurBwcl->AsInteger(QStringLiteral("YS"))) + 1;
        CurBwcl->Set(QStringLiteral("YS"), pages);
        FillBwclList(false);
        CurPage = VisiblePageCount(*CurBwcl);
        const Ui::Tfrmscan& ui = frmscan->ui();
        ui.lblPageNo->setText(QString::number(CurPage));
        ui.lblPageCount->setText(QString::number(pages));
    }
    showPlaceholder();
    setPageButtons();
}

// --- viewing

void TpcBwclApply::showPlaceholder() {
    if (!frmscan)
        return;
    frmscan->ui().imgEdit->ClearDisplay();
    DisplayDrawing(NoPicFile);
}

void TpcBwclApply::setPageButtons() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    // On page 1 of 3 only the next button works, on page 3 only the previous one. With no pages
    // both 0 values disable the two buttons.
    const int pages = static_cast<int>(CurBwcl->AsInteger(QStringLiteral("YS")));
    ui.btnPrePage->setEnabled(CurPage > 1);
    ui.btnNextPage->setEnabled(pages > CurPage);
}

void TpcBwclApply::DisplayDrawing(const QString& file) {
    if (!frmscan)
        return;
    TImgEdit* viewer = frmscan->ui().imgEdit;
    if (viewer->ImageDisplayed())
        viewer->ClearDisplay();
    viewer->FitTo(0);
    // A file that has gone missing shows as the placeholder instead of an error.
    viewer->SetImage(fileExists(file) ? file : NoPicFile);
    viewer->Display();
}

void TpcBwclApply::RefreshPicture(const QString& contentName) {
    // Only a file inside DownloadDir can result. A missing or zero-length download has size 0 and
    // shows the placeholder.
    const QString file = DownloadPath(DownloadDir, contentName);
    DisplayDrawing(!file.isEmpty() && QFileInfo(file).size() > 0 ? file : NoPicFile);
}

void TpcBwclApply::FillPicture() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    // Returns before the buttons are set, so a caller that brings CurPage to 0 must set them
    // itself, as DoDelPage does for the delete button.
    if (CurPage == 0) {
        showPlaceholder();
        return;
    }
    const int pages = static_cast<int>(CurBwcl->AsInteger(QStringLiteral("YS")));
    const TBLOBOBJ* page = CurrentPage();
    if (page) {
        const QString s = page->AsString(QStringLiteral("PageState"));
        const QString file = page->AsString(QStringLiteral("LocalFile"));
        if (s == kPageAdd || s == kPageUpdate) {
            if (fileExists(file))
                DisplayDrawing(file);
            else
                showPlaceholder();
        } else if (s == kPageStore || s == kPageRead || s == kPageKeep) {
            // Stored pages are found by content name in the download folder; their LocalFile is
            // not used.
            RefreshPicture(page->AsString(QStringLiteral("CONTENTNAME")));
        }
    } else {
        // YS can count a page that no visible page object answers to; the labels still show the
        // numbers.
        ui.lblPageNo->setText(QString::number(CurPage));
        ui.lblPageCount->setText(QString::number(pages));
        showPlaceholder();
    }
    ui.btnNextPage->setEnabled(pages > CurPage);
    ui.btnPrePage->setEnabled(CurPage > 1);
    ui.btnDelPage->setEnabled(pages > 0);
}

void TpcBwclApply::DoNextPage() {
    if (!frmscan)
        return;
    FillPicture();
    // YS is the limit: with YS 3, page 2 moves to 3, and a further call only gives the message.
    if (CurBwcl->AsInteger(QStringLiteral("YS")) > CurPage) {
        ++CurPage;
        frmscan->ui().lblPageNo->setText(QString::number(CurPage));
        FillPicture();
        setPageButtons();
    } else {
        showDlg(kTitle, QStringLiteral("已经是最后一页了！"), QString(), QStringLiteral("提示"), SkinData);
    }
}

void TpcBwclApply::DoPrePage() {
    if (!frmscan)
        return;
    FillPicture();
    // Page 1 is the lowest reachable by paging; 0 stands for no page and is set only when the last
    // one is deleted.
    if (CurPage > 1) {
        --CurPage;
        frmscan->ui().lblPageNo->setText(QString::number(CurPage));
        FillPicture();
        setPageButtons();
    } else {
        showDlg(kTitle, QStringLiteral("已经是第一页了！"), QString(), QStringLiteral("提示"), SkinData);
    }
}

void TpcBwclApply::DoDelPage() {
    if (!frmscan)
        return;
    if (!MoveScanState(*CurBwcl, BwclOperation::PageChange))
        return;
    ActiveRightBottomButton(true);
    FillBwclList(false);
    const int pages = static_cast<int>(CurBwcl->AsInteger(QStringLiteral("YS")));
    if (pages <= 0) {
        showDlg(kTitle, QStringLiteral("本材料还没有扫描页！"), QString(), QStringLiteral("提示"), SkinData);
        return;
    }
    TBLOBOBJ* page = CurrentPage();
    if (!page)
        return;
    // The page must be fetched before this move, since afterwards it no longer counts as visible
    // and CurPage would name its successor.
    MovePageState(*page, PageOperation::Delete);
    page->Set(QStringLiteral("LocalFile"), QString());
    page->Set(QStringLiteral("CONTENTNAME"), QString());
    // Deleting page 2 of 3 shows page 1. Deleting page 1 of 3 keeps CurPage at 1, which is now the
    // former page 2. Deleting the only page gives 0.
    if (CurPage > 1)
        --CurPage;
    else if (pages == 1)
        CurPage = 0;
    const Ui::Tfrmscan& ui = frmscan->ui();
    ui.lblPageNo->setText(QString::number(CurPage));
    // YS is lowered before FillPicture, which sets the page buttons from it.
    CurBwcl->Set(QStringLiteral("YS"), pages - 1);
    ui.lblPageCount->setText(QString::number(pages - 1));
    FillPicture();
    // Needed for the last page: FillPicture has returned early at CurPage 0 and left the delete
    // button enabled.
    ui.btnDelPage->setEnabled(CurPage > 0);
}

void TpcBwclApply::DeletePicture() {
    if (!frmscan)
        return;
    if (!MoveScanState(*CurBwcl, BwclOperation::PageChange))
        return;
    FillBwclList(false);
    showPlaceholder();
    TBLOBOBJ* page = CurrentPage();
    if (!page)
        return;
    // Only the picture goes: the page stays in the list and YS and CurPage do not change, unlike
    // in DoDelPage.
    page->Set(QStringLiteral("LocalFile"), QString());
    page->Set(QStringLiteral("CONTENTNAME"), QString());
    MovePageState(*page, PageOperation::Record);
}

void TpcBwclApply::DoZoomIn() {
    if (!frmscan)
        return;
    TImgEdit* viewer = frmscan->ui().imgEdit;
    const float z = viewer->Zoom();
    // Steps grow with the zoom: 10 goes to 11, 50 to 60, 75 straight to 100, 100 to 150. From 6500
    // the step reaches the limit of 6550; at 6501 it would pass it, so nothing changes. Below 2 it
    // stays as well.
    float to = z;
    if (z >= 60 && z < 90)
        to = 100;
    else if (z >= 90)
        to = z + 50 <= 6550 ? z + 50 : z;
    else if (z >= 20)
        to = z + 10;
    else if (z >= 2)
        to = z + 1;
    if (to == z)
        return;
    viewer->SetZoom(to);
    viewer->Refresh();
}

void TpcBwclApply::DoZoomOut() {
    if (!frmscan)
        return;
    TImgEdit* viewer = frmscan->ui().imgEdit;
    const float z = viewer->Zoom();
    // Not the reverse of zooming in: 100 goes to 90, 60 to 50, then 50 to 49 in single steps down
    // to 2, where it stops.
    float to = z;
    if (z >= 60)
        to = z - 10;
    else if (z >= 3)
        to = z - 1;
    if (to == z)
        return;
    viewer->SetZoom(to);
    viewer->Refresh();
}

void TpcBwclApply::rotate(bool clockwise) {
    if (!frmscan)
        return;
    TImgEdit* viewer = frmscan->ui().imgEdit;
    if (!viewer->ImageDisplayed())
        return;
    if (clockwise)
        viewer->RotateRight();
    else
        viewer->RotateLeft();
    // Absolute paths on both sides, so a relative name and a full one for the same file compare
    // equal.
    const QString shown = QFileInfo(viewer->Image()).absoluteFilePath();
    TBLOBOBJ* page = CurrentPage();
    // The placeholder is turned on screen only: it is nobody's picture.
    if (!page || shown == QFileInfo(NoPicFile).absoluteFilePath())
        return;
    const auto inside = [&shown](const QString& folder) {
        // The slash keeps a sibling folder such as "Scan2" from passing as "Scan".
        return shown.startsWith(QDir(folder).absolutePath() + QLatin1Char('/'));
    };
    // Captured and downloaded pictures are the program's own copies, so the turned picture is
    // saved over them.
    if (inside(GetImageBufferFloder()) || inside(DownloadDir)) {
        viewer->Save();
        return;
    }
    // A file the user imported stays as it is: the turned picture goes to the page's own file.
    const QString target = GetImageFileName();
    QDir().mkpath(GetImageBufferFloder());
    // The page moves to the new file only when it was written; otherwise it keeps the imported
    // one.
    if (viewer->SaveAs(target))
        page->Set(QStringLiteral("LocalFile"), target);
}

void TpcBwclApply::DoRotateLeft() {
    rotate(false);
}

void TpcBwclApply::DoRotateRight() {
    rotate(true);
}

void TpcBwclApply::ImgMouseDown(int x, int y) {
    // The starting point for the first move. Without the Panning flag, ImgMouseMove ignores the
    // pointer.
    PanX = x;
    PanY = y;
    Panning = true;
    if (frmscan)
        frmscan->ui().imgEdit->SetMousePointer(23);
}

void TpcBwclApply::ImgMouseMove(int x, int y) {
    if (!Panning || !frmscan)
        return;
    TImgEdit* viewer = frmscan->ui().imgEdit;
    // Scrolling runs against the pointer. Pressed at x 100 with scroll 40, a move to 110 gives 30
    // and a move to 115 gives 25. Counting both from 100 would give 15.
    viewer->SetScrollPositionX(viewer->ScrollPositionX() - (x - PanX));
    viewer->SetScrollPositionY(viewer->ScrollPositionY() - (y - PanY));
    // The picture follows the pointer: each move counts from the last one.
    PanX = x;
    PanY = y;
    viewer->Refresh();
}

void TpcBwclApply::ImgMouseUp() {
    // The flag is cleared even without a window, so a drag cannot stay active.
    Panning = false;
    if (frmscan)
        frmscan->ui().imgEdit->SetMousePointer(1);
}

void TpcBwclApply::SetImgMouseAction() {
    if (!frmscan)
        return;
    const Ui::Tfrmscan& ui = frmscan->ui();
    TImgEdit* viewer = ui.imgEdit;
    // This method runs again after scans and on browsing. Dropping the old connections first keeps
    // the handlers from running once for each earlier call, and leaves none when the window is
    // disabled.
    viewer->disconnect(this);
    if (frmscan->isEnabled()) {
        connect(viewer, &TImgEdit::MouseDown, this,
                [this](Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) { ImgMouseDown(x, y); });
        connect(viewer, &TImgEdit::MouseMove, this,
                [this](Qt::KeyboardModifiers, int x, int y) { ImgMouseMove(x, y); });
        connect(viewer, &TImgEdit::MouseUp, this, [this] { ImgMouseUp(); });
        ui.btnClearPicture->setVisible(true);
    } else {
        ui.btnClearPicture->setVisible(false);
    }
}

void TpcBwclApply::DownloadAll(TBwcl&) {
    // The stored pictures are written while loading.
}
