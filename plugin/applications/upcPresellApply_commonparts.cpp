#include "Form_PermitRegisterDev.h"
#include "controls/TInstantExposer.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "register/upcHousePublicDev.h"
#include "search/TvqDatumSearch.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <exception>

// The application's common parts: the one of each building and the zone-wide ones. Every change
// stays on the records, marked by its record state, until the commit writes them.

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

// The first live common part of the building: by its key entries, else by its number entries. A
// deleted part is left alone, so that registering again makes a new part and the commit still
// deletes the old one.
TCQDJ_HOUSEPUBLIC* partOfBuilding(const TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building) {
    const QString key = QString::number(building.AsInteger(QStringLiteral("CQJY_SPFSN")));
    const QString number = building.AsString(QStringLiteral("SPFDH"));
    const QList<TCQDJ_HOUSEPUBLIC*> live = parts.Live();
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (isKind(*part, kOneBuilding) && part->SPFSNList.GetItems().contains(key) && given(key))
            return part;
    }
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (!isKind(*part, kOneBuilding))
            continue;
        for (const QString& entry : part->SPFDHList.GetItems()) {
            if (given(entry) && entry == number)
                return part;
        }
    }
    return nullptr;
}

} // namespace

// --- the common part of the current building

void TpcPresellApply::DoEditHousePublic() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    TCQDJ_HOUSEPUBLIC* found = partOfBuilding(HousePublicList, *building);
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
    if (found)
        found->Assign(*editor.HousePublic());
    else
        HousePublicList.Add()->Assign(*editor.HousePublic());
}

void TpcPresellApply::DoDelHousePublic() {
    TCQJY_SPF* building = CurSPF;
    if (!building || building == emptySPF_.get())
        return;
    try {
        TCQDJ_HOUSEPUBLIC* part = partOfBuilding(HousePublicList, *building);
        if (!part) {
            tell(QStringLiteral("该栋没有共有部分！"));
            return;
        }
        if (part->RecordState() == TBasicDTO::stNew)
            HousePublicList.Remove(part);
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
    ZoneEditor(TpcPresellApply& wizard, TdmBasicService* service) {
        if (wizard.Context())
            editor.BindContext(*wizard.Context());
        editor.SkinData = wizard.SkinData;
        editor.BindDataService(service);
        rows.SetDataService(service);
        editor.PublicDataSet = &rows;
        editor.ConfigXML = wizard.ConfigXML;
    }
    TClientDataSet rows;
    TpcHousePublicDev editor;
};

} // namespace

void TpcPresellApply::DoAddHousePublicQH() {
    TCQDJ_HOUSEPUBLIC part;
    part.SetRecordState(TBasicDTO::stNew);
    part.Set(QStringLiteral("GYLX"), kZone);
    ZoneEditor z(*this, DataService);
    if (z.editor.ShowPublicPage(&part, &permit_->GetCQJY_SPFList(), QString(), true, true))
        HousePublicList.Add()->Assign(*z.editor.HousePublic());
    RefreshHousePublic();
}

void TpcPresellApply::DoEditHousePublicQH() {
    if (!frmpermitregisterDev)
        return;
    auto* part = static_cast<TCQDJ_HOUSEPUBLIC*>(frmpermitregisterDev->exOtherBase()->CurrentObject());
    if (!part)
        return;
    if (part->RecordState() == TBasicDTO::stLoaded)
        part->SetRecordState(TBasicDTO::stChanged);
    ZoneEditor z(*this, DataService);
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
    const quint8 state = part->RecordState();
    if (state == TBasicDTO::stNew || state == TBasicDTO::stTakenOver) {
        // The grid points into the list.
        frmpermitregisterDev->exOtherBase()->Clear();
        PublicShowList.removeAll(part);
        HousePublicList.Remove(part);
    } else {
        part->SetRecordState(TBasicDTO::stDeleted);
    }
    RefreshHousePublic();
}

namespace {

// A stored common part with its items, as an application reads its own; none when the key matches
// no part or a query fails.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> readCommonPart(TpcPresellApply& wizard, TdmBasicService* service,
                                                  const QString& id) {
    if (!service || id.trimmed().isEmpty())
        return nullptr;
    TClientDataSet rows;
    rows.SetDataService(service);
    if (!service->GetQueryBySQL(
            rows, QStringLiteral("select * from plrm.CQDJ_HOUSEPUBLIC where id=") + SqlText::quote(id), -1) ||
        rows.IsEmpty())
        return nullptr;
    auto part = std::make_unique<TCQDJ_HOUSEPUBLIC>();
    wizard.FillDTOByDS(rows, *part);
    part->Set(QStringLiteral("ID"), rows.FieldByName(QStringLiteral("ID")).AsString());
    const QString keys = rows.FieldByName(QStringLiteral("SPFSNLIST")).AsString();
    if (!keys.isEmpty()) {
        for (const QString& key : keys.split(QLatin1Char(','))) {
            part->SPFSNList.Add(key);
            part->SPFDHList.Add(QString());
        }
    }
    TClientDataSet items;
    items.SetDataService(service);
    if (!service->GetQueryBySQL(items,
                                QStringLiteral("select de.* from plrm.CQDJ_PUBLIC_DETAIL rela,"
                                               "plrm.CQDJ_HOUSEPUBLICDETAIL de where de.id=rela.childid and "
                                               "rela.parentid=") +
                                    SqlText::quote(part->AsString(QStringLiteral("ID"))),
                                -1))
        return nullptr;
    for (items.First(); !items.Eof(); items.Next()) {
        TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
        wizard.FillDTOByDS(items, *item);
        item->Set(QStringLiteral("ID"), items.FieldByName(QStringLiteral("ID")).AsString());
        item->SetRecordState(TBasicDTO::stLoaded);
    }
    return part;
}

} // namespace

void TpcPresellApply::DoSearchHousePublicQH() {
    TClientDataSet rows;
    rows.SetDataService(DataService);
    TvqDatumSearch search(frmpermitregisterDev);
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
    for (const TCQDJ_HOUSEPUBLIC* listed : HousePublicList.All()) {
        if (!id.isEmpty() && listed->AsString(QStringLiteral("ID")) == id) {
            tell(QStringLiteral("该共有部分信息已存在于下面列表之中！"));
            return;
        }
    }
    std::unique_ptr<TCQDJ_HOUSEPUBLIC> part = readCommonPart(*this, DataService, id);
    if (!part) {
        tell(QStringLiteral("共有部分信息获取失败！请重试"));
        return;
    }
    // Taken over as it is stored: the commit writes nothing for it.
    part->SetRecordState(TBasicDTO::stTakenOver);
    HousePublicList.Add(std::move(part));
    RefreshHousePublic();
}

void TpcPresellApply::RefreshHousePublic() {
    PublicShowList.clear();
    for (TCQDJ_HOUSEPUBLIC* part : HousePublicList.All()) {
        if (part->IsLive() && isKind(*part, kZone))
            PublicShowList.append(part);
    }
    if (!frmpermitregisterDev)
        return;
    TInstantExposer* exposer = frmpermitregisterDev->exOtherBase();
    exposer->Clear();
    if (!PublicShowList.isEmpty())
        exposer->SetSubjects(PublicShowList);
}
