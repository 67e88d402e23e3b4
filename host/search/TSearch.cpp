/*
 * Turns the search entered in a form's controls into one SQL text and reads that query page by
 * page. GetSQL takes the configured query, fills in its parameters, wraps it as an inline view and
 * adds the condition from the key edit or the search bar. OpenQuery then counts rows and pages,
 * and readPage asks the database for the ids of one page before it reads those rows into the page
 * dataset. The current query, PageSize, PageIndex and PageCount are shared by these steps, so Init
 * comes before the first search, PageSize is set before OpenQuery, and OpenQuery comes before any
 * page move.
 */
#include "TSearch.h"

#include "config/TpcConfigXML.h"
#include "controls/TbsSkinDateEdit.h"
#include "data/TClientDataSet.h"
#include "data/TdmBasicService.h"
#include "forms/HostContext.h"
#include "forms/TfrmBasic.h"
#include "forms/UserInteraction.h"
#include "util/SqlText.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// The field types as the query configuration spells them; a type that is none of these is handled
// as text by Comparisons and barCondition.
const QString kText = QStringLiteral("text");
const QString kNumber = QStringLiteral("number");
const QString kDate = QStringLiteral("date");

// Qt writes the month as MM (mm would be minutes), while the database mask reads mm as the month.
// Naming the mask keeps the literal independent of the session's date format.
QString dateLiteral(const QDate& d) {
    return QStringLiteral("to_date('%1','yyyy-mm-dd')").arg(d.toString(QStringLiteral("yyyy-MM-dd")));
}

// Accepts an optional sign and a decimal point at either end, so "-3", "5." and ".5" pass; "1e3",
// "1,5" and a lone "." do not.
bool isNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(text).hasMatch();
}

} // namespace

// page_ starts at the search's own dataset, which is a child object and so is deleted together
// with the search.
TSearch::TSearch(QObject* parent) : QObject(parent), ownPage_(new TClientDataSet(this)), page_(ownPage_) {}

TSearch::~TSearch() = default;

// An unquoted name is matched by the database without regard to case, a quoted one exactly as
// written. A quote inside the name is doubled, so a"b becomes "a""b" and cannot end the identifier
// early.
QString TSearch::ColumnRef(const QString& name) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// The first entry is the default: fillComparisons selects it and barCondition falls back to it.
// barCondition compares against these same texts, so a text changed here must be changed there
// too.
QStringList TSearch::Comparisons(const QString& type) {
    if (type == kNumber) {
        return {QStringLiteral("等于"),     QStringLiteral("不等于"), QStringLiteral("大于"),
                QStringLiteral("大于等于"), QStringLiteral("小于"),   QStringLiteral("小于等于")};
    }
    if (type == kDate)
        return {QStringLiteral("介于"), QStringLiteral("等于"), QStringLiteral("早于"),
                QStringLiteral("晚于")};
    return {QStringLiteral("包含"),   QStringLiteral("等于"),   QStringLiteral("不等于"),
            QStringLiteral("开头是"), QStringLiteral("结尾是"), QStringLiteral("不包含")};
}

// Stores the name in upper case without its colon, the form in which substituted() looks it up:
// ":EnterpriseId" and "ENTERPRISEID" are one parameter, and the later value wins. A blank name is
// ignored.
void TSearch::SetParam(const QString& name, const QString& value) {
    QString n = name.trimmed();
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    if (!n.isEmpty())
        params_.insert(n.toUpper(), value);
}

// May be called again, for instance after another AppName or DefineDataSet is set: the fields are
// refilled, but connected_ keeps the signals from being connected twice. Controls must be assigned
// before the first call, since one added later is never connected.
void TSearch::Init() {
    // The group is downloaded only when the configuration does not hold it yet.
    if (ConfigXML && !ConfigXML->Group(AppName, DefineDataSet))
        ConfigXML->DownloadDefineDatasetGroup(AppName, TpcConfigXML::DefineKind(), DefineDataSet);
    if (!connected_) {
        connected_ = true;
        if (VCLTargetDBName)
            connect(VCLTargetDBName, &QComboBox::currentTextChanged, this, [this] { fillFields(); });
        if (VCLCondition)
            connect(VCLCondition, &QComboBox::currentIndexChanged, this, [this] { fillComparisons(); });
    }
    fillFields();
}

// The query combo, when there is one, wins over the item set with SetQueryItem. Null without an
// item or a configuration, which callers have to check.
const TConfigQuery* TSearch::CurrentQuery() {
    const QString item = VCLTargetDBName ? VCLTargetDBName->currentText().trimmed() : queryItem_.trimmed();
    if (item.isEmpty() || !ConfigXML)
        return nullptr;
    return ConfigXML->Query(AppName, DefineDataSet, item);
}

void TSearch::fillFields() {
    if (!VCLCondition)
        return;
    VCLCondition->clear();
    if (const TConfigQuery* q = CurrentQuery()) {
        // The caption is what the user sees; the name travels as item data, and currentField finds
        // the field by it.
        for (const TConfigField& f : q->Fields)
            VCLCondition->addItem(f.Caption, f.Name);
    }
    if (VCLCondition->count() > 0)
        VCLCondition->setCurrentIndex(0);
    // Called directly because an empty or unchanged combo need not send a change signal, and the
    // comparisons would then still belong to the previous query.
    fillComparisons();
}

const TConfigField* TSearch::currentField() {
    const TConfigQuery* q = CurrentQuery();
    if (!q || !VCLCondition || VCLCondition->currentIndex() < 0)
        return nullptr;
    // The name comes first; the caption is the fallback for an item whose data names no field of
    // the query.
    const TConfigField* byName = q->FieldByName(VCLCondition->currentData().toString());
    return byName ? byName : q->FieldByCaption(VCLCondition->currentText());
}

void TSearch::fillComparisons() {
    const TConfigField* f = currentField();
    // Without a field the type counts as text, so the value edit is shown while the comparison
    // combo stays empty.
    const QString type = f ? f->Type : kText;
    if (VCLExpresstion) {
        VCLExpresstion->clear();
        if (f) {
            VCLExpresstion->addItems(Comparisons(type));
            VCLExpresstion->setCurrentIndex(0);
        }
    }
    // A date field is searched with the two date edits in place of the value edit.
    if (VCLStartDate && VCLEndDate && VCLSearchValue) {
        const bool date = type == kDate;
        VCLSearchValue->setVisible(!date);
        VCLStartDate->setVisible(date);
        VCLEndDate->setVisible(date);
    }
}

// Copies the SQL in stretches and replaces each :NAME found outside a string literal. `last` marks
// the end of what is already copied. In "a=:P" the colon is at 2 and the match is 2 long, so "a="
// is copied, the value follows, and `last` becomes 4.
QString TSearch::substituted(const QString& sql) const {
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QString out;
    out.reserve(sql.size());
    qsizetype last = 0;
    bool inLiteral = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote inside a literal flips this twice and so leaves the state as it was;
            // a colon in a literal such as 'hh24:mi' is therefore not taken for a parameter.
            inLiteral = !inLiteral;
            continue;
        }
        if (inLiteral || c != QLatin1Char(':'))
            continue;
        const QRegularExpressionMatch m = param.match(sql, i, QRegularExpression::NormalMatch,
                                                      QRegularExpression::AnchorAtOffsetMatchOption);
        // A colon with no name after it stays in the text.
        if (!m.hasMatch())
            continue;
        out += QStringView(sql).mid(last, i - last);
        const QString name = m.captured(1).toUpper();
        const auto it = params_.constFind(name);
        // A value given with SetParam goes first, even for ENTERPRISEID and even when it is empty;
        // the logged-in enterprise is only the fallback.
        if (it != params_.constEnd()) {
            out += SqlText::quote(it.value());
        } else if (name == QLatin1String("ENTERPRISEID") && HostContext::Current() &&
                   !HostContext::Current()->EnterpriseId().isEmpty()) {
            out += SqlText::quote(HostContext::Current()->EnterpriseId());
        } else {
            // A parameter nobody gives finds nothing, never everything.
            out += QStringLiteral("NULL");
        }
        // Stops on the last character of the name, because the loop's own ++i steps past it.
        i += m.capturedLength() - 1;
        last = i + 1;
    }
    out += QStringView(sql).mid(last);
    return out;
}

QString TSearch::keyCondition(const TConfigQuery& q, const QString& key) {
    const QVector<TConfigField> keys = q.KeyFields();
    // A query without key fields matches no row rather than every row.
    if (keys.isEmpty())
        return QStringLiteral("1=0");
    const QString pattern = SqlText::likePattern(key, QStringLiteral("%"), QStringLiteral("%"));
    QStringList parts;
    for (const TConfigField& f : keys)
        parts.append(ColumnRef(f.Name) + QStringLiteral(" like ") + pattern + QStringLiteral(" escape '\\'"));
    // The parentheses hold the "or" parts together; without them an " and ..." appended by the
    // caller would bind to the last part only.
    return QLatin1Char('(') + parts.join(QStringLiteral(" or ")) + QLatin1Char(')');
}

// Builds the condition of the search bar. `entered` becomes true only where a condition is
// returned; otherwise the result is empty and reason_ says why.
QString TSearch::barCondition(bool* entered) {
    *entered = false;
    const TConfigField* f = currentField();
    if (!f) {
        reason_ = QStringLiteral("no search field chosen");
        return QString();
    }
    const QString col = ColumnRef(f->Name);
    const QString op = VCLExpresstion ? VCLExpresstion->currentText().trimmed() : QString();
    const QStringList offered = Comparisons(f->Type);
    // A comparison that does not belong to the field's type, or a missing combo, gives the type's
    // first one.
    const QString cmp = offered.contains(op) ? op : offered.first();

    if (f->Type == kDate) {
        const QDate from = VCLStartDate ? VCLStartDate->Date() : QDate();
        const QDate to = VCLEndDate ? VCLEndDate->Date() : QDate();
        QStringList parts;
        if (cmp == QStringLiteral("介于")) {
            if (from.isValid())
                parts.append(col + QStringLiteral(" >= ") + dateLiteral(from));
            // The upper bound is the start of the following day, exclusive, so rows with a time of
            // day on the end date still count: an end date on the 5th gives "< the 6th".
            if (to.isValid())
                parts.append(col + QStringLiteral(" < ") + dateLiteral(to.addDays(1)));
        } else if (from.isValid()) {
            if (cmp == QStringLiteral("等于")) {
                parts.append(col + QStringLiteral(" >= ") + dateLiteral(from));
                parts.append(col + QStringLiteral(" < ") + dateLiteral(from.addDays(1)));
            } else if (cmp == QStringLiteral("早于")) {
                parts.append(col + QStringLiteral(" < ") + dateLiteral(from));
            } else {
                // Later than a date means from the start of the next day, so that day's own
                // afternoon is not included.
                parts.append(col + QStringLiteral(" >= ") + dateLiteral(from.addDays(1)));
            }
        }
        // Lets "%" list everything even when the first field is a date and the value edit is
        // hidden. A date that gave a condition takes precedence over it.
        if (parts.isEmpty() && VCLSearchValue && VCLSearchValue->text().trimmed() == QLatin1String("%")) {
            *entered = true;
            return QStringLiteral("1=1");
        }
        if (parts.isEmpty()) {
            reason_ = QStringLiteral("no date entered");
            return QString();
        }
        *entered = true;
        return QLatin1Char('(') + parts.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }

    const QString value = VCLSearchValue ? VCLSearchValue->text().trimmed() : QString();
    if (value.isEmpty()) {
        reason_ = QStringLiteral("nothing entered");
        return QString();
    }
    // Tested before the number check, which would otherwise turn "%" away for a number field.
    if (value == QLatin1String("%")) {
        *entered = true;
        return QStringLiteral("1=1");
    }
    if (f->Type == kNumber) {
        if (!isNumber(value)) {
            reason_ = QStringLiteral("not a number");
            showDlg(QStringLiteral("查询提示"),
                    QStringLiteral("“%1”只能按数值查询，请输入一个数值！").arg(f->Caption));
            return QString();
        }
        static const QHash<QString, QString> ops = {
            {QStringLiteral("等于"), QStringLiteral(" = ")},
            {QStringLiteral("不等于"), QStringLiteral(" <> ")},
            {QStringLiteral("大于"), QStringLiteral(" > ")},
            {QStringLiteral("大于等于"), QStringLiteral(" >= ")},
            {QStringLiteral("小于"), QStringLiteral(" < ")},
            {QStringLiteral("小于等于"), QStringLiteral(" <= ")},
        };
        *entered = true;
        // cmp comes from the number comparisons, so it has an entry in ops. The value goes out
        // quoted, as in COL >= '12.5', and the database converts it.
        return col + ops.value(cmp) + SqlText::quote(value);
    }
    const QString escape = QStringLiteral(" escape '\\'");
    *entered = true;
    if (cmp == QStringLiteral("等于"))
        return col + QStringLiteral(" = ") + SqlText::quote(value);
    // A null column satisfies neither = nor <>, so "is null" is added to keep rows without a value
    // among those that differ. The "not like" below needs it for the same reason.
    if (cmp == QStringLiteral("不等于"))
        return QStringLiteral("(%1 <> %2 or %1 is null)").arg(col, SqlText::quote(value));
    if (cmp == QStringLiteral("开头是"))
        return col + QStringLiteral(" like ") + SqlText::likePattern(value, {}, QStringLiteral("%")) + escape;
    if (cmp == QStringLiteral("结尾是"))
        return col + QStringLiteral(" like ") + SqlText::likePattern(value, QStringLiteral("%"), {}) + escape;
    if (cmp == QStringLiteral("不包含")) {
        return QStringLiteral("(%1 not like %2%3 or %1 is null)")
            .arg(col, SqlText::likePattern(value, QStringLiteral("%"), QStringLiteral("%")), escape);
    }
    return col + QStringLiteral(" like ") +
           SqlText::likePattern(value, QStringLiteral("%"), QStringLiteral("%")) + escape;
}

// sql_ is assigned only at the end, so a search that gives nothing leaves the current query and
// its paging usable. A key edit takes precedence over the search bar.
QString TSearch::GetSQL() {
    reason_.clear();
    const TConfigQuery* q = CurrentQuery();
    if (!q) {
        reason_ = QStringLiteral("no configured query chosen");
        return QString();
    }
    QString condition;
    if (VCLKeyEdit) {
        const QString key = VCLKeyEdit->text().trimmed();
        if (key.isEmpty()) {
            reason_ = QStringLiteral("nothing entered");
            return QString();
        }
        condition = key == QLatin1String("%") ? QStringLiteral("1=1") : keyCondition(*q, key);
    } else if (VCLCondition) {
        bool entered = false;
        condition = barCondition(&entered);
        if (!entered)
            return QString();
    } else {
        reason_ = QStringLiteral("no search controls");
        return QString();
    }
    sql_ = QStringLiteral("select * from (") + substituted(q->SQL) + QStringLiteral(") where ") + condition;
    return sql_;
}

// The database rounds the page count up: 45 rows at 20 a page give ceil(2.25) = 3 pages, and no
// rows give 0.
QString TSearch::GetDataCountAndPageCount(const QString& query) const {
    const int size = qMax(1, PageSize);
    return QStringLiteral("select ceil(count(*)/%1) PageCount,count(*) RecordCount from (").arg(size) +
           query + QLatin1Char(')');
}

// "where ID in" returns rows in no set order, so a case expression restores it: the ids "7,3" give
// "case when ID='7' then 1 when ID='3' then 2 end". Blank parts are dropped.
QString TSearch::GetPageControlSQL(const QString& query, const QString& ids, int maxCount) const {
    QStringList list;
    for (const QString& part : ids.split(QLatin1Char(','))) {
        const QString id = part.trimmed();
        if (!id.isEmpty())
            list.append(id);
        if (maxCount > 0 && list.size() >= maxCount)
            break;
    }
    if (list.isEmpty())
        return QStringLiteral("select * from (%1) where 1=0").arg(query);
    QStringList literals;
    QString order = QStringLiteral("case");
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString lit = SqlText::quote(list.at(i));
        literals.append(lit);
        order += QStringLiteral(" when ID=") + lit + QStringLiteral(" then ") + QString::number(i + 1);
    }
    order += QStringLiteral(" end");
    return QStringLiteral("select * from (%1) where ID in (%2) order by %3")
        .arg(query, literals.join(QLatin1Char(',')), order);
}

// The query is itself passed as a string literal, so its quotes are doubled: ID='7' travels as
// ID=''7''. The page comes from PageIndex, which must be set before this is called.
QString TSearch::GetPageRowIdsSQL(const QString& query) const {
    return QStringLiteral("select plrm.GETPAGEROWIDS('") + SqlText::doubleQuotes(query) +
           QStringLiteral("',") + QString::number(PageSize) + QLatin1Char(',') + QString::number(PageIndex) +
           QStringLiteral(",'ID') Con from dual");
}

// --- running the paged search

TClientDataSet* TSearch::PageData() const {
    // page_ becomes null by itself when the caller's dataset is destroyed, and the search then
    // falls back to its own.
    return page_ ? page_.data() : ownPage_;
}

void TSearch::SetPageData(TClientDataSet* dataSet) {
    page_ = dataSet ? dataSet : ownPage_;
}

// A height of 400 with rows of 24 gives 16.67 - 1 = 15.67, cut to 15. A row height below 1 counts
// as 1, which avoids a division by zero.
void TSearch::FitPageSize(int gridHeight, int rowHeight) {
    PageSize = std::max(
        1, static_cast<int>(std::trunc(static_cast<double>(gridHeight) / std::max(rowHeight, 1) - 1)));
}

QString TSearch::PageCaption() const {
    return QStringLiteral("合计%1条，当前页：%2/%3").arg(RecordCount).arg(PageIndex).arg(PageCount);
}

void TSearch::tellFailure(const QString& reason) const {
    userInteraction().MessageBox(QStringLiteral("查询失败：") + reason, FailureTitle,
                                 UserInteraction::Icon::Error);
}

// The count runs first and changes no state. The new query and counts have to be in place before
// readPage, which builds its statements from them, so the old values are saved and put back if the
// page fails.
bool TSearch::OpenQuery(const QString& query) {
    if (!DataService) {
        tellFailure(QStringLiteral("没有数据服务。"));
        return false;
    }
    TClientDataSet counts;
    // A count returns one row even for an empty query, so a result without a row is treated as a
    // failure.
    if (!DataService->GetQueryBySQL(counts, GetDataCountAndPageCount(query), -1) || counts.IsEmpty()) {
        tellFailure(DataService->lastError());
        return false;
    }
    const int pages = static_cast<int>(counts.FieldByName(QStringLiteral("PageCount")).AsInteger());
    const int rows = static_cast<int>(counts.FieldByName(QStringLiteral("RecordCount")).AsInteger());
    const QString previousSql = sql_;
    const int previous[] = {PageIndex, PageCount, RecordCount};
    sql_ = query;
    PageCount = pages;
    RecordCount = rows;
    if (readPage(pages > 0 ? 1 : 0))
        return true;
    sql_ = previousSql;
    PageIndex = previous[0];
    PageCount = previous[1];
    RecordCount = previous[2];
    return false;
}

bool TSearch::GoToPage(int page) {
    // With 3 pages, page 9 becomes 3 and page 0 becomes 1. The check on PageCount also keeps
    // std::clamp from getting an upper bound below its lower one.
    return readPage(PageCount > 0 ? std::clamp(page, 1, PageCount) : 0);
}

bool TSearch::NextPage() {
    return GoToPage(PageIndex < PageCount ? PageIndex + 1 : PageIndex);
}

bool TSearch::PriorPage() {
    return GoToPage(PageIndex > 1 ? PageIndex - 1 : PageIndex);
}

// Reads a page in two steps, first its ids and then its rows. `page` is taken as it is; keeping it
// in range is up to OpenQuery and GoToPage.
bool TSearch::readPage(int page) {
    if (!DataService) {
        tellFailure(QStringLiteral("没有数据服务。"));
        return false;
    }
    const int previous = PageIndex;
    // Set before the query because GetPageRowIdsSQL reads it; put back below when either step
    // fails.
    PageIndex = page;
    TClientDataSet rows;
    QString ids;
    bool ok = DataService->GetQueryBySQL(rows, GetPageRowIdsSQL(sql_), -1);
    if (ok) {
        ids = rows.IsEmpty() ? QString() : rows.FieldByName(QStringLiteral("con")).AsString();
        // Runs even without ids: the statement then selects no row, and the page is replaced by an
        // empty result.
        ok = DataService->GetQueryBySQL(rows, GetPageControlSQL(sql_, ids, -1), -1);
    }
    if (!ok) {
        PageIndex = previous;
        tellFailure(DataService->lastError());
        return false;
    }
    // The rows were collected in a local dataset and are handed over only now, so a failed read
    // leaves the shown page untouched.
    PageData()->TakeRows(rows);
    return true;
}
