#pragma once

#include "data/IUserManagerService.h"
#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class TClientDataSet;
class TpcPublicflag;
class TClientValues;
class ServerTransaction;

// Department names and their catalogue flags (BMFLAG_BWCLLX), index by index.
extern const char* const BM_NAME[14];
extern const char* const BM_FLAG[14];

// The page images of the filing materials of one application. Creator protocol: create, bind the
// context, set RequestType and RequestSN, call ShowDatumScan. The materials stored for the request
// are loaded with their pages (or, when none are, seeded from the catalogue of its kind), shown in
// the scan window and added, changed and deleted in memory until the commit.
//
// Pages are addressed one way everywhere: CurPage is the visible page number, counting only the
// pages that are neither deleted ("Del") nor dropped ("Dispose").
class TpcBwclApply : public TpcSystem {
    Q_OBJECT
public:
    // What is done to a material, and to a page, as the two state machines know it.
    enum class BwclOperation { Edit, Delete, PageChange, Commit };
    enum class PageOperation { Record, Delete, Commit };

    explicit TpcBwclApply(QObject* parent = nullptr);
    ~TpcBwclApply() override;

    // --- set by the creator
    TpcPublicflag* PublicFlag = nullptr;
    QString RequestType; // "TPRESELLLICENCE", "TASSUREDRIGHT" or "TFIRSTTRADE"
    QString RequestSN;   // the application's key
    TClientValues* ClientValues = nullptr;

    // --- own state
    bool IsAddMode = false;
    int CurPage = 0; // visible page number of the current material, 1-based; 0 = none
    bool CameraActive = false;
    TBwcl* CurBwcl = nullptr; // never null: an empty material until one of the list is current
    TBwclList BwclList;
    TBWCLLXList BwcllxList;
    QString ChosenBwcllxFlag;
    qint64 ChosenBwcllxSN = 0;
    QString DownloadDir;
    bool PathSaved = false;
    int PanX = 0;
    int PanY = 0;
    bool Panning = false;
    QString AppDir;
    QString NoPicFile;

    void BindContext(const HostContext& context) override;

    // True when the window closed after a commit.
    bool ShowDatumScan();

    // --- loading and filling
    bool BindData();
    TBwclList GetBwcl();
    void FillForm();
    void FillBwclList(bool keepScrollEvents);
    void FillOpInfo();
    void FillPageInfo();
    void ActiveRightAllButton(bool enable);
    void ActiveRightBottomButton(bool enable);

    // --- the two state machines. Each moves the record's state; a refused move tells the user
    // and returns false.
    bool MoveScanState(TBwcl& material, BwclOperation operation);
    static void MovePageState(TBLOBOBJ& page, PageOperation operation);

    // --- pages
    // Appends pages in "Add" until the material holds YS pages.
    static void FillUpPages(TBwcl& material);
    static int VisiblePageCount(const TBwcl& material);
    // The page shown as `number` (1-based), or null.
    static TBLOBOBJ* VisiblePage(const TBwcl& material, int number);
    TBLOBOBJ* CurrentPage() const { return CurBwcl ? VisiblePage(*CurBwcl, CurPage) : nullptr; }
    // A stored content name as a file name inside `folder`: its last part only, so a name with a
    // folder, ".." or a drive never leads out; empty when nothing usable is left.
    static QString DownloadPath(const QString& folder, const QString& contentName);

    // --- handlers of the scan window
    void Initform_ScannerForm();
    void DoChangeDatum();
    void DoChangeDatumWithList();
    void DoAdd();
    void DoEdit();
    void DoDelete();
    void DoOnShow();
    void DoActionHandle();
    void Closeform_Scanner();

    // Capture, viewing and commit; their work is added with the capture and commit steps.
    void DoChangScanMode();
    void LoadPicture();
    void DoScan();
    void DoTakePhotos();
    void SaveCurrentPicturePath();
    void DoAddPage();
    void DoImgBrowse();
    void DoPrePage();
    void DoNextPage();
    void DoDelPage();
    void DeletePicture();
    void DoZoomIn();
    void DoZoomOut();
    void DoRotateRight();
    void DoRotateLeft();
    void ImgMouseDown(int x, int y);
    void ImgMouseMove(int x, int y);
    void ImgMouseUp();
    void DoCommit();
    // The materials and pages in one server transaction, with the audit row last; true only when
    // it was committed. Keys and states change only then.
    bool CommitBwcl(TBwclList& materials);
    // The page statements of one material inside that transaction.
    void CommitContent(ServerTransaction& txn, TBwcl& material, TBLOBOBJList& pages);
    // The pictures of the pages written by a commit and not uploaded yet; false when one failed.
    bool UploadPictures();
    void FillPicture();
    void DisplayDrawing(const QString& file);
    void RefreshPicture(const QString& contentName);
    void SetImgMouseAction();
    void DownloadAll(TBwcl& material);

    // --- local picture files
    // The scanner's output file.
    QString GetDefaultImageFileName() const;
    // The folder of captured pages, without a trailing separator.
    QString GetImageBufferFloder() const;
    // The file of the current page: named by the request, the material's place in the list and
    // the page's place among the material's pages, so no typed name reaches the path and no two
    // pages share a file.
    QString GetImageFileName() const;
    // The time a recording stamps into the content name.
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };

    // --- handlers of the material dialog and the catalogue dialog
    void FillEditForm();
    void DoSavedatum();
    void DoClose();
    bool CheckInputData();
    void DoAddFromOther();
    void InitChooseForm();
    void DoChangeDepartment();
    void DoSaveChoose();
    void DoCloseChoose();

private:
    TBwcl* gridObject() const;
    void becomeCurrent(TBwcl* material);
    void openMaterialDialog();
    void initScanModes();
    void showPlaceholder();
    void rotate(bool clockwise);
    void setPageButtons();

    std::unique_ptr<TBwcl> empty_;             // the material current before any other
    std::unique_ptr<TClientDataSet> pageRows_; // the pages of one material while loading
    bool quietScroll_ = false;
};
