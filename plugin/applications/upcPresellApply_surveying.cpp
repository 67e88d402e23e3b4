/*
 * Imports surveyed units into a building's records and shows a unit's surveyed plan or drawing.
 * DoGetCH picks the surveyed building, and GetDetailHouse compares its rows with the building's
 * units, writing a verdict into the FHSTATUS column of each matched row. PreshowGetCH shows those
 * verdicts, and after confirmation the same column decides what is changed, added or left alone.
 * IsSell switches both comparison and import between predicted and surveyed areas. The two viewers
 * share showSurveyedDrawing, which passes the picture on through a single work file.
 */
#include "Form_PermitRegisterDev.h"
#include "controls/TInstantExposer.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/UserInteraction.h"
#include "register/Form_FHPreShow.h"
#include "register/Form_ViewFHT.h"
#include "search/TvqDatumSearch.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <QFile>
#include <cmath>

// Units taken from the surveying results of a building, and the surveyed floor plan and drawing
// of a unit. Only the records change; the commit stores the units and copies their plans.

namespace {

const QString kHint = QStringLiteral("提示");
const QString kNew = QStringLiteral("新增");
const QString kChanged = QStringLiteral("修改");
const QString kPresent = QStringLiteral("存在");
const QString kRestricted = QStringLiteral("限制");
const QString kStatus = QStringLiteral("FHSTATUS");

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

qint64 integer(const TBasicDTO& r, const char* name) {
    return r.AsInteger(QString::fromLatin1(name));
}

QString field(TClientDataSet& rows, const char* name) {
    return rows.FieldByName(QString::fromLatin1(name)).AsString();
}

// A surveyed unit is the register unit of the same natural floor and room number, prefix and
// suffix left aside. The pair is compared, not the two joined: floor 1 room 11 and floor 11
// room 1 would both read "111".
bool sameRoom(const TCQJY_FWFHB& unit, TClientDataSet& rows) {
    return integer(unit, "ZRC") == rows.FieldByName(QStringLiteral("ZRC")).AsInteger() &&
           text(unit, "FH").compare(field(rows, "FH"), Qt::CaseInsensitive) == 0;
}

// Puts the cursor on the first row of the unit's room.
bool locateRoom(TClientDataSet& rows, const TCQJY_FWFHB& unit) {
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (sameRoom(unit, rows))
            return true;
    }
    return false;
}

// Areas are floating point, so a rounding residue must not count as a change: 89.5 and
// 89.50000000001 are the same, 89.5 and 89.51 are not.
bool sameArea(double a, double b) {
    return std::abs(a - b) < 1e-9;
}

// Both area lists need the same length: the loop in category picks one of them by a condition, and
// the import counts to 3 over either.
const char* const kPredictedAreas[] = {"YCJZMJ_FWFHB", "YCFTMJ_FWFHB", "YCTNMJ_FWFHB"};
const char* const kSurveyedAreas[] = {"JZMJ_FWFHB", "FTMJ_FWFHB", "TNMJ_FWFHB"};
const char* const kTexts[] = {"FWHXJG", "FWYT_FWFHB", "DISPLAYLAYER"};

QString category(const TCQJY_FWFHB& unit, TClientDataSet& rows, bool spotSale) {
    // Outside spot sale a unit with any of these flags set is restricted, whatever its areas say.
    // This comes first because a restricted row is skipped by the import, while a changed one
    // would overwrite the unit.
    if (!spotSale && (integer(unit, "YSHTBA_FLAG") != 0 || integer(unit, "QQ_FLAG_FWFHB") != 0 ||
                      integer(unit, "CF_FLAG_FWFHB") != 0))
        return kRestricted;
    // The first difference decides. A predicted area of 88.2 in the row against 88.0 in the unit
    // gives 修改, and the texts are no longer looked at.
    for (const char* area : spotSale ? kSurveyedAreas : kPredictedAreas) {
        if (!sameArea(rows.FieldByName(QString::fromLatin1(area)).AsFloat(),
                      unit.AsFloat(QString::fromLatin1(area))))
            return kChanged;
    }
    for (const char* name : kTexts) {
        if (field(rows, name) != text(unit, name))
            return kChanged;
    }
    return kPresent;
}

void promote(TBasicDTO& record) {
    // A new record keeps its state, so an imported change does not turn a unit that was never
    // stored into a changed one.
    if (record.RecordState() == TBasicDTO::stLoaded)
        record.SetRecordState(TBasicDTO::stChanged);
}

void showError(const QString& why) {
    UserInteraction::instance().MessageBox(why, QStringLiteral("错误提示"), UserInteraction::Icon::Error);
}

} // namespace

// --- choosing the surveyed building

void TpcPresellApply::DoGetCH() {
    if (!CurSPF || CurSPF == emptySPF_.get()) {
        showDlg(QStringLiteral("导入分户结构提示"), QStringLiteral("请选择相应分栋再点击导入测绘成果"),
                QString(), kHint, SkinData);
        return;
    }
    // The search and its rows live for this one import, whatever the way out.
    TClientDataSet row;
    row.SetDataService(DataService);
    TvqDatumSearch search(frmpermitregisterDev);
    search.DataSet = &row;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    search.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
    search.QueryName =
        IsSell ? QStringLiteral("开发商测绘分栋资料查询") : QStringLiteral("开发商预测分栋资料查询");
    search.Caption = QStringLiteral("房产测绘资料查询");
    search.SetParam(QStringLiteral("ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    // Without a name the search keeps its own AppName.
    if (!AppName.isEmpty())
        search.AppName = AppName;
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    // A building whose state is not valid brings the search back; closing the search ends the
    // import with the records untouched.
    while (search.ShowDatumSearchForm(false)) {
        if (!row.Active() || row.IsEmpty())
            return;
        if (!field(row, "CHZT").contains(QStringLiteral("有效"))) {
            showDlg(QStringLiteral("导入测绘成果提示"), QStringLiteral("该状态不能做进行导入分户结构！"),
                    QString(), kHint, SkinData);
            continue;
        }
        GetDetailHouse(*CurSPF, field(row, "FCCH_SPFSN"));
        RefreshHouse();
        UpdateXKZArea();
        return;
    }
}

// --- comparison, preview and import

void TpcPresellApply::GetDetailHouse(TCQJY_SPF& building, const QString& surveyedBuildingKey) {
    TClientDataSet rows;
    // Rows start out as 新增, so a room that no unit matches stays new. The outer join keeps units
    // without a plan, for which ExistFHT becomes 无. FH_WHOLE includes the display floor unless it
    // is null or 0: prefix A, floor 3 and number 01 give A301, but A01 with floor 0.
    const QString sql =
        QStringLiteral(
            "select '新增' FHSTATUS, fht.bh fhtbh,decode(fht.bh,nUll,'无','有') "
            "ExistFHT,decode(NVL(fwfh.DISPLAYLAYER,'0'),'0',fwfh.FH_PREFIX||fwfh.FH||fwfh.FH_POSTFIX,fwfh.FH_"
            "PREFIX||fwfh.DISPLAYLAYER||fwfh.FH||fwfh.FH_POSTFIX) FH_WHOLE,fht.FCCH_FHTSN "
            "FHTSN,fwfh.ZRC||fwfh.FH "
            "ZRCFH,fwfh.* from fcch_cqjy_fwfhb fwfh,FCCH_CHGL_FHT fht where "
            "fwfh.FCCH_fwfhsn=fht.FCCH_fwfhsn(+) "
            "and fwfh.FCCH_fwfhsn in(select childid from  fcch_cqjy_spf_fwfhb where parentid=") +
        SqlText::quote(surveyedBuildingKey) + QLatin1Char(')');
    if (!DataService || !DataService->GetQueryBySQL(rows, sql)) {
        showError(DataService ? DataService->lastError() : QString());
        return;
    }
    // A copy of the list as it stands before the import, so units added below are not taken for
    // matches of later rows.
    QList<TCQJY_FWFHB*> units = building.GetCQJY_FWFHBList().All();
    for (const TCQJY_FWFHB* unit : units) {
        // The first surveyed row of the room; when two units share one, the later decides.
        if (!locateRoom(rows, *unit))
            continue;
        // The verdict is posted into the row itself, because the preview grid and the import loop
        // both read it from there.
        rows.Edit();
        rows.FieldByName(kStatus).SetAsString(category(*unit, rows, IsSell));
        rows.Post();
    }
    // Up to here only the rows were marked, so declining leaves the building as it was.
    if (!PreshowGetCH(rows))
        return;

    QList<TCQJY_FWFHB*> touched;
    // Rows marked 存在 or 限制 fit neither branch and are passed over.
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const QString status = field(rows, "FHSTATUS");
        if (status == kChanged) {
            TCQJY_FWFHB* unit = nullptr;
            for (TCQJY_FWFHB* candidate : units) {
                if (sameRoom(*candidate, rows)) {
                    unit = candidate;
                    break;
                }
            }
            if (!unit)
                continue;
            for (const char* name : kTexts)
                unit->Set(QString::fromLatin1(name), field(rows, name));
            // Only the areas of the current mode are overwritten; the other three keep their
            // values.
            const char* const* areas = IsSell ? kSurveyedAreas : kPredictedAreas;
            for (int i = 0; i < 3; ++i)
                unit->Set(QString::fromLatin1(areas[i]),
                          rows.FieldByName(QString::fromLatin1(areas[i])).AsFloat());
            // DoShowFHT looks up the plan by this key, so it has to follow the surveyed unit that
            // was taken over.
            unit->Set(QStringLiteral("FCCH_FWFHSN"),
                      rows.FieldByName(QStringLiteral("FCCH_FWFHSN")).AsInteger());
            unit->Set(QStringLiteral("ExistFHT"), field(rows, "ExistFHT"));
            promote(*unit);
            promote(building);
            touched.append(unit);
        } else if (status == kNew) {
            TCQJY_FWFHB* unit = building.GetCQJY_FWFHBList().Add();
            unit->SetRecordState(TBasicDTO::stNew);
            FillDTOByDS(rows, *unit);
            // Comes after the fill, which could otherwise leave a value from the row as the
            // register key. 0 marks a unit the register does not have yet.
            unit->Set(QStringLiteral("CQJY_FWFHSN"), 0);
            unit->Set(QStringLiteral("FCCH_FWFHSN"),
                      rows.FieldByName(QStringLiteral("FCCH_FWFHSN")).AsInteger());
            promote(building);
            touched.append(unit);
        }
    }
    // Runs once the fields are in place, since status and address are derived from them. Address
    // 中山路1号, building 3栋 and a whole number of 301 give 中山路1号3栋301.
    for (TCQJY_FWFHB* unit : touched) {
        GetFhStatus(*unit);
        unit->Set(QStringLiteral("FWZL_FWFHB"),
                  text(building, "XMZL_SPF") + text(building, "SPFDH") + FhWhole(*unit));
    }
    rows.Close();
    // The building's totals follow its units, or the commit would store the old ones.
    if (!touched.isEmpty()) {
        UpdateBuildArea();
        if (frmpermitregisterDev)
            frmpermitregisterDev->exBuild()->Refresh();
    }
}

bool TpcPresellApply::PreshowGetCH(TClientDataSet& rows) {
    const auto scope = CreateForm(frmFHPreShow, frmpermitregisterDev);
    frmFHPreShow->setWindowTitle(QStringLiteral("批量导入分户结构预览"));
    frmFHPreShow->SkinData = SkinData;
    frmFHPreShow->DllManager = DllManager;
    frmFHPreShow->DataService = DataService;
    TSkinColorDBGrid* grid = frmFHPreShow->ui().grPreshow;
    // The grid works directly on the caller's rows, which must stay open until the form closes.
    grid->SetDataSet(&rows);
    InitGrid(grid, IsSell ? QStringLiteral("批量导入分户结构现售") : QStringLiteral("批量导入分户结构预售"));
    return frmFHPreShow->ShowModal() == TfrmBasic::mrOk;
}

// --- floor plan and drawing

namespace {

QString byUnitKey(const QString& unitKey) {
    return QStringLiteral("select ft.* from PLRM.FCCH_FHT_FWFHB fh,PLRM.FCCH_FHT ft where "
                          "fh.FCCH_FHTSN=ft.FCCH_FHTSN and ft.FHT is not null and fh.CQJY_FWFHSN=") +
           SqlText::quote(unitKey);
}

} // namespace

void TpcPresellApply::showSurveyedDrawing(const QString& sql, const QString& blob, const QString& title,
                                          const QString& none) {
    // Both callers have checked that there is a current unit; here it is used without a test.
    TCQJY_FWFHB* unit = CurFWFHB;
    // Whatever an earlier view left behind is another unit's drawing.
    QFile::remove(TFrmFHT::WorkFileName());
    TClientDataSet rows;
    rows.SetDataService(DataService);
    rows.SetCommandText(sql);
    if (!rows.Open()) {
        showError(rows.lastError());
        return;
    }
    // False means there is nothing to show, and the user gets the caller's text for that case
    // instead of a viewer.
    if (!TFrmFHT::SaveWorkFile(rows, blob)) {
        showDlg(title, none, QString(), kHint, SkinData);
        return;
    }
    rows.Close();
    QString caption = text(*unit, "FWZL_FWFHB");
    // A unit without a stored address is titled with its whole room number.
    if (caption.isEmpty())
        caption = FhWhole(*unit);
    TFrmFHT::ShowWorkFile(DllManager, DataService, caption, SkinData, frmpermitregisterDev);
}

void TpcPresellApply::DoShowFHT() {
    if (!CurFWFHB)
        return;
    // The surveyed key is preferred, because a unit just imported has CQJY_FWFHSN 0 and could not
    // be found by its register key before the commit. Units without a surveyed key go through the
    // link table.
    const qint64 surveyed = integer(*CurFWFHB, "FCCH_FWFHSN");
    showSurveyedDrawing(surveyed != 0
                            ? QStringLiteral("select * from PLRM.FCCH_CHGL_FHT where FCCH_FWFHSN=") +
                                  SqlText::quote(QString::number(surveyed))
                            : byUnitKey(QString::number(integer(*CurFWFHB, "CQJY_FWFHSN"))),
                        QStringLiteral("FHT"), QStringLiteral("房屋分户图"),
                        QStringLiteral("对不起，当前分户没有测绘分户图。"));
}

void TpcPresellApply::DoShowFT() {
    if (!CurFWFHB)
        return;
    // Looks the unit up by its register key alone and takes the FT column, where DoShowFHT takes
    // FHT.
    showSurveyedDrawing(byUnitKey(QString::number(integer(*CurFWFHB, "CQJY_FWFHSN"))), QStringLiteral("FT"),
                        QStringLiteral("房屋附图"), QStringLiteral("对不起，当前分户没有测绘附图。"));
}
