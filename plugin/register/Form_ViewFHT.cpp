/*
 * Saves a plan blob into one shared work file and shows it through the drawing library. Callers
 * run SaveWorkFile first and ShowWorkFile only when it returned true; the latter creates the form
 * and runs it modally. FormShow loads the library and draws, FormClose releases the library and
 * removes the file.
 */
#include "Form_ViewFHT.h"

#include "config/ProgramFolder.h"
#include "data/TClientDataSet.h"
#include "plugins/TDllManager.h"
#include "plugins/dwgview/DwgViewApi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TFrmFHT* FrmFHT = nullptr;

TFrmFHT::TFrmFHT(QWidget* parent) : TfrmBasic(parent), ui_(new Ui::TFrmFHT) {
    ui_->setupUi(this);
}

TFrmFHT::~TFrmFHT() = default;

const Ui::TFrmFHT& TFrmFHT::ui() const {
    return *ui_;
}

int TFrmFHT::DoShowFHT() {
    // Rearms FormClose, which does its work once per show.
    closed_ = false;
    return ShowModal();
}

void TFrmFHT::FormShow() {
    TfrmBasic::FormShow();
    if (!DllManager)
        return;
    // A missing library leaves the viewer empty; TDllManager reports nothing by throwing.
    DllManager->LoadDLLs();
    DllManager->LoadDLL(ProgramFolder::root() + QStringLiteral("\\vqDwgView.dll"),
                        QLatin1String(kDwgLibraryKey));
    if (!QFileInfo::exists(FHTFileName))
        return;
    const auto show = DllManager->GetFunc<ShowLoadDwgFileFunc>(QLatin1String(kShowLoadDwgFileName),
                                                               QLatin1String(kDwgLibraryKey));
    // The UTF-8 buffer is a temporary that lives only until this call returns.
    if (show)
        show(FHTFileName.toUtf8().constData(), ui_->pnFHT);
}

void TFrmFHT::FormClose() {
    if (closed_)
        return;
    closed_ = true;
    // The library goes before the file, because Windows can refuse to delete a file that is still
    // held open.
    if (DllManager)
        DllManager->FreeDll(QLatin1String(kDwgLibraryKey));
    if (!FHTFileName.isEmpty())
        QFile::remove(FHTFileName);
}

void TFrmFHT::done(int result) {
    // Every way out (Esc, the window button, a result set in code) ends here.
    FormClose();
    TfrmBasic::done(result);
}

QString TFrmFHT::WorkFileName() {
    return ProgramFolder::resolve(QStringLiteral("DownLoadTmp\\tmpFormViewFHT.dwg"));
}

bool TFrmFHT::SaveWorkFile(TClientDataSet& rows, const QString& field) {
    const QString work = WorkFileName();
    QFile::remove(work);
    if (!rows.Active() || rows.IsEmpty())
        return false;
    QDir().mkpath(QFileInfo(work).absolutePath());
    if (!rows.FieldByName(field).SaveToFile(work))
        return false;
    // A NULL or empty blob is no plan either.
    if (QFileInfo(work).size() > 0)
        return true;
    QFile::remove(work);
    return false;
}

void TFrmFHT::ShowWorkFile(TDllManager* dlls, TdmBasicService* service, const QString& caption,
                           TbsSkinData* skin, QWidget* parent) {
    const auto scope = CreateForm(FrmFHT, parent);
    FrmFHT->DllManager = dlls;
    FrmFHT->DataService = service;
    // FormShow reads DllManager and FHTFileName, so both must be set before DoShowFHT.
    FrmFHT->FHTFileName = WorkFileName();
    FrmFHT->setWindowTitle(caption);
    FrmFHT->SkinData = skin;
    FrmFHT->DoShowFHT();
}
