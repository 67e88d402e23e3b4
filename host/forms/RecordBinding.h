#pragma once

#include "model/TBasicDTO.h"

#include <QHash>
#include <QString>
#include <QVariant>

class QWidget;

// Copying between records and a form's controls by name: the control of a property is the one
// named after it plus a suffix ("W"), matched ignoring case. Works for line edits, masked and date
// edits, combo boxes (editable or not), check boxes, memos, spin boxes and labels.
namespace RecordBinding {

// Every descendant widget of `container` by upper-cased object name (the first of a name wins).
QHash<QString, QWidget*> controlsByName(const QWidget* container);

// The control named `name` (ignoring case) inside `container`, or nullptr.
QWidget* findControl(const QWidget* container, const QString& name);

// What the control shows, as text ("1"/"0" for a check box; "" for a blank date edit).
QString controlText(const QWidget* control);
// Shows `text` in the control (a check box is ticked by "1", "是" or "true").
void setControlText(QWidget* control, const QString& text);

// Record → controls: each property goes to its control; an unassigned property clears it.
void FillForm(const QWidget* container, const TBasicDTO& record, const QString& suffix);

// Controls → record: each control named after a property plus `suffix` gives its text to that
// property. An empty control unassigns the property and puts it on the null list. A text that does
// not convert (letters in a number, an impossible date) is reported to the user with the property
// named, the control gets the focus, the record keeps the old value and the result is false.
bool FillDTOByPage(const QWidget* container, TBasicDTO& record, const QString& suffix);

// FillDTOByPage with the suffix "W".
bool FillDTOByPanel(const QWidget* container, TBasicDTO& record);

// Sets one property from a value; false (and the reason) when the record has no such property or
// the value does not convert.
bool SetDTOValue(TBasicDTO& record, const QString& property, const QVariant& value, QString* error = nullptr);

// The INSERT (empty `where`) or UPDATE (for that where clause) of `record` into `table`: every
// assigned property that is a column of `table` (only those on the store list when it is not
// empty), the null list as NULL, and, when given, ID := keyValue, CLASS := daoClass and UPDATECOUNT
// := updateCount. Every value is a quoted literal with single quotes doubled; dates are to_date
// literals. Returns an empty text when there is nothing to write.
QString GetSQLByDTO(const QString& table, const QString& where, const QString& keyValue,
                    const QString& daoClass, const QString& updateCount, const TBasicDTO& record);

// A property value as a SQL literal ('text', NULL, to_date(...)).
QString sqlLiteral(ColumnType type, const QVariant& value);

} // namespace RecordBinding
