#pragma once

#include "forms/TfrmBasic.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TbsSkinDateEdit;
class TClientDataSet;
class TdmBasicService;
class TpcConfigXML;
class TSearch;
class TSkinColorDBGrid;

// The configured search dialog: one query of the query configuration, searched by a field, a
// comparison and a value (or two dates), shown page by page in a TSkinColorDBGrid; the user
// chooses a row. The caller creates it, sets the fields below and calls ShowDatumSearchForm.
//
// The grid layout is "sys\通用资料查询模块-<item>.fmt" and ".cdn", as for the other searches of
// the configuration (item: the query's item name, "测绘房屋整栋资料").
class TvqDatumSearch : public QObject {
    Q_OBJECT
public:
    static QString DefaultDefineDataSet() { return QStringLiteral("开发商通用资料查询数据集"); }

    explicit TvqDatumSearch(QObject* owner = nullptr);
    ~TvqDatumSearch() override;

    // The dataset that receives the pages; after a choice its current row is the chosen row.
    TClientDataSet* DataSet = nullptr;
    // The configured dataset and query (either may be an item name; see TConfigGroup::Find).
    QString DataSetName;
    QString QueryName;
    QString Caption; // the dialog's title
    QString Hint;    // a line above the search bar
    TbsSkinData* SkinData = nullptr;
    TpcConfigXML* ConfigXML = nullptr;
    TdmBasicService* DataService = nullptr;
    // Optional: the dataset group (default DefaultDefineDataSet()) and the application name
    // (default TpcConfigXML::DefaultAppName()).
    QString DefineDataSet;
    QString AppName;

    // The one parameter of the configured query (":ENTERPRISEID"), written as a quoted literal.
    void SetParam(const QString& name, const QString& value);
    QString ParamName() const { return paramName_; }
    QString ParamValue() const { return paramValue_; }

    // Shows the dialog modally. `searchAtOnce` lists every row of the query as the dialog opens;
    // with False the user searches first. True when the user chose a row. False when the user
    // cancelled, or when the query is not configured (the user is told).
    bool ShowDatumSearchForm(bool searchAtOnce);

private:
    QString paramName_;
    QString paramValue_;
};

// The dialog of TvqDatumSearch, object name "frmDatumSearch". Controls by name: lbHint;
// cbSearchItem (field), cbCondition (comparison), edSearchValue, SearchBDate, SearchEDate,
// btnSearch; gdMain (the grid); lbSearchTips1 (page text), btnPreV, btnNext; btnOK, btnCancel.
class TfrmDatumSearch : public TfrmBasic {
    Q_OBJECT
public:
    // The search runs the queries and fills `dataSet` with the pages.
    TfrmDatumSearch(TSearch* search, TClientDataSet* dataSet, QWidget* parent = nullptr);

    TSkinColorDBGrid* Grid() const { return grid_; }
    // Search for "%" (every row) as soon as the dialog is shown.
    bool SearchAtOnce = false;
    void FormShow() override;
    // Runs the search entered in the search bar and shows its first page.
    void DoSearch();
    // Moves one page on or back (nothing past either end) and shows it.
    void DoNextPage();
    void DoPrePage();
    // Chooses the grid's current row (modal result 1); an empty result is refused.
    void DoChoose();

private:
    void showPaging();

    TSearch* search_;
    QPointer<TClientDataSet> dataSet_;

public:
    QLabel* lbHint;
    QComboBox* cbSearchItem;
    QComboBox* cbCondition;
    QLineEdit* edSearchValue;
    TbsSkinDateEdit* SearchBDate;
    TbsSkinDateEdit* SearchEDate;
    QPushButton* btnSearch;
    QLabel* lbSearchTips1;
    QPushButton* btnPreV;
    QPushButton* btnNext;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    TSkinColorDBGrid* grid_;
};
