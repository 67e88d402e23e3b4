#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractItemModel;
class QTableView;

// Writing a grid to a spreadsheet file ("输出到EXCEL"): the header row and the rows as the grid
// shows them. A file ending in ".csv" is written as CSV (UTF-8 with a byte-order mark, CRLF, so
// that spreadsheet programs read the Chinese text); any other as an Excel workbook (.xlsx) whose
// numbers stay numbers. An existing file is replaced only when the new one is complete.
namespace GridExport {

// Every column and row of the model.
bool writeModel(const QAbstractItemModel& model, const QString& fileName, QString* error = nullptr);
// The columns the view shows, in their on-screen order, and the rows it does not hide.
bool writeView(const QTableView& view, const QString& fileName, QString* error = nullptr);

} // namespace GridExport

// The grid-export component of the forms: ExportIt asks the user for a file, writes the grid to
// it and tells the user how it went, naming the file.
class TSkinGridExport : public QObject {
    Q_OBJECT

public:
    explicit TSkinGridExport(QObject* parent = nullptr);

    QTableView* Grid() const { return grid_; }
    void SetGrid(QTableView* grid) { grid_ = grid; }

    // True when the file was written; false when the user cancelled or writing failed.
    bool ExportIt();

private:
    QPointer<QTableView> grid_;
};
