#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class TdmBasicService;

// The query configuration: which searches a form offers and what each of them runs. It is kept in
// the database, one XML document per application name and dataset group (table
// PLRM.UM_CONFIGXML: APPNAME, GROUPNAME, XMLTEXT), and read into memory by
// DownloadDefineDatasetGroup. The documents are written by the seed (db/seed/05_query_config.sql)
// or by an administrator; they are trusted like the schema.
//
// The document of one group:
//
//   <QueryGroup name="开发商通用资料查询数据集">
//     <Dataset name="小区资料">
//       <Query name="小区资料搜索">
//         <SQL>select ... from PLRM.RW4_CQJY_ALLCOMMUNITYDATA c order by c.COMMUNITYNAME</SQL>
//         <Field name="COMMUNITYNAME" caption="小区名称" type="text" key="1"/>
//         <Field name="WT_DATE" caption="委托日期" type="date"/>
//       </Query>
//     </Dataset>
//   </QueryGroup>
//
// - A query's item name, the text a search combo shows, is the dataset name, "-" and the query
//   name ("小区资料-小区资料搜索"); a query without a name is known by its dataset name alone
//   ("建筑区划内共有部分资料"). Item names are unique within a group.
// - <SQL> is one Oracle SELECT. It must return the column ID (the key that the paged search hands
//   to GETPAGEROWIDS) and every column its callers read. It may end with ORDER BY, which gives the
//   order of the pages; the search wraps it as an inline view, so the user's conditions and those
//   of the callers apply to its result columns. A parameter such as :ENTERPRISEID is replaced by
//   the search with a quoted literal (NULL when the caller gave none, so that the query finds
//   nothing rather than everything). Write "<" as "&lt;" or use a CDATA section.
// - <Field> names a result column the user can search: caption (shown in the field combo), type
//   "text" (default), "number" or "date", and key="1" for the columns the key edit searches. A
//   name that is not a plain identifier ("项目名称") is quoted when the search refers to it.
struct TConfigField {
    QString Name;
    QString Caption;
    QString Type = QStringLiteral("text"); // "text", "number" or "date"
    bool Key = false;
};

struct TConfigQuery {
    QString Dataset;
    QString Name; // may be empty
    QString SQL;
    QVector<TConfigField> Fields;

    // "dataset-name", or the dataset alone for a query without a name.
    QString Item() const;
    // The fields the key edit searches: those marked key, else every text field.
    QVector<TConfigField> KeyFields() const;
    const TConfigField* FieldByCaption(const QString& caption) const;
    const TConfigField* FieldByName(const QString& name) const;
};

// One parsed group document. Parse errors name the line and column.
struct TConfigGroup {
    QString Name;
    QVector<TConfigQuery> Queries;

    static bool Parse(const QString& xml, TConfigGroup& out, QString* error = nullptr);
    QStringList Items() const;
    // The query a caller names. `dataset` and `query` as the callers pass them: an item name in
    // either ("小区资料-小区资料搜索"), a dataset name alone (its first query), a query name alone,
    // or both parts. Null when nothing matches.
    const TConfigQuery* Find(const QString& dataset, const QString& query = QString()) const;
};

class TpcConfigXML {
public:
    // The kind of configuration every search downloads.
    static QString DefineKind() { return QStringLiteral("自定义查询数据集"); }
    // The application name the configuration is kept under when a caller gives none.
    static QString DefaultAppName() { return QStringLiteral("Halvenmoor"); }

    explicit TpcConfigXML(TdmBasicService* service = nullptr) : DataService(service) {}

    TdmBasicService* DataService = nullptr;

    // The Boolean switch the search forms turn off before they download their group and on
    // again when they are set up. While it is on, a group already in memory is used as it is;
    // while it is off, every DownloadDefineDatasetGroup reads the group from the database again
    // (so a form that opens picks up a configuration changed since the last one).
    bool UseCache = true;

    // Reads the document of (app, group) from the database. `kind` must be DefineKind(). False,
    // with the reason in LastError(), when there is no such document or it is not valid; a group
    // read earlier stays in memory then.
    bool DownloadDefineDatasetGroup(const QString& app, const QString& kind, const QString& group);

    // The item names of a downloaded group, in document order. The combo is refilled and left
    // without a selection, so that a form chooses its item itself. False when the group was not
    // downloaded (the combo is then emptied).
    bool GetXMLConfigForItems(const QString& app, const QString& group, QComboBox* combo) const;
    bool GetXMLConfigForItems(const QString& app, const QString& group, QStringList& items) const;

    // The downloaded group, or null.
    const TConfigGroup* Group(const QString& app, const QString& group) const;
    // A query of a group, downloading the group first when it is not in memory. Null when the
    // group or the query cannot be found (see LastError()).
    const TConfigQuery* Query(const QString& app, const QString& group, const QString& dataset,
                              const QString& query = QString());

    QString LastError() const { return lastError_; }

private:
    static QString key(const QString& app, const QString& group);
    static QString appOrDefault(const QString& app);

    QMap<QString, TConfigGroup> groups_; // a map: pointers into it stay valid while other groups are added
    QString lastError_;
};
