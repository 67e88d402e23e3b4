#pragma once

#include "forms/TVqPageControl.h"
#include "model/DomainRecords.h"

#include <QString>
#include <utility>
#include <vector>

class StringArray;

// The project register's buildings and units of one community, read from and written to the
// database outside the application wizards: the loaded records come back in the community's
// lists in the loaded state (3); what the user changed goes back by record state in one batch. A
// building taken over (4) from the register moves into this community; one taken over from a
// surveying result is written as a new register building.
// Nothing is written for a store without its developer.
class CommunityStore : public TVqPageControl {
    Q_OBJECT
public:
    explicit CommunityStore(QObject* parent = nullptr);

    TCQJY_KFS* KFS = nullptr; // the logged-in developer, whose keys the new records get

    // Reads the buildings linked to the community (by its ID) with their units into its lists,
    // replacing what they held. False with LastError() when a query fails.
    bool LoadBuildings(TCQJY_COMMUNITY& community);

    // Writes the community (when changed), its buildings and their units in one batch: new records
    // get negated keys from their sequences with ID := key and their link rows, changed ones an
    // UPDATE, deleted ones go with their links, a deleted building with all its units. False when
    // nothing was stored: Refusal() names a building or unit that cannot be deleted because it is
    // held by a permit or a transaction; otherwise LastError() says why the batch failed.
    bool Store(TCQJY_COMMUNITY& community);

    QString Refusal() const { return refusal_; }

    // The community's property-service rooms, replacing what its room list held (state 3).
    bool LoadRooms(TCQJY_COMMUNITY& community);
    // Writes the rooms by record state in one batch: new ones with a negated key in ID and the
    // community's key. False with LastError() when nothing was stored.
    bool StoreRooms(TCQJY_COMMUNITY& community);

private:
    bool checkDeletions(const TCQJY_COMMUNITY& community);
    bool checkTakenOver(const TCQJY_COMMUNITY& community);
    bool send(const StringArray& batch);
    void addBuilding(StringArray& batch, const QString& communityId, TCQJY_SPF& building);
    void addUnit(StringArray& batch, const QString& buildingKey, TCQJY_FWFHB& unit);
    bool count(const QString& sql, int& n);
    QString developerKey() const;
    // Gives a record a key drawn for this store; a store that fails takes them back, so that a
    // retry sees the records as they were (a surveyed building taken over still has no key).
    QString newKey(TBasicDTO& record, const QString& column, const QString& sequence);
    void takeKeysBack();

    QString refusal_;
    std::vector<std::pair<TBasicDTO*, QString>> newKeys_;
};
