/*
 * Lists the buildings of one commission and the units of the selected building in two linked
 * grids, with view-only dialogs and drawings for them. showModel creates the form, reads the
 * buildings, connects the signals, fills the first grid and waits for the window to close. A
 * cursor move in the building grid sets CurSPF, reads that building's units if they are still
 * unread and refills the unit grid, which in turn sets CurFWFHB. Both pointers and both show lists
 * refer to records held in BuildList, so they must not outlive its contents. While refreshing_ is
 * set, cursor signals are ignored.
 */
#include "upcShowCHCGDETAIL.h"

#include "Form_CHCGDETAIL.h"
#include "SurveyingQueries.h"
#include "config/ProgramFolder.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "dialogs/Form_Addridgepoleinfor.h"
#include "dialogs/Form_dataSeparately2.h"
#include "forms/HostContext.h"
#include "register/Form_ViewFHT.h"
#include "register/upcCommunity.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QFile>
#include <QMenu>
#include <utility>

namespace {

using SqlText::quote;

const QString kTitle = QStringLiteral("测绘成果详细资料");
const QString kHint = QStringLiteral("提示");

// An area as the unit dialog shows it: its shortest decimal text, nothing when there is none.
QString areaText(const TBasicDTO& record, const QString& property) {
    // An area that was never assigned gives an empty editor instead of passing through AsFloat,
    // where it would turn into a number that looks measured.
    return record.IsAssigned(property) ? Texts::number(record.AsFloat(property)) : QString();
}

} // namespace

TpcShowCHCGDETAIL::TpcShowCHCGDETAIL(QObject* parent) : TpcSystem(parent) {}

TpcShowCHCGDETAIL::~TpcShowCHCGDETAIL() = default;

// The order matters: ActiveForm and RefreshBuild return at once without a form, and RefreshBuild
// shows what InitForm has put into BuildList. A missing data service gives false without a
// message, the same result as the Close button.
bool TpcShowCHCGDETAIL::showModel() {
    if (!DataService)
        return false;
    QueryDataSet = DataService->QueryDataSet();
    // The returned value is kept in a named local so that it lasts until the function ends, beyond
    // ShowModal and the clean-up after it.
    const auto scope = CreateForm(frmCHCGDETAIL, Context() ? Context()->Parent : nullptr);
    frmCHCGDETAIL->SkinData = SkinData;
    InitForm();
    ActiveForm();
    RefreshBuild();
    const bool result = frmCHCGDETAIL->ShowModal() == TfrmBasic::mrOk;
    // These pointers and lists refer to records in BuildList, which keeps its contents until the
    // next InitForm clears it; dropping them here leaves no stale pointers for that moment.
    CurFWFHB = nullptr;
    CurSPF = nullptr;
    HouseShowList.clear();
    BuildShowList.clear();
    return result;
}

void TpcShowCHCGDETAIL::InitForm() {
    BuildList.Clear();
    CurSPF = nullptr;
    CurFWFHB = nullptr;
    // Only a project commissioned by the enterprise is shown, whatever key the host hands in.
    TClientDataSet rows;
    // FCCH_SPFSN is selected a second time as FCCH_SPFID because loadUnits reads the key under
    // that name. A commission of another enterprise matches no row, so the window opens with an
    // empty list and no message. Both values go into one arg call, which substitutes in a single
    // pass, so a percent sign inside the key is not taken for a placeholder.
    const QString sql =
        QStringLiteral("select s.*, s.FCCH_SPFSN FCCH_SPFID from PLRM.fcch_cqjy_spf s where "
                       "s.FCCH_SPFSN in (select l.childid from PLRM.fcch_chgl_spf c, "
                       "PLRM.fcch_chgl_spf_spflist l where l.parentid = c.id and c.fcch_chglsn = %1 "
                       "and c.fcch_chglsn in (%2)) order by s.FCCH_SPFSN")
            .arg(quote(ChglSN.trimmed()),
                 SurveyingQueries::EnterpriseCommissions(SysUser()->EnterpriseSerialNumber()));
    // A failed query is told, but the window still opens: BuildList stays empty and RefreshBuild
    // then disables the building button.
    if (!GetQueryBySQL(rows, sql)) {
        showDlg(kTitle, LastError(), QString(), kHint, SkinData);
    } else {
        for (rows.First(); !rows.Eof(); rows.Next()) {
            TCQJY_SPF* building = BuildList.Add();
            FillDTOByDS(rows, *building);
            building->SetRecordState(TBasicDTO::stNew); // its units are not read yet
        }
    }
    if (!frmCHCGDETAIL)
        return;
    InitGrid(frmCHCGDETAIL->ui().GridBuild, SurveyType + QStringLiteral("测绘成果分栋资料"));
    InitGrid(frmCHCGDETAIL->ui().GridHouse, SurveyType + QStringLiteral("测绘成果分户资料"));
}

void TpcShowCHCGDETAIL::InitGrid(TSkinColorDBGrid* grid, const QString& name) {
    if (!grid)
        return;
    // The survey type is part of the layout name, so each type has its own column files: with
    // SurveyType 商品房预测 the building grid uses sys\商品房预测测绘成果分栋资料.fmt and the .cdn file of the same
    // name.
    const QString base = QStringLiteral("sys\\") + name;
    grid->LoadLayout(ProgramFolder::resolve(base + QStringLiteral(".fmt")),
                     ProgramFolder::resolve(base + QStringLiteral(".cdn")));
}

// Must run once for each created form: a second call on the same form would connect the slots
// again and run each action twice.
void TpcShowCHCGDETAIL::ActiveForm() {
    TfrmCHCGDETAIL* form = frmCHCGDETAIL;
    if (!form)
        return;
    const Ui::TfrmCHCGDETAIL& ui = form->ui();
    connect(ui.btn_ModifyBuild, &QPushButton::clicked, this, &TpcShowCHCGDETAIL::DoModifyBuild);
    connect(ui.btn_ModifyHouse, &QPushButton::clicked, this, &TpcShowCHCGDETAIL::DoModifyHouse);
    connect(ui.btn_ViewFht, &QPushButton::clicked, this, &TpcShowCHCGDETAIL::DoShowFHT);
    connect(ui.btn_viewFT, &QPushButton::clicked, this, &TpcShowCHCGDETAIL::DoShowFT);
    connect(ui.btn_Close, &QPushButton::clicked, this, &TpcShowCHCGDETAIL::DoMainFrmClose);
    connect(ui.EditColumnBuild, &QAction::triggered, this, &TpcShowCHCGDETAIL::DoEditBuildFMT);
    connect(ui.EditCdnBuild, &QAction::triggered, this, &TpcShowCHCGDETAIL::DoEditBuildCDN);
    connect(ui.EditColHouse, &QAction::triggered, this, &TpcShowCHCGDETAIL::DoEditHOUSEFMT);
    connect(ui.EditCdnHouse, &QAction::triggered, this, &TpcShowCHCGDETAIL::DoEditHOUSECDN);
    connect(form->exBuild(), &TInstantExposer::AfterScroll, this, &TpcShowCHCGDETAIL::DoBuildAfterScroll);
    connect(form->exHouse(), &TInstantExposer::AfterScroll, this, &TpcShowCHCGDETAIL::DoHouseAfterScroll);
}

void TpcShowCHCGDETAIL::RefreshBuild() {
    if (!frmCHCGDETAIL)
        return;
    TInstantExposer* exposer = frmCHCGDETAIL->exBuild();
    TCQJY_SPF* keep = CurSPF;
    // Refilling can move the cursor; the flag keeps such moves from changing CurSPF or querying
    // units. The former value is restored at the end, not false, so a refill started inside
    // another stays muted until the outer one ends.
    const bool wasRefreshing = std::exchange(refreshing_, true);
    exposer->Clear();
    BuildShowList.clear();
    for (TCQJY_SPF* building : BuildList.All()) {
        if (building->IsLive())
            BuildShowList.append(building);
    }
    exposer->SetSubjects(BuildShowList);
    if (BuildShowList.isEmpty())
        CurSPF = nullptr;
    else if (keep && BuildShowList.contains(keep))
        exposer->GotoObject(keep);
    refreshing_ = wasRefreshing;
    frmCHCGDETAIL->ui().btn_ModifyBuild->setEnabled(exposer->Count() > 0);
    // One direct call makes up for the muted signals: it takes over the final cursor position and
    // goes on to the unit grid.
    DoBuildAfterScroll();
}

void TpcShowCHCGDETAIL::DoBuildAfterScroll() {
    if (!frmCHCGDETAIL || refreshing_)
        return;
    auto* building = static_cast<TCQJY_SPF*>(frmCHCGDETAIL->exBuild()->CurrentObject());
    CurSPF = building;
    // The state is tested along with the empty list because a building may have no units: after a
    // successful read it is stChanged and is not queried again. A failed read leaves it stNew, so
    // the next visit tries again.
    if (building && building->GetCQJY_FWFHBList().IsEmpty() && building->RecordState() == TBasicDTO::stNew)
        loadUnits(*building);
    RefreshHouse();
}

void TpcShowCHCGDETAIL::loadUnits(TCQJY_SPF& building) {
    TClientDataSet rows;
    // The outer join keeps units that have no row in FCCH_CHGL_FHT; their FHTBH and FHTSN are
    // null.
    const QString sql =
        QStringLiteral("select f.*, h.bh fhtbh, h.FCCH_FHTSN FHTSN from PLRM.fcch_cqjy_fwfhb f, "
                       "PLRM.FCCH_CHGL_FHT h where f.FCCH_FWFHSN = h.FCCH_FWFHSN(+) and f.FCCH_FWFHSN in "
                       "(select l.childid from PLRM.fcch_cqjy_spf_fwfhb l where l.parentid = %1) order by "
                       "f.FCCH_FWFHSN")
            .arg(quote(building.AsString(QStringLiteral("FCCH_SPFID"))));
    if (!GetQueryBySQL(rows, sql)) {
        showDlg(kTitle, LastError(), QString(), kHint, SkinData);
        return;
    }
    for (rows.First(); !rows.Eof(); rows.Next())
        FillDTOByDS(rows, *building.GetCQJY_FWFHBList().Add());
    building.SetRecordState(TBasicDTO::stChanged); // read
}

void TpcShowCHCGDETAIL::RefreshHouse() {
    if (!frmCHCGDETAIL)
        return;
    TInstantExposer* exposer = frmCHCGDETAIL->exHouse();
    const bool wasRefreshing = std::exchange(refreshing_, true);
    exposer->Clear();
    HouseShowList.clear();
    if (CurSPF) {
        for (TCQJY_FWFHB* unit : CurSPF->GetCQJY_FWFHBList().Live()) {
            // Computed before the exposer receives the record. showDrawing also falls back on this
            // text for its caption when the unit has no address.
            unit->Set(QStringLiteral("FH_WHOLE"), TpcCommunity::WholeNumber(*unit));
            HouseShowList.append(unit);
        }
    }
    exposer->SetSubjects(HouseShowList);
    refreshing_ = wasRefreshing;
    frmCHCGDETAIL->ui().btn_ModifyHouse->setEnabled(exposer->Count() > 0);
    DoHouseAfterScroll();
}

void TpcShowCHCGDETAIL::DoHouseAfterScroll() {
    if (!frmCHCGDETAIL || refreshing_)
        return;
    CurFWFHB = static_cast<TCQJY_FWFHB*>(frmCHCGDETAIL->exHouse()->CurrentObject());
}

// Shows the building without letting it be changed: the edit panel is disabled, Cancel is hidden,
// and OK is relabelled as a close button that ends with mrCancel.
void TpcShowCHCGDETAIL::DoModifyBuild() {
    TCQJY_SPF* building = CurSPF;
    if (!building)
        return;
    const auto scope = CreateForm(frmAddridgepoleinfor, frmCHCGDETAIL);
    frmAddridgepoleinfor->SkinData = SkinData;
    const Ui::TfrmAddridgepoleinfor& ui = frmAddridgepoleinfor->ui();
    FillForm(frmAddridgepoleinfor, *building, QStringLiteral("W"));
    // The developer's name comes from the signed-in user's enterprise, not from the building
    // record.
    ui.edtKFSName->setText(SysUser()->GetEmployee()->GetDepartment()->GetEnterprise()->Name);
    ui.HAVE_DT_FLAGW->setChecked(building->AsInteger(QStringLiteral("HAVE_DT_FLAG")) == 1);
    ui.btnOK->setText(QStringLiteral("关闭"));
    TfrmAddridgepoleinfor* dialog = frmAddridgepoleinfor;
    connect(ui.btnOK, &QPushButton::clicked, dialog,
            [dialog] { dialog->SetModalResult(TfrmBasic::mrCancel); });
    ui.btnCancel->hide();
    ui.pnlEdit->setEnabled(false);
    frmAddridgepoleinfor->ShowModal();
}

void TpcShowCHCGDETAIL::DoModifyHouse() {
    TCQJY_FWFHB* unit =
        static_cast<TCQJY_FWFHB*>(frmCHCGDETAIL ? frmCHCGDETAIL->exHouse()->CurrentObject() : nullptr);
    if (!unit)
        return;
    // The unit is taken from the exposer and CurFWFHB is brought in line with it, so the drawing
    // buttons act on the same unit afterwards.
    CurFWFHB = unit;
    const auto scope = CreateForm(frmdataSeparately2, frmCHCGDETAIL);
    frmdataSeparately2->SkinData = SkinData;
    const Ui::TfrmdataSeparately2& ui = frmdataSeparately2->ui();
    // Comes before the area lines below, which put the values chosen by survey type into the
    // editors; filling the form after them could overwrite those values.
    FillForm(frmdataSeparately2, *unit, QStringLiteral("W"));
    ui.spnStartFloor->setValue(static_cast<int>(unit->AsInteger(QStringLiteral("ZRC"))));
    ui.edtDisplayFloor->setText(unit->AsString(QStringLiteral("DISPLAYLAYER")));
    ui.edtStartNumber->setText(unit->AsString(QStringLiteral("FH")));
    ui.cbRestriction->setCurrentIndex(TfrmdataSeparately2::RestrictionIndex(
        static_cast<int>(unit->AsInteger(QStringLiteral("SELF_OWN_FLAG")))));
    // Picks captions and fields together. For 商品房预测 the first label reads 预测建筑面积： and its value
    // comes from YCJZMJ_FWFHB; for another type it reads 建筑面积： and the value comes from
    // JZMJ_FWFHB.
    const bool predicted = SurveyType == QString::fromUtf8(kPredicted);
    const QString prefix = predicted ? QStringLiteral("预测") : QString();
    ui.lblJZMJ->setText(prefix + QStringLiteral("建筑面积："));
    ui.lblTNMJ->setText(prefix + QStringLiteral("套内面积："));
    ui.lblFTMJ->setText(prefix + QStringLiteral("分摊面积："));
    ui.JZMJ_FWFHBW->setText(
        areaText(*unit, predicted ? QStringLiteral("YCJZMJ_FWFHB") : QStringLiteral("JZMJ_FWFHB")));
    ui.TNMJ_FWFHBW->setText(
        areaText(*unit, predicted ? QStringLiteral("YCTNMJ_FWFHB") : QStringLiteral("TNMJ_FWFHB")));
    ui.FTMJ_FWFHBW->setText(
        areaText(*unit, predicted ? QStringLiteral("YCFTMJ_FWFHB") : QStringLiteral("FTMJ_FWFHB")));
    frmdataSeparately2->HideBatchControls();
    ui.pnlEdit->setEnabled(false);
    ui.btnOK->setText(QStringLiteral("关闭"));
    TfrmdataSeparately2* dialog = frmdataSeparately2;
    const auto close = [dialog] { dialog->SetModalResult(TfrmBasic::mrCancel); };
    connect(ui.btnOK, &QPushButton::clicked, dialog, close);
    connect(ui.btnCancel, &QPushButton::clicked, dialog, close);
    frmdataSeparately2->ShowModal();
}

void TpcShowCHCGDETAIL::showDrawing(const QString& sql, const QString& field, const QString& title,
                                    const QString& none) {
    // Callers return early when CurFWFHB is null, because the caption below reads the unit without
    // a test.
    TCQJY_FWFHB* unit = CurFWFHB;
    // What an earlier view left is never this unit's drawing.
    QFile::remove(TFrmFHT::WorkFileName());
    TClientDataSet rows;
    rows.SetDataService(DataService);
    rows.SetCommandText(sql);
    // The tests stop at the first failure, so a missing key, a failed query and a row without a
    // usable drawing all end in the same message.
    const bool saved = !sql.isEmpty() && rows.Open() && TFrmFHT::SaveWorkFile(rows, field);
    if (!saved) {
        showDlg(title, none, QString(), kHint, SkinData);
        return;
    }
    QString caption = unit->AsString(QStringLiteral("FWZL_FWFHB"));
    if (caption.isEmpty())
        caption = unit->AsString(QStringLiteral("FH_WHOLE"));
    TFrmFHT::ShowWorkFile(DllManager, DataService, caption, SkinData, frmCHCGDETAIL);
}

void TpcShowCHCGDETAIL::DoShowFHT() {
    if (!CurFWFHB)
        return;
    // An empty key and the key 0 both count as no key. showDrawing then gets an empty statement
    // and tells the user without asking the database.
    const QString key = CurFWFHB->AsString(QStringLiteral("FCCH_FWFHSN")).trimmed();
    showDrawing(
        key.isEmpty() || key == QLatin1String("0")
            ? QString()
            : QStringLiteral("select * from PLRM.fcch_chgl_fht where fcch_fwfhsn = %1").arg(quote(key)),
        QStringLiteral("FHT"), QStringLiteral("房屋分户图"),
        QStringLiteral("对不起，当前分户没有测绘分户图。"));
}

void TpcShowCHCGDETAIL::DoShowFT() {
    if (!CurFWFHB)
        return;
    // The attached drawing is found by CQJY_FWFHSN, not by the FCCH_FWFHSN that the floor plan
    // uses, so a unit can have one and lack the other. Rows with a null FT are left out so that
    // they cannot stand in front of a real drawing.
    const QString key = CurFWFHB->AsString(QStringLiteral("CQJY_FWFHSN")).trimmed();
    showDrawing(
        key.isEmpty() || key == QLatin1String("0")
            ? QString()
            : QStringLiteral("select * from PLRM.FCCH_FHT a, PLRM.FCCH_FHT_FWFHB b where a.FCCH_FHTSN = "
                             "b.FCCH_FHTSN and a.FT is not null and b.CQJY_FWFHSN = %1")
                  .arg(quote(key)),
        QStringLiteral("FT"), QStringLiteral("房屋附图"), QStringLiteral("对不起，当前分户没有附图。"));
}

void TpcShowCHCGDETAIL::DoMainFrmClose() {
    if (frmCHCGDETAIL)
        frmCHCGDETAIL->SetModalResult(TfrmBasic::mrCancel);
}

// This and the three slots below open the grid's own layout editors, which use the paths that
// InitGrid handed over.
void TpcShowCHCGDETAIL::DoEditBuildFMT() {
    if (frmCHCGDETAIL)
        frmCHCGDETAIL->ui().GridBuild->EdFmt();
}

void TpcShowCHCGDETAIL::DoEditBuildCDN() {
    if (frmCHCGDETAIL)
        frmCHCGDETAIL->ui().GridBuild->EdCdn();
}

void TpcShowCHCGDETAIL::DoEditHOUSEFMT() {
    if (frmCHCGDETAIL)
        frmCHCGDETAIL->ui().GridHouse->EdFmt();
}

void TpcShowCHCGDETAIL::DoEditHOUSECDN() {
    if (frmCHCGDETAIL)
        frmCHCGDETAIL->ui().GridHouse->EdCdn();
}
