/*
 * Holds one record as a flat vector of variants, indexed over the table's columns first and the
 * record's own properties after them. Names become indexes through IndexOf, values enter through
 * Convert, which brings them to the property's type, and the As... readers convert once more on
 * the way out. A null variant is what "unassigned" means throughout. The shape comes from
 * RecordCatalog; if the catalog had no columns when the record was made, ensureShape picks them up
 * later, so methods that work with indexes call it first, directly or through one another.
 */
#include "TBasicDTO.h"

#include "util/Texts.h"

#include <cmath>
#include <limits>

TBasicDTO::TBasicDTO(const QString& table, std::shared_ptr<const TableDef> own)
    : table_(RecordCatalog::table(table)), own_(std::move(own)) {
    // Set before PropertyCount() is called, because that goes through ensureShape, which reads
    // this flag.
    shapeless_ = table_->columns().isEmpty();
    values_.resize(PropertyCount());
}

void TBasicDTO::ensureShape() const {
    if (!shapeless_)
        return;
    // The catalog caches an empty shape as well, so columns turn up here only after a provider has
    // been installed since. Until then each call repeats the lookup.
    std::shared_ptr<const TableDef> known = RecordCatalog::table(table_->name());
    if (known->columns().isEmpty())
        return;
    // The record's own properties move behind the columns that now come first.
    QVector<QVariant> values(known->columns().size());
    // Up to now values_ held own properties only. With two of them and a table of five columns,
    // indexes 0 and 1 become 5 and 6, which is what Property and IndexOf compute from now on. An
    // index obtained before this point no longer names the same property.
    values += values_;
    values_ = values;
    table_ = known;
    shapeless_ = false;
}

TBasicDTO::~TBasicDTO() = default;

int TBasicDTO::PropertyCount() const {
    ensureShape();
    return static_cast<int>(table_->columns().size() + (own_ ? own_->columns().size() : 0));
}

const ColumnDef& TBasicDTO::Property(int index) const {
    ensureShape();
    const int columns = static_cast<int>(table_->columns().size());
    // The index must be within 0 and PropertyCount() - 1. Indexes past the columns exist only when
    // own_ is set, which is why own_ is not tested here.
    return index < columns ? table_->columns().at(index) : own_->columns().at(index - columns);
}

int TBasicDTO::IndexOf(const QString& name) const {
    ensureShape();
    const int i = table_->indexOf(name);
    // A table column wins over an own property of the same name. Otherwise the own index is
    // shifted: own property 1 behind five columns is 6.
    if (i >= 0 || !own_)
        return i;
    const int j = own_->indexOf(name);
    return j < 0 ? -1 : static_cast<int>(table_->columns().size()) + j;
}

QVariant TBasicDTO::Get(const QString& name) const {
    // value() gives a null variant for an index out of range, so the -1 of an unknown name needs
    // no test.
    return values_.value(IndexOf(name));
}

bool TBasicDTO::IsAssigned(const QString& name) const {
    const int i = IndexOf(name);
    return i >= 0 && !values_.at(i).isNull();
}

bool TBasicDTO::Set(const QString& name, const QVariant& value, QString* error) {
    const int i = IndexOf(name);
    if (i < 0) {
        if (error)
            *error = QStringLiteral("%1 has no property %2").arg(table_->name(), name);
        return false;
    }
    return Set(i, value, error);
}

bool TBasicDTO::Set(int index, const QVariant& value, QString* error) {
    if (index < 0 || index >= values_.size()) {
        if (error)
            *error = QStringLiteral("%1 has no property %2").arg(table_->name()).arg(index);
        return false;
    }
    // Converted into a separate variant, so that a refused value leaves the stored one untouched.
    QVariant converted;
    if (!Convert(Property(index).type, value, converted, error))
        return false;
    values_[index] = converted;
    return true;
}

void TBasicDTO::Unassign(const QString& name) {
    const int i = IndexOf(name);
    if (i >= 0)
        values_[i] = QVariant();
}

QString TBasicDTO::AsString(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? QString() : Text(Property(i).type, values_.at(i));
}

qint64 TBasicDTO::AsInteger(const QString& name) const {
    const QVariant v = Get(name);
    if (v.isNull())
        return 0;
    // Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return static_cast<qint64>(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        // Text that is not a plain integer is read as a number and loses its fraction in the cast.
        return ok ? n : static_cast<qint64>(Texts::toNumber(v.toString(), nullptr));
    }
    return v.toLongLong();
}

double TBasicDTO::AsFloat(const QString& name) const {
    const QVariant v = Get(name);
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString)
        return Texts::toNumber(v.toString(), nullptr);
    return v.toDouble();
}

QDateTime TBasicDTO::AsDateTime(const QString& name) const {
    const QVariant v = Get(name);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString)
        return Texts::parseDateTime(v.toString());
    return QDateTime();
}

void TBasicDTO::Assign(const TBasicDTO& source) {
    for (int i = 0; i < source.PropertyCount(); ++i) {
        // Matched by name, since the two records may belong to different tables and have different
        // indexes. Properties that only this record has keep their values.
        const int mine = IndexOf(source.Property(i).name);
        if (mine < 0)
            continue;
        if (source.values_.at(i).isNull())
            values_[mine] = QVariant();
        else
            Set(mine, source.values_.at(i));
    }
    state_ = source.state_;
    nullList_ = source.nullList_;
    storeList_ = source.storeList_;
}

bool TBasicDTO::Convert(ColumnType type, const QVariant& value, QVariant& out, QString* error) {
    auto fail = [&](const QString& what) {
        if (error)
            *error = QStringLiteral("\"%1\" is not %2").arg(value.toString(), what);
        return false;
    };
    // Handled ahead of the type switch: null or empty input succeeds for each type and yields
    // null, which is how Set clears a property.
    if (value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isEmpty())) {
        out = QVariant();
        return true;
    }
    const bool isText = value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray;
    switch (type) {
    case ColumnType::Text:
        // Doubles and dates use the same Texts helpers as Text(), so they read alike whether
        // stored in a text column or in one of their own type.
        if (value.typeId() == QMetaType::Double)
            out = Texts::number(value.toDouble());
        else if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate)
            out = Texts::dateTime(value.toDateTime());
        else
            out = value.toString();
        return true;
    case ColumnType::Integer: {
        if (value.typeId() == QMetaType::Bool) {
            out = QVariant(qint64(value.toBool() ? 1 : 0));
            return true;
        }
        double d = 0;
        if (isText) {
            const QString t = value.toString().trimmed();
            bool ok = false;
            // Tried before the detour through double, which cannot hold every integer above 2^53:
            // 9007199254740993 would come out ending in 2.
            const qint64 n = t.toLongLong(&ok);
            if (ok) {
                out = QVariant(n);
                return true;
            }
            d = Texts::toNumber(t, &ok);
            if (!ok)
                return fail(QStringLiteral("a whole number"));
        } else {
            bool ok = false;
            d = value.toDouble(&ok);
            if (!ok)
                return fail(QStringLiteral("a whole number"));
        }
        // 3.0 passes and becomes 3, while 3.5 is refused. NaN fails the first test because it
        // equals nothing, infinity fails the second. The limit stays below 2^53, so the cast is
        // exact.
        if (d != std::floor(d) || std::fabs(d) > 9.0e15)
            return fail(QStringLiteral("a whole number"));
        out = QVariant(static_cast<qint64>(d));
        return true;
    }
    case ColumnType::Number: {
        bool ok = false;
        const double d = isText ? Texts::toNumber(value.toString(), &ok) : value.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return fail(QStringLiteral("a number"));
        out = QVariant(d);
        return true;
    }
    case ColumnType::Date: {
        QDateTime dt;
        // A date without a time is taken as midnight. Types not handled here leave dt invalid and
        // are refused below.
        if (value.typeId() == QMetaType::QDateTime)
            dt = value.toDateTime();
        else if (value.typeId() == QMetaType::QDate)
            dt = QDateTime(value.toDate(), QTime(0, 0));
        else if (isText)
            dt = Texts::parseDateTime(value.toString());
        if (!dt.isValid())
            return fail(QStringLiteral("a date"));
        out = QVariant(dt);
        return true;
    }
    case ColumnType::Blob:
        out = QVariant(value.toByteArray());
        return true;
    }
    return fail(QStringLiteral("a value"));
}

QString TBasicDTO::Text(ColumnType type, const QVariant& value) {
    if (value.isNull())
        return QString();
    switch (type) {
    case ColumnType::Integer:
        return QString::number(value.toLongLong());
    case ColumnType::Number:
        return Texts::number(value.toDouble());
    case ColumnType::Date:
        return Texts::dateTime(value.toDateTime());
    case ColumnType::Text:
    case ColumnType::Blob:
        break;
    }
    return value.toString();
}
