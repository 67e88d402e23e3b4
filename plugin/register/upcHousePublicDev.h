#pragma once

#include "forms/TpcSystem.h"
#include "model/DomainRecords.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>

class TClientDataSet;
class TpcConfigXML;

// The names of common-part items and, at the same index, the category of each.
extern const std::array<const char*, 30> GDOtherBuildNameList;
extern const std::array<const char*, 30> GDOtherBuildNameTypeList;

// The common-parts editor: the owners, the buildings and the items of one common part, zone-wide
// ("建筑区划内") or of one building ("本栋共有"). It stores nothing itself: the application wizards
// create it, read HousePublic() after a True result and write it with their own commit. Called
// with a key instead of a record (the standalone modes) it loads the part's buildings by that key.
class TpcHousePublicDev : public TpcSystem {
    Q_OBJECT
public:
    explicit TpcHousePublicDev(QObject* parent = nullptr);
    ~TpcHousePublicDev() override;

    // --- fields (the creator fills the context ones)
    QString PublicMode;
    // Register-book test, building load and building search of the standalone modes; the
    // creator's (the controller's own when it gives none).
    TClientDataSet* PublicDataSet = nullptr;
    TpcConfigXML* ConfigXML = nullptr;
    // The common part being edited; the caller copies it back after a True result.
    TCQDJ_HOUSEPUBLIC* HousePublic() const { return housePublic_.get(); }
    TCQDJ_HOUSEPUBLICDETAIL* CurPublicDetail = nullptr;
    QList<TCQDJ_HOUSEPUBLICDETAIL*> PublicDetailShowList;
    RecordList<TCQJY_SPF> BuildList;      // the part's buildings, copies
    RecordList<TCQJY_SPF> ApplyBuildList; // copies of the application's buildings
    QList<TCQJY_SPF*> BuildShowList;
    bool IsAddDetail = false;

    void BindContext(const HostContext& context) override;

    // The mode: "Add"/"Modify" (standalone: no key / a key) or "Add_ApplyTable"/"Modify_ApplyTable"
    // (no record / a record), with "_Detail" for a zone-wide part.
    static QString ModeFor(bool applyTable, bool hasRecord, const QString& key, bool zone);

    // Opens the editor; true when the user committed. `record` and `buildings` are copied, never
    // changed.
    bool ShowPublicPage(const TCQDJ_HOUSEPUBLIC* record, const RecordList<TCQJY_SPF>* buildings,
                        const QString& key, bool applyTable, bool zone);
    // Standalone modes: the record states of a new or changed part.
    bool BindData(const QString& key);
    // BuildList from the part's building lists (application modes) or from the stored links of
    // `key` (standalone); false when a recorded building is missing (the user is told).
    bool InitBuildList(const QString& key);

    // --- the window
    void InitPublicFrom();
    void ActivePublic();
    void RefreshBuildList();
    void RefreshPublic();
    void DoExPublicAfter();
    void ShowEditColumn();
    void ShowEditCondition();

    // --- buildings
    void DoAddBuild();
    void DoSubmitChooseBuild();
    void DoCancelChooseBuild();
    void DoDelBuild();

    // --- items
    void InitPublicDetailForm();
    void EmptyPublicDetailForm();
    void DoOnPublicTypeChange();
    void DoAddPublic();
    void DoEditPublic();
    void DoConfirmPublicDetail();
    void DoCancelPublicDetail();
    // A new item leaves the list; a stored one is marked deleted (2) and hidden, so that the
    // caller's commit deletes its row.
    void DoDelePublic();

    // --- commit
    bool CheckHasBeenRegBook();
    bool CheckForCommit();
    void DoPublicCommit();
    void DoPublicCancel();
    // The standalone modes have nothing that stores a common part: always false.
    bool CommitHousePublic();

    // The category of an item name; empty for a name outside the table.
    static QString CategoryOf(const QString& name);

private:
    bool isApplyTable() const { return PublicMode.contains(QStringLiteral("ApplyTable")); }
    bool isZone() const { return PublicMode.contains(QStringLiteral("Detail")); }
    bool isAdd() const { return PublicMode.contains(QStringLiteral("Add")); }
    TClientDataSet* publicRows();

    std::unique_ptr<TCQDJ_HOUSEPUBLIC> housePublic_;
    std::unique_ptr<TCQDJ_HOUSEPUBLICDETAIL> emptyDetail_;
    std::unique_ptr<TClientDataSet> ownRows_;
};
