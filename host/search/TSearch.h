#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QComboBox;
class QLineEdit;
class TClientDataSet;
class TbsSkinDateEdit;
class TdmBasicService;
class TpcConfigXML;
struct TConfigField;
struct TConfigQuery;

// The paged-search component of the search forms. It is bound to a form's controls: the query
// combo (VCLTargetDBName, filled from the query configuration) and either a key edit (VCLKeyEdit)
// or a search bar of field combo (VCLCondition), comparison combo (VCLExpresstion), value edit
// (VCLSearchValue) and two date edits (VCLStartDate, VCLEndDate) for date fields.
//
// GetSQL builds the query text of one search and keeps it as the current query:
//
//   select * from (<configured SQL>) where <the user's condition>
//
// so a caller may append " and <condition>" (the developer's restriction) and store it back with
// SetCurrentSQL. Every value the user typed is a quoted literal with its quotes doubled; LIKE
// patterns escape '%', '_' and '\' (escape '\'), so a typed text finds only what it says. One
// exception is deliberate: a key or value that is exactly "%" means every row of the query (the
// forms put "%" into the edit themselves to list everything when they open); its condition is
// "1=1".
//
// The key edit searches the query's key fields: a row matches when any of them contains the key.
// The search bar compares one field: text fields "包含", "等于", "不等于", "开头是", "结尾是",
// "不包含"; number fields "等于", "不等于", "大于", "大于等于", "小于", "小于等于" (the value must be
// a number; otherwise the user is told and nothing is searched); date fields "介于" (from the start
// date to the end date, whole days, a blank date leaving that end open), "等于", "早于", "晚于"
// (the start date). The connector combos (VCLUpConect, VCLDownConect) belong to the forms' layout;
// with one condition row they join nothing.
//
// Paging: GetDataCountAndPageCount counts the rows and pages of a query for PageSize;
// GETPAGEROWIDS (a database function) gives the ids of one page, and GetPageControlSQL turns them
// into the statement that reads that page in the query's order. OpenQuery and GoToPage run those
// statements on DataService and fill PageData, a dataset of the search's own unless the caller
// gives one; a count or a page that cannot be read is told to the user (error icon, with the
// reason) and the page keeps the rows it had.
//
// Parameters: a configured query may name :ENTERPRISEID; when the caller gives no value, the key
// of the logged-in user's enterprise (HostContext::Current) is used.
class TSearch : public QObject {
    Q_OBJECT
public:
    explicit TSearch(QObject* parent = nullptr);
    ~TSearch() override;

    // --- configuration
    QString AppName;
    QString DefineDataSet; // the dataset group
    TpcConfigXML* ConfigXML = nullptr;

    // --- controls (owned by the form)
    QPointer<QComboBox> VCLTargetDBName;
    QPointer<QLineEdit> VCLKeyEdit;
    QPointer<QComboBox> VCLCondition;
    QPointer<QComboBox> VCLExpresstion;
    QPointer<QLineEdit> VCLSearchValue;
    QPointer<TbsSkinDateEdit> VCLStartDate;
    QPointer<TbsSkinDateEdit> VCLEndDate;
    QPointer<QComboBox> VCLUpConect;
    QPointer<QComboBox> VCLDownConect;

    // Parameters of the configured SQL (":ENTERPRISEID"), each written as a quoted literal.
    void SetParam(const QString& name, const QString& value);
    void ClearParams() { params_.clear(); }

    // Connects the controls and fills the field and comparison combos from the chosen query; they
    // follow the query combo from then on.
    void Init();

    // The query chosen in the query combo (or set with SetQueryItem when there is no combo).
    const TConfigQuery* CurrentQuery();
    void SetQueryItem(const QString& item) { queryItem_ = item; }

    // The query text of the search entered in the controls, kept as the current query; empty (and
    // the current query left as it was) when nothing was entered or no query is chosen.
    QString GetSQL();
    QString CurrentSQL() const { return sql_; }
    void SetCurrentSQL(const QString& sql) { sql_ = sql; }

    // A statement whose one row has PageCount and RecordCount of `query` for PageSize (a page
    // size below 1 counts as 1).
    QString GetDataCountAndPageCount(const QString& query) const;
    // The statement of one page: the rows of `query` whose ID is among `ids` (the comma-separated
    // text GETPAGEROWIDS returns), in the order of `ids`; no row for an empty text. `maxCount`
    // limits the ids taken (-1: all).
    QString GetPageControlSQL(const QString& query, const QString& ids, int maxCount = -1) const;
    // "select plrm.GETPAGEROWIDS('<query, quotes doubled>',<PageSize>,<PageIndex>,'ID') Con from dual"
    QString GetPageRowIdsSQL(const QString& query) const;

    int PageSize = 20;
    int PageIndex = 0; // the current page, 1-based; 0 when there is none
    int PageCount = 0;
    int RecordCount = 0;

    // --- running the paged search
    TdmBasicService* DataService = nullptr;
    QString FailureTitle = QStringLiteral("查询提示"); // the title of a failure told to the user
    // The rows of the current page.
    TClientDataSet* PageData() const;
    // Pages go into `dataSet` (not owned) instead of the search's own; null goes back to its own.
    void SetPageData(TClientDataSet* dataSet);
    // PageSize for a grid: the rows that fit in its height, less one for the header, at least one.
    void FitPageSize(int gridHeight, int rowHeight);
    // Makes `query` the current query, counts its rows and pages and shows page 1 (page 0 when it
    // has none). False when the count or the page could not be read (the user was told); the
    // counts and the page then stay as they were.
    bool OpenQuery(const QString& query);
    // Shows page `page` of the current query, kept within 1..PageCount (0 when there are none).
    bool GoToPage(int page);
    // One page on or back; at either end the same page is read again.
    bool NextPage();
    bool PriorPage();
    // "合计<rows>条，当前页：<page>/<pages>"
    QString PageCaption() const;

    // The text used for a column in the conditions: a plain identifier as it is, anything else
    // ("项目名称") in double quotes.
    static QString ColumnRef(const QString& name);
    // The comparisons offered for a field type ("text", "number", "date").
    static QStringList Comparisons(const QString& type);

    // Why the last GetSQL gave nothing, for tests and logs ("" when it gave a query).
    QString LastReason() const { return reason_; }

private:
    void fillFields();
    void fillComparisons();
    const TConfigField* currentField();
    QString keyCondition(const TConfigQuery& q, const QString& key);
    QString barCondition(bool* entered);
    QString substituted(const QString& sql) const;
    bool readPage(int page);
    void tellFailure(const QString& reason) const;

    QHash<QString, QString> params_; // upper-case name without ':' -> value
    QString queryItem_;
    QString sql_;
    QString reason_;
    bool connected_ = false;
    TClientDataSet* ownPage_;
    QPointer<TClientDataSet> page_;
};
