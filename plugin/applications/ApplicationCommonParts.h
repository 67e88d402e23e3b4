#pragma once

#include "data/TClientDataSet.h"
#include "model/DomainRecords.h"
#include "register/upcHousePublicDev.h"

#include <QString>
#include <memory>

class QWidget;
class TInstantExposer;
class TVqPageControl;
class TdmBasicService;
class TpcConfigXML;
class TpcSystem;

// What the permit wizard and the initial-registration wizard do alike with an application's common
// parts: find a building's own part, read a stored part with its items, delete a building's part,
// edit a zone-wide part and choose one in the configured search.
namespace ApplicationCommonParts {

inline const QString kOneBuilding = QStringLiteral("本栋共有");
inline const QString kZone = QStringLiteral("建筑区划内");

bool IsKind(const TCQDJ_HOUSEPUBLIC& part, const QString& kind);

// The first live one-building part of the building: by a key entry, else by a number entry (empty
// and "0" entries never match). A deleted part is left alone, so that registering again makes a
// new part and the commit still deletes the old one.
TCQDJ_HOUSEPUBLIC* PartOfBuilding(const TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building);

// Deletes the building's own part (a new one leaves the list, a stored one is marked deleted) and
// tells the user how it went.
void DeleteBuildingPart(TCQDJ_HOUSEPUBLICList& parts, const TCQJY_SPF& building);

// Deletes the zone part `part` shown in `grid`: one not stored yet leaves the lists (the grid,
// which points into them, is cleared first), a stored one is marked for the commit to delete.
// Lists the live zone parts of `parts` in `shown` and, when the grid is there, shows them in it.
void ShowZoneParts(const TCQDJ_HOUSEPUBLICList& parts, QList<TCQDJ_HOUSEPUBLIC*>& shown,
                   TInstantExposer* grid);

void DeleteZonePart(TInstantExposer& grid, QList<TCQDJ_HOUSEPUBLIC*>& shown, TCQDJ_HOUSEPUBLICList& parts,
                    TCQDJ_HOUSEPUBLIC& part);

// A stored part filled from the current row, with its building keys (SPFSNLIST) and its items, all
// in the loaded state; null when the items cannot be read.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> ReadPart(TVqPageControl& reader, TdmBasicService* service,
                                            TClientDataSet& row);
// The same by the part's ID; null when no such part or a query fails.
std::unique_ptr<TCQDJ_HOUSEPUBLIC> ReadPartById(TVqPageControl& reader, TdmBasicService* service,
                                                const QString& id);

// The search of zone-wide parts of the enterprise's own buildings: false when it was closed
// without a choice, else true with the chosen part's ID in `id`.
bool ChooseZonePart(TpcSystem& wizard, QWidget* owner, TpcConfigXML* config, const QString& appName,
                    QString& id);

// The common-parts editor of a zone-wide part, with a dataset of its own on the data service.
struct ZoneEditor {
    ZoneEditor(TpcSystem& wizard, TdmBasicService* service, TpcConfigXML* config);
    TClientDataSet rows;
    TpcHousePublicDev editor;
};

} // namespace ApplicationCommonParts
