/*
 * Shows table data with a column layout and coloured rows, and stores both settings as
 * tab-separated GBK text. Data passes from the source model through an identity proxy, which adds
 * captions and background colours and caches field names and row colours until a model signal
 * drops them. The grid reapplies its layout after a model reset and keeps its current row and the
 * dataset's record in step, with one flag stopping the echo. Layouts set by the form, loaded from
 * a file or confirmed in an editor pass through the same two internal setters; the form's own are
 * also kept as the fallback.
 */
#include "TSkinColorDBGrid.h"

#include "TSkinColorDBGridEditors.h"
#include "config/ProgramFolder.h"
#include "data/TClientDataSet.h"
#include "util/Gbk.h"

#include <QAction>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QItemSelectionModel>
#include <QSaveFile>

// --- conditions

QStringList TGridCondition::Operators() {
    // The order matters: captions are matched to operators by position, so a change here needs the
    // same change in operatorCaptions().
    return {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral(">"),       QStringLiteral(">="),
            QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("contains")};
}

namespace {

const QStringList& operatorCaptions() {
    static const QStringList captions = {QStringLiteral("等于"), QStringLiteral("不等于"),
                                         QStringLiteral("大于"), QStringLiteral("大于等于"),
                                         QStringLiteral("小于"), QStringLiteral("小于等于"),
                                         QStringLiteral("包含")};
    return captions;
}

// Writes `out` only when the text parses, so the caller's initial value survives a failure.
// Parsing follows the C locale: "1.5" is a number, "1,5" is not.
bool asNumber(const QString& text, double* out) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok)
        *out = d;
    return ok && !text.trimmed().isEmpty();
}

} // namespace

// Looks the caption up by position in the parallel lists: ">=" stands at index 3 and so gives
// "大于等于".
QString TGridCondition::OperatorCaption(const QString& op) {
    const qsizetype i = Operators().indexOf(op);
    return i < 0 ? op : operatorCaptions().at(i);
}

// The reverse lookup by position; a text that is no known caption comes back unchanged, so an
// operator symbol stays itself.
QString TGridCondition::OperatorFromCaption(const QString& caption) {
    const qsizetype i = operatorCaptions().indexOf(caption);
    return i < 0 ? caption : Operators().at(i);
}

// Reduces both sides to a `cmp` below, at or above zero and lets the operator read its sign. Field
// 10 against value "9" gives 1 as numbers, while the texts "10" and "9" would compare the other
// way round. An operator outside the known set matches nothing.
bool TGridCondition::Matches(const QVariant& fieldValue, const QString& fieldText) const {
    const QString text = fieldText.trimmed();
    const QString value = Value.trimmed();
    // Works on the displayed text even for numeric fields and is case-sensitive. An empty value is
    // refused because every text contains the empty string, which would colour all rows.
    if (Operator == QLatin1String("contains"))
        return !value.isEmpty() && text.contains(value);
    int cmp = 0;
    double a = 0;
    double b = 0;
    // A field of numeric type counts as a number whatever its display text looks like; other
    // fields must have a text that parses. The value has to parse in either case, so an empty
    // value leads to the text comparison.
    const bool numeric =
        (fieldValue.typeId() == QMetaType::Double || fieldValue.typeId() == QMetaType::LongLong ||
         fieldValue.typeId() == QMetaType::Int || asNumber(text, &a)) &&
        asNumber(value, &b);
    if (numeric) {
        // For a numeric type the condition above short-circuits before parsing the text, so `a` is
        // still 0 here and must be taken from the raw value.
        if (fieldValue.typeId() == QMetaType::Double || fieldValue.typeId() == QMetaType::LongLong ||
            fieldValue.typeId() == QMetaType::Int)
            a = fieldValue.toDouble();
        cmp = a < b ? -1 : (a > b ? 1 : 0);
    } else {
        cmp = text.compare(value);
    }
    if (Operator == QLatin1String("="))
        return cmp == 0;
    if (Operator == QLatin1String("<>"))
        return cmp != 0;
    // Ordering texts needs both sides filled. Without this check an empty field would sort below
    // any value and match "<".
    if (numeric || (!text.isEmpty() && !value.isEmpty())) {
        if (Operator == QLatin1String(">"))
            return cmp > 0;
        if (Operator == QLatin1String(">="))
            return cmp >= 0;
        if (Operator == QLatin1String("<"))
            return cmp < 0;
        if (Operator == QLatin1String("<="))
            return cmp <= 0;
    }
    return false;
}

// --- the model the view shows: the data with the layout's captions and the rows' colours

class TSkinColorDBGridModel : public QIdentityProxyModel {
public:
    // These handlers are connected before the grid connects its own, so field names are already
    // marked stale when applyColumns() runs on a reset. Signals that can change the columns drop
    // names, colours and condition columns; changes of rows or values drop just the colours, which
    // are keyed by row number and would otherwise belong to the wrong row.
    explicit TSkinColorDBGridModel(QObject* parent) : QIdentityProxyModel(parent) {
        connect(this, &QAbstractItemModel::modelReset, this, [this] { invalidate(); });
        connect(this, &QAbstractItemModel::layoutChanged, this, [this] { invalidate(); });
        connect(this, &QAbstractItemModel::dataChanged, this, [this] { colors_.clear(); });
        connect(this, &QAbstractItemModel::rowsInserted, this, [this] { colors_.clear(); });
        connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { colors_.clear(); });
        connect(this, &QAbstractItemModel::columnsInserted, this, [this] { invalidate(); });
        connect(this, &QAbstractItemModel::columnsRemoved, this, [this] { invalidate(); });
    }

    // Names go by column position; a missing or empty entry falls back to the source's header in
    // fieldNames().
    void setFieldNames(const QStringList& names) {
        explicitNames_ = names;
        invalidate();
    }

    // Built on first use after an invalidation, trying the explicit name, then FieldNameRole, then
    // the header text. It asks the source model directly: this class's headerData() calls
    // fieldNames() itself and would recurse while the names are not yet valid.
    QStringList fieldNames() const {
        if (!namesValid_) {
            names_.clear();
            const int n = columnCount();
            for (int c = 0; c < n; ++c) {
                QString name = explicitNames_.value(c);
                if (name.isEmpty() && sourceModel())
                    name = sourceModel()
                               ->headerData(c, Qt::Horizontal, TSkinColorDBGrid::FieldNameRole)
                               .toString();
                if (name.isEmpty() && sourceModel())
                    name = sourceModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
                names_.append(name);
            }
            namesValid_ = true;
        }
        return names_;
    }

    // Returns the first match when names repeat, and -1 when the data has no such field.
    int fieldIndex(const QString& name) const {
        const QStringList names = fieldNames();
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return static_cast<int>(i);
        }
        return -1;
    }

    // Keys are upper-cased to match the lookup in headerData(). A column without a caption gets no
    // entry, so the source's header shows through. Captions of fields the data lacks are kept too
    // and take effect once a later source has them.
    void setCaptions(const QVector<TGridColumn>& columns) {
        captions_.clear();
        for (const TGridColumn& c : columns) {
            if (!c.Caption.isEmpty())
                captions_.insert(c.FieldName.toUpper(), c.Caption);
        }
        if (columnCount() > 0)
            emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }

    // The condition columns must be cleared even if the number of conditions stays the same,
    // because rowColor() recognises a stale list by its size alone.
    void setConditions(const QVector<TGridCondition>& conditions) {
        conditions_ = conditions;
        colors_.clear();
        conditionColumns_.clear();
        // An empty model has no valid corner indexes to announce.
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    }

    // Evaluates the conditions in order and stops at the first match. With "x > 60" red before "x
    // > 50" yellow, a row holding 65 turns red and one holding 55 yellow; in the reverse order
    // both would be yellow.
    QColor rowColor(int row) const {
        if (conditions_.isEmpty() || !sourceModel() || row < 0 || row >= rowCount())
            return QColor();
        const auto it = colors_.constFind(row);
        if (it != colors_.constEnd())
            return it.value();
        // Field names are resolved once per set of conditions instead of once per row; -1 marks a
        // field the data lacks, and its condition is skipped below.
        if (conditionColumns_.size() != conditions_.size()) {
            conditionColumns_.clear();
            for (const TGridCondition& c : conditions_)
                conditionColumns_.append(fieldIndex(c.FieldName));
        }
        QColor color;
        for (qsizetype i = 0; i < conditions_.size(); ++i) {
            const int col = conditionColumns_.at(i);
            if (col < 0)
                continue;
            const QModelIndex src = sourceModel()->index(row, col);
            QVariant raw = sourceModel()->data(src, Qt::EditRole);
            const QString text = sourceModel()->data(src, Qt::DisplayRole).toString();
            // Where the source gives no edit value, the displayed text stands in for it.
            if (!raw.isValid())
                raw = text;
            if (conditions_.at(i).Matches(raw, text)) {
                color = conditions_.at(i).Color;
                break;
            }
        }
        // An invalid colour is cached as well, so a row without a match is not evaluated again for
        // each cell painted.
        colors_.insert(row, color);
        return color;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        // A condition's colour takes precedence over a background from the source, which still
        // applies to rows without a match.
        if (role == Qt::BackgroundRole) {
            const QColor c = rowColor(index.row());
            if (c.isValid())
                return QBrush(c);
        }
        return QIdentityProxyModel::data(index, role);
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
            const QString name = fieldNames().value(section);
            const auto it = captions_.constFind(name.toUpper());
            if (it != captions_.constEnd())
                return it.value();
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

private:
    void invalidate() {
        namesValid_ = false;
        colors_.clear();
        conditionColumns_.clear();
    }

    QStringList explicitNames_;
    mutable QStringList names_;
    // The mutable members are caches filled from const methods; invalidate() resets them together.
    mutable bool namesValid_ = false;
    QHash<QString, QString> captions_;
    QVector<TGridCondition> conditions_;
    mutable QVector<int> conditionColumns_;
    mutable QHash<int, QColor> colors_;
};

// --- the grid

TSkinColorDBGrid::TSkinColorDBGrid(QWidget* parent)
    : QTableView(parent), proxy_(new TSkinColorDBGridModel(this)) {
    // Data is changed by swapping the source beneath the proxy, not by another setModel(), so the
    // selection model that attachSelection() connects to at the end stays in place.
    setModel(proxy_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The same floor of 8 pixels that SetDefaultRowHeight() applies.
    verticalHeader()->setMinimumSectionSize(8);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
    horizontalHeader()->setSectionsMovable(true);

    editColumn_ = new QAction(QStringLiteral("编辑单元格"), this);
    editColumn_->setObjectName(QStringLiteral("EditColumn"));
    editCondition_ = new QAction(QStringLiteral("编辑条件"), this);
    editCondition_->setObjectName(QStringLiteral("EditCondition"));
    connect(editColumn_, &QAction::triggered, this, [this] { EdFmt(); });
    connect(editCondition_, &QAction::triggered, this, [this] { EdCdn(); });
    addAction(editColumn_);
    addAction(editCondition_);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // The view resets its sections on a model reset; the layout is applied after that.
    connect(proxy_, &QAbstractItemModel::modelReset, this, [this] {
        applyColumns();
        // A reset loses the current index, so the row is taken from the dataset again. RecNo
        // counts from 1 and rows from 0: record 5 is row 4.
        if (dataSet_ && !dataSet_->IsEmpty())
            syncFromDataSet(dataSet_->RecNo() - 1);
    });
    // A newly inserted column has to be hidden or placed as the layout says.
    connect(proxy_, &QAbstractItemModel::columnsInserted, this, [this] { applyColumns(); });
    attachSelection();
}

TSkinColorDBGrid::~TSkinColorDBGrid() = default;

// Moves the dataset's cursor when the current row changes. The flag is held during SetRecNo() so
// that a currentChanged signal coming back from the dataset is ignored by syncFromDataSet().
void TSkinColorDBGrid::attachSelection() {
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (syncing_ || !dataSet_ || !current.isValid())
                    return;
                syncing_ = true;
                dataSet_->SetRecNo(current.row() + 1);
                syncing_ = false;
            });
}

void TSkinColorDBGrid::SetDataSet(TClientDataSet* dataSet) {
    // The model is compared too, so the same dataset is attached again if its model is no longer
    // the one shown.
    if (dataSet_ == dataSet && proxy_->sourceModel() == (dataSet ? dataSet->Model() : nullptr))
        return;
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    // The dataset and the field names are set before the source, because setSourceModel() resets
    // the proxy and the reset handler already uses both. Explicit names left from SetSourceModel()
    // would otherwise label the new columns.
    dataSet_ = dataSet;
    proxy_->setFieldNames({});
    proxy_->setSourceModel(dataSet ? dataSet->Model() : nullptr);
    if (dataSet)
        connect(dataSet, &TClientDataSet::currentChanged, this, &TSkinColorDBGrid::syncFromDataSet);
    applyColumns();
    if (dataSet && !dataSet->IsEmpty())
        syncFromDataSet(dataSet->RecNo() - 1);
}

void TSkinColorDBGrid::SetSourceModel(QAbstractItemModel* model, const QStringList& fieldNames) {
    if (dataSet_)
        disconnect(dataSet_, nullptr, this, nullptr);
    // Cleared before the source changes, so the reset handler does not select a row by the old
    // dataset's record and later row changes no longer move its cursor.
    dataSet_ = nullptr;
    proxy_->setFieldNames(fieldNames);
    proxy_->setSourceModel(model);
    applyColumns();
}

QAbstractItemModel* TSkinColorDBGrid::SourceModel() const {
    return proxy_->sourceModel();
}

QStringList TSkinColorDBGrid::FieldNames() const {
    return proxy_->fieldNames();
}

void TSkinColorDBGrid::SetDefaultRowHeight(int pixels) {
    rowHeight_ = qMax(8, pixels);
    verticalHeader()->setDefaultSectionSize(rowHeight_);
}

// The opposite direction to attachSelection(): takes a zero-based row and holds the flag, so the
// resulting row change is not written back to the dataset.
void TSkinColorDBGrid::syncFromDataSet(int visibleRow) {
    if (syncing_)
        return;
    syncing_ = true;
    SetCurrentRow(visibleRow);
    syncing_ = false;
}

// A row outside the data is ignored and the current one stays.
void TSkinColorDBGrid::SetCurrentRow(int row) {
    if (row < 0 || row >= proxy_->rowCount())
        return;
    int column = currentIndex().isValid() ? currentIndex().column() : -1;
    if (column < 0 || isColumnHidden(column)) {
        column = 0;
        const int n = proxy_->columnCount();
        // Searches in visual order, since the layout or the user may have moved the columns; the
        // leftmost visible one is taken.
        for (int visual = 0; visual < n; ++visual) {
            const int logical = horizontalHeader()->logicalIndex(visual);
            if (!isColumnHidden(logical)) {
                column = logical;
                break;
            }
        }
    }
    setCurrentIndex(proxy_->index(row, column));
}

// Turns the layout into logical column numbers, then hides, moves and sizes the header's sections.
// Fields the data lacks and repeated fields are dropped, the first mention winning.
void TSkinColorDBGrid::applyColumns() {
    QHeaderView* header = horizontalHeader();
    const int n = proxy_->columnCount();
    QVector<int> order;
    QVector<int> widths;
    for (const TGridColumn& c : columns_) {
        const int logical = proxy_->fieldIndex(c.FieldName);
        if (logical >= 0 && !order.contains(logical)) {
            order.append(logical);
            widths.append(c.Width);
        }
    }
    const int defaultWidth = header->defaultSectionSize();
    // Reached without a layout and also when none of its fields exists in the data: columns return
    // to the data's order and all are shown.
    if (order.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            header->moveSection(header->visualIndex(i), i);
            setColumnHidden(i, false);
        }
    } else {
        for (int i = 0; i < n; ++i)
            setColumnHidden(i, !order.contains(i));
        // Filling positions from the left keeps those already placed undisturbed. For data A, B, C
        // and layout C, A the order is [2, 0]: B is hidden, C moves from 2 to 0, and A then
        // already stands at 1.
        for (qsizetype k = 0; k < order.size(); ++k) {
            header->moveSection(header->visualIndex(order.at(k)), static_cast<int>(k));
            setColumnWidth(order.at(k), widths.at(k) > 0 ? widths.at(k) : defaultWidth);
        }
    }
    proxy_->setCaptions(columns_);
}

// Read from the header itself, so it includes positions and widths the user has dragged, which
// Columns() does not.
QVector<TGridColumn> TSkinColorDBGrid::ShownColumns() const {
    QVector<TGridColumn> shown;
    const QHeaderView* header = horizontalHeader();
    const QStringList names = proxy_->fieldNames();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || isColumnHidden(logical))
            continue;
        TGridColumn c;
        c.FieldName = names.value(logical);
        c.Caption = proxy_->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
        c.Width = columnWidth(logical);
        shown.append(c);
    }
    return shown;
}

// Remembers the form's layout for LoadLayout() to fall back on; showColumns() alone would leave
// that copy untouched.
void TSkinColorDBGrid::SetColumns(const QVector<TGridColumn>& columns) {
    designColumns_ = columns;
    showColumns(columns);
}

void TSkinColorDBGrid::SetConditions(const QVector<TGridCondition>& conditions) {
    designConditions_ = conditions;
    showConditions(conditions);
}

void TSkinColorDBGrid::showColumns(const QVector<TGridColumn>& columns) {
    columns_ = columns;
    applyColumns();
}

void TSkinColorDBGrid::showConditions(const QVector<TGridCondition>& conditions) {
    conditions_ = conditions;
    proxy_->setConditions(conditions_);
    viewport()->update();
}

QColor TSkinColorDBGrid::RowColor(int row) const {
    return proxy_->rowColor(row);
}

// --- files

namespace {

QString resolved(const QString& path) {
    return ProgramFolder::resolve(path);
}

// On failure `error`, if given, names the path as the caller wrote it. An empty resolved path is
// refused before any attempt to open it.
bool readGbkFile(const QString& path, QString* text, QString* error) {
    const QString file = resolved(path);
    QFile f(file);
    if (file.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QString why;
    if (!Gbk::decode(f.readAll(), *text, &why)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    return true;
}

// Expects bare "\n" line ends; text already holding "\r\n" would end up with doubled carriage
// returns. Encoding comes before any file access, so text that GBK cannot hold leaves the existing
// file as it was.
bool writeGbkFile(const QString& path, const QString& text, QString* error) {
    const QString file = resolved(path);
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (file.isEmpty())
        return fail(QStringLiteral("%1 lies outside the program folder").arg(path));
    QByteArray bytes;
    QString why;
    QString crlf = text;
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    if (!Gbk::encode(crlf, bytes, &why))
        return fail(why);
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QSaveFile replaces the target at commit(), so a failed or short write keeps the previous
    // file.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(file, f.errorString()));
    return true;
}

// A tab or line break inside a value would split its cell or line when read back, so each becomes
// a space.
QString cell(const QString& text) {
    QString t = text;
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t.trimmed();
}

// Empty cells between tabs keep their place: "name<TAB><TAB>80" gives three parts, the width still
// third. Blank lines, comment lines and lines without a field name are dropped.
QList<QStringList> dataLines(const QString& text) {
    QList<QStringList> lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        QStringList parts = line.split(QLatin1Char('\t'));
        for (QString& p : parts)
            p = p.trimmed();
        if (!parts.first().isEmpty())
            lines.append(parts);
    }
    return lines;
}

} // namespace

QString TSkinColorDBGrid::FormatColumns(const QVector<TGridColumn>& columns) {
    QString text = QStringLiteral("# 列格式: 字段<TAB>标题<TAB>宽度\n");
    for (const TGridColumn& c : columns)
        text += cell(c.FieldName) + QLatin1Char('\t') + cell(c.Caption) + QLatin1Char('\t') +
                QString::number(qMax(0, c.Width)) + QLatin1Char('\n');
    return text;
}

QString TSkinColorDBGrid::FormatConditions(const QVector<TGridCondition>& conditions) {
    QString text = QStringLiteral("# 颜色条件: 字段<TAB>比较<TAB>值<TAB>颜色\n");
    for (const TGridCondition& c : conditions)
        text += cell(c.FieldName) + QLatin1Char('\t') + c.Operator + QLatin1Char('\t') + cell(c.Value) +
                QLatin1Char('\t') + c.Color.name() + QLatin1Char('\n');
    return text;
}

// Missing cells read as empty, so a line holding just a field name is valid. A width that is
// absent, negative or not a number becomes 0, the default width.
QVector<TGridColumn> TSkinColorDBGrid::ParseColumns(const QString& text) {
    QVector<TGridColumn> columns;
    for (const QStringList& parts : dataLines(text)) {
        TGridColumn c;
        c.FieldName = parts.at(0);
        c.Caption = parts.value(1);
        c.Width = qMax(0, parts.value(2).toInt());
        columns.append(c);
    }
    return columns;
}

QVector<TGridCondition> TSkinColorDBGrid::ParseConditions(const QString& text) {
    QVector<TGridCondition> conditions;
    for (const QStringList& parts : dataLines(text)) {
        TGridCondition c;
        c.FieldName = parts.at(0);
        c.Operator = parts.value(1);
        c.Value = parts.value(2);
        c.Color = QColor::fromString(parts.value(3));
        // A line with an unknown operator or an unreadable colour is left out without an error.
        // Operators must be the symbols; a caption such as "等于" is not accepted here.
        if (TGridCondition::Operators().contains(c.Operator) && c.Color.isValid())
            conditions.append(c);
    }
    return conditions;
}

// On failure the current layout stays. A readable file without data lines counts as success and
// yields an empty layout, which shows every field.
bool TSkinColorDBGrid::LoadColumnsFromFile(const QString& path, QString* error) {
    QString text;
    if (!readGbkFile(path, &text, error))
        return false;
    showColumns(ParseColumns(text));
    return true;
}

// Writes the layout last applied, not the widths or positions dragged in the header since.
bool TSkinColorDBGrid::SaveColumnsToFile(const QString& path, QString* error) const {
    return writeGbkFile(path, FormatColumns(columns_), error);
}

bool TSkinColorDBGrid::LoadConditionsFromFile(const QString& path, QString* error) {
    QString text;
    if (!readGbkFile(path, &text, error))
        return false;
    showConditions(ParseConditions(text));
    return true;
}

bool TSkinColorDBGrid::SaveConditionsToFile(const QString& path, QString* error) const {
    return writeGbkFile(path, FormatConditions(conditions_), error);
}

// The paths are kept even if no file exists yet, so the editors know where to save. Columns and
// conditions fall back separately: one may come from its file while the other is the form's own.
void TSkinColorDBGrid::LoadLayout(const QString& fmtPath, const QString& cdnPath) {
    fmtFile_ = fmtPath;
    cdnFile_ = cdnPath;
    const QString cdn = resolved(cdnPath);
    if (cdn.isEmpty() || !QFileInfo(cdn).isFile() || !LoadConditionsFromFile(cdnPath))
        showConditions(designConditions_);
    const QString fmt = resolved(fmtPath);
    if (fmt.isEmpty() || !QFileInfo(fmt).isFile() || !LoadColumnsFromFile(fmtPath))
        showColumns(designColumns_);
}

bool TSkinColorDBGrid::EdFmt() {
    return TfrmGridColumns::Edit(this);
}

bool TSkinColorDBGrid::EdCdn() {
    return TfrmGridConditions::Edit(this);
}
