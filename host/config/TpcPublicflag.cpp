/*
 * Looks up named configuration values in two places: database tables, reached through the data
 * service, and an XML file of the client. TClientValues keeps only the path and parses the file
 * again on each read or write, so separate objects on one path see each other's saved changes.
 * TpcPublicflag puts the comparisons on top of both sources, and the optional found flag lets them
 * tell a missing name from an empty value.
 */
#include "TpcPublicflag.h"

#include "ProgramFolder.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "util/SqlText.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kRoot = QStringLiteral("ClientValues");
const QString kItem = QStringLiteral("Variable");

// False covers both a file that cannot be opened and one that is not well-formed XML. The cast is
// there for Qt releases where setContent returns a result object that converts to bool only
// explicitly.
bool readDocument(const QString& path, QDomDocument& doc) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return static_cast<bool>(doc.setContent(&f));
}

} // namespace

QString TClientValues::defaultPath() {
    return ProgramFolder::resolve(QStringLiteral("sys\\ClientValues.xml"));
}

TClientValues::TClientValues(const QString& path) : path_(path) {}

QString TClientValues::Value(const QString& name, bool* found) const {
    if (found)
        *found = false;
    QDomDocument doc;
    if (!readDocument(path_, doc))
        return QString();
    for (QDomElement e = doc.documentElement().firstChildElement(kItem); !e.isNull();
         e = e.nextSiblingElement(kItem)) {
        if (e.attribute(QStringLiteral("name")) == name) {
            if (found)
                *found = true;
            return e.text();
        }
    }
    return QString();
}

bool TClientValues::SetValue(const QString& name, const QString& value) {
    QDomDocument doc;
    // A file that cannot be read or has another root element is replaced by a new document, which
    // then holds just the variable being set.
    if (!readDocument(path_, doc) || doc.documentElement().tagName() != kRoot) {
        doc = QDomDocument();
        doc.appendChild(doc.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        doc.appendChild(doc.createElement(kRoot));
    }
    QDomElement root = doc.documentElement();
    QDomElement item;
    for (QDomElement e = root.firstChildElement(kItem); !e.isNull(); e = e.nextSiblingElement(kItem)) {
        if (e.attribute(QStringLiteral("name")) == name) {
            item = e;
            break;
        }
    }
    if (item.isNull()) {
        item = doc.createElement(kItem);
        item.setAttribute(QStringLiteral("name"), name);
        root.appendChild(item);
    }
    // The old text goes first, because text() joins all the text nodes: setting "0" over "1" would
    // otherwise read back as "10".
    while (item.hasChildNodes())
        item.removeChild(item.firstChild());
    item.appendChild(doc.createTextNode(value));

    QDir().mkpath(QFileInfo(path_).absolutePath());
    QSaveFile out(path_);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(doc.toByteArray(2));
    // QSaveFile puts the new content in place only here; after an earlier write error commit
    // returns false and the old file stays.
    return out.commit();
}

QString TpcPublicflag::AppVarValue(const QString& name, bool* found) const {
    if (found)
        *found = false;
    if (!DataService)
        return QString();
    // The order is the precedence. A variable whose value is empty still counts as found, so the
    // flag table is not asked in that case.
    const QString lookups[] = {
        QStringLiteral("select VARVALUE from PLRM.UM_APPVARIABLE where VARNAME=%1"),
        QStringLiteral("select VALUE from PLRM.UM_PUBLICFLAG where FLAG=%1"),
    };
    for (const QString& sql : lookups) {
        TClientDataSet ds;
        if (DataService->GetQueryBySQL(ds, sql.arg(SqlText::quote(name)), -1) && !ds.IsEmpty()) {
            if (found)
                *found = true;
            return ds.Fields(0).AsString();
        }
    }
    return QString();
}

bool TpcPublicflag::CheckAppVarValue(const QString& name, const QString& value) const {
    bool found = false;
    const QString stored = AppVarValue(name, &found);
    // Without the found test, a missing name would match when the expected value is empty or
    // blank.
    return found && stored.trimmed() == value.trimmed();
}

bool TpcPublicflag::CheckPrivateAppVarValue(const QString& name, const QString& value) const {
    bool found = false;
    const QString stored = TClientValues().Value(name, &found);
    return found && stored.trimmed() == value.trimmed();
}

bool TpcPublicflag::SetPrivateAppVarValue(const QString& name, const QString& value,
                                          TClientValues* document) {
    // A given document decides which file is written; without one it is the file in the program
    // folder.
    if (document)
        return document->SetValue(name, value);
    TClientValues values;
    return values.SetValue(name, value);
}
