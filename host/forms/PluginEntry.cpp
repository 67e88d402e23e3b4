/*
 * Keeps the installed menu entries in one static list and runs an entry by its object name once
 * the context's users are allowed it. Install replaces the whole list, so a pointer from Find must
 * not be kept across it.
 */
#include "PluginEntry.h"

#include "HostContext.h"

bool PluginEntry::AvailableTo(const HostContext& context) const {
    // The values of EntryUsers are bits: Both (3) & Agency (2) is nonzero, Developer (1) & Agency
    // (2) is 0.
    const int users = static_cast<int>(Users);
    if (context.IsDeveloper())
        return users & static_cast<int>(EntryUsers::Developer);
    if (context.IsAgency())
        return users & static_cast<int>(EntryUsers::Agency);
    return false;
}

namespace PluginEntries {

namespace {

QList<PluginEntry>& installed() {
    static QList<PluginEntry> entries;
    return entries;
}

} // namespace

void Install(QList<PluginEntry> entries) {
    installed() = std::move(entries);
}

const QList<PluginEntry>& All() {
    return installed();
}

const PluginEntry* Find(const QString& objectName) {
    for (const PluginEntry& e : installed()) {
        if (e.ObjectName == objectName)
            return &e;
    }
    return nullptr;
}

bool Run(const QString& objectName, const HostContext& context) {
    const PluginEntry* entry = Find(objectName);
    if (!entry || !entry->Run || !entry->AvailableTo(context))
        return false;
    entry->Run(context);
    return true;
}

} // namespace PluginEntries
