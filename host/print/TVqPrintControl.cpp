/*
 * Turns a stored template and a record key into plain text, then sends that text to a preview, a
 * printer or a PDF file. RenderText runs two queries in turn: the first fetches the template by
 * name, the second is the template's own query after bindKey has put the key in. fillBody then
 * merges the row found into the body. ExecPrint builds on RenderText and adds the dialogs and the
 * failure message. RenderText clears lastError_ at its start, so a cancelled print dialog returns
 * false with an empty reason.
 */
#include "TVqPrintControl.h"

#include "data/OracleValues.h"
#include "data/TdmBasicService.h"
#include "forms/UserInteraction.h"

#include <QFile>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

const QString kKeyParameter = QStringLiteral(":KEY");

// The template's query with every :KEY (not part of a longer name) replaced by the key as a quoted
// literal. Built in one pass so that nothing in the key is read as a pattern.
QString bindKey(const QString& query, const QString& key) {
    const QString literal = oravalue::literal(key);
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = query.indexOf(kKeyParameter, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qsizetype end = at + kKeyParameter.size();
        // In `ID = :KEY and N = :KEYNO` the first match is followed by a space and becomes the
        // literal; the second is followed by N, so its four characters are copied in their own
        // letter case.
        const bool longer = end < query.size() && (query.at(end).isLetterOrNumber() || query.at(end) == u'_');
        out += query.mid(from, at - from);
        out += longer ? query.mid(at, kKeyParameter.size()) : literal;
        from = end;
    }
    out += query.mid(from);
    return out;
}

// The body with each {{COLUMN}} replaced by the column's value (any letter case); an unknown
// column gives an empty text.
QString fillBody(const QString& body, const QueryResult& row) {
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = body.indexOf(QLatin1String("{{"), from);
        // An opening {{ with no }} after it ends the loop, and the rest of the body is copied as
        // it stands, braces included.
        const qsizetype close = open < 0 ? -1 : body.indexOf(QLatin1String("}}"), open + 2);
        if (close < 0)
            break;
        out += body.mid(from, open - from);
        const QString name = body.mid(open + 2, close - open - 2).trimmed();
        for (qsizetype c = 0; c < row.columns.size(); ++c) {
            if (row.columns.at(c).name.compare(name, Qt::CaseInsensitive) == 0) {
                // Reads the first row without a test, so the caller must pass a result with at
                // least one row. When two columns share a name, the first one wins.
                out += oravalue::text(row.rows.first().at(c));
                break;
            }
        }
        // The search goes on in the body, not in the output, so a value that itself contains {{X}}
        // is not expanded.
        from = close + 2;
    }
    out += body.mid(from);
    return out;
}

} // namespace

TVqPrintControl::TVqPrintControl(TdmBasicService& service, QObject* owner)
    : QObject(owner), service_(service) {}

QString TVqPrintControl::SaleContractTemplate(const QString& edition) {
    const QString base = QStringLiteral("网上打印正式销售合同");
    // The match is exact: another letter case or a stray space gives the plain name.
    if (edition == QStringLiteral("Norv版") || edition == QStringLiteral("国标"))
        return base + edition;
    return base;
}

QString TVqPrintControl::DepositContractTemplate() {
    return QStringLiteral("网上打印正式定金合同");
}

bool TVqPrintControl::fail(const QString& why) {
    lastError_ = why;
    return false;
}

std::optional<QString> TVqPrintControl::RenderText(const QString& templateName, const QString& key) {
    lastError_.clear();
    QueryResult found;
    if (!service_.engine().query(
            QStringLiteral("select QUERYSQL, BODY from PLRM.UM_PRINTTEMPLATE where TEMPLATENAME = ") +
                oravalue::literal(templateName),
            &found)) {
        fail(service_.engine().lastError());
        return std::nullopt;
    }
    if (found.rows.isEmpty()) {
        fail(QStringLiteral("没有名为“%1”的打印模板").arg(templateName));
        return std::nullopt;
    }
    // Columns are read by position, so the order QUERYSQL, BODY in the select above must stay.
    const QString query = oravalue::text(found.rows.first().at(0));
    const QString body = oravalue::text(found.rows.first().at(1));
    QueryResult row;
    if (!service_.engine().query(bindKey(query, key), &row, 1)) {
        fail(QStringLiteral("打印模板“%1”的查询失败：%2").arg(templateName, service_.engine().lastError()));
        return std::nullopt;
    }
    // fillBody relies on this test, as it takes the first row unasked.
    if (row.rows.isEmpty()) {
        fail(QStringLiteral("打印模板“%1”找不到要打印的记录").arg(templateName));
        return std::nullopt;
    }
    return fillBody(body, row);
}

bool TVqPrintControl::ExecPrint(const QString& templateName, const QString& key, bool preview) {
    const auto tell = [this](const QString& why) {
        // `why` may be lastError_ itself; assigning a QString to itself is harmless, and the text
        // is still there for the message box.
        fail(why);
        userInteraction().MessageBox(QStringLiteral("对不起,打印失败！\n") + why, QStringLiteral("打印"),
                                     UserInteraction::Icon::Warning);
        return false;
    };
    const std::optional<QString> text = RenderText(templateName, key);
    if (!text)
        return tell(lastError_);
    QTextDocument document;
    document.setPlainText(*text);

    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(templateName);
    if (preview) {
        QPrintPreviewDialog dialog(&printer);
        dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
        // The preview asks for its pages through this signal, possibly several times. `document`
        // is captured by reference, which holds because the dialog is declared later and so
        // destroyed first.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                [&document](QPrinter* target) { document.print(target); });
        userInteraction().RunModal(dialog);
        // A preview counts as success whatever the user does in it.
        return true;
    }
    if (!userInteraction().ChoosePrinter(printer, QStringLiteral("打印")))
        return false;
    // Qt reports no error when a PDF cannot be written: the file chosen is replaced, and a file that
    // is not there afterwards means the print failed.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat;
    // Without the removal, a file left from an earlier print would pass the size test below.
    if (toFile && QFileInfo::exists(printer.outputFileName()) && !QFile::remove(printer.outputFileName()))
        return tell(QStringLiteral("无法写入文件 %1").arg(printer.outputFileName()));
    document.print(&printer);
    // QFileInfo gives size 0 for a missing file, so a missing and an empty PDF both count as
    // failed.
    if (printer.printerState() == QPrinter::Error ||
        (toFile && QFileInfo(printer.outputFileName()).size() <= 0))
        return tell(toFile ? QStringLiteral("无法写入文件 %1").arg(printer.outputFileName())
                           : QStringLiteral("打印机不能打印"));
    return true;
}
