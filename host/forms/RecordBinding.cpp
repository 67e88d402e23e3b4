/*
 * Moves values between a record and the widgets of a form, and turns a record into SQL. FillForm
 * and FillDTOByPage index the widgets with controlsByName, walk the record's properties and call
 * setControlText or controlText on the match. An emptied control leaves its property null and,
 * except for a Blob, on the null list; GetSQLByDTO reads that list to tell a column to be cleared
 * from one to be left alone. Nothing is kept here between calls.
 */
#include "RecordBinding.h"

#include "TfrmBasic.h"
#include "UserInteraction.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTextEdit>

namespace RecordBinding {

namespace {

bool isTicked(const QString& text) {
    const QString t = text.trimmed();
    return t == QLatin1String("1") || t == QStringLiteral("是") ||
           t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString typeWord(ColumnType type) {
    switch (type) {
    case ColumnType::Integer:
        return QStringLiteral("整数");
    case ColumnType::Number:
        return QStringLiteral("数字");
    case ColumnType::Date:
        return QStringLiteral("日期");
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    return QStringLiteral("值");
}

} // namespace

// Only the widget names are upper-cased here, so callers must look up an upper-case name. A null
// container gives an empty map.
QHash<QString, QWidget*> controlsByName(const QWidget* container) {
    QHash<QString, QWidget*> out;
    if (!container)
        return out;
    const QList<QWidget*> all = container->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->objectName().isEmpty()) {
            const QString key = w->objectName().toUpper();
            if (!out.contains(key))
                out.insert(key, w);
        }
    }
    return out;
}

QWidget* findControl(const QWidget* container, const QString& name) {
    if (!container)
        return nullptr;
    const QList<QWidget*> all = container->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return w;
    }
    return nullptr;
}

// The order of the casts matters: QDateTimeEdit derives from QAbstractSpinBox, so it must be
// tested first, or a date would come out in its display format instead of the fixed one. A button
// that is not checkable falls through to the last step.
QString controlText(const QWidget* control) {
    if (!control)
        return QString();
    if (const auto* check = qobject_cast<const QAbstractButton*>(control); check && check->isCheckable())
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (const auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (const auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* dt = qobject_cast<const QDateTimeEdit*>(control)) {
        // A lower-case h in the display format marks an edit that also shows a time: yyyy-MM-dd
        // hh:mm takes this branch, while yyyy-MM-dd gives the date alone.
        if (dt->displayFormat().contains(QLatin1Char('h')))
            return Texts::dateTime(dt->dateTime());
        return dt->date().toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text().trimmed();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->displayText() == edit->text() ? edit->text() : edit->displayText();
    // A control of our own: its user property.
    const QMetaProperty user = control->metaObject()->userProperty();
    return user.isValid() ? user.read(control).toString() : QString();
}

void setControlText(QWidget* control, const QString& text) {
    if (!control)
        return;
    if (auto* check = qobject_cast<QAbstractButton*>(control); check && check->isCheckable()) {
        check->setChecked(isTicked(text));
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setCurrentText(text);
        } else {
            // A stored value missing from the list is added, so it is shown and written back as is.
            int at = combo->findText(text);
            // Empty text is not added: if the list has no blank item, the index stays -1 and the
            // combo box shows no selection.
            if (at < 0 && !text.isEmpty()) {
                combo->addItem(text);
                at = combo->count() - 1;
            }
            combo->setCurrentIndex(at);
        }
        return;
    }
    if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
        return;
    }
    if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
        return;
    }
    if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        return;
    }
    if (auto* dt = qobject_cast<QDateTimeEdit*>(control)) {
        const QDateTime value = Texts::parseDateTime(text);
        if (value.isValid())
            dt->setDateTime(value);
        return;
    }
    if (auto* spin = qobject_cast<QSpinBox*>(control)) {
        // The cast drops the fraction, so 12.7 is shown as 12, and setValue limits the number to
        // the range of the spin box.
        spin->setValue(static_cast<int>(Texts::toNumber(text, nullptr)));
        return;
    }
    if (auto* dspin = qobject_cast<QDoubleSpinBox*>(control)) {
        dspin->setValue(Texts::toNumber(text, nullptr));
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        return;
    }
    const QMetaProperty user = control->metaObject()->userProperty();
    if (user.isValid())
        user.write(control, text);
}

void FillForm(const QWidget* container, const TBasicDTO& record, const QString& suffix) {
    const QHash<QString, QWidget*> controls = controlsByName(container);
    const QString upperSuffix = suffix.toUpper();
    for (int i = 0; i < record.PropertyCount(); ++i) {
        // The property name is used as it stands, so it must be upper case to match a key: NAME
        // with the suffix w looks up NAMEW. Properties without a control are skipped.
        QWidget* control = controls.value(record.Property(i).name + upperSuffix);
        if (control)
            setControlText(control, TBasicDTO::Text(record.Property(i).type, record.Get(i)));
    }
}

// Properties are written one by one and the first bad text ends the loop. On false the earlier
// properties already hold their new values and the later ones have not been read, so the record is
// a mixture. A property without a control keeps its value and its place on the null list.
bool FillDTOByPage(const QWidget* container, TBasicDTO& record, const QString& suffix) {
    const QHash<QString, QWidget*> controls = controlsByName(container);
    const QString upperSuffix = suffix.toUpper();
    for (int i = 0; i < record.PropertyCount(); ++i) {
        const ColumnDef& prop = record.Property(i);
        QWidget* control = controls.value(prop.name + upperSuffix);
        if (!control)
            continue;
        QString text = controlText(control);
        if (prop.type == ColumnType::Date && Texts::isBlankDate(text))
            text.clear();
        // Text keeps its spaces, so two blanks in a Text control count as a value, while in a
        // number control they are trimmed to empty and mean NULL.
        if (prop.type != ColumnType::Text)
            text = text.trimmed();
        if (text.isEmpty()) {
            record.Set(i, QVariant());
            // A Blob stays off the null list, as GetSQLByDTO leaves Blob columns out anyway. The
            // second test stops repeated calls from listing a name twice.
            if (prop.type != ColumnType::Blob &&
                !record.GetNullList().contains(prop.name, Qt::CaseInsensitive))
                record.GetNullList().append(prop.name);
            continue;
        }
        QString error;
        if (!record.Set(i, text, &error)) {
            userInteraction().ShowDlg(
                QStringLiteral("数据检查提示"),
                QStringLiteral("“%1”不是有效的%2，请重新输入。").arg(text, typeWord(prop.type)),
                QStringLiteral("提示"));
            control->setFocus();
            return false;
        }
        // The property has a value again, so an entry from an earlier emptying must go.
        record.GetNullList().removeIf(
            [&](const QString& n) { return n.compare(prop.name, Qt::CaseInsensitive) == 0; });
    }
    return true;
}

bool FillDTOByPanel(const QWidget* container, TBasicDTO& record) {
    return FillDTOByPage(container, record, QStringLiteral("W"));
}

bool SetDTOValue(TBasicDTO& record, const QString& property, const QVariant& value, QString* error) {
    return record.Set(property, value, error);
}

// Numbers are quoted like text, so 12.5 becomes '12.5' and the database converts it. A null value
// and an empty text both become NULL.
QString sqlLiteral(ColumnType type, const QVariant& value) {
    if (value.isNull())
        return QStringLiteral("NULL");
    switch (type) {
    case ColumnType::Date:
        return SqlText::dateLiteral(value.toDateTime());
    case ColumnType::Integer:
    case ColumnType::Number:
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    const QString text = TBasicDTO::Text(type, value);
    return text.isEmpty() ? QStringLiteral("NULL") : SqlText::quote(text);
}

// Example: NAME is A, AREA is null and on the null list, updateCount is 3 and where is ID='7'. For
// a table T with these columns and an empty store list the result is: update T set
// NAME='A',AREA=NULL,UPDATECOUNT='3' where ID='7'. The table name and where clause go in as given,
// so the caller must quote the values inside where.
QString GetSQLByDTO(const QString& table, const QString& where, const QString& keyValue,
                    const QString& daoClass, const QString& updateCount, const TBasicDTO& record) {
    const std::shared_ptr<const TableDef> target = RecordCatalog::table(table);
    // A table with no columns in the catalogue counts as unknown: the filter by column is then
    // off, and ID, CLASS and UPDATECOUNT are written whenever they are given.
    const bool knownTarget = !target->columns().isEmpty();
    const QStringList& store = record.GetStoreList();
    const QStringList& nulls = record.GetNullList();

    QStringList names;
    QStringList values;
    // Replacing the literal of a name already present keeps a column from appearing twice and lets
    // keyValue override the record's own ID. The comparison is case-sensitive.
    auto put = [&](const QString& name, const QString& literal) {
        const int at = names.indexOf(name);
        if (at >= 0) {
            values[at] = literal;
        } else {
            names.append(name);
            values.append(literal);
        }
    };
    for (int i = 0; i < record.PropertyCount(); ++i) {
        const ColumnDef& prop = record.Property(i);
        if (!record.IsColumn(i) || prop.type == ColumnType::Blob)
            continue;
        if (knownTarget && target->indexOf(prop.name) < 0)
            continue;
        if (!store.isEmpty() && !store.contains(prop.name, Qt::CaseInsensitive))
            continue;
        // A null property that is not on the null list is left out, so an update keeps what the
        // column holds.
        if (!record.Get(i).isNull())
            put(prop.name, sqlLiteral(prop.type, record.Get(i)));
        else if (nulls.contains(prop.name, Qt::CaseInsensitive))
            put(prop.name, QStringLiteral("NULL"));
    }
    auto hasColumn = [&](const QString& c) { return !knownTarget || target->indexOf(c) >= 0; };
    if (!keyValue.isEmpty() && hasColumn(QStringLiteral("ID")))
        put(QStringLiteral("ID"), SqlText::quote(keyValue));
    if (!daoClass.isEmpty() && hasColumn(QStringLiteral("CLASS")))
        put(QStringLiteral("CLASS"), SqlText::quote(daoClass));
    if (!updateCount.isEmpty() && hasColumn(QStringLiteral("UPDATECOUNT")))
        put(QStringLiteral("UPDATECOUNT"), SqlText::quote(updateCount));
    if (names.isEmpty())
        return QString();

    // A where clause of spaces only also selects the insert. The texts go in with a single arg
    // call, because with chained calls a %2 inside a value would be taken for a placeholder.
    if (where.trimmed().isEmpty())
        return QStringLiteral("insert into %1(%2) values(%3)")
            .arg(table, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    QStringList sets;
    sets.reserve(names.size());
    for (qsizetype i = 0; i < names.size(); ++i)
        sets.append(names.at(i) + QLatin1Char('=') + values.at(i));
    return QStringLiteral("update %1 set %2 where %3").arg(table, sets.join(QLatin1Char(',')), where);
}

} // namespace RecordBinding
