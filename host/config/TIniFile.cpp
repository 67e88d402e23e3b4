/*
 * Holds an ini file as a list of text lines and interprets them anew on each call, so comments and
 * blank lines survive an edit. The constructor fills lines_; the readers go through findSection,
 * sectionEnd and parseEntry. A writer first passes checkWritable, then edits a copy of lines_ and
 * hands it to save, which replaces lines_ once the file is on disk. A load failure stays in error_
 * for the life of the object and blocks later writes, while writeError_ is cleared at the start of
 * each write.
 */
#include "TIniFile.h"

#include "ProgramFolder.h"
#include "util/Gbk.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <limits>

namespace {

const QLatin1String kCrLf("\r\n");

bool hasLineBreak(const QString& s) {
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

// Strips one pair only: ""a"" in doubled quotes keeps its inner pair. The size check keeps a lone
// quote character from counting as both ends.
QString unquote(const QString& value) {
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

TIniFile::TIniFile(const QString& fileName) : path_(ProgramFolder::resolve(fileName)) {
    if (path_.isEmpty()) {
        error_ = QStringLiteral("%1 lies outside the program folder").arg(fileName);
        return;
    }
    QFile f(path_);
    // A missing file leaves error_ empty, so the object stays valid and a later write can create
    // the file.
    if (!f.exists())
        return;
    if (!f.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("cannot read %1: %2").arg(path_, f.errorString());
        return;
    }
    const QByteArray bytes = f.readAll();
    // Tested before decoding, because the bytes EF BB also form a valid GBK pair and the decoder
    // might accept them.
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        error_ = QStringLiteral("%1 is UTF-8 (it starts with a byte-order mark); it must be GBK").arg(path_);
        return;
    }
    QString text;
    QString why;
    if (!Gbk::decode(bytes, text, &why)) {
        error_ = QStringLiteral("%1 is not valid GBK: %2").arg(path_, why);
        return;
    }
    // CRLF has to go first: replacing the lone CR first would turn each CRLF into two breaks and
    // add blank lines between the entries.
    text.replace(kCrLf, QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lines_ = text.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece that is not a line of the file.
    if (!lines_.isEmpty() && lines_.back().isEmpty())
        lines_.removeLast();
}

// Text after the first ']' is ignored, so "[ Scan ] x" yields "Scan". The name is set only when
// the result is true. "[]" is a header with an empty name and still ends the section before it.
bool TIniFile::parseHeader(const QString& line, QString* name) {
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    if (close < 0)
        return false;
    *name = t.mid(1, close - 1).trimmed();
    return true;
}

bool TIniFile::parseEntry(const QString& line, Entry* entry) {
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('[')))
        return false;
    // The first '=' splits the line, so "a=b=c" gives the key "a" and the value "b=c". A line that
    // starts with '=' has no key and is not an entry.
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    if (eq == 0)
        return false;
    if (eq < 0) {
        // A bare word counts as a key without a value, as the profile functions list it.
        entry->key = t;
        entry->value.clear();
        return true;
    }
    entry->key = t.left(eq).trimmed();
    entry->value = unquote(t.mid(eq + 1).trimmed());
    return true;
}

// The first matching header wins; a later section of the same name is not reached by the reads and
// writes that go through here.
int TIniFile::findSection(const QString& section) const {
    const QString wanted = section.trimmed();
    QString name;
    for (int i = 0; i < lines_.size(); ++i) {
        if (parseHeader(lines_.at(i), &name) && name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Takes the index of a header in lines_ and returns lines_.size() for the last section. The
// writers may use the result on their copy only while it still has the same lines as lines_.
int TIniFile::sectionEnd(int header) const {
    QString name;
    int i = header + 1;
    while (i < lines_.size() && !parseHeader(lines_.at(i), &name))
        ++i;
    return i;
}

QList<TIniFile::Entry> TIniFile::entries(const QString& section) const {
    QList<Entry> out;
    const int header = findSection(section);
    if (header < 0)
        return out;
    const int end = sectionEnd(header);
    Entry e;
    for (int i = header + 1; i < end; ++i) {
        if (parseEntry(lines_.at(i), &e))
            out.append(e);
    }
    return out;
}

// The default stands in for a missing key only: "key=" returns an empty string. Of duplicate keys
// the first counts.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const QString wanted = key.trimmed();
    for (const Entry& e : entries(section)) {
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const {
    QString text = ReadString(section, key).trimmed();
    if (text.isEmpty())
        return defaultValue;
    bool negative = false;
    // The sign comes off before the base prefix, so "-$1F" becomes a negative flag, base 16 and
    // "1F", which gives -31.
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(QLatin1Char('$'))) {
        base = 16;
        text.remove(0, 1);
    }
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok, base);
    // toLongLong takes a sign of its own; one sign only.
    if (!ok || text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        return defaultValue;
    // The sign is applied in 64 bits before the range check, so "-2147483648" is accepted although
    // 2147483648 alone does not fit an int.
    const qlonglong signedValue = negative ? -v : v;
    if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
        return defaultValue;
    return static_cast<int>(signedValue);
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList out;
    for (const Entry& e : entries(section))
        out.append(e.key);
    return out;
}

// The values come out without their enclosing quotes, and a bare word "debug" is listed as
// "debug=".
QStringList TIniFile::ReadSectionValues(const QString& section) const {
    QStringList out;
    for (const Entry& e : entries(section))
        out.append(e.key + QLatin1Char('=') + e.value);
    return out;
}

QStringList TIniFile::ReadSections() const {
    QStringList out;
    QString name;
    for (const QString& line : lines_) {
        if (parseHeader(line, &name))
            out.append(name);
    }
    return out;
}

bool TIniFile::SectionExists(const QString& section) const {
    return findSection(section) >= 0;
}

// Tells a key with an empty value from a missing one, which ReadString with its default argument
// cannot.
bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    const QString wanted = key.trimmed();
    for (const Entry& e : entries(section)) {
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Every write starts here. A null key or value skips its check, as the erasing calls need. The
// refused characters are those that would make parseHeader or parseEntry read the line back
// differently: ']' would cut a section name short, and a leading ';' would turn a key into a
// comment.
bool TIniFile::checkWritable(const QString& section, const QString* key, const QString* value) {
    writeError_.clear();
    if (!error_.isEmpty()) {
        writeError_ = error_;
        return false;
    }
    const QString s = section.trimmed();
    if (s.isEmpty() || hasLineBreak(s) || s.contains(QLatin1Char(']'))) {
        writeError_ = QStringLiteral("invalid section name \"%1\"").arg(section);
        return false;
    }
    if (key) {
        const QString k = key->trimmed();
        if (k.isEmpty() || hasLineBreak(k) || k.contains(QLatin1Char('=')) ||
            k.startsWith(QLatin1Char('[')) || k.startsWith(QLatin1Char(';'))) {
            writeError_ = QStringLiteral("invalid key name \"%1\"").arg(*key);
            return false;
        }
    }
    if (value && hasLineBreak(*value)) {
        writeError_ =
            QStringLiteral("a value cannot hold a line break (key \"%1\")").arg(key ? *key : QString());
        return false;
    }
    return true;
}

bool TIniFile::save(const QStringList& lines) {
    QString text = lines.join(kCrLf);
    if (!lines.isEmpty())
        text += kCrLf;
    QByteArray bytes;
    QString why;
    // Encoding comes before the file is opened, so a character GBK lacks fails the write without
    // touching the disk.
    if (!Gbk::encode(text, bytes, &why)) {
        writeError_ = QStringLiteral("cannot write %1 in GBK: %2").arg(path_, why);
        return false;
    }
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        writeError_ = QStringLiteral("cannot write %1: %2").arg(path_, f.errorString());
        return false;
    }
    // Only after a successful commit does memory follow; after a failure both lines_ and the old
    // file stay as they were.
    lines_ = lines;
    return true;
}

bool TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    if (!checkWritable(section, &key, &value))
        return false;
    const QString k = key.trimmed();
    const QString line = k + QLatin1Char('=') + value;
    QStringList lines = lines_;
    const int header = findSection(section);
    if (header < 0) {
        // A new section goes at the end, set off by a blank line.
        if (!lines.isEmpty() && !lines.back().trimmed().isEmpty())
            lines.append(QString());
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(line);
        return save(lines);
    }
    const int end = sectionEnd(header);
    Entry e;
    for (int i = header + 1; i < end; ++i) {
        // This is the same first match that ReadString returns; later duplicates of the key are
        // left alone.
        if (parseEntry(lines.at(i), &e) && e.key.compare(k, Qt::CaseInsensitive) == 0) {
            // Keep the spelling the file already uses for the key.
            lines[i] = e.key + QLatin1Char('=') + value;
            return save(lines);
        }
    }
    // A new key goes after the last non-blank line of its section.
    int at = end;
    // With "[a]", "x=1", a blank line and "[b]", end is 3 and at steps back to 2, so the new key
    // lands before the blank line. The lower bound puts the first key of an empty section right
    // under its header.
    while (at > header + 1 && lines.at(at - 1).trimmed().isEmpty())
        --at;
    lines.insert(at, line);
    return save(lines);
}

bool TIniFile::WriteInteger(const QString& section, const QString& key, int value) {
    return WriteString(section, key, QString::number(value));
}

bool TIniFile::EraseSection(const QString& section) {
    if (!checkWritable(section, nullptr, nullptr))
        return false;
    const int header = findSection(section);
    if (header < 0)
        return true;
    QStringList lines = lines_;
    // The range runs up to the next header, so comments and blank lines inside the section go too.
    lines.erase(lines.begin() + header, lines.begin() + sectionEnd(header));
    return save(lines);
}

bool TIniFile::DeleteKey(const QString& section, const QString& key) {
    if (!checkWritable(section, &key, nullptr))
        return false;
    const int header = findSection(section);
    if (header < 0)
        return true;
    const QString k = key.trimmed();
    QStringList lines = lines_;
    Entry e;
    bool changed = false;
    // Walks backwards so that removeAt does not shift the lines still to be visited.
    for (int i = sectionEnd(header) - 1; i > header; --i) {
        if (parseEntry(lines.at(i), &e) && e.key.compare(k, Qt::CaseInsensitive) == 0) {
            lines.removeAt(i);
            changed = true;
        }
    }
    // With nothing removed, the file is not rewritten.
    return changed ? save(lines) : true;
}
