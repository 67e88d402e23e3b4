/*
 * Edits, takes over and deletes the common parts of a presale application, which are held together
 * in HousePublicList. A building's own part is looked up from CurSPF, while a zone part is the one
 * selected in the register form's exposer. The editors are handed a record, and their result is
 * copied back with Assign once the user confirms. The zone-wide handlers call RefreshHousePublic
 * afterwards, so that what is shown follows the list.
 */
#include "ApplicationCommonParts.h"
#include "Form_PermitRegisterDev.h"
#include "controls/TInstantExposer.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "register/upcHousePublicDev.h"
#include "upcPresellApply.h"

#include <exception>

// The application's common parts: the one of each building and the zone-wide ones. Every change
// stays on the records, marked by its record state, until the commit writes them.

using namespace ApplicationCommonParts;

namespace {

void tell(const QString& text) {
    showDlg(QStringLiteral("提示"), text, QString(), QStringLiteral("提示"));
}

} // namespace

// --- the common part of the current building

void TpcPresellApply::DoEditHousePublic() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    TCQDJ_HOUSEPUBLIC* found = PartOfBuilding(HousePublicList, *building);
    // Declared outside the branch because part may point to it until the editor is done. It gets
    // into HousePublicList only after confirmation, so cancelling a first edit adds nothing.
    TCQDJ_HOUSEPUBLIC fresh;
    TCQDJ_HOUSEPUBLIC* part = found;
    if (!part) {
        // Without a key yet the editor finds the building by its number.
        fresh.SetRecordState(TBasicDTO::stNew);
        fresh.SPFSNList.SetItems({QString()});
        fresh.SPFDHList.SetItems({building->AsString(QStringLiteral("SPFDH"))});
        part = &fresh;
    }
    part->Set(QStringLiteral("GYLX"), kOneBuilding);

    TpcHousePublicDev editor;
    if (Context())
        editor.BindContext(*Context());
    editor.SkinData = SkinData;
    editor.BindDataService(DataService);
    if (!editor.ShowPublicPage(part, &permit_->GetCQJY_SPFList(), QString(), true, false))
        return;
    // An existing part is overwritten in place, which keeps its position in the list. A first one
    // is appended as a copy, since fresh ends with this method.
    if (found)
        found->Assign(*editor.HousePublic());
    else
        HousePublicList.Add()->Assign(*editor.HousePublic());
}

void TpcPresellApply::DoDelHousePublic() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    DeleteBuildingPart(HousePublicList, *building);
}

// --- zone-wide common parts

void TpcPresellApply::DoAddHousePublicQH() {
    TCQDJ_HOUSEPUBLIC part;
    part.SetRecordState(TBasicDTO::stNew);
    part.Set(QStringLiteral("GYLX"), kZone);
    ZoneEditor z(*this, DataService, ConfigXML);
    if (z.editor.ShowPublicPage(&part, &permit_->GetCQJY_SPFList(), QString(), true, true))
        HousePublicList.Add()->Assign(*z.editor.HousePublic());
    RefreshHousePublic();
}

void TpcPresellApply::DoEditHousePublicQH() {
    if (!frmpermitregisterDev)
        return;
    // The cast is unchecked: it relies on this exposer holding TCQDJ_HOUSEPUBLIC records.
    auto* part = static_cast<TCQDJ_HOUSEPUBLIC*>(frmpermitregisterDev->exOtherBase()->CurrentObject());
    if (!part)
        return;
    // Only a loaded part becomes changed; one added in this session has to stay new.
    if (part->RecordState() == TBasicDTO::stLoaded)
        part->SetRecordState(TBasicDTO::stChanged);
    ZoneEditor z(*this, DataService, ConfigXML);
    if (z.editor.ShowPublicPage(part, &permit_->GetCQJY_SPFList(), QString(), true, true))
        part->Assign(*z.editor.HousePublic());
    RefreshHousePublic();
}

void TpcPresellApply::DoDelHousePublicQH() {
    if (!frmpermitregisterDev)
        return;
    auto* part = static_cast<TCQDJ_HOUSEPUBLIC*>(frmpermitregisterDev->exOtherBase()->CurrentObject());
    if (!part)
        return;
    DeleteZonePart(*frmpermitregisterDev->exOtherBase(), PublicShowList, HousePublicList, *part);
    RefreshHousePublic();
}

void TpcPresellApply::DoSearchHousePublicQH() {
    QString id;
    if (!ChooseZonePart(*this, frmpermitregisterDev, ConfigXML, AppName, id))
        return;
    for (const TCQDJ_HOUSEPUBLIC* listed : HousePublicList.All()) {
        // The test for an empty id keeps parts that have no ID yet from passing as duplicates.
        // With ID 57 already listed, choosing 57 again ends here, before anything is read.
        if (!id.isEmpty() && listed->AsString(QStringLiteral("ID")) == id) {
            tell(QStringLiteral("该共有部分信息已存在于下面列表之中！"));
            return;
        }
    }
    std::unique_ptr<TCQDJ_HOUSEPUBLIC> part = ReadPartById(*this, DataService, id);
    if (!part) {
        tell(QStringLiteral("共有部分信息获取失败！请重试"));
        return;
    }
    // Taken over as it is stored: the commit writes nothing for it.
    part->SetRecordState(TBasicDTO::stTakenOver);
    // The list takes ownership and part is empty afterwards, so the state has to be set before
    // this.
    HousePublicList.Add(std::move(part));
    RefreshHousePublic();
}

void TpcPresellApply::RefreshHousePublic() {
    ShowZoneParts(HousePublicList, PublicShowList,
                  frmpermitregisterDev ? frmpermitregisterDev->exOtherBase() : nullptr);
}
