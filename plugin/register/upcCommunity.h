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
    QString FormCaption;                  // "创建小区" or "小区变更"
    QList<TBasicDTO*> HouseList;          // not owning
    QList<TCQJY_SPF*> BuildList;          // not owning
    TClientDataSet* ComDataSet = nullptr; // the rows of the current search page
    // The community being chosen, created or changed; null after a cancelled choice.
    TCQJY_COMMUNITY* Community() const { return community_.get(); }
    TCQJY_SPF* CurBuild = nullptr;
    TCQJY_FWFHB* CurHouse = nullptr;
    TCQJY_WYYF* CurWYYF = nullptr;
    TpcConfigXML* ConfigXML = nullptr;
    TCQJY_KFS* KFS = nullptr; // the logged-in developer; restricts every search
    QString AppName;

    // --- choice
    bool ShowComSearchFormWithKFS();
    bool ShowComSearchForm();
    void InitSearchForm();
    void ActiveSearchForm();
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
};
