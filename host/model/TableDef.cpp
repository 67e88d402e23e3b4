/*
 * Hands out table shapes by name from a process-wide cache in front of an installable provider.
 * Names lose their schema prefix and case first, so different spellings share one entry. One mutex
 * guards provider and cache, and table() returns an empty shape rather than null when the provider
 * has none.
 */
#include "TableDef.h"

#include <QMutex>

namespace {

struct CatalogState {
    QMutex mutex;
    RecordCatalog::Provider provider;
    QHash<QString, std::shared_ptr<const TableDef>> cache;
};

CatalogState& state() {
    static CatalogState s;
    return s;
}

} // namespace

TableDef::TableDef(QString name, QVector<ColumnDef> columns)
    : name_(RecordCatalog::normalise(name)), columns_(std::move(columns)) {
    for (int i = 0; i < columns_.size(); ++i) {
        columns_[i].name = columns_[i].name.toUpper();
        index_.insert(columns_[i].name, i);
    }
}

int TableDef::indexOf(const QString& column) const {
    return index_.value(column.toUpper(), -1);
}

void RecordCatalog::install(Provider p) {
    CatalogState& s = state();
    QMutexLocker lock(&s.mutex);
    s.provider = std::move(p);
    // Drops shapes from the previous provider, including empty ones cached before there was any.
    // Records holding an old shape keep it alive through their shared_ptr.
    s.cache.clear();
}

QString RecordCatalog::normalise(const QString& table) {
    const qsizetype dot = table.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? table.mid(dot + 1) : table).trimmed().toUpper();
}

std::shared_ptr<const TableDef> RecordCatalog::table(const QString& table) {
    CatalogState& s = state();
    const QString key = normalise(table);
    QMutexLocker lock(&s.mutex);
    if (auto found = s.cache.constFind(key); found != s.cache.constEnd())
        return *found;
    // The provider runs with the non-recursive mutex held, so it must not call table() or
    // install() itself.
    std::shared_ptr<const TableDef> def = s.provider ? s.provider(key) : nullptr;
    if (!def)
        def = std::make_shared<const TableDef>(key, QVector<ColumnDef>{});
    s.cache.insert(key, def);
    return def;
}
