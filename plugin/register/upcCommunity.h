#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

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
    // The buildings and units of the community; nothing to show here yet.
    virtual bool ShowDetailForm();

    // The first bytes of `name` in code page 936, at most `bytes` of them, never half a character.
    static QString GbkPrefix(const QString& name, int bytes);

private:
    std::unique_ptr<TCQJY_COMMUNITY> community_;
    std::unique_ptr<TCQJY_SPF> ownBuild_;
    std::unique_ptr<TCQJY_FWFHB> ownHouse_;
    std::unique_ptr<TCQJY_WYYF> ownWYYF_;
    std::unique_ptr<TClientDataSet> rows_;
    QString rowsQuery_; // the query item the page's rows came from
};
