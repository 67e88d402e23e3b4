/*
 * Holds query results in memory as rows with a cursor, an optional filter and single-row editing,
 * and converts values between column types on reading and writing. Rows live in rows_, while
 * visible_ lists the indexes of those that pass the filter and current_ is a position in visible_,
 * so a read goes through both. Field handles store a dataset and a column number and follow the
 * cursor. Filling runs through reset(), which rebuilds visible_, enters browse state and goes to
 * the first row; fields must be defined before CreateDataSet. Moving the cursor posts a pending
 * edit first, and posting can drop the row from view.
 */
#include "TClientDataSet.h"

#include "OracleValues.h"
#include "TClientDataSetModel.h"
#include "TdmBasicService.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>

namespace {

// Picks the field type from the declared column type, by substring and in this order: text, blob,
// integer, other numbers. NUMBER(10) thus becomes ftFloat, although its stored values may still be
// 64-bit integers. A column whose declaration matches nothing, such as a computed one, takes the
// type of its first non-null value; later rows are not looked at. With no rows or only nulls it is
// ftString.
TFieldType typeFrom(const ResultColumn& column, const QVector<QVector<QVariant>>& rows, int index) {
    if (column.isDate)
        return TFieldType::ftDateTime;
    const QString d = column.declaredType.toUpper();
    if (d.contains(QLatin1String("CHAR")) || d.contains(QLatin1String("TEXT")) ||
        d.contains(QLatin1String("CLOB")))
        return TFieldType::ftString;
    if (d.contains(QLatin1String("BLOB")))
        return TFieldType::ftBlob;
    if (d.contains(QLatin1String("INT")))
        return TFieldType::ftInteger;
    if (d.contains(QLatin1String("NUM")) || d.contains(QLatin1String("REAL")) ||
        d.contains(QLatin1String("DEC")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")))
        return TFieldType::ftFloat;
    for (const auto& row : rows) {
        const QVariant& v = row.at(index);
        if (!v.isValid() || v.isNull())
            continue;
        switch (v.typeId()) {
        case QMetaType::LongLong:
            return TFieldType::ftInteger;
        case QMetaType::Double:
            return TFieldType::ftFloat;
        case QMetaType::QByteArray:
            return TFieldType::ftBlob;
        case QMetaType::QDateTime:
            return TFieldType::ftDateTime;
        default:
            return TFieldType::ftString;
        }
    }
    return TFieldType::ftString;
}

bool isNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Tries the formats in turn and takes the first that matches the whole trimmed text. "2024-3-5"
// fails the padded formats and is read by yyyy-M-d; a text that fits none gives an invalid date.
QDateTime parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "yyyy/MM/dd HH:mm:ss",
                               "yyyy/MM/dd", "yyyy-M-d", "yyyy/M/d"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

// Tries a 64-bit integer before a double, so large whole numbers keep all their digits: "12" gives
// the integer 12, "12.50" the double 12.5. Blank text gives null.
QVariant numberFrom(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok)
        return n;
    const double d = t.toDouble(&ok);
    if (ok)
        return d;
    return text; // kept as typed; it reads back as the same text
}

} // namespace

// ---------------------------------------------------------------------------- TField

QString TField::FieldName() const {
    return ds_ ? ds_->fields_.at(index_).name : QString();
}

TFieldType TField::DataType() const {
    return ds_ ? ds_->fields_.at(index_).type : TFieldType::ftString;
}

// The read that the other As methods build on. The handle keeps a column number and no row, so the
// same handle gives another value after Next(). It gives null for an invalid handle or when there
// is no current row. The column number must still exist if the dataset has been refilled with
// other fields.
QVariant TField::AsVariant() const {
    if (!ds_)
        return QVariant();
    const QVector<QVariant>* row = ds_->currentRow();
    return row ? row->at(index_) : QVariant();
}

bool TField::IsNull() const {
    return isNull(AsVariant());
}

QString TField::AsString() const {
    return oravalue::text(AsVariant());
}

double TField::AsFloat() const {
    const QVariant v = AsVariant();
    if (isNull(v))
        return 0;
    // A date reads as a count of days, the unit AsDateTime() expects when it meets a number.
    if (v.typeId() == QMetaType::QDateTime)
        return oravalue::daysFromDate(v.toDateTime());
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toDouble();
    return v.toDouble();
}

qint64 TField::AsInteger() const {
    const QVariant v = AsVariant();
    if (isNull(v))
        return 0;
    // Integers are returned directly, since a double cannot hold whole numbers above 2^53 exactly.
    if (v.typeId() == QMetaType::LongLong)
        return v.toLongLong();
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok)
            return n;
    }
    // Reached by doubles, dates and texts that are not plain integers. The text "12.6" goes
    // through AsFloat() and gives 13; halves round away from zero, so -2.5 gives -3.
    return std::llround(AsFloat());
}

// False for null, blank text, "0" and "false" in either case. Other text is true, "N" included.
bool TField::AsBoolean() const {
    const QString t = AsString().trimmed();
    return !t.isEmpty() && t != QLatin1String("0") &&
           t.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0;
}

QDateTime TField::AsDateTime() const {
    const QVariant v = AsVariant();
    if (isNull(v))
        return QDateTime();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QString:
        return parseDate(v.toString());
    case QMetaType::LongLong:
    case QMetaType::Double:
        return oravalue::dateFromDays(v.toDouble());
    default:
        return QDateTime();
    }
}

QByteArray TField::AsBytes() const {
    const QVariant v = AsVariant();
    if (isNull(v))
        return QByteArray();
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray();
    // Values that are not blobs give the UTF-8 bytes of their text form, so the number 12 gives
    // the two bytes of "12".
    return AsString().toUtf8();
}

// The typed setters end here, so a value is converted to the column's type whichever setter was
// used: SetAsInteger(5) on a text field stores "5".
void TField::SetAsVariant(const QVariant& value) {
    if (ds_)
        ds_->setValue(index_, ds_->converted(index_, value));
}

void TField::SetAsString(const QString& value) {
    SetAsVariant(value);
}

void TField::SetAsInteger(qint64 value) {
    SetAsVariant(value);
}

void TField::SetAsFloat(double value) {
    SetAsVariant(value);
}

void TField::SetAsDateTime(const QDateTime& value) {
    SetAsVariant(value);
}

void TField::Clear() {
    if (ds_)
        ds_->setValue(index_, QVariant());
}

bool TField::SaveToFile(const QString& path) const {
    if (!ds_)
        return false;
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed write
    // leaves an existing file as it was. A null field produces an empty file.
    QSaveFile f(path);
    const QByteArray bytes = AsBytes();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        ds_->lastError_ = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool TField::LoadFromFile(const QString& path) {
    if (!ds_)
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ds_->lastError_ = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    // The bytes are stored as read, without going through converted().
    ds_->setValue(index_, f.readAll());
    return true;
}

// ---------------------------------------------------------------------------- TRecordView

QVariant TRecordView::value(const QString& fieldName) const {
    const int i = ds_->FieldIndex(fieldName);
    // An unknown name reads as null without a warning, so a filter predicate with a misspelled
    // field sees an empty value in each row.
    return i < 0 ? QVariant() : row_->at(i);
}

QString TRecordView::text(const QString& fieldName) const {
    return oravalue::text(value(fieldName));
}

// ---------------------------------------------------------------------------- TClientDataSet

TClientDataSet::TClientDataSet(QObject* parent) : QObject(parent) {}

TClientDataSet::~TClientDataSet() = default;

// Common end of filling and refiltering. The state must be browse before First(), because
// cursorTo() would otherwise post an edit that belongs to the old rows. Clearing saved_ does not
// undo an edit: values already written to a row that is kept remain there.
void TClientDataSet::reset() {
    rebuildVisible();
    state_ = TDataSetState::dsBrowse;
    saved_.clear();
    emit dataReset();
    First();
}

void TClientDataSet::SetData(const QueryResult& result, const QString& commandText) {
    fields_.clear();
    for (int i = 0; i < result.columns.size(); ++i) {
        TFieldDef def;
        def.name = result.columns.at(i).name;
        // A name that repeats (a.*, b.* of a join) gets a suffix, as the host's datasets do.
        for (int n = 1; FieldIndex(def.name) >= 0; ++n)
            def.name = result.columns.at(i).name + QStringLiteral("_%1").arg(n);
        def.declaredType = result.columns.at(i).declaredType;
        // The rows are passed along because the type of an undeclared column is taken from its
        // values.
        def.type = typeFrom(result.columns.at(i), result.rows, i);
        fields_.append(def);
    }
    rows_ = result.rows;
    commandText_ = commandText;
    reset();
}

void TClientDataSet::TakeRows(TClientDataSet& source) {
    // Without this check the clearing of the source below would empty the dataset itself.
    if (&source == this)
        return;
    fields_ = std::move(source.fields_);
    rows_ = std::move(source.rows_);
    commandText_ = source.commandText_;
    lastError_ = source.lastError_;
    // A source without a service leaves this dataset's own binding in place, so Open() can still
    // be used afterwards.
    if (source.service_)
        service_ = source.service_;
    source.fields_.clear();
    source.rows_.clear();
    source.Close();
    reset();
}

// To be called before rows exist: rows already present are not widened, and reading the new column
// in them would run past their end.
void TClientDataSet::AddFieldDef(const QString& name, TFieldType type) {
    TFieldDef def;
    def.name = name;
    def.type = type;
    fields_.append(def);
}

void TClientDataSet::CreateDataSet() {
    rows_.clear();
    reset();
}

void TClientDataSet::Close() {
    rows_.clear();
    visible_.clear();
    current_ = -1;
    // Both flags are set so that a loop running until Eof() ends at once on a closed dataset.
    bof_ = eof_ = true;
    state_ = TDataSetState::dsInactive;
    saved_.clear();
    emit dataReset();
}

bool TClientDataSet::Open() {
    if (!service_) {
        // Close() comes first so that rows of an earlier query are not left on show after the
        // failure.
        Close();
        lastError_ = QStringLiteral("the dataset is bound to no data service");
        return false;
    }
    return service_->GetQueryBySQL(*this, commandText_, -1);
}

// Ignores case and surrounding blanks and returns the first match, or -1. SetData() relies on this
// for its suffixes, so "id" and "ID" in one result count as a repeated name.
int TClientDataSet::FieldIndex(const QString& name) const {
    const QString wanted = name.trimmed();
    for (int i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i).name.compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

TField TClientDataSet::Fields(int index) {
    return index >= 0 && index < fields_.size() ? TField(this, index) : TField();
}

TField TClientDataSet::FindField(const QString& name) {
    const int i = FieldIndex(name);
    return i < 0 ? TField() : TField(this, i);
}

TField TClientDataSet::FieldByName(const QString& name) {
    const int i = FieldIndex(name);
    if (i < 0) {
        qWarning("TClientDataSet: no field %s in: %s", qPrintable(name), qPrintable(commandText_.left(200)));
        return TField();
    }
    return TField(this, i);
}

// Translates the cursor through visible_ into rows_; null when the dataset is empty or closed. The
// pointer holds only until rows_ is next changed in size or replaced.
QVector<QVariant>* TClientDataSet::currentRow() {
    return current_ >= 0 && current_ < visible_.size() ? &rows_[visible_.at(current_)] : nullptr;
}

const QVector<QVariant>* TClientDataSet::currentRow() const {
    return current_ >= 0 && current_ < visible_.size() ? &rows_.at(visible_.at(current_)) : nullptr;
}

QVariant TClientDataSet::valueAt(int visibleRow, int field) const {
    if (visibleRow < 0 || visibleRow >= visible_.size() || field < 0 || field >= fields_.size())
        return QVariant();
    return rows_.at(visible_.at(visibleRow)).at(field);
}

QString TClientDataSet::textAt(int visibleRow, int field) const {
    return oravalue::text(valueAt(visibleRow, field));
}

// Brings a value into the form in which the column stores it. Text that cannot be read as a number
// or date is kept as it is, so what was typed is not lost.
QVariant TClientDataSet::converted(int field, const QVariant& value) const {
    if (isNull(value))
        return QVariant();
    const TFieldType type = fields_.at(field).type;
    switch (type) {
    case TFieldType::ftInteger:
    case TFieldType::ftFloat:
        if (value.typeId() == QMetaType::QString)
            return numberFrom(value.toString());
        // Integers are widened because the readers test for the 64-bit type: a plain int would
        // miss the direct path in AsInteger().
        if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::UInt)
            return value.toLongLong();
        return value;
    case TFieldType::ftDateTime:
        if (value.typeId() == QMetaType::QString) {
            if (value.toString().trimmed().isEmpty())
                return QVariant();
            const QDateTime d = parseDate(value.toString());
            return d.isValid() ? QVariant(d) : value;
        }
        if (value.typeId() == QMetaType::QDate)
            return QDateTime(value.toDate(), QTime(0, 0));
        return value;
    case TFieldType::ftString:
        if (value.typeId() == QMetaType::QString)
            return value;
        return oravalue::text(value);
    case TFieldType::ftBlob:
        return value;
    }
    return value;
}

void TClientDataSet::setValue(int field, const QVariant& value) {
    QVector<QVariant>* row = currentRow();
    if (!row) {
        lastError_ = QStringLiteral("no current row to write %1 into").arg(fields_.at(field).name);
        return;
    }
    // Edit() has to run before the write, since it copies the old row into saved_ for Cancel(). In
    // insert state nothing is saved, because Cancel() removes the whole row.
    if (state_ == TDataSetState::dsBrowse)
        Edit();
    (*row)[field] = value;
    emit rowChanged(current_);
}

// Does not touch bof_ and eof_; callers set them afterwards. Post() must come before the clamping
// because it can shorten visible_. The target is held within the visible rows, or becomes -1 when
// there are none, and currentChanged is sent only if the position differs.
void TClientDataSet::cursorTo(int visibleRow) {
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        Post();
    const int before = current_;
    current_ = visible_.isEmpty() ? -1 : std::clamp(visibleRow, 0, static_cast<int>(visible_.size()) - 1);
    if (current_ != before)
        emit currentChanged(current_);
}

void TClientDataSet::First() {
    cursorTo(0);
    bof_ = true;
    eof_ = visible_.isEmpty();
}

void TClientDataSet::Last() {
    cursorTo(static_cast<int>(visible_.size()) - 1);
    eof_ = true;
    bof_ = visible_.isEmpty();
}

// On the last row the cursor stays and only eof_ is set. With three rows, the third Next() after
// First() sets Eof while RecNo() remains 3, so a loop until Eof() sees each row once.
void TClientDataSet::Next() {
    if (current_ + 1 < visible_.size()) {
        cursorTo(current_ + 1);
        bof_ = eof_ = false;
    } else {
        if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
            Post();
        eof_ = true;
    }
}

void TClientDataSet::Prior() {
    if (current_ > 0) {
        cursorTo(current_ - 1);
        bof_ = eof_ = false;
    } else {
        if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
            Post();
        bof_ = true;
    }
}

// Only the loop matching the sign of the distance runs, and it stops at the end it meets:
// MoveBy(-5) from the third row ends on the first with Bof set.
void TClientDataSet::MoveBy(int distance) {
    for (int i = 0; i < distance && !eof_; ++i)
        Next();
    for (int i = 0; i > distance && !bof_; --i)
        Prior();
}

void TClientDataSet::SetRecNo(int recNo) {
    if (visible_.isEmpty())
        return;
    // Numbers outside the range are clamped: 0 goes to the first row, 10 of 3 to the last.
    cursorTo(recNo - 1);
    bof_ = eof_ = false;
}

bool TClientDataSet::Locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive) {
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList wanted;
    if (values.typeId() == QMetaType::QVariantList)
        wanted = values.toList();
    else if (values.typeId() == QMetaType::QStringList)
        for (const QString& s : values.toStringList())
            wanted.append(s);
    else
        wanted.append(values);
    // Names and values pair up by position, so their counts must agree: "A;B" needs a list of two
    // values, while a single name takes a plain value. Comparison is by text, so the number 5
    // finds the text "5".
    if (names.isEmpty() || names.size() != wanted.size())
        return false;
    QVector<int> indexes;
    for (const QString& n : names) {
        const int i = FieldIndex(n);
        if (i < 0)
            return false;
        indexes.append(i);
    }
    const Qt::CaseSensitivity cs = caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int r = 0; r < visible_.size(); ++r) {
        const QVector<QVariant>& row = rows_.at(visible_.at(r));
        bool match = true;
        for (int k = 0; match && k < indexes.size(); ++k) {
            // NULL and the empty text are the same value, as in Oracle.
            match = oravalue::text(row.at(indexes.at(k))).compare(oravalue::text(wanted.at(k)), cs) == 0;
        }
        if (match) {
            cursorTo(r);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

void TClientDataSet::Edit() {
    // A repeated Edit() does nothing, which keeps saved_ at the row as it was before the first
    // change.
    if (state_ != TDataSetState::dsBrowse || !currentRow())
        return;
    saved_ = *currentRow();
    state_ = TDataSetState::dsEdit;
}

void TClientDataSet::Append() {
    if (state_ == TDataSetState::dsInactive)
        CreateDataSet();
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        Post();
    // The row gets one null per defined field, matching the width that reads by column number
    // expect.
    rows_.append(QVector<QVariant>(fields_.size()));
    // The new row is made visible without asking the filter, since its fields are still empty;
    // Post() does that check.
    visible_.append(static_cast<int>(rows_.size()) - 1);
    emit dataReset();
    current_ = static_cast<int>(visible_.size()) - 1;
    bof_ = eof_ = false;
    emit currentChanged(current_);
    // Set last, so slots connected to the two signals above still find the dataset in browse
    // state.
    state_ = TDataSetState::dsInsert;
}

void TClientDataSet::Post() {
    if (state_ != TDataSetState::dsEdit && state_ != TDataSetState::dsInsert)
        return;
    // The state changes before cursorTo() is called below, which would otherwise call Post()
    // again.
    state_ = TDataSetState::dsBrowse;
    saved_.clear();
    // A row that no longer passes the filter leaves the view but stays in rows_. The cursor keeps
    // its position, so the following visible row becomes current, or the new last one if there is
    // none.
    if (filtered_ && filter_ && currentRow() && !passes(*currentRow())) {
        rebuildVisible();
        emit dataReset();
        cursorTo(current_);
    }
}

void TClientDataSet::Cancel() {
    if (state_ == TDataSetState::dsEdit) {
        if (QVector<QVariant>* row = currentRow())
            *row = saved_;
        state_ = TDataSetState::dsBrowse;
        saved_.clear();
        emit rowChanged(current_);
    } else if (state_ == TDataSetState::dsInsert) {
        // Back to browse state, then the appended row is removed again; there is no earlier
        // content to restore.
        state_ = TDataSetState::dsBrowse;
        Delete();
    }
}

void TClientDataSet::Delete() {
    if (!currentRow())
        return;
    if (state_ == TDataSetState::dsEdit || state_ == TDataSetState::dsInsert)
        state_ = TDataSetState::dsBrowse;
    const int removed = visible_.at(current_);
    rows_.removeAt(removed);
    // Removing a row shifts the indexes behind it, so visible_ has to be rebuilt before it is used
    // again.
    rebuildVisible();
    emit dataReset();
    const int keep = current_;
    // Resetting the position makes cursorTo() report a change even if the number stays the same,
    // as a different row now stands there. Deleting the second of three rows leaves position 1 on
    // the former third; deleting the third falls back to position 1.
    current_ = -1;
    cursorTo(keep);
    bof_ = current_ <= 0;
    eof_ = visible_.isEmpty();
}

bool TClientDataSet::passes(const QVector<QVariant>& row) const {
    // The view points at the row itself, so a predicate must not keep it beyond the call.
    return !filtered_ || !filter_ || filter_(TRecordView(this, &row));
}

// Keeps the order of rows_. If the second of three rows fails the filter, visible_ becomes 0, 2
// and RecNo 2 means the third stored row.
void TClientDataSet::rebuildVisible() {
    visible_.clear();
    visible_.reserve(rows_.size());
    for (int i = 0; i < rows_.size(); ++i) {
        if (passes(rows_.at(i)))
            visible_.append(i);
    }
}

void TClientDataSet::SetFilter(Filter predicate) {
    filter_ = std::move(predicate);
    if (filtered_)
        reset();
}

void TClientDataSet::SetFiltered(bool on) {
    if (filtered_ == on)
        return;
    filtered_ = on;
    // reset() puts the dataset into browse state, so running it on a closed one would open it. The
    // flag is kept and takes effect at the next fill.
    if (Active())
        reset();
}

QAbstractItemModel* TClientDataSet::Model() {
    if (!model_)
        model_ = new TClientDataSetModel(this);
    return model_;
}
