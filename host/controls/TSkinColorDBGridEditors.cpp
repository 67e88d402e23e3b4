/*
 * Runs two modal forms that edit a grid's column layout and its colour conditions as rows of a
 * table. Each constructor fills the table from the grid, and confirming reads the rows back,
 * stopping with a message at the first invalid one. A valid result is applied to the grid first
 * and then saved if the grid has a file name, because the save methods write what the grid
 * currently holds. The form's own layout inside the grid is not changed, and cancelling leaves the
 * grid as it was.
 */
#include "TSkinColorDBGridEditors.h"

#include "TSkinColorDBGrid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // In a dialog, an auto-default button could be clicked by pressing Enter while a cell is being
    // edited.
    b->setAutoDefault(false);
    return b;
}

// Clears just the edit flag, so the cell can still be selected and its row moved.
QTableWidgetItem* readOnlyItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

// The editing table of both editors: four columns with their captions, one row selected at a time.
void setUpTable(QTableWidget* table, const QString& name, const QStringList& captions) {
    table->setObjectName(name);
    table->setColumnCount(static_cast<int>(captions.size()));
    table->setHorizontalHeaderLabels(captions);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->verticalHeader()->setVisible(false);
    table->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

// --- columns

TfrmGridColumns::TfrmGridColumns(TSkinColorDBGrid* grid, QWidget* parent)
    : TfrmBasic(parent), grid_(grid), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("frmEditColumns"));
    setWindowTitle(QStringLiteral("编辑单元格"));
    resize(520, 420);
    setUpTable(
        table_, QStringLiteral("gdColumns"),
        {QStringLiteral("显示"), QStringLiteral("字段"), QStringLiteral("标题"), QStringLiteral("宽度")});

    // The layout's columns first (also those the data does not hold now), then the other fields.
    struct Row {
        bool shown;
        QString field;
        QString caption;
        int width;
    };
    QVector<Row> rows;
    // Taken from the header, so the widths offered include those the user has dragged.
    const QVector<TGridColumn> shown = grid->ShownColumns();
    // Prefers the width on screen: a layout width of 0 shown at 100 pixels is offered as 100. The
    // fallback serves layout fields the data lacks.
    auto shownWidth = [&](const QString& field, int fallback) {
        for (const TGridColumn& c : shown) {
            if (c.FieldName.compare(field, Qt::CaseInsensitive) == 0)
                return c.Width;
        }
        return fallback;
    };
    // Ignores case as the grid does, so a field named "Code" in the layout and "CODE" in the data
    // gets one row.
    auto listed = [&](const QString& field) {
        for (const Row& r : rows) {
            if (r.field.compare(field, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    // A field without a caption of the layout offers the data's own header (a record list's
    // caption), else its name.
    const QStringList fields = grid->FieldNames();
    // The position in FieldNames() is the logical section of the grid's model, whatever the visual
    // order.
    auto ownCaption = [&](const QString& field) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0) {
                const QString caption = grid->model()
                                            ->headerData(static_cast<int>(i), Qt::Horizontal, Qt::DisplayRole)
                                            .toString();
                return caption.isEmpty() ? field : caption;
            }
        }
        return field;
    };
    const QVector<TGridColumn> layout = grid->Columns();
    // With a layout its own order is used; without one the rows follow the columns as they stand
    // on screen.
    if (!layout.isEmpty()) {
        for (const TGridColumn& c : layout) {
            if (!listed(c.FieldName))
                rows.append({true, c.FieldName, c.Caption.isEmpty() ? ownCaption(c.FieldName) : c.Caption,
                             shownWidth(c.FieldName, c.Width)});
        }
    } else {
        for (const TGridColumn& c : shown)
            rows.append({true, c.FieldName, c.Caption, c.Width});
    }
    // The remaining fields start unchecked with width 0, so ticking one shows it at the default
    // width.
    for (const QString& field : fields) {
        if (!field.isEmpty() && !listed(field))
            rows.append({false, field, ownCaption(field), 0});
    }

    table_->setRowCount(static_cast<int>(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        // The tick can be changed although the cell's text cannot. confirm() relies on this cell
        // order (tick, field, caption, width) and on all four items being present in each row.
        auto* check = readOnlyItem(QString());
        check->setFlags(check->flags() | Qt::ItemIsUserCheckable);
        check->setCheckState(rows.at(i).shown ? Qt::Checked : Qt::Unchecked);
        table_->setItem(i, 0, check);
        table_->setItem(i, 1, readOnlyItem(rows.at(i).field));
        table_->setItem(i, 2, new QTableWidgetItem(rows.at(i).caption));
        table_->setItem(i, 3, new QTableWidgetItem(QString::number(rows.at(i).width)));
    }
    // Gives the up and down buttons a row to work on from the start.
    if (!rows.isEmpty())
        table_->setCurrentCell(0, 2);

    auto* up = button(this, "btnUp", QStringLiteral("上移"));
    auto* down = button(this, "btnDown", QStringLiteral("下移"));
    auto* ok = button(this, "btnOK", QStringLiteral("确定"));
    auto* cancel = button(this, "btnCancel", QStringLiteral("取消"));
    connect(up, &QPushButton::clicked, this, [this] { move(-1); });
    connect(down, &QPushButton::clicked, this, [this] { move(1); });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(table_);
    layoutBox->addLayout(buttons);
}

// Swaps the row with its neighbour cell by cell, ticks included, and does nothing at either end of
// the table or without a current row.
void TfrmGridColumns::move(int delta) {
    const int row = table_->currentRow();
    const int target = row + delta;
    if (row < 0 || target < 0 || target >= table_->rowCount())
        return;
    for (int c = 0; c < table_->columnCount(); ++c) {
        // Both items are taken out before being set again: the table owns its items, and setItem()
        // would delete one still in the target cell.
        QTableWidgetItem* a = table_->takeItem(row, c);
        QTableWidgetItem* b = table_->takeItem(target, c);
        table_->setItem(row, c, b);
        table_->setItem(target, c, a);
    }
    // The selection follows the moved row, so repeated clicks carry it on: from row 2, two clicks
    // on "up" bring it to row 0.
    table_->setCurrentCell(target, table_->currentColumn() < 0 ? 2 : table_->currentColumn());
}

// Collects the ticked rows from top to bottom, which becomes the column order from left to right.
// Nothing is applied until all rows have passed.
void TfrmGridColumns::confirm() {
    if (!grid_)
        return;
    QVector<TGridColumn> columns;
    for (int r = 0; r < table_->rowCount(); ++r) {
        bool ok = false;
        const int width = table_->item(r, 3)->text().trimmed().toInt(&ok);
        // Checked before the tick, so an unticked row needs a valid width too. " 80 " passes as
        // 80, while an empty cell, "8.5" and "-1" are refused.
        if (!ok || width < 0) {
            showDlg(QStringLiteral("编辑单元格提示"),
                    QStringLiteral("第%1行的宽度必须是不小于0的整数！").arg(r + 1));
            table_->setCurrentCell(r, 3);
            return;
        }
        if (table_->item(r, 0)->checkState() != Qt::Checked)
            continue;
        TGridColumn c;
        c.FieldName = table_->item(r, 1)->text();
        c.Caption = table_->item(r, 2)->text().trimmed();
        c.Width = width;
        columns.append(c);
    }
    // An empty layout would mean every field to the grid, the opposite of what an entirely
    // unticked table suggests.
    if (columns.isEmpty()) {
        showDlg(QStringLiteral("编辑单元格提示"), QStringLiteral("请至少选择一列显示！"));
        return;
    }
    // Has to precede the save, which writes the grid's current columns. If saving fails, the new
    // layout stays applied and the form still closes with OK.
    grid_->showColumns(columns);
    QString error;
    if (!grid_->FmtFileName().isEmpty() && !grid_->SaveColumnsToFile(grid_->FmtFileName(), &error))
        showDlg(QStringLiteral("编辑单元格提示"), QStringLiteral("列格式已应用，但未能保存：%1").arg(error));
    SetModalResult(mrOk);
}

// Returns true just for OK; false covers both cancelling and a null grid.
bool TfrmGridColumns::Edit(TSkinColorDBGrid* grid) {
    if (!grid)
        return false;
    TfrmGridColumns form(grid, grid->window());
    return form.ShowModal() == mrOk;
}

// --- conditions

QList<QPair<QString, QString>> TfrmGridConditions::NamedColors() {
    return {{QStringLiteral("红色"), QStringLiteral("#ffb3b3")},
            {QStringLiteral("黄色"), QStringLiteral("#ffff99")},
            {QStringLiteral("绿色"), QStringLiteral("#b3ffb3")},
            {QStringLiteral("蓝色"), QStringLiteral("#b3d9ff")},
            {QStringLiteral("橙色"), QStringLiteral("#ffd699")},
            {QStringLiteral("紫色"), QStringLiteral("#e0c2ff")},
            {QStringLiteral("灰色"), QStringLiteral("#d9d9d9")}};
}

TfrmGridConditions::TfrmGridConditions(TSkinColorDBGrid* grid, QWidget* parent)
    : TfrmBasic(parent), grid_(grid), table_(new QTableWidget(this)) {
    setObjectName(QStringLiteral("frmEditConditions"));
    setWindowTitle(QStringLiteral("编辑条件"));
    resize(560, 360);
    setUpTable(
        table_, QStringLiteral("gdConditions"),
        {QStringLiteral("字段"), QStringLiteral("比较"), QStringLiteral("值"), QStringLiteral("颜色")});
    for (const TGridCondition& c : grid->Conditions())
        AddRow(c.FieldName, c.Operator, c.Value, c.Color);

    auto* add = button(this, "btnAdd", QStringLiteral("增加"));
    auto* del = button(this, "btnDelete", QStringLiteral("删除"));
    auto* ok = button(this, "btnOK", QStringLiteral("确定"));
    auto* cancel = button(this, "btnCancel", QStringLiteral("取消"));
    // A new row starts with the data's first field, or an empty one without data, and puts the
    // cursor on the value cell.
    connect(add, &QPushButton::clicked, this, [this] {
        const QStringList fields = grid_ ? grid_->FieldNames() : QStringList();
        AddRow(fields.value(0), QStringLiteral("="), QString(),
               QColor::fromString(NamedColors().first().second));
        table_->setCurrentCell(table_->rowCount() - 1, 2);
    });
    connect(del, &QPushButton::clicked, this, [this] {
        if (table_->currentRow() >= 0)
            table_->removeRow(table_->currentRow());
    });
    connect(ok, &QPushButton::clicked, this, [this] { confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(del);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addWidget(table_);
    layoutBox->addLayout(buttons);
}

// Appends one condition as a row: combo boxes for field, operator and colour, a plain item for the
// value. It must be able to show any stored condition unchanged, including fields the data lacks
// and colours without a name.
void TfrmGridConditions::AddRow(const QString& field, const QString& op, const QString& value,
                                const QColor& color) {
    const int r = table_->rowCount();
    table_->insertRow(r);

    auto* fieldCombo = new QComboBox(table_);
    fieldCombo->setEditable(true);
    QStringList fields = grid_ ? grid_->FieldNames() : QStringList();
    // A field the data does not have now is added to the list, so editing does not lose it.
    if (!field.isEmpty() && !fields.contains(field, Qt::CaseInsensitive))
        fields.prepend(field);
    fieldCombo->addItems(fields);
    // This search is case-sensitive, unlike the check above. Stored "code" against a data field
    // "CODE" is not found, and the edit text then keeps the stored spelling.
    const int fieldAt = static_cast<int>(fields.indexOf(field));
    if (fieldAt >= 0)
        fieldCombo->setCurrentIndex(fieldAt);
    else
        fieldCombo->setEditText(field);
    table_->setCellWidget(r, 0, fieldCombo);

    auto* opCombo = new QComboBox(table_);
    // The caption is what the user sees; the symbol travels as item data and is what confirm()
    // reads.
    for (const QString& o : TGridCondition::Operators())
        opCombo->addItem(TGridCondition::OperatorCaption(o), o);
    // An unknown operator gives -1 and is raised to 0, which selects "=".
    opCombo->setCurrentIndex(qMax(0, static_cast<int>(TGridCondition::Operators().indexOf(op))));
    table_->setCellWidget(r, 1, opCombo);

    table_->setItem(r, 2, new QTableWidgetItem(value));

    auto* colorCombo = new QComboBox(table_);
    colorCombo->setEditable(true);
    int colorAt = -1;
    for (const auto& [name, hex] : NamedColors()) {
        colorCombo->addItem(name, hex);
        if (color.isValid() && QColor::fromString(hex) == color)
            colorAt = colorCombo->count() - 1;
    }
    // A colour equal to a listed one is shown by its name, another as "#rrggbb".
    if (colorAt >= 0)
        colorCombo->setCurrentIndex(colorAt);
    else
        colorCombo->setEditText(color.isValid() ? color.name() : QString());
    table_->setCellWidget(r, 3, colorCombo);
}

// Stops at the first invalid row without changing the grid. An empty table is accepted and removes
// all colouring.
void TfrmGridConditions::confirm() {
    if (!grid_)
        return;
    QVector<TGridCondition> conditions;
    for (int r = 0; r < table_->rowCount(); ++r) {
        // The casts depend on AddRow() having put combo boxes into these three cells.
        auto* fieldCombo = qobject_cast<QComboBox*>(table_->cellWidget(r, 0));
        auto* opCombo = qobject_cast<QComboBox*>(table_->cellWidget(r, 1));
        auto* colorCombo = qobject_cast<QComboBox*>(table_->cellWidget(r, 3));
        TGridCondition c;
        c.FieldName = fieldCombo->currentText().trimmed();
        c.Operator = opCombo->currentData().toString();
        // An empty value is allowed: with "=" it matches rows whose field is empty.
        c.Value = table_->item(r, 2) ? table_->item(r, 2)->text().trimmed() : QString();
        const QString colorText = colorCombo->currentText().trimmed();
        // Goes by the text because the combo is editable, and its current item need not agree with
        // what was typed. "红色" is found and becomes #ffb3b3; "#00ff00" is not in the list and is
        // parsed as it stands.
        const int named = colorCombo->findText(colorText);
        c.Color = QColor::fromString(named >= 0 ? colorCombo->itemData(named).toString() : colorText);
        if (c.FieldName.isEmpty()) {
            showDlg(QStringLiteral("编辑条件提示"), QStringLiteral("第%1行没有选择字段！").arg(r + 1));
            return;
        }
        if (!c.Color.isValid()) {
            showDlg(QStringLiteral("编辑条件提示"),
                    QStringLiteral("第%1行的颜色不正确！请选择一种颜色，或写成 #rrggbb。").arg(r + 1));
            return;
        }
        conditions.append(c);
    }
    // Applied before saving, as SaveConditionsToFile() writes the grid's current conditions; a
    // failed save is reported but does not undo them.
    grid_->showConditions(conditions);
    QString error;
    if (!grid_->CdnFileName().isEmpty() && !grid_->SaveConditionsToFile(grid_->CdnFileName(), &error))
        showDlg(QStringLiteral("编辑条件提示"), QStringLiteral("条件已应用，但未能保存：%1").arg(error));
    SetModalResult(mrOk);
}

bool TfrmGridConditions::Edit(TSkinColorDBGrid* grid) {
    if (!grid)
        return false;
    TfrmGridConditions form(grid, grid->window());
    return form.ShowModal() == mrOk;
}
