/*
 * Loads query definitions from the database and answers lookups by name.
 * DownloadDefineDatasetGroup fetches one XML document through DataService, TConfigGroup::Parse
 * turns it into queries and fields, and the result is kept in groups_ under an application and
 * group key. Group and the item lists read only that map, while Query downloads a group that is
 * not there yet. The pointers handed out lead into groups_, so a TConfigQuery pointer must not be
 * kept across another successful download of its group, which replaces the queries.
 */
#include "TpcConfigXML.h"

#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QXmlStreamReader>

QString TConfigQuery::Item() const {
    return Name.isEmpty() ? Dataset : Dataset + QLatin1Char('-') + Name;
}

// The result is empty when no field is marked and none has the type "text", so callers need to
// allow for that.
QVector<TConfigField> TConfigQuery::KeyFields() const {
    QVector<TConfigField> keys;
    for (const TConfigField& f : Fields) {
        if (f.Key)
            keys.append(f);
    }
    if (keys.isEmpty()) {
        for (const TConfigField& f : Fields) {
            if (f.Type == QLatin1String("text"))
                keys.append(f);
        }
    }
    return keys;
}

// Captions must match exactly, unlike the names in FieldByName. The pointer leads into Fields and
// is lost when that vector changes.
const TConfigField* TConfigQuery::FieldByCaption(const QString& caption) const {
    for (const TConfigField& f : Fields) {
        if (f.Caption == caption)
            return &f;
    }
    return nullptr;
}

const TConfigField* TConfigQuery::FieldByName(const QString& name) const {
    for (const TConfigField& f : Fields) {
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

namespace {

QString where(const QXmlStreamReader& xml) {
    return QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
}

// Expects the reader on the Field start tag and leaves it on the end tag, so that the loop in
// parseQuery goes on with the next sibling. Only key="1" marks a key field; "true" does not.
bool parseField(QXmlStreamReader& xml, TConfigQuery& query, QString* error) {
    const QXmlStreamAttributes a = xml.attributes();
    TConfigField f;
    f.Name = a.value(QLatin1String("name")).toString().trimmed();
    f.Caption = a.value(QLatin1String("caption")).toString().trimmed();
    const QString type = a.value(QLatin1String("type")).toString().trimmed().toLower();
    f.Key = a.value(QLatin1String("key")).toString().trimmed() == QLatin1String("1");
    if (f.Name.isEmpty()) {
        *error = where(xml) + QStringLiteral(": a Field without a name");
        return false;
    }
    // An absent type leaves the default "text" in place. The value was trimmed and lower-cased
    // above, so "Date" passes as "date".
    if (!type.isEmpty()) {
        if (type != QLatin1String("text") && type != QLatin1String("number") &&
            type != QLatin1String("date")) {
            *error = where(xml) + QStringLiteral(": field %1 has the unknown type %2").arg(f.Name, type);
            return false;
        }
        f.Type = type;
    }
    if (f.Caption.isEmpty())
        f.Caption = f.Name;
    query.Fields.append(f);
    xml.skipCurrentElement();
    return true;
}

bool parseQuery(QXmlStreamReader& xml, const QString& dataset, TConfigGroup& group, QString* error) {
    TConfigQuery q;
    q.Dataset = dataset;
    q.Name = xml.attributes().value(QLatin1String("name")).toString().trimmed();
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("SQL")) {
            q.SQL = xml.readElementText().trimmed();
        } else if (xml.name() == QLatin1String("Field")) {
            if (!parseField(xml, q, error))
                return false;
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement returns false at the end of the query and also on malformed XML. No
    // message is set here, because Parse adds the reader's own error.
    if (xml.hasError())
        return false;
    if (q.SQL.isEmpty()) {
        *error = where(xml) + QStringLiteral(": the query %1 has no SQL").arg(q.Item());
        return false;
    }
    for (const TConfigQuery& other : group.Queries) {
        // Comparing item names rather than the two parts also catches a nameless query in the
        // dataset "A-B" beside the query "B" in the dataset "A", since both are known as "A-B".
        if (other.Item() == q.Item()) {
            *error = where(xml) + QStringLiteral(": the item %1 is defined twice").arg(q.Item());
            return false;
        }
    }
    group.Queries.append(q);
    return true;
}

} // namespace

// Builds a local group and assigns it to out only at the end, so a failed parse leaves out as it
// was.
bool TConfigGroup::Parse(const QString& text, TConfigGroup& out, QString* error) {
    QString why;
    TConfigGroup group;
    QXmlStreamReader xml(text);
    bool ok = xml.readNextStartElement() && xml.name() == QLatin1String("QueryGroup");
    if (!ok && !xml.hasError())
        why = QStringLiteral("the document is not a QueryGroup");
    if (ok) {
        group.Name = xml.attributes().value(QLatin1String("name")).toString().trimmed();
        while (ok && xml.readNextStartElement()) {
            // Unknown elements are skipped whole, which keeps the loop at this depth and lets a
            // document carry extra elements.
            if (xml.name() != QLatin1String("Dataset")) {
                xml.skipCurrentElement();
                continue;
            }
            const QString dataset = xml.attributes().value(QLatin1String("name")).toString().trimmed();
            if (dataset.isEmpty()) {
                why = where(xml) + QStringLiteral(": a Dataset without a name");
                ok = false;
                break;
            }
            while (ok && xml.readNextStartElement()) {
                if (xml.name() == QLatin1String("Query"))
                    ok = parseQuery(xml, dataset, group, &why);
                else
                    xml.skipCurrentElement();
            }
        }
    }
    // Malformed XML merely ends the loops above, so without this check a truncated document would
    // pass as a shorter group. The reader's error replaces a message set earlier.
    if (xml.hasError()) {
        why = where(xml) + QStringLiteral(": ") + xml.errorString();
        ok = false;
    }
    if (!ok) {
        if (error)
            *error = why;
        return false;
    }
    out = group;
    return true;
}

QStringList TConfigGroup::Items() const {
    QStringList items;
    items.reserve(Queries.size());
    for (const TConfigQuery& q : Queries)
        items.append(q.Item());
    return items;
}

// Tries the most specific reading first and returns the first hit in document order. If query
// holds the full item "A-B" and dataset is "A", the joined "A-A-B" finds nothing, and the later
// test of query as an item name succeeds.
const TConfigQuery* TConfigGroup::Find(const QString& datasetName, const QString& queryName) const {
    const QString d = datasetName.trimmed();
    const QString q = queryName.trimmed();
    auto first = [this](auto pred) -> const TConfigQuery* {
        for (const TConfigQuery& query : Queries) {
            if (pred(query))
                return &query;
        }
        return nullptr;
    };
    if (!d.isEmpty() && !q.isEmpty()) {
        const QString item = d + QLatin1Char('-') + q;
        if (auto* hit = first([&](const TConfigQuery& x) { return x.Item() == item; }))
            return hit;
        if (auto* hit = first([&](const TConfigQuery& x) { return x.Dataset == d && x.Name == q; }))
            return hit;
        if (auto* hit = first([&](const TConfigQuery& x) { return x.Item() == q; }))
            return hit;
        // The last resort ignores the dataset, so a query name can match in a different dataset
        // from the one given.
        return first([&](const TConfigQuery& x) { return x.Name == q; });
    }
    const QString name = d.isEmpty() ? q : d;
    if (name.isEmpty())
        return nullptr;
    // The item name goes before the dataset name so that a nameless query, whose item is its
    // dataset name, wins over a named query listed earlier in the same dataset.
    if (auto* hit = first([&](const TConfigQuery& x) { return x.Item() == name; }))
        return hit;
    if (auto* hit = first([&](const TConfigQuery& x) { return x.Dataset == name; }))
        return hit;
    return first([&](const TConfigQuery& x) { return x.Name == name; });
}

QString TpcConfigXML::appOrDefault(const QString& app) {
    const QString a = app.trimmed();
    return a.isEmpty() ? DefaultAppName() : a;
}

// The separator keeps the pairs "ab", "c" and "a", "bc" apart. An empty application name shares
// its entry with DefaultAppName().
QString TpcConfigXML::key(const QString& app, const QString& group) {
    return appOrDefault(app) + QChar(0x1f) + group.trimmed();
}

bool TpcConfigXML::DownloadDefineDatasetGroup(const QString& app, const QString& kind, const QString& group) {
    lastError_.clear();
    if (kind.trimmed() != DefineKind()) {
        lastError_ = QStringLiteral("unknown configuration kind: %1").arg(kind);
        return false;
    }
    const QString k = key(app, group);
    // A group in memory satisfies the call without a data service; with UseCache off, the copy is
    // passed over but not removed.
    if (UseCache && groups_.contains(k))
        return true;
    if (!DataService) {
        lastError_ = QStringLiteral("no data service for the query configuration");
        return false;
    }
    TClientDataSet rows;
    const QString sql =
        QStringLiteral("select XMLTEXT from PLRM.UM_CONFIGXML where APPNAME=%1 and GROUPNAME=%2")
            .arg(SqlText::quote(appOrDefault(app)), SqlText::quote(group.trimmed()));
    if (!DataService->GetQueryBySQL(rows, sql, -1)) {
        lastError_ = DataService->lastError();
        return false;
    }
    if (rows.IsEmpty()) {
        lastError_ =
            QStringLiteral("no query configuration %1 for the application %2").arg(group, appOrDefault(app));
        return false;
    }
    TConfigGroup parsed;
    QString why;
    if (!TConfigGroup::Parse(rows.FieldByName(QStringLiteral("XMLTEXT")).AsString(), parsed, &why)) {
        lastError_ = QStringLiteral("query configuration %1: %2").arg(group, why);
        return false;
    }
    if (parsed.Name.isEmpty())
        parsed.Name = group.trimmed();
    // Reached only after a successful parse, so a failed reload leaves the earlier group usable.
    groups_.insert(k, parsed);
    return true;
}

// Never downloads; null means that no download for this key has succeeded yet.
const TConfigGroup* TpcConfigXML::Group(const QString& app, const QString& group) const {
    const auto it = groups_.constFind(key(app, group));
    return it == groups_.constEnd() ? nullptr : &it.value();
}

bool TpcConfigXML::GetXMLConfigForItems(const QString& app, const QString& group, QStringList& items) const {
    const TConfigGroup* g = Group(app, group);
    // The list is replaced in either case, so old items do not linger when the group is absent.
    items = g ? g->Items() : QStringList();
    return g != nullptr;
}

bool TpcConfigXML::GetXMLConfigForItems(const QString& app, const QString& group, QComboBox* combo) const {
    QStringList items;
    const bool ok = GetXMLConfigForItems(app, group, items);
    if (combo) {
        combo->clear();
        combo->addItems(items);
        // Adding items to an empty combo makes Qt select the first one, so the selection has to be
        // cleared after the filling.
        combo->setCurrentIndex(-1);
    }
    return ok;
}

const TConfigQuery* TpcConfigXML::Query(const QString& app, const QString& group, const QString& dataset,
                                        const QString& query) {
    // A group in memory is used here whatever UseCache says; a form that wants fresh data calls
    // DownloadDefineDatasetGroup first.
    const TConfigGroup* g = Group(app, group);
    if (!g) {
        // The reason is already in lastError_, set by the failed download. A successful lookup in
        // memory does not clear an older message, so callers should test the returned pointer, not
        // LastError().
        if (!DownloadDefineDatasetGroup(app, DefineKind(), group))
            return nullptr;
        g = Group(app, group);
    }
    const TConfigQuery* q = g ? g->Find(dataset, query) : nullptr;
    if (!q) {
        lastError_ = query.isEmpty()
                         ? QStringLiteral("no configured query %1 in %2").arg(dataset, group)
                         : QStringLiteral("no configured query %1-%2 in %3").arg(dataset, query, group);
    }
    return q;
}
