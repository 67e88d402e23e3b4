#pragma once

#include <QString>
#include <QStringList>

// An ini file as the system keeps sys\options.ini: GBK text, "[section]" headers, "key=value"
// lines and ';' comments. Section and key names compare ignoring case, as the Windows profile
// functions do; values are trimmed and lose one pair of enclosing quotes. A missing file or section
// reads as empty, never as an error.
//
// The file is read once when the object is made. Every write goes straight to disk (GBK, CRLF),
// replacing the file atomically and keeping comments, blank lines and the order of everything it
// did not touch. A file that is not valid GBK is reported through ErrorString() and reads as
// empty; it is never rewritten.
class TIniFile {
public:
    // `fileName` in the system's spelling (".\\sys\\Options.ini", the program folder followed by
    // "sys\\options.ini") or any absolute path.
    explicit TIniFile(const QString& fileName);

    // The resolved path of the file.
    const QString& FileName() const { return path_; }
    // False when the file exists but could not be read or decoded (see ErrorString()).
    bool IsValid() const { return error_.isEmpty(); }
    // Why the file could not be read, or why the last write failed; empty otherwise.
    const QString& ErrorString() const { return error_.isEmpty() ? writeError_ : error_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value as a whole number (decimal, or hexadecimal after "0x" or "$"); `defaultValue`
    // when the key is missing or its value is not a number.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // The keys of a section, in file order.
    QStringList ReadSection(const QString& section) const;
    // The entries of a section as "key=value", in file order.
    QStringList ReadSectionValues(const QString& section) const;
    // The section names, in file order.
    QStringList ReadSections() const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;

    // Each write returns false, leaving the file as it was, when the name or value cannot be
    // stored (a line break, a key with '=' or a section with ']'), when the text cannot be
    // written in GBK, or when the file cannot be written.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    bool WriteInteger(const QString& section, const QString& key, int value);
    // Removes the section header and all its lines; true also when there was no such section.
    bool EraseSection(const QString& section);
    // Removes every line of the key in the section; true also when there was no such key.
    bool DeleteKey(const QString& section, const QString& key);

private:
    struct Entry {
        QString key;
        QString value;
    };
    // The header line of a section, or -1.
    int findSection(const QString& section) const;
    // The first line after a section's lines.
    int sectionEnd(int header) const;
    static bool parseEntry(const QString& line, Entry* entry);
    static bool parseHeader(const QString& line, QString* name);
    QList<Entry> entries(const QString& section) const;
    bool checkWritable(const QString& section, const QString* key, const QString* value);
    bool save(const QStringList& lines);

    QString path_;
    QStringList lines_;
    QString error_;
    QString writeError_;
};
