#include "QuorlithPackage.h"

#include "login/LoginEntries.h"
#include "register/RegisterEntries.h"

namespace QuorlithPackage {

QString name() {
    return QStringLiteral("Quorlith");
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    entries += RegisterEntries::Entries();
    entries += LoginEntries::Entries();
    return entries;
}

} // namespace QuorlithPackage
