#pragma once

#include <QComboBox>
#include <QString>

// A combo box whose items are the keys of one section of an ini file (sys\options.ini), in file
// order. Read-only (the default, a fixed list) or editable (any text may be typed: setEditable).
// The list is read again whenever the file, the section or the read switch changes while the
// switch is on; an absent file or section gives an empty list.
class TVqSkinCombobox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QString VqIniFileName READ VqIniFileName WRITE SetIniFileName)
    Q_PROPERTY(QString VqIniSection READ VqIniSection WRITE SetInisection)
    Q_PROPERTY(bool VqReadSection READ VqReadSection WRITE Setreadsection)
    Q_PROPERTY(QString StartText READ StartText WRITE SetStartText)

public:
    explicit TVqSkinCombobox(QWidget* parent = nullptr);

    // The ini file, in the system's spelling (".\\sys\\Options.ini") or as an absolute path.
    QString VqIniFileName() const { return iniFileName_; }
    void SetIniFileName(const QString& fileName);
    QString VqIniSection() const { return iniSection_; }
    void SetInisection(const QString& section);
    // True: the items are the keys of the section.
    bool VqReadSection() const { return readSection_; }
    void Setreadsection(bool read);

    // The text shown after the list is read: the item of that text in a fixed list (none when it
    // is not in the list), the text itself in an editable one. Empty: no item is chosen.
    QString StartText() const { return startText_; }
    void SetStartText(const QString& text);

    // Reads the items again. False when the file exists but cannot be read (IniError() says why);
    // the list is then empty.
    bool ReloadItems();
    QString IniError() const { return iniError_; }

    // The control's text: the chosen item, or what was typed in an editable list.
    QString Text() const { return currentText(); }

private:
    void applyStartText();

    QString iniFileName_;
    QString iniSection_;
    bool readSection_ = false;
    QString startText_;
    QString iniError_;
};
