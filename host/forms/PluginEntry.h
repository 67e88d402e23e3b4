#pragma once

#include <QList>
#include <QString>
#include <functional>

struct HostContext;

// The menus of the shell, one per area of the system.
enum class MenuArea { Register, Surveying, Applications, Materials, Contracts, Transfer };

// Who may use an entry: the staff of a development enterprise, of a sales agency, or both.
enum class EntryUsers { Developer = 1, Agency = 2, Both = 3 };

// One menu entry of the plug-in. Each area of the plug-in lists its own; the package gathers them
// and the shell builds its menus from that list, showing an entry to the users it names and
// running it with the logged-in context.
struct PluginEntry {
    QString ObjectName; // the action's object name, unique: "actCommunityChange"
    QString Caption;    // the menu text: "小区变更(&M)..."
    MenuArea Menu = MenuArea::Register;
    EntryUsers Users = EntryUsers::Developer;
    std::function<void(const HostContext&)> Run;
    bool SeparatorBefore = false;

    bool AvailableTo(const HostContext& context) const;
};

// The entries the plug-in gives the shell, installed once at start-up. Host windows that open a
// plug-in window (an application list opening its application) find the entry here by its
// object name, so host/ never includes plugin/.
namespace PluginEntries {

void Install(QList<PluginEntry> entries);
const QList<PluginEntry>& All();
const PluginEntry* Find(const QString& objectName);
// Runs the entry for the context; false when there is none of that name or the context's users
// may not use it.
bool Run(const QString& objectName, const HostContext& context);

} // namespace PluginEntries
