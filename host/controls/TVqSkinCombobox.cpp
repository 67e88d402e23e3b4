/*
 * Fills a combo box with the key names of one ini section and then puts a start text into it. The
 * setters for file, section and switch each store their value and reload only while the switch is
 * on, so they may come in any order; a direct ReloadItems call ignores the switch. Each reload
 * ends by applying the stored start text again.
 */
#include "TVqSkinCombobox.h"

#include "config/TIniFile.h"

#include <QDebug>

TVqSkinCombobox::TVqSkinCombobox(QWidget* parent) : QComboBox(parent) {
    // Typing in an editable list chooses a value; it never adds an item to the list.
    setInsertPolicy(QComboBox::NoInsert);
}

void TVqSkinCombobox::SetIniFileName(const QString& fileName) {
    iniFileName_ = fileName;
    if (readSection_)
        ReloadItems();
}

void TVqSkinCombobox::SetInisection(const QString& section) {
    iniSection_ = section;
    if (readSection_)
        ReloadItems();
}

void TVqSkinCombobox::Setreadsection(bool read) {
    readSection_ = read;
    if (readSection_)
        ReloadItems();
}

void TVqSkinCombobox::SetStartText(const QString& text) {
    startText_ = text;
    applyStartText();
}

bool TVqSkinCombobox::ReloadItems() {
    iniError_.clear();
    QStringList keys;
    if (!iniFileName_.isEmpty() && !iniSection_.isEmpty()) {
        const TIniFile ini(iniFileName_);
        if (!ini.IsValid()) {
            iniError_ = ini.ErrorString();
            qWarning().noquote() << "option list" << objectName() << ":" << iniError_;
        } else {
            keys = ini.ReadSection(iniSection_);
        }
    }
    // Signals stay blocked until the function returns, so listeners hear nothing of a reload, not
    // even of the start text applied at its end.
    const QSignalBlocker block(this);
    clear();
    addItems(keys);
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(QString());
    applyStartText();
    return iniError_.isEmpty();
}

void TVqSkinCombobox::applyStartText() {
    if (startText_.isEmpty())
        return;
    if (isEditable())
        setCurrentText(startText_);
    else
        setCurrentIndex(findText(startText_));
}
