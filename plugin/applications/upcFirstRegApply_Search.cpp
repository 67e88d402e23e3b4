/*
 * Runs the building search and turns a chosen result row into a building of the application. A
 * pick reads the full record with its free units, adds it to the application's list, builds its
 * unit pairs, makes it current and copies the search row into the collected grid. That grid and
 * the application's list are separate: a building deleted from the application can still be held
 * there, and picking it again revives it instead of adding a second one. Failed queries leave
 * through EFail, so callers need not test for them.
 */
#include "Form_RightsRegistryDev.h"
#include "config/ProgramFolder.h"
#include "config/TpcPublicflag.h"
#include "controls/TSkinColorDBGrid.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "forms/HostContext.h"
#include "forms/UserInteraction.h"
#include "register/Form_updateFHinfo.h"
#include "register/upcCommunity.h"
#include "search/TSearch.h"
#include "upcFirstRegApply.h"
#include "upcPresellApply.h"
#include "util/SqlText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

// Page 0: the developer's buildings found by the search, and taking one into the application.
// Nothing is written here; the records wait for the commit.

namespace {

const QString kPickTitle = QStringLiteral("商品房资料查询提示");
const QString kHint = QStringLiteral("提示");

void refuse(const QString& title, const QString& text) {
    showDlg(title, text, QString(), kHint);
}

QString text(const TBasicDTO& r, const char* name) {
    return r.AsString(QString::fromLatin1(name));
}

// Reads a query into a dataset of the caller's; a failure goes to the host's handler.
void query(TdmBasicService* service, TClientDataSet& into, const QString& sql) {
    if (!service || !service->GetQueryBySQL(into, sql, -1))
        throw EFail(service ? service->lastError() : QStringLiteral("没有数据服务"));
}

} // namespace

// --- search

void TpcFirstRegApply::DoSearchBuild() {
    // Does nothing without a form, dataset, developer or composed search. The button and the grid
    // are touched only after a successful open, since a failure throws before them.
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f || !SearchData || !Developer)
        return;
    TSearch* search = f->Search();
    if (search->GetSQL().isEmpty())
        return;
    // Every condition the search composes is bracketed, so this one holds whatever was typed.
    const QString statement =
        search->CurrentSQL() + QStringLiteral(" and cqjy_kfsid=") +
        SqlText::quote(QString::number(Developer->AsInteger(QStringLiteral("CQJY_KFSSN"))));
    SearchData->Close();
    SearchData->SetCommandText(statement);
    if (!SearchData->Open())
        throw EFail(SearchData->lastError());
    f->ui().btnAddSearch->setEnabled(!SearchData->IsEmpty());
    f->ui().GridSearch->SetDataSet(SearchData);
}

void TpcFirstRegApply::SearchKeyDown(int key) {
    if (key == 13)
        DoSearchBuild();
}

// --- pick

void TpcFirstRegApply::DoAddFromSearch() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f || !SearchData || !SearchData->Active() || SearchData->IsEmpty() || !BuildingData)
        return;
    const QString key = SearchData->FieldByName(QStringLiteral("ID")).AsString();
    const QString number = SearchData->FieldByName(QStringLiteral("SPFDH")).AsString();
    // These two refusals rely on the flags as the search fetched them, which may be out of date;
    // QQ_FLAG 1 is tested later on the freshly read record.
    if (SearchData->FieldByName(QStringLiteral("ZX_FLAG_SPF")).AsString() == QLatin1String("-1")) {
        refuse(kPickTitle, QStringLiteral("选择的商品房正处于业务处理中，请重新选择！"));
        return;
    }
    if (SearchData->FieldByName(QStringLiteral("qq_flag")).AsString() == QLatin1String("2")) {
        refuse(kPickTitle, QStringLiteral("选择的商品房已全部确权，请重新选择！"));
        return;
    }

    TClientDataSet own(f);
    own.SetDataService(SearchData->DataService());
    query(DataService, own,
          QStringLiteral("select a.ID as CommunityID from PLRM.CQJY_COMMUNITY a, PLRM.CQJY_COMMUNITY_SPF b, "
                         "PLRM.CQJY_SPF c where a.id=b.PARENTID and b.CHILDID=c.ID and c.id=") +
              SqlText::quote(key));
    // A building linked to no community gives an empty key, which then matches only an application
    // whose CommunityID is empty too.
    const QString communityKey =
        own.IsEmpty() ? QString() : own.FieldByName(QStringLiteral("CommunityID")).AsString();
    // "First" is judged by the collected grid, not by the application's list, so after the grid is
    // emptied the next pick decides the community again.
    const bool first = BuildingData->IsEmpty();
    if (!first && communityKey != CommunityID) {
        refuse(kPickTitle, QStringLiteral("选择的商品房不来自同一个小区！"));
        return;
    }
    // The grid's duplicate is refused before the building joins the application.
    if (!first) {
        // Compares the building number rather than the key. Without an SPFDH column no duplicate
        // is found.
        for (int row = 0; row < BuildingData->RecordCount(); ++row) {
            const int at = BuildingData->FieldIndex(QStringLiteral("SPFDH"));
            if (at >= 0 && BuildingData->textAt(row, at) == number) {
                refuse(kHint, QStringLiteral("该数据已选择!!"));
                return;
            }
        }
    }

    // GetDetailHouse hands over ownership; holding the result here frees it on each refusal below.
    std::unique_ptr<TCQJY_SPF> loaded(GetDetailHouse(key));
    if (!loaded) {
        refuse(kPickTitle, QStringLiteral("商品房资料丢失！"));
        return;
    }
    if (loaded->AsInteger(QStringLiteral("QQ_FLAG")) == 1) {
        refuse(kPickTitle, QStringLiteral("该栋所有的分户都已确权或确权处理中！"));
        return;
    }

    // Set only once all refusals are past, so a refused first pick leaves the community unchanged.
    // The ID is set even when no community row was read.
    if (first) {
        CommunityID = communityKey;
        TClientDataSet row(f);
        query(DataService, row,
              QStringLiteral("select * from PLRM.cqjy_community where id=") + SqlText::quote(communityKey));
        if (!row.IsEmpty())
            FillDTOByDS(row, *community_);
        community_->Set(QStringLiteral("ID"), communityKey);
    }

    loaded->SetRecordState(TBasicDTO::stTakenOver);
    const Ui::TfrmRightsRegistryDev& u = f->ui();
    if (u.XMZL_SPF->text().trimmed().isEmpty())
        u.XMZL_SPF->setText(text(*loaded, "XMZL_SPF"));
    // On false the application already holds the building: the fresh copy is freed on return, and
    // the held one has been revived and made current if it was deleted. The grid row below is
    // added either way.
    if (RepeatCheck(*loaded)) {
        if (!IsEdit && u.XMZL_SPFQQW->text().isEmpty()) {
            apply_->Set(QStringLiteral("XMZL_SPFQQ"), text(*loaded, "XMZL_SPF"));
            u.XMZL_SPFQQW->setText(text(*loaded, "XMZL_SPF"));
        }
        // The move leaves loaded empty, so everything after it must use the returned pointer.
        TCQJY_SPF* building = apply_->GetCQJY_SPFList().Add(std::move(loaded));
        GetPreSellPublic(QString::number(building->AsInteger(QStringLiteral("CQJY_SPFSN"))));
        buildPairs(*building);
        CurBuilding = building;
    }

    // The new row takes the search row's values by column name.
    if (BuildingData->FieldCount() == 0) {
        for (const TFieldDef& def : SearchData->FieldDefs())
            BuildingData->AddFieldDef(def.name, def.type);
        BuildingData->CreateDataSet();
    }
    // Pairs each target column with its value, skipping columns the grid lacks. With search
    // columns ID, SPFDH and grid columns SPFDH, ID, this gives (1, ID value) and (0, SPFDH value),
    // so column order need not agree.
    QVector<QPair<int, QVariant>> values;
    for (int i = 0; i < SearchData->FieldCount(); ++i) {
        const int at = BuildingData->FieldIndex(SearchData->FieldDefs().at(i).name);
        if (at >= 0)
            values.append({at, SearchData->Fields(i).AsVariant()});
    }
    BuildingData->Append();
    for (const auto& [at, value] : values)
        BuildingData->Fields(at).SetAsVariant(value);
    BuildingData->Post();

    DoBuildAfterScroll();
    u.bcrCollect->setChecked(true);
    RefreshBuild();
}

// The caller owns the result; null means no such building, while a failed query throws. Only units
// with qq_flag_fwfhb 0 are read, so a building whose units are all taken comes back with an empty
// unit list.
TCQJY_SPF* TpcFirstRegApply::GetDetailHouse(const QString& buildingKey) {
    TClientDataSet rows;
    TClientDataSet developer;
    const QString key = SqlText::quote(buildingKey);
    query(DataService, rows, QStringLiteral("select * from PLRM.CQJY_SPF where id=") + key);
    if (rows.IsEmpty())
        return nullptr;
    auto building = std::make_unique<TCQJY_SPF>();
    FillDTOByDS(rows, *building);
    query(DataService, developer,
          QStringLiteral("select * from PLRM.cqjy_kfs where cqjy_kfssn in (select cqjy_kfsid from "
                         "PLRM.cqjy_spf where cqjy_spfsn=") +
              key + QStringLiteral(")"));
    if (!developer.IsEmpty())
        FillDTOByDS(developer, building->GetCQJY_KFS());
    building->SetRecordState(TBasicDTO::stLoaded);

    query(DataService, rows,
          QStringLiteral("select * from PLRM.cqjy_fwfhb where qq_flag_fwfhb=0 and id in (select childid from "
                         "PLRM.cqjy_spf_fwfhb where parentid=") +
              key + QStringLiteral(")"));
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
        FillDTOByDS(rows, *unit);
        unit->SetRecordState(TBasicDTO::stLoaded);
        unit->Set(QStringLiteral("ZT"), TpcPresellApply::FhStatusText(*unit, true));
        // Prefix, layer, number and postfix are joined without separators: "A", "3", "02" and an
        // empty postfix give "A302".
        unit->Set(QStringLiteral("FH_WHOLE"), text(*unit, "FH_PREFIX") + text(*unit, "DISPLAYLAYER") +
                                                  text(*unit, "FH") + text(*unit, "FH_POSTFIX"));
    }
    return building.release();
}

// True means the building is not yet held and may be added. This is more than a test: a held
// building marked deleted or removed is revived on the way, which also changes CurBuilding and its
// pairs.
bool TpcFirstRegApply::RepeatCheck(TCQJY_SPF& building) {
    const qint64 key = building.AsInteger(QStringLiteral("CQJY_SPFSN"));
    for (TCQJY_SPF* held : apply_->GetCQJY_SPFList().All()) {
        if (held->AsInteger(QStringLiteral("CQJY_SPFSN")) != key)
            continue;
        const quint8 state = held->RecordState();
        if (state == TBasicDTO::stDeleted || state == TBasicDTO::stRemoved)
            revive(*held);
        return false;
    }
    return true;
}

// Replaces the building's pair list. Only a DEVSPF application gets pairs; for others an empty
// list is still registered under the key. Each pair points to a copy owned by pairCopies_ and to
// the building's own unit, so both must outlive the pair.
void TpcFirstRegApply::buildPairs(TCQJY_SPF& building) {
    const QString key = QString::number(building.AsInteger(QStringLiteral("CQJY_SPFSN")));
    dropPairs(key);
    auto pairs = std::make_shared<TPreShowDataList>();
    std::vector<std::unique_ptr<TCQJY_FWFHB>>& copies = pairCopies_[key];
    if (text(*apply_, "SOURCESPF") == QLatin1String("DEVSPF")) {
        for (TCQJY_FWFHB* unit : building.GetCQJY_FWFHBList().All()) {
            auto copy = std::make_unique<TCQJY_FWFHB>();
            copy->Assign(*unit);
            const QString layer = text(*unit, "DISPLAYLAYER");
            // Layer "0" is left out here, unlike in GetDetailHouse: "A", "0", "02" gives "A02"
            // instead of "A002".
            copy->Set(QStringLiteral("FH_WHOLE"), text(*unit, "FH_PREFIX") +
                                                      (layer == QLatin1String("0") ? QString() : layer) +
                                                      text(*unit, "FH") + text(*unit, "FH_POSTFIX"));
            auto pair = std::make_unique<TPreShowData>(copy.get(), nullptr);
            pair->regHouse = unit;
            pairs->Add(std::move(pair), false);
            copies.push_back(std::move(copy));
        }
    }
    PairLists.append({key, pairs});
}

void TpcFirstRegApply::dropPairs(const QString& buildingKey) {
    // Walks backwards so that removing an entry does not shift those still to be visited. The
    // lists go before the copies their pairs point to.
    for (qsizetype i = PairLists.size() - 1; i >= 0; --i) {
        if (PairLists[i].first == buildingKey)
            PairLists.removeAt(i);
    }
    pairCopies_.erase(buildingKey);
}

// Undoes a deletion in the application, from the recorded removal if there is one, otherwise by
// deriving the states. Either way the pairs are rebuilt and the building becomes current.
void TpcFirstRegApply::revive(TCQJY_SPF& building) {
    const QString key = QString::number(building.AsInteger(QStringLiteral("CQJY_SPFSN")));
    const auto found = removals_.find(key);
    if (found == removals_.end()) {
        // Nothing recorded of the deletion: a loaded building is loaded again, another one is
        // what a pick makes of it.
        const bool loaded = building.RecordState() == TBasicDTO::stDeleted;
        building.SetRecordState(loaded ? TBasicDTO::stLoaded : TBasicDTO::stTakenOver);
        // For a building that was stRemoved, each unit becomes stLoaded. For a stDeleted one,
        // deleted units return to stLoaded, removed ones to stNew, and units in other states stay
        // as they are.
        for (TCQJY_FWFHB* unit : building.GetCQJY_FWFHBList().All()) {
            if (!loaded || unit->RecordState() == TBasicDTO::stDeleted)
                unit->SetRecordState(TBasicDTO::stLoaded);
            else if (unit->RecordState() == TBasicDTO::stRemoved)
                unit->SetRecordState(TBasicDTO::stNew);
        }
    } else {
        const Removal& r = found->second;
        building.SetRecordState(r.buildingState);
        for (const auto& [unit, state] : r.units)
            unit->SetRecordState(state);
        // The record holds plain pointers to parts, so each is looked up in PublicParts before it
        // is used; parts that have left the list are skipped.
        for (const auto& [part, state] : r.ownParts) {
            if (PublicParts.IndexOf(part) >= 0)
                part->SetRecordState(state);
        }
        // Reinserts in reverse order of recording. With [C] left and entries A at 0, B at 0, B
        // goes in first and A before it, giving [A, B, C]; forwards the result would be [B, A, C].
        for (qsizetype i = r.entries.size() - 1; i >= 0; --i) {
            const Removal::Entry& e = r.entries[i];
            if (PublicParts.IndexOf(e.part) < 0)
                continue;
            QStringList keys = e.part->SPFSNList.GetItems();
            QStringList numbers = e.part->SPFDHList.GetItems();
            // Keys and numbers are parallel lists, so both get the entry at the recorded position.
            // If a list has become shorter than that position, the entry is appended.
            keys.insert(std::min(e.at, keys.size()), e.key);
            numbers.insert(std::min(e.at, numbers.size()), e.number);
            e.part->SPFSNList.SetItems(keys);
            e.part->SPFDHList.SetItems(numbers);
        }
        // Erased last because r refers into this entry; once gone, the same removal cannot be
        // undone twice.
        removals_.erase(found);
    }
    buildPairs(building);
    CurBuilding = &building;
}

// The first building with the chosen number becomes current. Without a match CurBuilding stays,
// and the views are refreshed all the same.
void TpcFirstRegApply::DoSelectFD() {
    TfrmRightsRegistryDev* f = frmRightsRegistryDev;
    if (!f)
        return;
    const QString chosen = f->ui().SelectFD->currentText().trimmed();
    for (TCQJY_SPF* building : apply_->GetCQJY_SPFList().All()) {
        if (text(*building, "SPFDH") == chosen) {
            CurBuilding = building;
            break;
        }
    }
    RefreshTop();
    RefreshHouse();
    // The check box is touched only when this setting is on, and is then ticked only for a current
    // building with QQ_FLAG 2.
    if (PublicFlag &&
        PublicFlag->CheckAppVarValue(QStringLiteral("是否采用Tolbury确权模式"), QStringLiteral("是")))
        f->ui().CheckAllQQ->setChecked(CurBuilding && CurBuilding->AsInteger(QStringLiteral("QQ_FLAG")) == 2);
}

// --- grid layouts

void TpcFirstRegApply::ShowFD_EDIT() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridSearch->EdFmt();
}

void TpcFirstRegApply::ShowFD_IF() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridSearch->EdCdn();
}

void TpcFirstRegApply::ShowSS_EDIT() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridBuild->EdFmt();
}

void TpcFirstRegApply::ShowSS_IF() {
    if (frmRightsRegistryDev)
        frmRightsRegistryDev->ui().GridBuild->EdCdn();
}

void TpcFirstRegApply::InitGrid(QObject* grid, TClientDataSet* dataSet, const QString& module,
                                const QString& name) {
    auto* g = qobject_cast<TSkinColorDBGrid*>(grid);
    if (!g)
        return;
    // Module "M" and name "N" lead to sys\M-N.fmt and sys\M-N.cdn. The layout is loaded before the
    // dataset is attached; a null dataset leaves the grid's current one in place.
    const QString base = QStringLiteral("sys\\") + module + QLatin1Char('-') + name;
    g->LoadLayout(ProgramFolder::resolve(base + QStringLiteral(".fmt")),
                  ProgramFolder::resolve(base + QStringLiteral(".cdn")));
    if (dataSet)
        g->SetDataSet(dataSet);
}

// --- community

void TpcFirstRegApply::DoChooseCom() {
    // The chooser lives only for this call, so the chosen community is copied into community_
    // rather than kept by pointer. On cancel, or without a choice, community_ stays unchanged.
    TpcCommunity chooser;
    if (Context())
        chooser.BindContext(*Context());
    chooser.SkinData = SkinData;
    chooser.BindDataService(DataService);
    if (DataService)
        chooser.ComDataSet = DataService->QueryDataSet();
    chooser.ConfigXML = ConfigXML;
    chooser.KFS = Developer;
    chooser.AppName = AppName;
    chooser.SysUser()->Assign(*SysUser());
    if (chooser.ShowComSearchFormWithKFS()) {
        if (const TCQJY_COMMUNITY* chosen = chooser.Community())
            community_->Assign(*chosen);
    }
}
