#pragma once

#include "forms/TfrmBasic.h"

#include <QPointer>

class QTableWidget;
class QPushButton;
class TSkinColorDBGrid;

// The column editor of a grid ("编辑单元格"), object name "frmEditColumns": one row per field of the
// grid in the order shown, hidden fields last; the check box "显示" shows the field, "标题" and
// "宽度" (pixels) are editable; btnUp / btnDown move the current row. OK (btnOK) applies the layout
// and saves it into the grid's .fmt file.
class TfrmGridColumns : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmGridColumns(TSkinColorDBGrid* grid, QWidget* parent = nullptr);

    // Runs the editor modally; true when the user confirmed.
    static bool Edit(TSkinColorDBGrid* grid);

    QTableWidget* Table() const { return table_; }

private:
    void move(int delta);
    void confirm();

    QPointer<TSkinColorDBGrid> grid_;
    QTableWidget* table_;
};

// The condition editor of a grid ("编辑条件"), object name "frmEditConditions": one row per
// condition with the field, the comparison, the value and the colour (a colour of the list or
// "#rrggbb"); btnAdd / btnDelete add and remove rows. OK (btnOK) applies the conditions and saves
// them into the grid's .cdn file.
class TfrmGridConditions : public TfrmBasic {
    Q_OBJECT
public:
    explicit TfrmGridConditions(TSkinColorDBGrid* grid, QWidget* parent = nullptr);

    static bool Edit(TSkinColorDBGrid* grid);

    QTableWidget* Table() const { return table_; }
    // Adds a row (the field, comparison and colour of the row's combos; the value text).
    void AddRow(const QString& field, const QString& op, const QString& value, const QColor& color);

    // The colours offered by name, as (name, "#rrggbb").
    static QList<QPair<QString, QString>> NamedColors();

private:
    void confirm();

    QPointer<TSkinColorDBGrid> grid_;
    QTableWidget* table_;
};
