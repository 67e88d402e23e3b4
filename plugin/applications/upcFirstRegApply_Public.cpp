#include "Form_RightsRegistryDev.h"
#include "controls/TInstantExposer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "register/upcHousePublicDev.h"
#include "search/TvqDatumSearch.h"
#include "upcFirstRegApply.h"
#include "util/SqlText.h"

#include <exception>

// The application's common parts: those of one building and those of the whole zone. Nothing is
// written here; every change stays on the records, marked by its record state, until the commit.

namespace {

const QString kHint = QStringLiteral("提示");
const QString kOneBuilding = QStringLiteral("本栋共有");
const QString kZone = QStringLiteral("建筑区划内");

void tell(const QString& text) {
    showDlg(kHint, text, QString(), kHint);
}

bool given(const QString& entry) {
    return !entry.isEmpty() && entry != QLatin1String("0");
}

bool isKind(const TCQDJ_HOUSEPUBLIC& part, const QString& kind) {
    return part.AsString(QStringLiteral("GYLX")) == kind;
}

QString idOf(const TBasicDTO& record) {
    return record.AsString(QStringLiteral("ID"));
}

bool holds(const TCQDJ_HOUSEPUBLICList& parts, const QString& id) {
    for (const TCQDJ_HOUSEPUBLIC* part : parts.All()) {
        if (idOf(*part) == id)
            return true;
    }
    return false;
}

// The first live one-building part of the building: by a key entry, else by a number entry. A
// deleted part is left alone, so that registering again makes a new part and the commit still
// deletes the old one.
TCQDJ_HOUSEPUBLIC* partOfBuilding(const TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building) {
    const QString key = QString::number(building.AsInteger(QStringLiteral("CQJY_SPFSN")));
    const QString number = building.AsString(QStringLiteral("SPFDH"));
    const QList<TCQDJ_HOUSEPUBLIC*> live = parts.Live();
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (!isKind(*part, kOneBuilding))
            continue;
        for (const QString& entry : part->GetSPFSNList().GetItems()) {
            if (given(entry) && entry == key)
                return part;
        }
    }
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (!isKind(*part, kOneBuilding))
            continue;
        for (const QString& entry : part->GetSPFDHList().GetItems()) {
            if (given(entry) && entry == number)
                return part;
        }
    }
    return nullptr;
}

// A stored part filled from the current row, with its building keys and its items, all marked as
// loaded; the caller sets the part's own state. Null when the items cannot be read.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> readPart(TpcFirstRegApply& wizard, TdmBasicService* service,
                                            TClientDataSet& row) {
    auto part = std::make_unique<TCQDJ_HOUSEPUBLIC>();
    wizard.FillDTOByDS(row, *part);
    part->Set(QStringLiteral("ID"), row.FieldByName(QStringLiteral("ID")).AsString());
    const QString keys = row.FieldByName(QStringLiteral("SPFSNLIST")).AsString();
    if (!keys.isEmpty()) {
        for (const QString& key : keys.split(QLatin1Char(','))) {
            part->GetSPFSNList().Add(key);
            part->GetSPFDHList().Add(QString());
        }
    }
    TClientDataSet items;
    items.SetDataService(service);
    if (!service->GetQueryBySQL(items,
                                QStringLiteral("select de.* from plrm.CQDJ_PUBLIC_DETAIL rela,"
                                               "plrm.CQDJ_HOUSEPUBLICDETAIL de where de.id=rela.childid and "
                                               "rela.parentid=") +
                                    SqlText::quote(idOf(*part)),
                                -1))
        return nullptr;
    for (items.First(); !items.Eof(); items.Next()) {
        TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
        wizard.FillDTOByDS(items, *item);
        item->Set(QStringLiteral("ID"), items.FieldByName(QStringLiteral("ID")).AsString());
        item->SetRecordState(TBasicDTO::stLoaded);
    }
    part->SetRecordState(TBasicDTO::stLoaded);
    return part;
}

// A stored or found part the user changed is written as a change; otherwise the commit would keep
// the stored contents (loaded) or only link the part (found).
void markChanged(TCQDJ_HOUSEPUBLIC& part, quint8 before) {
    if (before == TBasicDTO::stLoaded || before == TBasicDTO::stTakenOver)
        part.SetRecordState(TBasicDTO::stChanged);
}

} // namespace

// --- parts taken over from the pre-sale permit

void TpcFirstRegApply::GetPreSellPublic(const QString& buildingKey) {
    if (PreSellPublicLoaded.contains(buildingKey))
        return;
    PreSellPublicLoaded.append(buildingKey);
    if (!DataService)
        return;
    TClientDataSet rows;
    rows.SetDataService(DataService);
    if (!DataService->GetQueryBySQL(rows,
                                    QStringLiteral("select distinct a.* from PLRM.CQdj_housepublic a,"
                                                   "PLRM.cqjy_spf_regotherbase b where a.id=b.childid and "
                                                   "b.parentid=") +
                                        SqlText::quote(buildingKey),
                                    -1))
        return;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (holds(PublicParts, rows.FieldByName(QStringLiteral("ID")).AsString()))
            continue;
        std::unique_ptr<TCQDJ_HOUSEPUBLIC> part = readPart(*this, DataService, rows);
        if (part)
            PublicParts.Add(std::move(part));
    }
    RefreshHousePublic();
}

// --- the common part of the current building

void TpcFirstRegApply::DoEditHousePublic() {
    TCQJY_SPF* building = CurBuilding;
    if (!building || building == blankBuilding_.get())
        return;
    TCQDJ_HOUSEPUBLIC* found = partOfBuilding(PublicParts, *building);
    TCQDJ_HOUSEPUBLIC fresh;
    TCQDJ_HOUSEPUBLIC* part = found;
    if (!part) {
        // Without a key yet the editor finds the building by its number.
        fresh.SetRecordState(TBasicDTO::stNew);
        fresh.GetSPFSNList().SetItems({QString()});
        fresh.GetSPFDHList().SetItems({building->AsString(QStringLiteral("SPFDH"))});
        part = &fresh;
    }
    part->Set(QStringLiteral("GYLX"), kOneBuilding);
    const quint8 before = part->RecordState();

    TpcHousePublicDev editor;
    if (Context())
        editor.BindContext(*Context());
    editor.SkinData = SkinData;
    editor.BindDataService(DataService);
    if (!editor.ShowPublicPage(part, &apply_->GetCQJY_SPFList(), QString(), true, false))
        return;
    TCQDJ_HOUSEPUBLIC* target = found ? found : PublicParts.Add();
    target->Assign(*editor.HousePublic());
    markChanged(*target, before);
}

void TpcFirstRegApply::DoDelHousePublic() {
    TCQJY_SPF* building = CurBuilding;
    if (!building || building == blankBuilding_.get()) {
        tell(QStringLiteral("该栋没有共有部分！"));
        return;
    }
    try {
        TCQDJ_HOUSEPUBLIC* part = partOfBuilding(PublicParts, *building);
        if (!part) {
            tell(QStringLiteral("该栋没有共有部分！"));
            return;
        }
        if (part->RecordState() == TBasicDTO::stNew)
            PublicParts.Remove(part);
        else
            part->SetRecordState(TBasicDTO::stDeleted);
        tell(QStringLiteral("共有部分删除成功！"));
    } catch (const std::exception&) {
        tell(QStringLiteral("删除出错！"));
    }
}

// --- zone-wide common parts

namespace {

// The editor of a zone-wide part, with a dataset of its own on the wizard's data service.
struct ZoneEditor {
    explicit ZoneEditor(TpcFirstRegApply& wizard) {
        if (wizard.Context())
            editor.BindContext(*wizard.Context());
        editor.SkinData = wizard.SkinData;
        editor.BindDataService(wizard.DataService);
        rows.SetDataService(wizard.DataService);
        editor.PublicDataSet = &rows;
        editor.ConfigXML = wizard.ConfigXML;
    }
    TClientDataSet rows;
    TpcHousePublicDev editor;
};

TCQDJ_HOUSEPUBLIC* currentZonePart(TfrmRightsRegistryDev* form) {
    return form ? static_cast<TCQDJ_HOUSEPUBLIC*>(form->exOtherBase()->CurrentObject()) : nullptr;
}

} // namespace

void TpcFirstRegApply::DoAddHousePublicQH() {
    TCQDJ_HOUSEPUBLIC part;
    part.SetRecordState(TBasicDTO::stNew);
    part.Set(QStringLiteral("GYLX"), kZone);
    ZoneEditor z(*this);
    if (z.editor.ShowPublicPage(&part, &apply_->GetCQJY_SPFList(), QString(), true, true))
        PublicParts.Add()->Assign(*z.editor.HousePublic());
    RefreshHousePublic();
}

void TpcFirstRegApply::DoEditHousePublicQH() {
    TCQDJ_HOUSEPUBLIC* part = currentZonePart(frmRightsRegistryDev);
    if (!part)
        return;
    const quint8 before = part->RecordState();
    ZoneEditor z(*this);
    if (z.editor.ShowPublicPage(part, &apply_->GetCQJY_SPFList(), QString(), true, true)) {
        part->Assign(*z.editor.HousePublic());
        markChanged(*part, before);
    }
    RefreshHousePublic();
}

void TpcFirstRegApply::DoDelHousePublicQH() {
    TCQDJ_HOUSEPUBLIC* part = currentZonePart(frmRightsRegistryDev);
    if (!part)
        return;
    const quint8 state = part->RecordState();
    if (state == TBasicDTO::stNew || state == TBasicDTO::stTakenOver) {
        // The grid points into the list.
        frmRightsRegistryDev->exOtherBase()->Clear();
        ShownZoneParts.removeAll(part);
        PublicParts.Remove(part);
    } else {
        part->SetRecordState(TBasicDTO::stDeleted);
    }
    RefreshHousePublic();
}

void TpcFirstRegApply::DoSearchHousePublicQH() {
    TClientDataSet rows(frmRightsRegistryDev);
    rows.SetDataService(DataService);
    TvqDatumSearch search(frmRightsRegistryDev);
    search.DataSet = &rows;
    search.ConfigXML = ConfigXML;
    search.DataService = DataService;
    search.DataSetName = QStringLiteral("建筑区划内共有部分资料");
    search.Caption = QStringLiteral("建筑区划内共有部分查询");
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = SkinData;
    if (!AppName.isEmpty())
        search.AppName = AppName;
    // Only the parts of the enterprise's own buildings are offered.
    search.SetParam(QStringLiteral(":ENTERPRISEID"), SysUser()->EnterpriseSerialNumber());
    if (!search.ShowDatumSearchForm(false))
        return;
    const QString id =
        rows.Active() && !rows.IsEmpty() ? rows.FieldByName(QStringLiteral("ID")).AsString() : QString();
    if (!id.isEmpty() && holds(PublicParts, id)) {
        tell(QStringLiteral("该共有部分信息已存在于下面列表之中！"));
        return;
    }
    std::unique_ptr<TCQDJ_HOUSEPUBLIC> part;
    TClientDataSet stored;
    stored.SetDataService(DataService);
    if (DataService && !id.trimmed().isEmpty() &&
        DataService->GetQueryBySQL(
            stored, QStringLiteral("select * from plrm.CQDJ_HOUSEPUBLIC where id=") + SqlText::quote(id),
            -1) &&
        !stored.IsEmpty())
        part = readPart(*this, DataService, stored);
    if (!part) {
        tell(QStringLiteral("共有部分信息获取失败！请重试"));
        return;
    }
    // Held as found: the commit only links it to the application.
    part->Set(QStringLiteral("GYLX"), kZone);
    part->SetRecordState(TBasicDTO::stTakenOver);
    PublicParts.Add(std::move(part));
    RefreshHousePublic();
}

// Kept for the host; the zone list is shown by RefreshHousePublic.
void TpcFirstRegApply::ShowPublicPage() {}

void TpcFirstRegApply::RefreshHousePublic() {
    ShownZoneParts.clear();
    for (TCQDJ_HOUSEPUBLIC* part : PublicParts.All()) {
        if (part->IsLive() && isKind(*part, kZone))
            ShownZoneParts.append(part);
    }
    if (!frmRightsRegistryDev)
        return;
    TInstantExposer* exposer = frmRightsRegistryDev->exOtherBase();
    exposer->Clear();
    if (!ShownZoneParts.isEmpty())
        exposer->SetSubjects(ShownZoneParts);
}
