/*
 * Keeps a copy of the engine's list of schema objects and finds entries by name. load() fills the
 * list and an index from "SCHEMA.NAME" to the position in it, and lookups normalize the asked name
 * with key() before they consult the index. Returned pointers lead into the list, so they must not
 * be used after the next load() or clear().
 */
#include "SchemaCatalog.h"

void SchemaCatalog::load(DbEngine& engine) {
    clear();
    objects_ = engine.schemaObjects();
    // The names are indexed as the engine gives them. key() makes the asked name upper case, so an
    // object is found only if the engine reports it in upper case.
    for (qsizetype i = 0; i < objects_.size(); ++i)
        index_.insert(objects_.at(i).schema + QLatin1Char('.') + objects_.at(i).name, i);
}

void SchemaCatalog::clear() {
    objects_.clear();
    index_.clear();
}

// For example, plrm."cqjy_spf" and cqjy_spf both become PLRM.CQJY_SPF.
QString SchemaCatalog::key(const QString& name) {
    QString n = name.trimmed().toUpper();
    n.remove(QLatin1Char('"'));
    if (!n.contains(QLatin1Char('.')))
        n.prepend(QStringLiteral("PLRM."));
    return n;
}

const SchemaObject* SchemaCatalog::object(const QString& name) const {
    const auto it = index_.constFind(key(name));
    return it == index_.constEnd() ? nullptr : &objects_.at(it.value());
}

const SchemaObject* SchemaCatalog::table(const QString& name) const {
    const SchemaObject* o = object(name);
    return o && !o->isView ? o : nullptr;
}

const SchemaColumn* SchemaCatalog::column(const QString& objectName, const QString& columnName) const {
    const SchemaObject* o = object(objectName);
    if (!o)
        return nullptr;
    const QString wanted = columnName.trimmed();
    for (const SchemaColumn& c : o->columns) {
        if (c.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QVector<SchemaColumn> SchemaCatalog::columns(const QString& objectName) const {
    const SchemaObject* o = object(objectName);
    return o ? o->columns : QVector<SchemaColumn>();
}

QStringList SchemaCatalog::objectNames() const {
    QStringList names;
    names.reserve(objects_.size());
    for (const SchemaObject& o : objects_)
        names.append(o.schema + QLatin1Char('.') + o.name);
    return names;
}
