#include "ApplicationCommonParts.h"
#include "Form_RightsRegistryDev.h"
#include "controls/TInstantExposer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "register/upcHousePublicDev.h"
#include "upcFirstRegApply.h"
#include "util/SqlText.h"

#include <exception>

// The application's common parts: those of one building and those of the whole zone. Nothing is
// written here; every change stays on the records, marked by its record state, until the commit.

using namespace ApplicationCommonParts;

namespace {

void tell(const QString& text) {
    showDlg(QStringLiteral("提示"), text, QString(), QStringLiteral("提示"));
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
        std::unique_ptr<TCQDJ_HOUSEPUBLIC> part = ReadPart(*this, DataService, rows);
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
    TCQDJ_HOUSEPUBLIC* found = PartOfBuilding(PublicParts, *building);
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
    DeleteBuildingPart(PublicParts, *building);
}

// --- zone-wide common parts

namespace {

TCQDJ_HOUSEPUBLIC* currentZonePart(TfrmRightsRegistryDev* form) {
    return form ? static_cast<TCQDJ_HOUSEPUBLIC*>(form->exOtherBase()->CurrentObject()) : nullptr;
}

} // namespace

void TpcFirstRegApply::DoAddHousePublicQH() {
    TCQDJ_HOUSEPUBLIC part;
    part.SetRecordState(TBasicDTO::stNew);
    part.Set(QStringLiteral("GYLX"), kZone);
    ZoneEditor z(*this, DataService, ConfigXML);
    if (z.editor.ShowPublicPage(&part, &apply_->GetCQJY_SPFList(), QString(), true, true))
        PublicParts.Add()->Assign(*z.editor.HousePublic());
    RefreshHousePublic();
}

void TpcFirstRegApply::DoEditHousePublicQH() {
    TCQDJ_HOUSEPUBLIC* part = currentZonePart(frmRightsRegistryDev);
    if (!part)
        return;
    const quint8 before = part->RecordState();
    ZoneEditor z(*this, DataService, ConfigXML);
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
    DeleteZonePart(*frmRightsRegistryDev->exOtherBase(), ShownZoneParts, PublicParts, *part);
    RefreshHousePublic();
}

void TpcFirstRegApply::DoSearchHousePublicQH() {
    QString id;
    if (!ChooseZonePart(*this, frmRightsRegistryDev, ConfigXML, AppName, id))
        return;
    if (!id.isEmpty() && holds(PublicParts, id)) {
        tell(QStringLiteral("该共有部分信息已存在于下面列表之中！"));
        return;
    }
    std::unique_ptr<TCQDJ_HOUSEPUBLIC> part = ReadPartById(*this, DataService, id);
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
    ShowZoneParts(PublicParts, ShownZoneParts,
                  frmRightsRegistryDev ? frmRightsRegistryDev->exOtherBase() : nullptr);
}
