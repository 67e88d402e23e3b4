/*
 * Reads a community's buildings, units and rooms into records and writes the edited records back
 * as one batch of SQL statements. The state of each record decides what is written, so loading
 * marks records as loaded and Store turns the other states into inserts, updates and deletes.
 * Store first runs its checks against the database, then lets addBuilding and addUnit fill the
 * batch, and hands it to send last. A broken business rule is reported in refusal_, a technical
 * failure in lastError_. Keys drawn for new buildings and units are remembered in newKeys_ until
 * the batch has succeeded or they have been taken back.
 */
#include "CommunityStore.h"

#include "data/IUserManagerService.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/Failure.h"
#include "model/StringArray.h"
#include "util/SqlText.h"

namespace {

using SqlText::quote;

const QString kBuildingKey = QStringLiteral("CQJY_SPFSN");
const QString kUnitKey = QStringLiteral("CQJY_FWFHSN");

// The key passes through AsInteger, so the result is a decimal number such as -1204 and not free
// text.
QString keyOf(const TBasicDTO& record, const QString& column) {
    return QString::number(record.AsInteger(column));
}

// Stored records have a key; a new one gets its key only when it is written.
bool isStored(const TBasicDTO& record, const QString& column) {
    return record.AsInteger(column) != 0;
}

// The child's key serves as both ID and CHILDID: linking child -9 to parent 5 gives a row with ID
// -9, PARENTID 5, CHILDID -9. The deletes by ID in addUnit and addBuilding depend on this.
// SEQUENCENO is 1 for each link made here, so among such rows the load order is decided by the
// child's key.
QString linkInsert(const QString& table, const QString& parentClass, const QString& parent,
                   const QString& childClass, const QString& child) {
    return QStringLiteral("insert into %1 (ID, PARENTCLASS, PARENTID, CHILDCLASS, CHILDID, SEQUENCENO) "
                          "values (%2, %3, %4, %5, %2, 1)")
        .arg(table, quote(child), quote(parentClass), quote(parent), quote(childClass));
}

// Prefix A, layer 3 and number 02 give A302; with layer 0 the layer is left out and the result is
// A02. checkTakenOver compares this text with the FHFH column, so a change of format here also
// changes which duplicates are found.
QString unitName(const TCQJY_FWFHB& unit) {
    const QString layer = unit.AsString(QStringLiteral("DISPLAYLAYER"));
    return unit.AsString(QStringLiteral("FH_PREFIX")) + (layer == QLatin1String("0") ? QString() : layer) +
           unit.AsString(QStringLiteral("FH")) + unit.AsString(QStringLiteral("FH_POSTFIX"));
}

} // namespace

CommunityStore::CommunityStore(QObject* parent) : TVqPageControl(parent) {}

// Draws a key and puts a minus sign in front, so 1204 becomes -1204. The record is noted by
// address before the key is set, so takeKeysBack can undo it; the record must therefore stay alive
// until newKeys_ is cleared.
QString CommunityStore::newKey(TBasicDTO& record, const QString& column, const QString& sequence) {
    const QString key = QStringLiteral("-") + NeedID(sequence);
    newKeys_.emplace_back(&record, column);
    record.Set(column, key);
    return key;
}

// Makes the records count as not stored again after a failed write. If the key stayed, a second
// attempt would take a building from a surveying result for a registered one and update a row that
// was never inserted. Other columns set along with the key keep their values.
void CommunityStore::takeKeysBack() {
    for (auto& [record, column] : newKeys_)
        record->Unassign(column);
    newKeys_.clear();
}

// Empty when KFS is null; Store tests for that before it does anything else.
QString CommunityStore::developerKey() const {
    return KFS ? keyOf(*KFS, QStringLiteral("CQJY_KFSSN")) : QString();
}

// Replaces the community's building list with what the database holds: one query for the
// buildings, then one for the units of each. On failure the list is left empty, so any unsaved
// edits in it are gone either way.
bool CommunityStore::LoadBuildings(TCQJY_COMMUNITY& community) {
    RecordList<TCQJY_SPF>& buildings = community.GetCQJY_SPFList();
    buildings.Clear();
    TClientDataSet rows;
    if (!GetQueryBySQL(rows,
                       QStringLiteral("select s.* from PLRM.CQJY_SPF s, PLRM.CQJY_COMMUNITY_SPF l where "
                                      "l.CHILDID = s.CQJY_SPFSN and l.PARENTID = %1 order by "
                                      "l.SEQUENCENO, s.CQJY_SPFSN")
                           .arg(quote(community.AsString(QStringLiteral("ID")))))) {
        buildings.Clear();
        return false;
    }
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_SPF* building = buildings.Add();
        FillDTOByDS(rows, *building);
        // Set after the fill, so the record ends up as loaded whatever the fill did to its state,
        // and Store writes nothing for it until it is edited.
        building->SetRecordState(TBasicDTO::stLoaded);
    }
    for (TCQJY_SPF* building : buildings.All()) {
        TClientDataSet units;
        if (!GetQueryBySQL(units,
                           QStringLiteral("select f.* from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where "
                                          "l.CHILDID = f.CQJY_FWFHSN and l.PARENTID = %1 order by "
                                          "l.SEQUENCENO, f.CQJY_FWFHSN")
                               .arg(quote(keyOf(*building, kBuildingKey))))) {
            // One failed unit query discards the whole list; otherwise a building could appear to
            // have no units when they had merely not been read.
            buildings.Clear();
            return false;
        }
        for (units.First(); !units.Eof(); units.Next()) {
            TCQJY_FWFHB* unit = building->GetCQJY_FWFHBList().Add();
            FillDTOByDS(units, *unit);
            unit->SetRecordState(TBasicDTO::stLoaded);
        }
    }
    return true;
}

// False means that the number is unknown, not that it is zero, and n keeps its old value. The
// checks pass the false on without setting refusal_, which tells a failed query from a refusal.
bool CommunityStore::count(const QString& sql, int& n) {
    TClientDataSet rows;
    if (!GetQueryBySQL(rows, sql) || rows.IsEmpty())
        return false;
    n = static_cast<int>(rows.Fields(0).AsInteger());
    return true;
}

// A building under a permit, or one of whose units is in a transaction (any status but 1), stays;
// so does such a unit. Read from the database, not from the records: another user may have moved
// them on since they were loaded.
bool CommunityStore::checkDeletions(const TCQJY_COMMUNITY& community) {
    for (TCQJY_SPF* building : community.GetCQJY_SPFList().All()) {
        const QString buildingKey = quote(keyOf(*building, kBuildingKey));
        const QString number = building->AsString(QStringLiteral("SPFDH"));
        if (building->RecordState() == TBasicDTO::stDeleted && isStored(*building, kBuildingKey)) {
            int permits = 0;
            // The unit query below tests for null separately because in SQL `null <> 1` is not
            // true: without that test a unit with no status would not count as busy.
            int busy = 0;
            if (!count(QStringLiteral("select count(*) n from PLRM.CQJY_YSXKZ_SPF where CHILDID = %1")
                           .arg(buildingKey),
                       permits) ||
                !count(QStringLiteral("select count(*) n from PLRM.CQJY_FWFHB f, PLRM.CQJY_SPF_FWFHB l where "
                                      "l.CHILDID = f.CQJY_FWFHSN and l.PARENTID = %1 and (f.ZX_FLAG_FWFHB is "
                                      "null or f.ZX_FLAG_FWFHB <> 1)")
                           .arg(buildingKey),
                       busy))
                return false;
            // Permits are tested first, so a building that has both a permit and busy units is
            // refused with the permit message.
            if (permits > 0) {
                refusal_ = QStringLiteral("分栋[%1]已申请预售许可，不能删除！").arg(number);
                return false;
            }
            if (busy > 0) {
                refusal_ = QStringLiteral("分栋[%1]有正在办理业务的分户，不能删除！").arg(number);
                return false;
            }
            continue;
        }
        // A building left as loaded needs no check of its units, since addBuilding writes nothing
        // for it or for them.
        if (building->RecordState() != TBasicDTO::stNew && building->RecordState() != TBasicDTO::stChanged)
            continue;
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
            // A unit added and deleted again before it was stored has no row to protect.
            if (unit->RecordState() != TBasicDTO::stDeleted || !isStored(*unit, kUnitKey))
                continue;
            int busy = 0;
            if (!count(QStringLiteral("select count(*) n from PLRM.CQJY_FWFHB where CQJY_FWFHSN = %1 and "
                                      "(ZX_FLAG_FWFHB is null or ZX_FLAG_FWFHB <> 1)")
                           .arg(quote(keyOf(*unit, kUnitKey))),
                       busy))
                return false;
            if (busy > 0) {
                refusal_ =
                    QStringLiteral("分栋[%1]的分户[%2]正在办理业务，不能删除！").arg(number, unitName(*unit));
                return false;
            }
        }
    }
    return true;
}

// Appends the statements for one unit. buildingKey must be the building's final key, because a new
// unit's link row is written with it as parent.
void CommunityStore::addUnit(StringArray& batch, const QString& buildingKey, TCQJY_FWFHB& unit) {
    switch (unit.RecordState()) {
    case TBasicDTO::stChanged:
        // An update passes a condition and no key; the inserts further down pass an empty
        // condition with the key and class name instead.
        batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"),
                              QStringLiteral("CQJY_FWFHSN=") + quote(keyOf(unit, kUnitKey)), QString(),
                              QString(), QString(), unit));
        break;
    case TBasicDTO::stDeleted:
        if (!isStored(unit, kUnitKey))
            break;
        // The link row is found by its ID, which linkInsert makes equal to the unit's key.
        batch.Add(QStringLiteral("delete from PLRM.CQJY_SPF_FWFHB where ID=") + quote(keyOf(unit, kUnitKey)));
        batch.Add(QStringLiteral("delete from plrm.CQJY_FWFHB where CQJY_FWFHSN=") +
                  quote(keyOf(unit, kUnitKey)));
        break;
    case TBasicDTO::stNew: {
        const QString key = newKey(unit, kUnitKey, QStringLiteral("plrm.CQJY_FWFHSN"));
        // Status 1 is the one checkDeletions treats as not busy, so a unit that keeps it can be
        // deleted later.
        unit.Set(QStringLiteral("ZX_FLAG_FWFHB"), 1);
        unit.Set(QStringLiteral("CQJY_KFSSN_FWFHB"), developerKey());
        batch.Add(linkInsert(QStringLiteral("PLRM.CQJY_SPF_FWFHB"), QStringLiteral("TCQJY_SPFDAO"),
                             buildingKey, QStringLiteral("TCQJY_FWFHBDAO"), key));
        batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_FWFHB"), QString(), key,
                              QStringLiteral("TCQJY_FWFHBDAO"), QStringLiteral("1"), unit));
        break;
    }
    default:
        break;
    }
}

// Appends the statements for one building and its units. Cases that end in `break` go on to the
// developer update and the units below the switch; cases that return skip both. An edited unit is
// therefore written only when its building is itself new, changed or taken over.
void CommunityStore::addBuilding(StringArray& batch, const QString& communityId, TCQJY_SPF& building) {
    QString key = keyOf(building, kBuildingKey);
    switch (building.RecordState()) {
    case TBasicDTO::stChanged:
        batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), QStringLiteral("CQJY_SPFSN=") + quote(key),
                              QString(), QString(), QString(), building));
        break;
    case TBasicDTO::stDeleted:
        // A building never stored has nothing to delete; a stored one goes with all its units.
        if (!isStored(building, kBuildingKey))
            return;
        // The units must go first: the subselect finds them through the link rows that the next
        // statement deletes.
        batch.Add(QStringLiteral("delete from PLRM.CQJY_FWFHB where CQJY_FWFHSN in (select CHILDID from "
                                 "PLRM.CQJY_SPF_FWFHB where PARENTID=%1)")
                      .arg(quote(key)));
        batch.Add(QStringLiteral("delete from PLRM.CQJY_SPF_FWFHB where PARENTID=") + quote(key));
        batch.Add(QStringLiteral("delete from PLRM.CQJY_COMMUNITY_SPF where ID=") + quote(key));
        batch.Add(QStringLiteral("delete from plrm.cqjy_spf where cqjy_spfsn=") + quote(key));
        return;
    case TBasicDTO::stTakenOver:
        if (isStored(building, kBuildingKey)) {
            // A registered building moves here: its links to any other community go.
            batch.Add(QStringLiteral("delete from PLRM.CQJY_COMMUNITY_SPF where CHILDID=") + quote(key));
            // Must follow the delete above, because the new link takes the building's key as its
            // ID. Moving building -50 removes its old link row with ID -50 and inserts another
            // with the same ID under this community.
            batch.Add(linkInsert(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"),
                                 QStringLiteral("TCQJY_COMMUNITYDAO"), communityId,
                                 QStringLiteral("TCQJY_SPFDAO"), key));
            batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), QStringLiteral("CQJY_SPFSN=") + quote(key),
                                  QString(), QString(), QString(), building));
            break;
        }
        // From a surveying result: a new register building that keeps its FCCH_SPFID.
        [[fallthrough]];
    case TBasicDTO::stNew:
        // Until here `key` holds the text of an empty key, 0. It is replaced because the
        // statements after the switch use it too: with 812 from the sequence, the link, the
        // insert, the developer update and the units all use -812.
        key = newKey(building, kBuildingKey, QStringLiteral("plrm.CQJY_SPFSN"));
        building.Set(QStringLiteral("ZX_FLAG_SPF"), 1);
        building.Set(QStringLiteral("CQJY_KFSSN"), developerKey());
        batch.Add(linkInsert(QStringLiteral("PLRM.CQJY_COMMUNITY_SPF"), QStringLiteral("TCQJY_COMMUNITYDAO"),
                             communityId, QStringLiteral("TCQJY_SPFDAO"), key));
        batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_SPF"), QString(), key, QStringLiteral("TCQJY_SPFDAO"),
                              QStringLiteral("1"), building));
        break;
    default:
        // Loaded, taken over or removed: nothing for the building or its units.
        return;
    }
    // Comes after the building's own insert or update, so the row exists when this runs. It
    // assigns new, changed and taken-over buildings alike to the current developer.
    batch.Add(QStringLiteral("update PLRM.CQJY_SPF set cqjy_kfsclass='TCQJY_KFSDAO',cqjy_kfsid=%1 where "
                             "cqjy_spfsn=%2")
                  .arg(quote(developerKey()), quote(key)));
    for (TCQJY_FWFHB* unit : building.GetCQJY_FWFHBList().All())
        addUnit(batch, key, *unit);
}

// Writes the community, its buildings and their units in one batch. Record states are not reset
// here, so reload before storing the same records again: one still marked stNew would get another
// key and be inserted a second time.
bool CommunityStore::Store(TCQJY_COMMUNITY& community) {
    refusal_.clear();
    lastError_.clear();
    if (!UserManagerService || developerKey().isEmpty()) {
        lastError_ = QStringLiteral("no developer logged in");
        return false;
    }
    // Both checks run before any key is drawn, so a refusal leaves the records as they were.
    if (!checkDeletions(community) || !checkTakenOver(community))
        return false;
    newKeys_.clear();
    const QString communityId = community.AsString(QStringLiteral("ID"));
    StringArray batch;
    try {
        if (community.RecordState() == TBasicDTO::stChanged)
            batch.Add(GetSQLByDTO(QStringLiteral("plrm.cqjy_community"),
                                  QStringLiteral("id=") + quote(communityId), QString(), QString(), QString(),
                                  community));
        for (TCQJY_SPF* building : community.GetCQJY_SPFList().All())
            addBuilding(batch, communityId, *building);
    } catch (const EFail& failure) {
        // Nothing has been sent at this point. A reason already in lastError_ is kept, and the
        // exception's text is used only when there is none.
        if (lastError_.isEmpty())
            lastError_ = failure.Message();
        takeKeysBack();
        return false;
    }
    // Drops empty statements, so that a batch made up of nothing else counts as empty and send
    // makes no call for it.
    batch.SetItems([&] {
        QStringList items = batch.GetItems();
        items.removeAll(QString());
        return items;
    }());
    const bool stored = send(batch);
    if (!stored)
        takeKeysBack();
    // On success the keys stay in the records; only the list is dropped, as its pointers must not
    // outlive them.
    newKeys_.clear();
    return stored;
}

// An empty batch is a success without a call to the service. Store and StoreRooms both test
// UserManagerService for null before they get here.
bool CommunityStore::send(const StringArray& batch) {
    if (batch.Count() == 0)
        return true;
    if (!UserManagerService->ExecBatch(QStringLiteral("NEW"), batch)) {
        lastError_ = UserManagerService->lastError();
        return false;
    }
    return true;
}

// A registered building taken over keeps the units stored under it, which the form never read: a
// unit added with the number of one of them is refused.
bool CommunityStore::checkTakenOver(const TCQJY_COMMUNITY& community) {
    for (TCQJY_SPF* building : community.GetCQJY_SPFList().All()) {
        // A building from a surveying result has no key yet, so no units can be stored under it.
        if (building->RecordState() != TBasicDTO::stTakenOver || !isStored(*building, kBuildingKey))
            continue;
        for (TCQJY_FWFHB* unit : building->GetCQJY_FWFHBList().All()) {
            if (unit->RecordState() != TBasicDTO::stNew)
                continue;
            int taken = 0;
            // The whole composed number is compared, so A302 clashes with a stored A302 but not
            // with 302.
            if (!count(QStringLiteral(
                           "select count(*) n from PLRM.RW4_CQJY_ALLSPFFHDATA where CQJY_SPFSN = %1 and "
                           "FHFH = %2")
                           .arg(quote(keyOf(*building, kBuildingKey)), quote(unitName(*unit))),
                       taken))
                return false;
            if (taken > 0) {
                refusal_ = QStringLiteral("分栋[%1]中已有房号为[%2]的分户，不能重复登记！")
                               .arg(building->AsString(QStringLiteral("SPFDH")), unitName(*unit));
                return false;
            }
        }
    }
    return true;
}

// Rooms carry the community's ID in a column of their own, so no link table is joined here. The
// list is cleared before the query and stays empty if it fails.
bool CommunityStore::LoadRooms(TCQJY_COMMUNITY& community) {
    RecordList<TCQJY_WYYF>& rooms = community.GetCQJY_WYYFList();
    rooms.Clear();
    TClientDataSet rows;
    if (!GetQueryBySQL(rows,
                       QStringLiteral("select * from PLRM.CQJY_WYYF where CQJY_COMMUNITYID = %1 order by ID")
                           .arg(quote(community.AsString(QStringLiteral("ID"))))))
        return false;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        TCQJY_WYYF* room = rooms.Add();
        FillDTOByDS(rows, *room);
        room->SetRecordState(TBasicDTO::stLoaded);
    }
    return true;
}

// Writes the rooms in a batch of their own, apart from Store. It needs the data service but,
// unlike Store, no developer.
bool CommunityStore::StoreRooms(TCQJY_COMMUNITY& community) {
    refusal_.clear();
    lastError_.clear();
    if (!UserManagerService) {
        lastError_ = QStringLiteral("no data service");
        return false;
    }
    const QString communityId = community.AsString(QStringLiteral("ID"));
    StringArray batch;
    try {
        for (TCQJY_WYYF* room : community.GetCQJY_WYYFList().All()) {
            const QString key = room->AsString(QStringLiteral("ID"));
            switch (room->RecordState()) {
            case TBasicDTO::stNew: {
                const QString id = QStringLiteral("-") + NeedID(QStringLiteral("PLRM.CQJY_WYYFSN"));
                // Must be set before the statement is built from the record; LoadRooms finds the
                // room again by this column.
                room->Set(QStringLiteral("CQJY_COMMUNITYID"), communityId);
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_WYYF"), QString(), id,
                                      QStringLiteral("TCQJY_WYYFDAO"), QStringLiteral("1"), *room));
                room->Set(QStringLiteral("ID"), id);
                break;
            }
            case TBasicDTO::stChanged:
                batch.Add(GetSQLByDTO(QStringLiteral("PLRM.CQJY_WYYF"), QStringLiteral("ID=") + quote(key),
                                      QString(), QString(), QString(), *room));
                break;
            case TBasicDTO::stDeleted:
                // A room added and deleted again before it was stored has no ID, so there is no
                // row to delete.
                if (!key.isEmpty())
                    batch.Add(QStringLiteral("delete from PLRM.CQJY_WYYF where ID=") + quote(key));
                break;
            default:
                break;
            }
        }
    } catch (const EFail& failure) {
        if (lastError_.isEmpty())
            lastError_ = failure.Message();
        return false;
    }
    // Reached only when each statement could be built; with no edited rooms the batch is empty and
    // the result is true.
    return send(batch);
}
