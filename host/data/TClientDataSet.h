#pragma once

#include "DbEngine.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class QAbstractItemModel;
class TClientDataSet;
class TClientDataSetModel;
class TdmBasicService;

enum class TFieldType { ftString, ftInteger, ftFloat, ftDateTime, ftBlob };

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::ftString;
    QString declaredType; // as the engine declared the column; empty for computed columns
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// One field of the current row of a client dataset (a light handle: copy it freely while the
// dataset lives). A handle for a field the dataset does not have is invalid: it reads as NULL
// and ignores writes.
class TField {
public:
    TField() = default;

    bool IsValid() const { return ds_ != nullptr; }
    QString FieldName() const;
    TFieldType DataType() const;

    bool IsNull() const;
    // NULL reads as "", 0, 0.0 and an invalid date. Numbers read as text as Oracle shows them
    // ("1", "447.5"); dates as "yyyy-MM-dd" at midnight, else "yyyy-MM-dd hh:mm:ss".
    QString AsString() const;
    qint64 AsInteger() const; // a fraction is rounded; a text that is no number reads as 0
    double AsFloat() const;
    QDateTime AsDateTime() const;
    QVariant AsVariant() const;
    QByteArray AsBytes() const;
    bool AsBoolean() const;

    // Writing puts the dataset into edit state when it browses. A text written into a number
    // field is converted (an empty text is NULL); into a date field it is read as
    // "yyyy-MM-dd[ hh:mm[:ss]]".
    void SetAsString(const QString& value);
    void SetAsInteger(qint64 value);
    void SetAsFloat(double value);
    void SetAsDateTime(const QDateTime& value);
    void SetAsVariant(const QVariant& value);
    void Clear();

    // A blob field saved to a file (overwriting it) and loaded from one. False with the reason in
    // the dataset's lastError() when the file cannot be written or read.
    bool SaveToFile(const QString& path) const;
    bool LoadFromFile(const QString& path);

private:
    friend class TClientDataSet;
    TField(TClientDataSet* ds, int index) : ds_(ds), index_(index) {}
    TClientDataSet* ds_ = nullptr;
    int index_ = -1;
};

// A read-only view of one row, handed to filter predicates.
class TRecordView {
public:
    QVariant value(const QString& fieldName) const;
    QString text(const QString& fieldName) const; // as TField::AsString

private:
    friend class TClientDataSet;
    TRecordView(const TClientDataSet* ds, const QVector<QVariant>* row) : ds_(ds), row_(row) {}
    const TClientDataSet* ds_;
    const QVector<QVariant>* row_;
};

// Rows in memory with a cursor, as the host's client datasets are: filled from a query (the data
// service), browsed with First/Next/Eof, read through FieldByName (names ignore case), edited in
// memory, filtered by a predicate, and shown in grids through Model(). Nothing written here goes
// back to the database.
class TClientDataSet : public QObject {
    Q_OBJECT
public:
    explicit TClientDataSet(QObject* parent = nullptr);
    ~TClientDataSet() override;

    // --- filling
    // Replaces fields and rows by a query result; the cursor goes to the first row. A column name
    // that repeats gets a suffix ("ID", "ID_1").
    void SetData(const QueryResult& result, const QString& commandText = QString());
    // Defines the fields of a dataset built in code; CreateDataSet then opens it empty.
    void AddFieldDef(const QString& name, TFieldType type);
    void CreateDataSet();
    // Takes the fields, rows and command text of `source`, which is left closed and empty; the
    // cursor goes to the first row. Lets a caller read into a scratch dataset and show the rows
    // only when the read succeeded.
    void TakeRows(TClientDataSet& source);
    // Empties the dataset and closes it (fields stay defined).
    void Close();
    bool Active() const { return state_ != TDataSetState::dsInactive; }
    // The query text the rows came from, and the data service that Open runs it on.
    QString CommandText() const { return commandText_; }
    void SetCommandText(const QString& text) { commandText_ = text; }
    void SetDataService(TdmBasicService* service) { service_ = service; }
    TdmBasicService* DataService() const { return service_; }
    // Runs CommandText through the data service; false (dataset empty) when it fails.
    bool Open();
    QString lastError() const { return lastError_; }
    void setLastError(const QString& why) { lastError_ = why; }

    // --- fields
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const QVector<TFieldDef>& FieldDefs() const { return fields_; }
    TField Fields(int index);
    TField FieldByName(const QString& name); // invalid handle (and a warning) when missing
    TField FindField(const QString& name);   // invalid handle when missing, silently
    int FieldIndex(const QString& name) const;

    // --- cursor (over the rows that pass the filter)
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return visible_.isEmpty(); }
    int RecordCount() const { return static_cast<int>(visible_.size()); }
    int RecNo() const { return current_ + 1; } // 1-based; 0 when empty
    void SetRecNo(int recNo);
    // Moves to the first row whose fields ("A;B") equal the values, texts compared ignoring case.
    // The cursor stays where it was when no row matches.
    bool Locate(const QString& fieldNames, const QVariant& values, bool caseInsensitive = true);

    // --- editing in memory
    TDataSetState State() const { return state_; }
    void Edit();
    void Append(); // a new empty row at the end, current, in insert state
    void Post();
    void Cancel();
    void Delete(); // removes the current row

    // --- filter
    using Filter = std::function<bool(const TRecordView&)>;
    void SetFilter(Filter predicate); // replaces the filter and applies it when Filtered
    void SetFiltered(bool on);
    bool Filtered() const { return filtered_; }

    // A table model over the visible rows, for grids (created on first use, owned by the dataset).
    QAbstractItemModel* Model();

    // Raw access for the model and the data service.
    QVariant valueAt(int visibleRow, int field) const;
    QString textAt(int visibleRow, int field) const;

signals:
    void dataReset();
    void rowChanged(int visibleRow);
    void currentChanged(int visibleRow);

private:
    friend class TField;
    friend class TRecordView;
    QVector<QVariant>* currentRow();
    const QVector<QVariant>* currentRow() const;
    QVariant converted(int field, const QVariant& value) const;
    void setValue(int field, const QVariant& value);
    void rebuildVisible();
    bool passes(const QVector<QVariant>& row) const;
    void cursorTo(int visibleRow);
    void reset();

    QVector<TFieldDef> fields_;
    QVector<QVector<QVariant>> rows_;
    QVector<int> visible_; // indexes into rows_
    int current_ = -1;     // index into visible_
    bool bof_ = true;
    bool eof_ = true;
    TDataSetState state_ = TDataSetState::dsInactive;
    QVector<QVariant> saved_; // the row before Edit
    Filter filter_;
    bool filtered_ = false;
    QString commandText_;
    QString lastError_;
    TdmBasicService* service_ = nullptr;
    TClientDataSetModel* model_ = nullptr;
};
