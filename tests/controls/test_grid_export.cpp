/*
 * Exports a table to .xlsx or .csv and inspects the files written. writeModel takes a whole model,
 * writeView takes what a view shows, and TSkinGridExport adds the question for a file name and the
 * message afterwards. TestHost provides the folder and plays the user, so the answer must be
 * queued with expectFile before ExportIt runs. The workbook checks need an unzip program on the
 * search path.
 */
#include "TestHost.h"
#include "controls/GridExport.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// A unit list: text with the characters CSV must quote, a number, a date.
void fill(QStandardItemModel& m) {
    m.setColumnCount(4);
    m.setHorizontalHeaderLabels({"房号", "建筑面积", "备注", "登记日期"});
    const QList<QVariant> rows[] = {
        {"1单元101", 85.5, "朝南,带\"阁楼\"", QDate(2026, 12, 27)},
        {"1单元102", 120, "两行\n备注", QVariant()},
    };
    for (const QList<QVariant>& values : rows) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            // Setting the variant itself keeps its type. An item built from a string would turn
            // 85.5 into text, and the number checks would fail.
            auto* item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            items << item;
        }
        m.appendRow(items);
    }
}

// Returns one member of the archive as text. A program that does not start, fails or takes over 30
// seconds gives an empty string.
QString unzip(const QString& archive, const QString& member) {
    QProcess p;
    p.start("unzip", {"-p", archive, member});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(GridExport, WritesAnXlsxWorkbookWithHeaderTextAndNumbers) {
    TestHost host;
    QStandardItemModel model;
    fill(model);
    const QString file = host.folder() + "/单元.xlsx";
    QString error;
    ASSERT_TRUE(GridExport::writeModel(model, file, &error)) << error.toStdString();

    // Cell text is kept in the shared string table and the sheet refers to it by index, so words
    // are looked up here and cell positions in the sheet.
    const QString strings = unzip(file, "xl/sharedStrings.xml");
    const QString sheet = unzip(file, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    for (const char* text : {"房号", "建筑面积", "1单元101", "朝南,带\"阁楼\"", "2026-12-27", "两行\n备注"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(text))) << text;
    // Numbers stay numbers: cell B2 holds 85.5 and B3 holds 120, without the text type.
    EXPECT_TRUE(sheet.contains(R"(<c r="B2"><v>85.5</v></c>)")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(R"(<c r="B3"><v>120</v></c>)"));
    EXPECT_TRUE(sheet.contains(R"(<c r="A1" s="1" t="s">)"));
    // Row 1 is the header, so D3 is the date of the second record, which is null.
    EXPECT_FALSE(sheet.contains(R"(r="D3")")); // an empty cell is left out
    // Names with a leading dot are hidden on Unix, so without the Hidden filter a leftover
    // temporary file would go unnoticed.
    EXPECT_TRUE(QDir(host.folder()).entryList({".export-*"}, QDir::Files | QDir::Hidden).isEmpty());
}

TEST(GridExport, WritesCsvInUtf8WithBomAsTheViewShowsIt) {
    TestHost host;
    QStandardItemModel model;
    fill(model);
    QTableView view;
    view.setModel(&model);
    view.setColumnHidden(3, true);
    view.horizontalHeader()->moveSection(2, 0); // 备注 first on screen
    view.setRowHidden(1, false);

    // The capital extension shows that the format is chosen without regard to case.
    const QString file = host.folder() + "/units.CSV";
    QString error;
    ASSERT_TRUE(GridExport::writeView(view, file, &error)) << error.toStdString();
    // Fields with a comma, a quote or a line break are quoted and inner quotes doubled. A break
    // inside a field stays a bare line feed, while records end in CR LF. Columns follow the
    // screen: 2, 0, 1, with 3 hidden.
    const QByteArray expected =
        QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("备注,房号,建筑面积\r\n"
                                                       "\"朝南,带\"\"阁楼\"\"\",1单元101,85.5\r\n"
                                                       "\"两行\n备注\",1单元102,120\r\n")
                                         .toUtf8();
    EXPECT_EQ(readBytes(file), expected);

    view.setRowHidden(0, true);
    ASSERT_TRUE(GridExport::writeView(view, file, &error));
    EXPECT_FALSE(readBytes(file).contains("1单元101"));
}

TEST(GridExport, ExportItAsksForTheFileAndTellsTheUserWithItsName) {
    TestHost host;
    QStandardItemModel model;
    fill(model);
    QTableView view;
    view.setModel(&model);
    TSkinGridExport exporter;
    exporter.SetGrid(&view);

    // Cancelled: nothing written, nothing said.
    host.user().expectFile("");
    // An empty answer stands for a cancelled dialog and returns false without a message, unlike a
    // failed write.
    EXPECT_FALSE(exporter.ExportIt());
    EXPECT_TRUE(host.user().messages().empty());

    // A name without extension becomes a workbook.
    host.user().expectFile(host.folder() + "/清单");
    EXPECT_TRUE(exporter.ExportIt());
    EXPECT_TRUE(QFile::exists(host.folder() + "/清单.xlsx"));
    EXPECT_EQ(host.user().lastMessage().title, "输出到EXCEL");
    EXPECT_EQ(host.user().lastMessage().kind, "information");
    EXPECT_TRUE(host.user().lastMessage().text.contains(host.folder() + "/清单.xlsx"));

    // A folder that does not exist: a warning that names the file; nothing left behind.
    const QString bad = host.folder() + "/无此目录/清单.csv";
    host.user().expectFile(bad);
    EXPECT_FALSE(exporter.ExportIt());
    EXPECT_EQ(host.user().lastMessage().kind, "warning");
    EXPECT_TRUE(host.user().lastMessage().text.contains(bad)) << host.user().lastMessage().text.toStdString();
    // The same missing folder is tried again as a workbook, since the two formats are written
    // differently.
    host.user().expectFile(host.folder() + "/无此目录/清单.xlsx");
    EXPECT_FALSE(exporter.ExportIt());
    EXPECT_EQ(host.user().lastMessage().kind, "warning");
    EXPECT_FALSE(QDir(host.folder() + "/无此目录").exists());
}

TEST(GridExport, AFailedExportLeavesTheOldFileAsItWas) {
    TestHost host;
    QStandardItemModel model;
    model.setColumnCount(1);
    // An Excel cell holds at most 32767 characters, so 40000 makes the export fail on its data and
    // not on the path.
    model.appendRow(new QStandardItem(QString(40000, QLatin1Char('x')))); // longer than a cell holds
    const QString file = host.folder() + "/old.xlsx";
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous export");
    // Closing flushes the old content to disk, so the comparison at the end reads what was there
    // before the export.
    old.close();
    QString error;
    EXPECT_FALSE(GridExport::writeModel(model, file, &error));
    // The message counts sheet rows: the header is row 1, so the first record is row 2.
    EXPECT_TRUE(error.contains("row 2")) << error.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("previous export"));
}
