#pragma once

#include "forms/TfrmBasic.h"
#include "ui_Form_ChooseHouse_2.h"

#include <QString>
#include <memory>

class TClientDataSet;
class TSearch;
class TSkinColorDBGrid;
class TdmBasicService;
class TpcConfigXML;

// The house chooser: a wizard of a community (a paged configured search), one of its buildings
// and one of its units. The creator sets the fields, shows it modally and, on result 1, reads the
// current rows of the community list, Building() and House() before it frees the form.
//
// The filters are SQL conditions put into the statements as they are: the creator builds them
// from keys only, written as quoted literals, never from typed text.
class TfrmChooseHouse2 : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmChooseHouse2(QWidget* parent = nullptr);
    ~TfrmChooseHouse2() override;

    const Ui::TfrmChooseHouse2& ui() const;

    // --- set by the creator
    QString DefineDataSet;
    QString AppName;
    TpcConfigXML* ConfigXML = nullptr;
    QString SearchObjName;                      // the query selected on opening; then the one used last
    TClientDataSet* CommunityDataSet = nullptr; // the community pages; the form's own when null
    TdmBasicService* DataService = nullptr;
    // "待办证业务申请": unit choice of a transfer application; containing "拟定预销售合同": unit
    // choice for a new sale contract, with its checks; anything else: plain choice.
    QString ChooseMode;
    QString CommunityFilter;
    int PageCount = 3; // 2: the building is the last step; anything else: three steps
    QString BuildingFilter;
    QString SellingFilter;
    QString SoldFilter;
    bool AgentMode = false;
    QString AllBuildings; // "1": every building of the community
    QString Edition;      // "Norv版" reads the fast unit view

    QString GetAppName();
    QString GetDefineDataSet();
    int GetPageCount();

    TSearch* SearchControl() const { return search_; }
    TClientDataSet* Building() const { return cdsBuilding_.get(); }
    TClientDataSet* House() const { return cdsHouse_.get(); }
    TClientDataSet* Communities() const;

    void InitGrid(TSkinColorDBGrid* grid, TClientDataSet* dataSet, const QString& moduleName,
                  const QString& gridName);
    void ShowPageData();

    void FormShow() override;
    void btnSearchClick();
    void btnNextClick();
    void btnPreVClick();
    void btnCancelClick();
    void cbSellingFHBClick();
    void cbSoldFHBClick();
    void EditColumnClick();
    void EditConditionClick();
    // Community paging.
    void FirstPage();
    void PriorPage();
    void NextPage();
    void LastPage();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString houseView() const;
    QString sellingStatement() const;
    bool load(TClientDataSet& dataSet, const QString& sql);
    void loadHouses(const QString& sql);
    void showPage(int index);
    bool listEmpty(TClientDataSet* dataSet);
    bool sampleAllowed();
    bool draftingAllowed();
    void tell(const QString& title, const QString& text);
    void updatePaging();

    std::unique_ptr<Ui::TfrmChooseHouse2> ui_;
    TSearch* search_;
    std::unique_ptr<TClientDataSet> ownCommunities_;
    std::unique_ptr<TClientDataSet> cdsBuilding_;
    std::unique_ptr<TClientDataSet> cdsHouse_;
    std::unique_ptr<TClientDataSet> checks_; // the drafting checks read here, never into a list
};

extern TfrmChooseHouse2* frmChooseHouse2;
