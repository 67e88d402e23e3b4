#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QWidget;
class TClientDataSet;
class TSkinColorDBGrid;
class TpcConfigXML;

// The developer's project register: the community choice with its paged search, and the
// registration and change of a community, which is written at once in a server transaction of its
// own. The chosen or new community is handed back in Community.
class TpcCommunity : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcCommunity(QObject* parent = nullptr);
    ~TpcCommunity() override;

    // --- fields (see the creator's protocol: the creator fills the context ones)
    QString FormCaption;         // "创建小区" or "小区变更"
    QList<TBasicDTO*> HouseList; // not owning
    QList<TCQJY_SPF*> BuildList; // not owning
    // The rows of the current search page: the controller's own dataset unless the creator gives
    // another (never the data service's shared query dataset, which every query refills).
    TClientDataSet* ComDataSet = nullptr;
    // The community being chosen, created or changed; null after a cancelled choice.
    TCQJY_COMMUNITY* Community() const { return community_.get(); }
    TCQJY_SPF* CurBuild = nullptr;
    TCQJY_FWFHB* CurHouse = nullptr;
    TCQJY_WYYF* CurWYYF = nullptr;
    TpcConfigXML* ConfigXML = nullptr;
    TCQJY_KFS* KFS = nullptr; // the logged-in developer; restricts every search
    QString AppName;

    // The developer, the query configuration and its application name come with the context.
    void BindContext(const HostContext& context) override;

    // --- choice
    bool ShowComSearchFormWithKFS();
    bool ShowComSearchForm();
    void InitSearchForm();
    void ActiveSearchForm();
    // Marks Community changed before it is edited. With a key, the whole row of that community is
    // loaded into Community first, and only when it belongs to KFS; false when there is no
    // community record or no such row.
    bool BindData(const QString& key);
    void InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                  const QString& gridName);
    void DoEditColumn();
    void DoEditCondition();
    void DoPrePage();
    void DoNextPage();
    // A key pressed in the key edit: Enter (13) searches, every other key goes through.
    void DoSearchByKey_L(int key);
    void DoSearchCom();
    void DoConfirmCom();
    void DoCancelCom();
    void DoRegCom();
    void ShowPageData();

    // --- creation and change
    // 小区变更: the choice, then the change form of the chosen community (only one of KFS's).
    // True when a change was stored.
    bool ShowComChangeForm();
    bool ShowCommunityForm(const QString& communityKey, bool showDetail);
    void InitForm();
    void ActiveControls();
    void DoCommit();
    void DoClose();
    bool CheckForCommit();
    QString CommitCommunity(TCQJY_COMMUNITY* community, bool flag = false);

    // --- buildings and units
    // 楼盘资料: the choice, the community with its buildings and units read from the database, the
    // community form with the detail box, and when the detail form was confirmed the whole of it
    // stored. True when something was stored.
    bool ShowBuildingRegister();
    // Set when the detail form closed by its confirm button: the caller then stores the community.
    bool DetailConfirmed = false;
    // The detail form over Community's buildings and units, edited in memory only. True when it
    // was confirmed.
    virtual bool ShowDetailForm();
    void InitDetailForm();
    void ActiveDetailForm();
    void RefreshBuild();
    void RefreshHouse();
    // The totals of CurBuild from its live units.
    void UpdateBuildArea();
    void DoBuildAfterScroll();
    void DoHouseAfterScroll();
    void DoAddBuild();
    void DoConfirmBulid();
    void DoModifyBuild();
    void DoConfirmModifyBulid();
    void DoCancelBuild();
    void DoDelBuild();
    void DoAddHouse();
    void DoConfirmHouse();
    void DoModifyHouse();
    void DoConfirmModifyHouse();
    void DoCancelHouse();
    void DoDelHouse();
    void DoReadLast();
    void DoReadLastMJ();
    void DoReadLastOther();
    void DoCommitDetail();
    void DoCloseDetail();

    // --- taking buildings over, from surveying results or from the register
    void DoGetCH();
    void DoGetFD();

    // --- property-service rooms
    // 物业用房: the choice, the community's rooms read from the database, the room list, and the
    // rooms stored when it was committed. True when they were stored.
    bool ShowPropertyRooms();
    // The room list over Community's rooms, in memory only; True when committed. The text is
    // not used.
    bool ShowWYYF(const QString& unused = QString());
    void InitFormWYYF();
    void ActiveWYYF();
    void RefreshHouseWYYF();
    void DoHouseWYYFAfterScroll();
    void DoAddWYYF();
    void DoConfirmWYYF();
    void DoModifyWYYF();
    void DoConfirmModifyWYYF();
    void DoCancelWYYF();
    void DoDelWYYF();
    void DoCommitWYYF();
    void DoCloseWYYF();

    // The whole unit number: prefix, display floor (left out when "0"), number, suffix.
    static QString WholeNumber(const TCQJY_FWFHB& unit);

    // The first bytes of `name` in code page 936, at most `bytes` of them, never half a character.
    static QString GbkPrefix(const QString& name, int bytes);

private:
    // The configured search of an import; true with the chosen row in `row`.
    bool chooseBuilding(const QString& query, const QString& caption, TClientDataSet& row);
    // A building of the community the chosen row names: by its register key, or for a surveyed
    // building not registered yet by its surveying key.
    TCQJY_SPF* importedAlready(TClientDataSet& row) const;
    // A deleted building found again gets back the state it had before it was deleted.
    void restore(TCQJY_SPF* building);
    // Any community but this one, not cancelled, that the building is linked to; false when the
    // links could not be read (the user is told).
    bool linkedElsewhere(const QString& buildingKey, bool& elsewhere);
    void takeOver(TClientDataSet& row);
    // Buildings added in the detail form go when it closes without being confirmed.
    void removeNewBuildings();
    // Each unit's location from its building's location and number.
    static QString unitLocation(const QString& buildingLocation, const QString& buildingNumber,
                                const TCQJY_FWFHB& unit, bool alwaysWithFloor);

    std::unique_ptr<TCQJY_COMMUNITY> community_;
    std::unique_ptr<TCQJY_SPF> ownBuild_;
    std::unique_ptr<TCQJY_FWFHB> ownHouse_;
    std::unique_ptr<TCQJY_WYYF> ownWYYF_;
    std::unique_ptr<TClientDataSet> rows_;
    QString rowsQuery_; // the query item the page's rows came from
    QHash<const TCQJY_SPF*, quint8> stateBeforeDelete_;
    bool refreshing_ = false; // the grids are being refilled: their cursor moves are not the user's
};
