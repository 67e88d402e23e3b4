/*
 * Brings a building's units into line with a surveying result the user finds by search. DoGetCH
 * and DoReGetCH settle which building and which surveyed key to use; GetDetailCHHouse then pairs
 * application, register and surveyed units, shows the pairs in a modal form and, on OK, writes the
 * outcome into the register records as values and record states. Pair lists are kept in PairLists
 * by building key and hold plain pointers, so the records behind them must live as long as the
 * lists. The remaining methods show one unit's floor plan and preview a caller's rows in a grid.
 */
#include "Form_RightsRegistryDev.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/RecordBinding.h"
#include "register/Form_FHPreShow.h"
#include "register/Form_ViewFHT.h"
#include "register/Form_updateFHinfo.h"
#include "search/TvqDatumSearch.h"
#include "upcFirstRegApply.h"
#include "util/SqlText.h"

#include <QFile>
#include <QPushButton>
#include <algorithm>

// The units of a building brought up to date with a surveying result: surveyed units are paired
// with the application's units, the user checks the pairs, and a confirmation changes only the
// records held here. The commit stores the record states left behind.

namespace {

const QString kHint = QStringLiteral("提示");
const QString kKey = QStringLiteral("FCCH_SPFID");

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

qint64 integer(const TBasicDTO& r, const char* name) {
    return r.AsInteger(QString::fromLatin1(name));
}

QString keyText(const TCQJY_SPF& building) {
    return QString::number(integer(building, "CQJY_SPFSN"));
}

// Failure arrives as an EFail exception, so callers use the dataset without testing a result.
void read(TdmBasicService* service, TClientDataSet& into, const QString& sql) {
    if (!service || !service->GetQueryBySQL(into, sql, -1))
        throw EFail(service ? service->lastError() : QStringLiteral("没有数据服务"));
}

// Deleted when it was stored, dropped when it was never.
void retire(TCQJY_FWFHB& unit) {
    // The two states also remember where the unit came from: when a retired unit is matched after
    // all, GetDetailCHHouse turns stRemoved back into stNew and stDeleted into stChanged.
    unit.SetRecordState(unit.RecordState() == TBasicDTO::stNew ? TBasicDTO::stRemoved : TBasicDTO::stDeleted);
}

// The fields copied onto a matched register unit. FCCH_FWFHSN has to be among them, because a
// later comparison by key looks for this value on the register unit.
const char* const kSurveyed[] = {"ZRC",        "FH",         "JZMJ_FWFHB", "DISPLAYLAYER",
                                 "FH_PREFIX",  "FH_POSTFIX", "TNMJ_FWFHB", "FTMJ_FWFHB",
                                 "FWYT_FWFHB", "FWHXJG",     "FCCH_FWFHSN"};

} // namespace

// --- choosing a surveying result

namespace {

// The surveyed building key of a valid result the user chose; empty when the user cancelled.
QString chooseResult(TpcFirstRegApply& c, QWidget* owner) {
    TClientDataSet row;
    row.SetDataService(c.DataService);
    TvqDatumSearch search(owner);
    search.DataSet = &row;
    search.ConfigXML = c.ConfigXML;
    search.DataService = c.DataService;
    search.DefineDataSet = QStringLiteral("开发商通用资料查询数据集");
    search.QueryName = QStringLiteral("开发商测绘分栋资料查询");
    search.Caption = QStringLiteral("房产测绘资料查询");
    search.SetParam(QStringLiteral("ENTERPRISEID"), c.SysUser()->EnterpriseSerialNumber());
    if (!c.AppName.isEmpty())
        search.AppName = c.AppName;
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = c.SkinData;
    // The search reopens until the user picks a usable row or gives up. A row whose CHZT does not
    // contain 有效 gets a message and another round; returning without a row counts as cancelling.
    while (search.ShowDatumSearchForm(false)) {
        if (!row.Active() || row.IsEmpty())
            return QString();
        if (!row.FieldByName(QStringLiteral("CHZT")).AsString().contains(QStringLiteral("有效"))) {
            showDlg(QStringLiteral("导入测绘成果提示"), QStringLiteral("该状态不能做进行导入分户结构！"),
                    QString(), kHint, c.SkinData);
            continue;
        }
        return row.FieldByName(QStringLiteral("FCCH_SPFSN")).AsString().trimmed();
    }
    return QString();
}

} // namespace

void TpcFirstRegApply::DoGetCH() {
    if (!CurBuilding || CurBuilding == blankBuilding_.get())
        return;
    // Without pairs every surveyed unit would join beside the register units.
    if (text(*apply_, "SOURCESPF") != QLatin1String("DEVSPF"))
        return;
    // With a stored key such as 5021 the search is skipped and the same result is compared again.
    // An empty value or 0 means no result is recorded for the building, so the user has to choose
    // one.
    QString key = text(*CurBuilding, "FCCH_SPFID").trimmed();
    if (key.isEmpty() || key == QLatin1String("0")) {
        key = chooseResult(*this, frmRightsRegistryDev);
        if (key.isEmpty())
            return;
    }
    GetDetailCHHouse(*CurBuilding, key, false);
    RefreshHouse();
}

void TpcFirstRegApply::DoReGetCH() {
    if (!CurBuilding || CurBuilding == blankBuilding_.get())
        return;
    const QString chosen = chooseResult(*this, frmRightsRegistryDev);
    if (chosen.isEmpty())
        return;
    // The fresh building is loaded first: a refused reload leaves the old one as it was.
    const QString key = keyText(*CurBuilding);
    std::unique_ptr<TCQJY_SPF> fresh(GetDetailHouse(key));
    const QString title = QStringLiteral("商品房资料查询提示");
    if (!fresh) {
        showDlg(title, QStringLiteral("商品房资料丢失！"), QString(), kHint, SkinData);
        return;
    }
    if (fresh->AsInteger(QStringLiteral("QQ_FLAG")) == 1) {
        showDlg(title, QStringLiteral("该栋所有的分户都已确权或确权处理中！"), QString(), kHint, SkinData);
        return;
    }
    // Whatever points into the old building moves before that building leaves the list:
    // CurBuilding takes the new one, CurUnit the blank unit, and ShownUnits is emptied.
    TCQJY_SPF* old = CurBuilding;
    fresh->SetRecordState(TBasicDTO::stTakenOver);
    TCQJY_SPF* building = apply_->GetCQJY_SPFList().Add(std::move(fresh));
    CurBuilding = building;
    CurUnit = blankUnit_.get();
    ShownUnits.clear();
    removals_.erase(key);
    buildPairs(*building);
    apply_->GetCQJY_SPFList().Remove(old);
    GetDetailCHHouse(*building, chosen, true);
    RefreshHouse();
}

// --- comparison

void TpcFirstRegApply::GetDetailCHHouse(TCQJY_SPF& building, const QString& surveyedBuildingKey,
                                        bool reImport) {
    // The comparison works on a new pair list, so cancelling the form leaves the one in PairLists
    // as it was; only OK puts the new list in its place. The shared pointer old keeps the former
    // list alive until this method ends, even after its entry has been replaced.
    const QString key = keyText(building);
    std::shared_ptr<TPreShowDataList> old;
    for (const auto& entry : PairLists) {
        if (entry.first == key)
            old = entry.second;
    }
    if (!old) {
        buildPairs(building);
        old = PairLists.last().second;
    }

    TClientDataSet rows;
    // FH_WHOLE joins prefix, DISPLAYLAYER, FH and postfix, leaving DISPLAYLAYER out when it is
    // '0'. Prefix A, layer 12 and FH 01 give A1201; layer 0 gives A01. The application unit's
    // FH_WHOLE must be composed the same way, or pairing by text finds nothing.
    read(
        DataService, rows,
        QStringLiteral("select f.*, f.FH_PREFIX || decode(f.displaylayer,'0',null,f.displaylayer) || f.FH || "
                       "f.fh_Postfix FH_WHOLE from PLRM.fcch_cqjy_fwfhb f where f.FCCH_fwfhsn in (select "
                       "childid from PLRM.fcch_cqjy_spf_fwfhb where parentid=") +
            SqlText::quote(surveyedBuildingKey) + QLatin1Char(')'));

    auto pairs = std::make_unique<TPreShowDataList>();
    for (int i = 0; i < old->GetCount(); ++i) {
        const TPreShowData* was = old->GetItems(i);
        if (!was->jyHouse)
            continue;
        auto pair = std::make_unique<TPreShowData>(was->jyHouse, nullptr);
        pair->regHouse = was->regHouse;
        pair->oldRegHouse = was->oldRegHouse;
        pairs->Add(std::move(pair), true);
    }

    const QString stored = text(building, "FCCH_SPFID").trimmed();
    // Keys can be compared only once an import has stored them on the register units. Before that,
    // or when another result was chosen, they say nothing about the existing units, so FH_WHOLE
    // decides instead.
    const bool byKey = !reImport && !stored.isEmpty() && stored != QLatin1String("0");
    std::vector<std::unique_ptr<TCQJY_FWFHB>> surveyed;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        auto unit = std::make_unique<TCQJY_FWFHB>();
        FillDTOByDS(rows, *unit);
        TCQJY_FWFHB* s = unit.get();
        surveyed.push_back(std::move(unit));
        // A pair takes one surveyed unit at most, and the first free match wins. If two surveyed
        // units are both called 1201 and the application has one such unit, the first is paired
        // and the second gets a pair without an application side.
        TPreShowData* taker = nullptr;
        for (int i = 0; i < pairs->GetCount() && !taker; ++i) {
            TPreShowData* p = pairs->GetItems(i);
            if (p->chHouse)
                continue;
            if (byKey) {
                if (p->regHouse && integer(*p->regHouse, "FCCH_FWFHSN") == integer(*s, "FCCH_FWFHSN"))
                    taker = p;
            } else if (p->jyHouse && text(*p->jyHouse, "FH_WHOLE") == text(*s, "FH_WHOLE")) {
                taker = p;
            }
        }
        if (taker) {
            taker->chHouse = s;
            if (byKey && taker->jyHouse)
                taker->MatchType = 1;
        } else {
            pairs->Add(std::make_unique<TPreShowData>(nullptr, s), true);
        }
    }
    rows.Close();
    pairs->Sort();

    // Match types 2, 3 and 4 are not set in this method, so the branches below go by what the
    // pairs say once the form has closed.
    const int result = PreShowChData(*pairs);
    if (result == TfrmBasic::mrOk) {
        std::vector<std::unique_ptr<TCQJY_FWFHB>>& copies = pairCopies_[key];
        for (int i = pairs->GetCount() - 1; i >= 0; --i) {
            TPreShowData* p = pairs->GetItems(i);
            if (p->jyHouse && p->chHouse) {
                // Here the register unit is retired and built again from the stored row. If that
                // row exists, the pair moves to the new record and the old one stays retired; if
                // not, the retired unit remains in the pair and is revived below.
                if ((p->MatchType == 2 || p->MatchType == 3) && p->regHouse) {
                    retire(*p->regHouse);
                    TClientDataSet reg;
                    read(DataService, reg,
                         QStringLiteral("select * from PLRM.cqjy_fwfhb where cqjy_fwfhsn=") +
                             SqlText::quote(QString::number(integer(*p->jyHouse, "CQJY_FWFHSN"))));
                    if (!reg.IsEmpty()) {
                        TCQJY_FWFHB* unit = building.GetCQJY_FWFHBList().Add();
                        FillDTOByDS(reg, *unit);
                        unit->SetRecordState(TBasicDTO::stNew);
                        p->regHouse = unit;
                    }
                }
                if (TCQJY_FWFHB* r = p->regHouse) {
                    for (const char* name : kSurveyed)
                        RecordBinding::SetDTOValue(*r, QString::fromLatin1(name),
                                                   p->chHouse->Get(QString::fromLatin1(name)));
                    if (r->RecordState() == TBasicDTO::stRemoved)
                        r->SetRecordState(TBasicDTO::stNew);
                    else if (r->RecordState() == TBasicDTO::stDeleted)
                        r->SetRecordState(TBasicDTO::stChanged);
                }
                if (p->MatchType == 4 && p->oldRegHouse)
                    p->oldRegHouse->SetRecordState(TBasicDTO::stDeleted);
            } else if (p->jyHouse) {
                if (p->regHouse) {
                    // Clearing the surveyed key keeps a later comparison by key from pairing this
                    // unit through its old value.
                    p->regHouse->Set(QStringLiteral("FCCH_FWFHSN"), 0);
                    retire(*p->regHouse);
                }
            } else if (p->chHouse && !p->regHouse) {
                // A unit found only in the survey becomes a new register unit, filled from a
                // second read of its row. If that read finds nothing, no unit is added, and the
                // pair is dropped below for want of an application side.
                TClientDataSet again;
                read(DataService, again,
                     QStringLiteral("select * from PLRM.fcch_cqjy_fwfhb where FCCH_fwfhsn=") +
                         SqlText::quote(QString::number(integer(*p->chHouse, "FCCH_FWFHSN"))));
                if (!again.IsEmpty()) {
                    TCQJY_FWFHB* unit = building.GetCQJY_FWFHBList().Add();
                    FillDTOByDS(again, *unit);
                    unit->Selected = true;
                    unit->Set(QStringLiteral("CQJY_FWFHSN"), 0);
                    unit->SetRecordState(TBasicDTO::stNew);
                    p->regHouse = unit;
                    // The new unit gets its application side, so a later comparison pairs it
                    // by its surveyed key instead of adding it once more.
                    auto copy = std::make_unique<TCQJY_FWFHB>();
                    // The pair only points at this copy; pairCopies_ owns it. FH_WHOLE is set
                    // separately because the second query does not compute it.
                    copy->Assign(*unit);
                    copy->Set(QStringLiteral("FH_WHOLE"), text(*p->chHouse, "FH_WHOLE"));
                    p->jyHouse = copy.get();
                    copies.push_back(std::move(copy));
                }
            }
        }
        // Recording the key lets the next DoGetCH skip the search and pair by surveyed key.
        building.Set(kKey, surveyedBuildingKey);
    }

    // The surveyed records go now; a pair with nothing left on the application side goes too.
    for (int i = pairs->GetCount() - 1; i >= 0; --i) {
        TPreShowData* p = pairs->GetItems(i);
        // This must happen before surveyed is emptied, or the kept list would point at freed
        // records. Counting down lets Delete shorten the list without a pair being skipped.
        p->chHouse = nullptr;
        p->MatchType = 0;
        if (!p->jyHouse)
            pairs->Delete(p);
    }
    surveyed.clear();
    if (result == TfrmBasic::mrOk) {
        std::shared_ptr<TPreShowDataList> kept(pairs.release());
        for (auto& entry : PairLists) {
            if (entry.first == key)
                entry.second = kept;
        }
    }
    // Runs last, because DoReGetCH replaces the very building that the reference parameter stands
    // for.
    if (result == TfrmUpdateFHinfo::mrRecd)
        DoReGetCH();
}

int TpcFirstRegApply::PreShowChData(TPreShowDataList& pairs) {
    const auto scope = CreateForm(frmUpdateFHinfo, frmRightsRegistryDev);
    frmUpdateFHinfo->SkinData = SkinData;
    frmUpdateFHinfo->PreShowList = &pairs;
    return frmUpdateFHinfo->ShowModal();
}

// --- floor plan

void TpcFirstRegApply::DoShowFHT() {
    TCQJY_FWFHB* unit = CurUnit;
    if (!unit || unit == blankUnit_.get())
        return;
    const qint64 surveyed = integer(*unit, "FCCH_FWFHSN");
    // A surveyed key other than 0 leads straight to the surveyed plan. Without one, the plan is
    // found through the unit's CQJY_FWFHSN, and the query itself leaves out rows that have no
    // picture.
    const QString sql =
        surveyed != 0
            ? QStringLiteral("select * from PLRM.FCCH_CHGL_FHT where FCCH_FWFHSN=") +
                  SqlText::quote(QString::number(surveyed))
            : QStringLiteral("select ft.* from PLRM.FCCH_FHT ft, PLRM.FCCH_FHT_FWFHB fh where "
                             "ft.FCCH_FHTSN=fh.FCCH_FHTSN and ft.FHT is not null and fh.CQJY_FWFHSN=") +
                  SqlText::quote(QString::number(integer(*unit, "CQJY_FWFHSN")));
    // Whatever an earlier view left behind is another unit's plan.
    QFile::remove(TFrmFHT::WorkFileName());
    bool saved = false;
    {
        TClientDataSet rows;
        rows.SetDataService(DataService);
        rows.SetCommandText(sql);
        if (!rows.Open())
            throw EFail(rows.lastError());
        saved = TFrmFHT::SaveWorkFile(rows, QStringLiteral("FHT"));
    }
    if (!saved || !QFile::exists(TFrmFHT::WorkFileName())) {
        showDlg(QStringLiteral("房屋分户图"), QStringLiteral("对不起，当前分户没有测绘分户图。"), QString(),
                kHint, SkinData);
        return;
    }
    QString caption = text(*unit, "FWZL_FWFHB");
    if (caption.isEmpty())
        caption = text(*unit, "FH_WHOLE");
    TFrmFHT::ShowWorkFile(DllManager, DataService, caption, SkinData, frmRightsRegistryDev);
}

void TpcFirstRegApply::DoShowFT() {}

bool TpcFirstRegApply::PreshowGetCH(TClientDataSet& rows) {
    const auto scope = CreateForm(frmFHPreShow, frmRightsRegistryDev);
    frmFHPreShow->setWindowTitle(QStringLiteral("批量导入分户结构预览"));
    frmFHPreShow->SkinData = SkinData;
    frmFHPreShow->DllManager = DllManager;
    frmFHPreShow->DataService = DataService;
    frmFHPreShow->ConfirmText =
        QStringLiteral("请注意查看上面表格的状态，检查是否是相关测绘项目。点击确定后会使用表格中"
                       "数据更新分栋的面积，请确认是否提交?");
    TSkinColorDBGrid* grid = frmFHPreShow->ui().grPreshow;
    grid->SetDataSet(&rows);
    InitGrid(grid, &rows, QStringLiteral("初始化登记"), QStringLiteral("批量导入分户结构"));
    const bool ok = frmFHPreShow->ShowModal() == TfrmBasic::mrOk;
    // The rows belong to the caller, so the grid lets go of them before the form is destroyed.
    grid->SetDataSet(nullptr);
    return ok;
}
