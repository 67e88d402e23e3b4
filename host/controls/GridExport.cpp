/*
 * Turns the cells of an item model or a table view into a CSV file or an Excel workbook. Both
 * entry points first settle which columns and rows to take, tableOf copies those cells into a
 * plain Table, and write picks the format from the file name, so the writers never touch the model
 * or view. Each writer builds its output apart from the target and puts it in place as the last
 * risky step. Errors travel back as a text through the optional error pointer, and TSkinGridExport
 * shows that text to the user.
 */
#include "GridExport.h"

#include "forms/UserInteraction.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {

const QString kTitle = QStringLiteral("输出到EXCEL");
// Excel's limit on the text of one cell.
constexpr qsizetype kMaxCellText = 32767;

// The text is what CSV writes and what column widths are measured from; the number is used only in
// a workbook, and only when numeric is set.
struct Value {
    QString text;
    bool numeric = false;
    double number = 0;
};

struct Table {
    QStringList header;
    std::vector<std::vector<Value>> rows;
};

Value valueOf(const QVariant& v) {
    Value out;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        out.numeric = true;
        out.number = v.toDouble();
        // Fifteen significant digits hide binary rounding, so 0.1 + 0.2 gives "0.3" and not
        // 0.30000000000000004. Integers keep their own text, since the same format would turn
        // 1234567890123456 into an exponent form.
        out.text = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float
                       ? QString::number(out.number, 'g', 15)
                       : v.toString();
        break;
    case QMetaType::QDate:
        out.text = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        break;
    case QMetaType::QDateTime:
        out.text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        break;
    default:
        out.text = v.toString();
        break;
    }
    return out;
}

// The order of the two lists is the order in the file, so callers reorder or leave out cells
// simply by what they pass. Column and row numbers are those of the model.
Table tableOf(const QAbstractItemModel& model, const QList<int>& columns, const QList<int>& rows) {
    Table t;
    for (const int c : columns)
        t.header.append(model.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString());
    t.rows.reserve(static_cast<size_t>(rows.size()));
    for (const int r : rows) {
        std::vector<Value> line;
        line.reserve(static_cast<size_t>(columns.size()));
        for (const int c : columns)
            line.push_back(valueOf(model.data(model.index(r, c), Qt::DisplayRole)));
        t.rows.push_back(std::move(line));
    }
    return t;
}

QString csvField(const QString& text) {
    // Blanks at either end also ask for quotes, because some readers trim unquoted fields. Inner
    // quotes are doubled: the text a,"b" becomes "a,""b""".
    const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                       text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
                       (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString t = text;
    t.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Always returns false, so that a caller can record the reason and leave in one statement.
bool fail(QString* error, const QString& why) {
    if (error)
        *error = why;
    return false;
}

bool writeCsv(const Table& t, const QString& fileName, QString* error) {
    QString text;
    QStringList fields;
    for (const QString& h : t.header)
        fields.append(csvField(h));
    text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const std::vector<Value>& row : t.rows) {
        fields.clear();
        for (const Value& v : row)
            fields.append(csvField(v.text));
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    // The content goes to a temporary file until commit, so a failed open, a short write or a
    // failed commit leaves an existing file as it was.
    QSaveFile f(fileName);
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(error, f.errorString());
    return true;
}

// Column width in characters: CJK characters count twice.
double widthOf(const QString& text) {
    // The sum runs over UTF-16 units. "输出到EXCEL" has three wide characters and five narrow ones,
    // which gives 3 * 2 + 5 = 11.
    double w = 0;
    for (const QChar c : text)
        w += c.unicode() >= 0x2E80 ? 2 : 1;
    return w;
}

bool writeXlsx(const Table& t, const QString& fileName, QString* error) {
    // The added 1 is the header row: a worksheet has 1048576 rows, so at most 1048575 rows of data
    // fit.
    if (t.rows.size() + 1 > LXW_ROW_MAX)
        return fail(error, QStringLiteral("%1 rows are more than a worksheet holds").arg(t.rows.size()));
    if (t.header.size() > LXW_COL_MAX)
        return fail(error, QStringLiteral("%1 columns are more than a worksheet holds").arg(t.header.size()));

    // Written beside the target and moved over it once complete.
    const QFileInfo target(fileName);
    // The temporary file lies in the target's own folder so that the final rename stays within one
    // file system. It is opened only to reserve a unique name and closed again because the
    // workbook library opens the path itself; until the rename succeeds, each return removes it.
    QTemporaryFile tmp(target.absolutePath() + QStringLiteral("/.export-XXXXXX.xlsx"));
    if (!tmp.open())
        return fail(error, tmp.errorString());
    tmp.close();
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());

    lxw_workbook* book = workbook_new(tmpName.constData());
    if (!book)
        return fail(error, QStringLiteral("the workbook could not be created"));
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);

    QString cellError;
    std::vector<double> widths(static_cast<size_t>(t.header.size()), 8);
    // Writes one cell and widens its column if needed. The first error is kept and turns the
    // remaining calls into no-ops, so the message names the cell where it began. An empty text
    // writes no cell at all.
    auto put = [&](lxw_row_t r, lxw_col_t c, const Value& v, lxw_format* format) {
        if (!cellError.isEmpty())
            return;
        lxw_error e = LXW_NO_ERROR;
        if (v.numeric) {
            e = worksheet_write_number(sheet, r, c, v.number, format);
        } else if (!v.text.isEmpty()) {
            if (v.text.size() > kMaxCellText) {
                // Rows and columns are counted from 1 as in Excel, with the header as row 1; the
                // first data row is therefore reported as row 2.
                cellError = QStringLiteral(
                                "the text of row %1, column %2 is longer than a cell holds (%3 characters)")
                                .arg(r + 1)
                                .arg(c + 1)
                                .arg(kMaxCellText);
                return;
            }
            e = worksheet_write_string(sheet, r, c, v.text.toUtf8().constData(), format);
        }
        if (e != LXW_NO_ERROR)
            cellError = QStringLiteral("row %1, column %2: %3").arg(r + 1).arg(c + 1).arg(lxw_strerror(e));
        if (c < widths.size())
            widths[c] = qMax(widths[c], qMin(60.0, widthOf(v.text) + 2));
    };
    for (qsizetype c = 0; c < t.header.size(); ++c)
        put(0, static_cast<lxw_col_t>(c), Value{t.header.at(c)}, bold);
    for (size_t r = 0; r < t.rows.size(); ++r) {
        for (size_t c = 0; c < t.rows[r].size(); ++c)
            put(static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), t.rows[r][c], nullptr);
    }
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c], nullptr);
    // The header row stays in sight while the data scrolls.
    worksheet_freeze_panes(sheet, 1, 0);

    // The workbook is closed even after a cell error, because closing is also what frees it and
    // its sheets and formats. The cell error is reported first, being the earlier one.
    const lxw_error closed = workbook_close(book);
    if (!cellError.isEmpty())
        return fail(error, cellError);
    if (closed != LXW_NO_ERROR)
        return fail(error, QString::fromUtf8(lxw_strerror(closed)));
    // The new file takes the permissions of the one it replaces, else the usual ones.
    const QFileDevice::Permissions permissions = target.exists()
                                                     ? QFile::permissions(target.absoluteFilePath())
                                                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The permissions were read before this step because afterwards the target's name stands for
    // the new file. They are set again below, since a temporary file is created for its owner
    // alone.
    if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(error, QString::fromLocal8Bit(std::strerror(errno)));
    tmp.setAutoRemove(false);
    QFile::setPermissions(target.absoluteFilePath(), permissions);
    return true;
}

bool write(const Table& t, const QString& fileName, QString* error) {
    if (fileName.trimmed().isEmpty())
        return fail(error, QStringLiteral("no file name"));
    // The comparison ignores case, so "report.CSV" is written as CSV too.
    if (QFileInfo(fileName).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0)
        return writeCsv(t, fileName, error);
    return writeXlsx(t, fileName, error);
}

} // namespace

namespace GridExport {

bool writeModel(const QAbstractItemModel& model, const QString& fileName, QString* error) {
    QList<int> columns;
    QList<int> rows;
    for (int c = 0; c < model.columnCount(); ++c)
        columns.append(c);
    for (int r = 0; r < model.rowCount(); ++r)
        rows.append(r);
    return write(tableOf(model, columns, rows), fileName, error);
}

bool writeView(const QTableView& view, const QString& fileName, QString* error) {
    const QAbstractItemModel* model = view.model();
    if (!model)
        return fail(error, QStringLiteral("the grid has no data"));
    const QHeaderView* header = view.horizontalHeader();
    QList<int> columns;
    // The header is walked in visual order and translated to model columns. If column 2 was
    // dragged to the front of three and column 1 is hidden, the visual order 2, 0, 1 gives the
    // list 2, 0.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical >= 0 && !view.isColumnHidden(logical))
            columns.append(logical);
    }
    QList<int> rows;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (!view.isRowHidden(r))
            rows.append(r);
    }
    return write(tableOf(*model, columns, rows), fileName, error);
}

} // namespace GridExport

TSkinGridExport::TSkinGridExport(QObject* parent) : QObject(parent) {}

bool TSkinGridExport::ExportIt() {
    if (!grid_)
        return false;
    QString file = userInteraction().GetSaveFileName(
        kTitle, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        QStringLiteral("Excel 工作簿 (*.xlsx);;CSV 文件 (*.csv)"));
    if (file.isEmpty())
        return false;
    const QString suffix = QFileInfo(file).suffix().toLower();
    // Any other ending is kept as part of the name: "report.v2" becomes "report.v2.xlsx".
    if (suffix != QLatin1String("csv") && suffix != QLatin1String("xlsx"))
        file += QStringLiteral(".xlsx");
    QString why;
    if (!GridExport::writeView(*grid_, file, &why)) {
        // Both places are filled in a single arg call, so a "%2" inside the file name is not taken
        // for the place of the reason.
        userInteraction().MessageBox(
            QStringLiteral("无法输出到文件“%1”：%2").arg(QDir::toNativeSeparators(file), why), kTitle,
            UserInteraction::Icon::Warning);
        return false;
    }
    userInteraction().MessageBox(QStringLiteral("已输出到文件“%1”。").arg(QDir::toNativeSeparators(file)),
                                 kTitle, UserInteraction::Icon::Information);
    return true;
}
