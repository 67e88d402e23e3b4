#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>
#include <memory>

class QWidget;
class TClientDataSet;

// Column binding: ties a form's controls to the columns of one table, fills them from a dataset row,
// checks them and composes one INSERT or UPDATE.

enum TDataType { dtString, dtNumber, dtDate, dtDateTime };
enum TActionType { AtInsert = 0, AtUpdate = 1 };

class TColnField {
public:
    QString Name; // column
    TDataType DataType = dtString;
    int MaxLength = 0;       // 0 = none; counted in bytes of code page 936, as the column stores them
    bool IsNullFlag = false; // true = required
    QString Msg;             // the column's label in messages
    QPointer<QWidget> WinControl;

    // The column's value; shown by the bound control when there is one.
    void SetValue(const QString& text);
    void SetMaxLength(int length);
    // Forgets the value set or loaded for an unbound column: the statement leaves it out again.
    void ClearValue() {
        value_.clear();
        hasValue_ = false;
        loaded_ = false;
    }
    // The current value: the bound control's text, else the value last set; blank date edits are "".
    QString Value() const;
    // Whether the column takes part in the statement: bound to a control, or given a value.
    bool HasValue() const { return WinControl || hasValue_; }

private:
    friend class TSQLControl;
    QString value_;
    bool hasValue_ = false;
    bool loaded_ = false; // the value came from InitUpdateData and was not set since
};

class TColnFields {
public:
    // Matched ignoring case; nullptr for a column not listed.
    TColnField* GetColnField(const QString& name);
    const TColnField* GetColnField(const QString& name) const;
    int Count() const { return static_cast<int>(fields_.size()); }
    TColnField& Items(int i) { return *fields_.at(i); }
    const TColnField& Items(int i) const { return *fields_.at(i); }
    TColnField& Add(const QString& name, TDataType type, QWidget* control = nullptr);

private:
    QVector<std::shared_ptr<TColnField>> fields_;
};

class TSQLControl : public QObject {
    Q_OBJECT
public:
    explicit TSQLControl(const QString& tableName = QString(), QObject* parent = nullptr);

    QString TableName;
    TColnFields ColnFields;

    // Adds a column (in statement order) bound to `control` (nullptr: the caller supplies the value).
    TColnField& AddColumn(const QString& name, TDataType type, QWidget* control = nullptr, int maxLength = 0,
                          bool required = false, const QString& label = QString());

    void SetActionType(TActionType type) { actionType_ = type; }
    TActionType ActionType() const { return actionType_; }
    void SetCondition(bool on) { condition_ = on; }
    // The where clause of an update, without "where".
    void SetConditionExp(const QString& expression) { conditionExp_ = expression; }

    void SetVqDataSet(TClientDataSet* dataset) { dataset_ = dataset; }
    // Each listed column present in the dataset's current row takes the row's value and its control
    // shows it; other columns keep theirs. A dataset without a row changes nothing. One control can
    // serve several columns, of this binding or of another one loaded from the same row: a NULL
    // then does not clear what another of its columns showed.
    void InitUpdateData();

    // Checks every column: required ones not empty, numbers numeric, dates real dates, texts within
    // their length and made of characters code page 936 can store. Tells the user about the first
    // problem, focuses its control and returns false.
    bool CheckValue();

    // One INSERT into TableName (AtInsert) or one UPDATE restricted by the condition (AtUpdate) over
    // the listed columns that have a value. An UPDATE leaves out what is as it was loaded: a
    // control whose text was not changed since InitUpdateData filled it, and an unbound column
    // whose loaded value was not set since (the row keeps what it stores, e.g. a date's time of day
    // or the other value of a control that two differing columns fed). Empty when there is
    // nothing to write, or for an update without a condition (which would change every row).
    QString GetSQL() const;

private:
    QString literal(const TColnField& field) const;

    TActionType actionType_ = AtInsert;
    bool condition_ = false;
    QString conditionExp_;
    TClientDataSet* dataset_ = nullptr;
};
