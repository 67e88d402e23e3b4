/*
 * Binds table columns to controls or plain values and turns them into a single SQL statement.
 * InitUpdateData copies a dataset row into the fields and records on each bound control it fills
 * what that control then showed and which row it came from. GetSQL later compares against those
 * marks to leave unchanged columns out of an update. CheckValue and GetSQL are independent, so a
 * caller that wants bad input reported must run CheckValue before asking for the statement.
 */
#include "TSQLControl.h"

#include "data/TClientDataSet.h"
#include "forms/RecordBinding.h"
#include "forms/UserInteraction.h"
#include "util/Gbk.h"
#include "util/SqlText.h"
#include "util/Texts.h"

#include <QLineEdit>
#include <QWidget>

namespace {

// What a control showed when InitUpdateData last filled it, and the row it came from.
const char* const kLoadedText = "quorlith_loaded_text";
const char* const kLoadedRow = "quorlith_loaded_row";

// Joins the dataset's address and record number, so separate bindings loaded from the same row of
// the same dataset produce the same key.
QString rowKey(const TClientDataSet* dataset) {
    return QStringLiteral("%1:%2").arg(reinterpret_cast<quintptr>(dataset)).arg(dataset->RecNo());
}

} // namespace

void TColnField::SetValue(const QString& text) {
    // Kept even for a bound column: Value() reads the control while it exists and falls back to
    // this copy once the control is destroyed.
    value_ = text;
    hasValue_ = true;
    loaded_ = false;
    if (WinControl) {
        RecordBinding::setControlText(WinControl, text);
        // A value given by code is written, whatever was loaded before.
        WinControl->setProperty(kLoadedText, QVariant());
    }
}

void TColnField::SetMaxLength(int length) {
    MaxLength = length;
}

QString TColnField::Value() const {
    QString text = WinControl ? RecordBinding::controlText(WinControl) : value_;
    // A date edit holding just its blank mask counts as empty, so a required date fails CheckValue
    // and an optional one is written as NULL.
    if ((DataType == dtDate || DataType == dtDateTime) && Texts::isBlankDate(text))
        text.clear();
    return text;
}

TColnField* TColnFields::GetColnField(const QString& name) {
    for (const auto& f : fields_) {
        if (f->Name.compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    }
    return nullptr;
}

const TColnField* TColnFields::GetColnField(const QString& name) const {
    return const_cast<TColnFields*>(this)->GetColnField(name);
}

TColnField& TColnFields::Add(const QString& name, TDataType type, QWidget* control) {
    // Each field is allocated separately, so the reference returned here stays valid when later
    // additions make the vector grow. Names are not checked for duplicates; a lookup finds the
    // first.
    auto field = std::make_shared<TColnField>();
    field->Name = name;
    field->DataType = type;
    field->WinControl = control;
    fields_.append(field);
    return *field;
}

TSQLControl::TSQLControl(const QString& tableName, QObject* parent) : QObject(parent), TableName(tableName) {}

TColnField& TSQLControl::AddColumn(const QString& name, TDataType type, QWidget* control, int maxLength,
                                   bool required, const QString& label) {
    TColnField& f = ColnFields.Add(name, type, control);
    f.MaxLength = maxLength;
    f.IsNullFlag = required;
    f.Msg = label;
    return f;
}

bool TSQLControl::CheckValue() {
    for (int i = 0; i < ColnFields.Count(); ++i) {
        const TColnField& f = ColnFields.Items(i);
        // An unbound column without a value is skipped unless it is required, in which case its
        // empty text triggers the complaint below.
        if (!f.HasValue() && !f.IsNullFlag)
            continue;
        const QString text = f.Value();
        const QString label = f.Msg.isEmpty() ? f.Name : f.Msg;
        QString complaint;
        if (text.trimmed().isEmpty()) {
            if (f.IsNullFlag)
                complaint = label + QStringLiteral("不能为空！");
        } else if (f.DataType == dtNumber) {
            bool ok = false;
            Texts::toNumber(text, &ok);
            if (!ok)
                complaint = label + QStringLiteral("必须是数字！");
        } else if (f.DataType == dtDate || f.DataType == dtDateTime) {
            // Numbers and dates are checked for form alone; the character and length tests further
            // down apply to string columns.
            if (!Texts::parseDateTime(text).isValid())
                complaint = label + QStringLiteral("不是有效的日期！");
        } else if (const QString bad = Gbk::firstUnencodable(text); !bad.isEmpty()) {
            complaint =
                label + QStringLiteral("中的字符“") + bad + QStringLiteral("”无法保存，请改用其他字符！");
        } else if (f.MaxLength > 0) {
            // The length is measured on the encoded bytes, after the branch above has ruled out
            // characters that cannot be encoded. With MaxLength 10, five Chinese characters take
            // 10 bytes and pass, while six take 12 and are refused.
            QByteArray bytes;
            Gbk::encode(text, bytes);
            if (bytes.size() > f.MaxLength)
                complaint = label + QStringLiteral("超出了最大长度%1（一个汉字占两位）！").arg(f.MaxLength);
        }
        if (!complaint.isEmpty()) {
            userInteraction().ShowDlg(QStringLiteral("数据检查提示"), complaint, QStringLiteral("提示"));
            if (f.WinControl)
                f.WinControl->setFocus();
            return false;
        }
    }
    return true;
}

QString TSQLControl::literal(const TColnField& f) const {
    // Text of nothing but spaces becomes NULL for every type. Other string values keep their
    // surrounding spaces, whereas numbers are trimmed.
    const QString text = f.Value();
    if (text.trimmed().isEmpty())
        return QStringLiteral("NULL");
    switch (f.DataType) {
    case dtDate: {
        const QDateTime d = Texts::parseDateTime(text);
        // The time of day is dropped: 5 March 2024 14:30 gives to_date('2024-03-05','yyyy-mm-dd').
        // A date that does not parse becomes NULL without any message.
        return d.isValid() ? QStringLiteral("to_date('%1','yyyy-mm-dd')")
                                 .arg(d.toString(QStringLiteral("yyyy-MM-dd")))
                           : QStringLiteral("NULL");
    }
    case dtDateTime:
        return SqlText::dateLiteral(Texts::parseDateTime(text));
    case dtNumber:
        return SqlText::quote(text.trimmed());
    case dtString:
        break;
    }
    return SqlText::quote(text);
}

QString TSQLControl::GetSQL() const {
    QStringList names;
    QStringList values;
    for (int i = 0; i < ColnFields.Count(); ++i) {
        const TColnField& f = ColnFields.Items(i);
        if (!f.HasValue())
            continue;
        // An insert skips this block, so values loaded from a row are written in full, which
        // allows a loaded row to be inserted as a new one.
        if (actionType_ == AtUpdate) {
            if (!f.WinControl && f.loaded_)
                continue;
            // The mark belongs to the control, not the column. When several columns share a
            // control and its text was edited, each of them is written with the new text.
            const QVariant loaded = f.WinControl ? f.WinControl->property(kLoadedText) : QVariant();
            if (loaded.isValid() && RecordBinding::controlText(f.WinControl) == loaded.toString())
                continue;
        }
        names.append(f.Name);
        values.append(literal(f));
    }
    if (names.isEmpty())
        return QString();
    // The texts are passed to a single arg() call, which substitutes them in one pass. A value
    // containing something like %2 therefore stays as it is; chained calls would replace it.
    if (actionType_ == AtInsert)
        return QStringLiteral("insert into %1(%2) values(%3)")
            .arg(TableName, names.join(QLatin1Char(',')), values.join(QLatin1Char(',')));
    if (!condition_ || conditionExp_.trimmed().isEmpty())
        return QString();
    QStringList sets;
    // names and values were filled in pairs, so the same index gives a column and its literal.
    for (qsizetype i = 0; i < names.size(); ++i)
        sets.append(names.at(i) + QLatin1Char('=') + values.at(i));
    return QStringLiteral("update %1 set %2 where %3")
        .arg(TableName, sets.join(QLatin1Char(',')), conditionExp_);
}

void TSQLControl::InitUpdateData() {
    if (!dataset_ || !dataset_->Active() || dataset_->IsEmpty())
        return;
    for (int i = 0; i < ColnFields.Count(); ++i) {
        TColnField& f = ColnFields.Items(i);
        const TField field = dataset_->FindField(f.Name);
        if (!field.IsValid())
            continue;
        const QString row = rowKey(dataset_);
        // Suppose two columns share a control, one NULL and one holding "abc". If "abc" came
        // first, the NULL column is skipped here and the text stays; if the NULL came first, "abc"
        // overwrites the empty text. When both hold values, the later column wins.
        if (field.IsNull() && f.WinControl && f.WinControl->property(kLoadedRow).toString() == row &&
            !f.WinControl->property(kLoadedText).toString().isEmpty())
            continue; // another column of this row filled the control
        QString text;
        if (!field.IsNull() && (f.DataType == dtDate || f.DataType == dtDateTime)) {
            // A real date-time field is read directly and any other type is parsed from its text,
            // so both reach the control in the same format.
            const QDateTime d = field.DataType() == TFieldType::ftDateTime
                                    ? field.AsDateTime()
                                    : Texts::parseDateTime(field.AsString());
            text =
                f.DataType == dtDate ? d.date().toString(QStringLiteral("yyyy-MM-dd")) : Texts::dateTime(d);
        } else {
            text = field.AsString();
        }
        f.value_ = text;
        f.hasValue_ = true;
        // Lets an update leave out an unbound column until SetValue clears the flag.
        f.loaded_ = true;
        if (f.WinControl) {
            RecordBinding::setControlText(f.WinControl, text);
            // Reads the text back from the control instead of storing the text passed in, since a
            // control may reformat what it is given. GetSQL reads it the same way, so such
            // reformatting does not look like an edit.
            f.WinControl->setProperty(kLoadedText, RecordBinding::controlText(f.WinControl));
            f.WinControl->setProperty(kLoadedRow, row);
        }
    }
}
