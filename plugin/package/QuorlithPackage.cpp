/*
 * Gives the host the package's name and one list joined from the entries of six areas.
 */
#include "QuorlithPackage.h"

#include "applications/ApplicationsEntries.h"
#include "contracts/AgencyEntries.h"
#include "login/LoginEntries.h"
#include "register/RegisterEntries.h"
#include "surveying/SurveyingEntries.h"
#include "transfer/TransferEntries.h"

namespace QuorlithPackage {

QString name() {
    return QStringLiteral("Quorlith");
}

QList<PluginEntry> Entries() {
    QList<PluginEntry> entries;
    // These additions fix the menu order: moving a line moves that area's entries, and a new area
    // needs its own line here.
    entries += RegisterEntries::Entries();
    entries += LoginEntries::Entries();
    entries += SurveyingEntries::Entries();
    entries += ApplicationsEntries::Entries();
    entries += TransferEntries::Entries();
    entries += AgencyEntries::Entries();
    return entries;
}

} // namespace QuorlithPackage
