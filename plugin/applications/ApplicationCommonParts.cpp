/*
 * Shared steps for forms that handle the common parts of buildings and zones: finding, listing,
 * deleting, reading and choosing them. Parts are told apart by their GYLX value, and their record
 * state decides how a deletion is carried out. Reading builds a part from its row, then adds its
 * details with a second query. The deletions change only the lists and record states passed in; no
 * SQL is issued for them here.
 */
#include "ApplicationCommonParts.h"

#include "controls/TInstantExposer.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/TpcSystem.h"
#include "search/TvqDatumSearch.h"
#include "util/SqlText.h"

#include <exception>

namespace ApplicationCommonParts {

namespace {

void tell(const QString& text) {
    showDlg(QStringLiteral("提示"), text, QString(), QStringLiteral("提示"));
}

// Empty and "0" entries count as no reference, so they match no building, even one whose own key
// or number is the same text.
bool given(const QString& entry) {
    return !entry.isEmpty() && entry != QLatin1String("0");
}

} // namespace

bool IsKind(const TCQDJ_HOUSEPUBLIC& part, const QString& kind) {
    return part.AsString(QStringLiteral("GYLX")) == kind;
}

// Looks through all live one-building parts by serial number first and by building number only
// afterwards, so a key match in a later part wins over a number match in an earlier one. Parts
// from ReadPart carry empty numbers beside their keys and so match by key alone until those are
// filled. Returns null when neither pass finds one.
TCQDJ_HOUSEPUBLIC* PartOfBuilding(const TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building) {
    const QString key = QString::number(building.AsInteger(QStringLiteral("CQJY_SPFSN")));
    const QString number = building.AsString(QStringLiteral("SPFDH"));
    const QList<TCQDJ_HOUSEPUBLIC*> live = parts.Live();
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (!IsKind(*part, kOneBuilding))
            continue;
        for (const QString& entry : part->GetSPFSNList().GetItems()) {
            if (given(entry) && entry == key)
                return part;
        }
    }
    for (TCQDJ_HOUSEPUBLIC* part : live) {
        if (!IsKind(*part, kOneBuilding))
            continue;
        for (const QString& entry : part->GetSPFDHList().GetItems()) {
            if (given(entry) && entry == number)
                return part;
        }
    }
    return nullptr;
}

void DeleteBuildingPart(TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building) {
    try {
        TCQDJ_HOUSEPUBLIC* part = PartOfBuilding(parts, building);
        if (!part) {
            tell(QStringLiteral("该栋没有共有部分！"));
            return;
        }
        // A part still in state stNew just leaves the list; any other stays in it, marked
        // stDeleted.
        if (part->RecordState() == TBasicDTO::stNew)
            parts.Remove(part);
        else
            part->SetRecordState(TBasicDTO::stDeleted);
        tell(QStringLiteral("共有部分删除成功！"));
    } catch (const std::exception&) {
        tell(QStringLiteral("删除出错！"));
    }
}

// Refills `shown` from the live zone parts and, if there is a grid, shows them there. The pointers
// are those of `parts`, so `shown` has to be rebuilt or trimmed when a part is removed.
void ShowZoneParts(const TCQDJ_HOUSEPUBLICList& parts, QList<TCQDJ_HOUSEPUBLIC*>& shown,
                   TInstantExposer* grid) {
    shown.clear();
    for (TCQDJ_HOUSEPUBLIC* part : parts.All()) {
        if (part->IsLive() && IsKind(*part, kZone))
            shown.append(part);
    }
    if (!grid)
        return;
    // Cleared before the emptiness test, so a grid with nothing to show does not keep the earlier
    // parts.
    grid->Clear();
    if (!shown.isEmpty())
        grid->SetSubjects(shown);
}

void DeleteZonePart(TInstantExposer& grid, QList<TCQDJ_HOUSEPUBLIC*>& shown, TCQDJ_HOUSEPUBLICList& parts,
                    TCQDJ_HOUSEPUBLIC& part) {
    const quint8 state = part.RecordState();
    // New and taken-over parts are removed outright. The grid and `shown` let go of the pointer
    // before the list does, so neither refers to a removed part. The whole grid is emptied, and
    // the remaining parts appear again only when it is refilled.
    if (state == TBasicDTO::stNew || state == TBasicDTO::stTakenOver) {
        grid.Clear();
        shown.removeAll(&part);
        parts.Remove(&part);
    } else {
        part.SetRecordState(TBasicDTO::stDeleted);
    }
}

// Builds a part from the current record of `row`, with its details, and hands ownership to the
// caller. Null means no service or a failed detail query; the half-read part is dropped then, so
// missing details are not mistaken for none.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> ReadPart(TVqPageControl& reader, TdmBasicService* service,
                                            TClientDataSet& row) {
    if (!service)
        return nullptr;
    auto part = std::make_unique<TCQDJ_HOUSEPUBLIC>();
    reader.FillDTOByDS(row, *part);
    part->Set(QStringLiteral("ID"), row.FieldByName(QStringLiteral("ID")).AsString());
    const QString keys = row.FieldByName(QStringLiteral("SPFSNLIST")).AsString();
    // "12,15" adds the keys 12 and 15 and two empty numbers, keeping both lists the same length
    // and index. The emptiness test matters because splitting an empty text would still yield one
    // entry.
    if (!keys.isEmpty()) {
        for (const QString& key : keys.split(QLatin1Char(','))) {
            part->GetSPFSNList().Add(key);
            part->GetSPFDHList().Add(QString());
        }
    }
    TClientDataSet items;
    items.SetDataService(service);
    // The relation table links part to detail: parentid is the part's ID, childid the detail's.
    if (!service->GetQueryBySQL(items,
                                QStringLiteral("select de.* from plrm.CQDJ_PUBLIC_DETAIL rela,"
                                               "plrm.CQDJ_HOUSEPUBLICDETAIL de where de.id=rela.childid and "
                                               "rela.parentid=") +
                                    SqlText::quote(part->AsString(QStringLiteral("ID"))),
                                -1))
        return nullptr;
    for (items.First(); !items.Eof(); items.Next()) {
        TCQDJ_HOUSEPUBLICDETAIL* item = part->GetDetailList().Add();
        reader.FillDTOByDS(items, *item);
        item->Set(QStringLiteral("ID"), items.FieldByName(QStringLiteral("ID")).AsString());
        item->SetRecordState(TBasicDTO::stLoaded);
    }
    // Set after the fields and details are filled, so the part ends as stLoaded whatever state the
    // filling left.
    part->SetRecordState(TBasicDTO::stLoaded);
    return part;
}

// Null stands alike for a blank id, a failed query and an id without a record. Blanks are trimmed
// only for the test; the query uses the id as given.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> ReadPartById(TVqPageControl& reader, TdmBasicService* service,
                                                const QString& id) {
    if (!service || id.trimmed().isEmpty())
        return nullptr;
    TClientDataSet stored;
    stored.SetDataService(service);
    if (!service->GetQueryBySQL(
            stored, QStringLiteral("select * from plrm.CQDJ_HOUSEPUBLIC where id=") + SqlText::quote(id),
            -1) ||
        stored.IsEmpty())
        return nullptr;
    return ReadPart(reader, service, stored);
}

// Returns false, leaving `id` alone, when the search form does. True does not promise a choice:
// `id` is empty if the result set is closed or has no rows, so callers must test it. The wizard
// must have a SysUser, which is used without a null test.
bool ChooseZonePart(TpcSystem& wizard, QWidget* owner, TpcConfigXML* config, const QString& appName,
                    QString& id) {
    TClientDataSet rows(owner);
    rows.SetDataService(wizard.DataService);
    TvqDatumSearch search(owner);
    search.DataSet = &rows;
    search.ConfigXML = config;
    search.DataService = wizard.DataService;
    search.DataSetName = QStringLiteral("建筑区划内共有部分资料");
    search.Caption = QStringLiteral("建筑区划内共有部分查询");
    search.Hint = QStringLiteral("搜索完毕时请选择搜索结果并返回");
    search.SkinData = wizard.SkinData;
    if (!appName.isEmpty())
        search.AppName = appName;
    // Only the parts of the enterprise's own buildings are offered.
    search.SetParam(QStringLiteral(":ENTERPRISEID"), wizard.SysUser()->EnterpriseSerialNumber());
    if (!search.ShowDatumSearchForm(false))
        return false;
    id = rows.Active() && !rows.IsEmpty() ? rows.FieldByName(QStringLiteral("ID")).AsString() : QString();
    return true;
}

// The editor is given the address of this object's own `rows`, so a ZoneEditor must stay in place
// while its editor is in use. The context is bound only if the wizard has one.
ZoneEditor::ZoneEditor(TpcSystem& wizard, TdmBasicService* service, TpcConfigXML* config) {
    if (wizard.Context())
        editor.BindContext(*wizard.Context());
    editor.SkinData = wizard.SkinData;
    editor.BindDataService(service);
    rows.SetDataService(service);
    editor.PublicDataSet = &rows;
    editor.ConfigXML = config;
}

} // namespace ApplicationCommonParts
