#pragma once

#include "data/TClientDataSet.h"

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVector>

class QAbstractItemModel;
class QAction;
class TSkinColorDBGridModel;

// One column of a grid layout: the field it shows, its caption and its width in pixels (0: the
// grid's default width).
struct TGridColumn {
    QString FieldName;
    QString Caption;
    int Width = 0;
};

// One colour condition: rows whose field compares with the value as the operator says are drawn
// with that background colour. Operators: "=", "<>", ">", ">=", "<", "<=" and "contains". Both
// sides are compared as numbers when both are numbers, else as texts; an empty value stands for an
// empty field.
struct TGridCondition {
    QString FieldName;
    QString Operator = QStringLiteral("=");
    QString Value;
    QColor Color;

    bool Matches(const QVariant& fieldValue, const QString& fieldText) const;
    static QStringList Operators();
    // "等于", "不等于", "大于", "大于等于", "小于", "小于等于", "包含"; the operator itself when unknown.
    static QString OperatorCaption(const QString& op);
    static QString OperatorFromCaption(const QString& caption);
};

// The data grid of the forms: a table view over a client dataset (or any table model) with a
// column layout and colour conditions kept in files of the program folder's sys\ folder, one pair
// per grid, named as each form says ("sys\通用资料查询模块-小区资料-小区资料搜索.fmt" and ".cdn").
// Rows have one fixed height (DefaultRowHeight; the search forms derive their page size from it),
// so the grid stays fast with many rows. The popup menu carries "编辑单元格" (EdFmt) and
// "编辑条件" (EdCdn), whose editors save into the two files and apply at once.
//
// Both files are plain text in code page 936 (GBK), CRLF line ends, '#' starting a comment line:
//
//   .fmt  one line per column shown, in the order shown: field <TAB> caption <TAB> width
//         (an empty caption keeps the data's own header, a width of 0 the default width).
//         Fields of the data that the file does not name are hidden; fields the file names that
//         the data lacks are skipped (a layout that matches no field at all shows every field).
//   .cdn  one line per condition, the first that matches a row decides its colour:
//         field <TAB> operator <TAB> value <TAB> colour ("#rrggbb")
//
// Field names compare ignoring case. A layout is kept when the data changes, and applied to
// every new result.
class TSkinColorDBGrid : public QTableView {
    Q_OBJECT
    Q_PROPERTY(int DefaultRowHeight READ DefaultRowHeight WRITE SetDefaultRowHeight)

public:
    explicit TSkinColorDBGrid(QWidget* parent = nullptr);
    ~TSkinColorDBGrid() override;

    // The data shown. A dataset's cursor follows the grid's current row and the other way round.
    void SetDataSet(TClientDataSet* dataSet);
    TClientDataSet* DataSet() const { return dataSet_; }
    // Any table model; `fieldNames` name its columns (default: the model's horizontal header in
    // FieldNameRole, else its header texts).
    void SetSourceModel(QAbstractItemModel* model, const QStringList& fieldNames = QStringList());
    // The header role in which a source model may name its columns apart from their captions.
    static constexpr int FieldNameRole = Qt::UserRole + 0x46;
    QAbstractItemModel* SourceModel() const;
    // The field names of the data's columns, in the data's order.
    QStringList FieldNames() const;

    // Makes `row` of the data the current row, keeping the current column when it is shown (else
    // the first shown column); the view's own signals follow as for a user's move.
    void SetCurrentRow(int row);

    int DefaultRowHeight() const { return rowHeight_; }
    void SetDefaultRowHeight(int pixels);

    // --- layout
    // The files the editors save into, in the system's spelling or absolute.
    QString FmtFileName() const { return fmtFile_; }
    QString CdnFileName() const { return cdnFile_; }
    void SetFmtFileName(const QString& path) { fmtFile_ = path; }
    void SetCdnFileName(const QString& path) { cdnFile_ = path; }
    // What a form's InitGrid does: keeps both paths and loads each file that exists (conditions
    // first, then columns). Where a file does not exist (or cannot be read) the grid shows the
    // form's own layout, the one given by SetColumns / SetConditions.
    void LoadLayout(const QString& fmtPath, const QString& cdnPath);

    // Columns: empty means every field with its own name and the default width. SetColumns and
    // SetConditions give the form's own layout, which a layout file replaces.
    QVector<TGridColumn> Columns() const { return columns_; }
    void SetColumns(const QVector<TGridColumn>& columns);
    // The columns as shown now (the layout's, or every field).
    QVector<TGridColumn> ShownColumns() const;
    QVector<TGridCondition> Conditions() const { return conditions_; }
    void SetConditions(const QVector<TGridCondition>& conditions);

    // False, with a reason, when the file cannot be read (missing, not GBK) or written.
    bool LoadColumnsFromFile(const QString& path, QString* error = nullptr);
    bool SaveColumnsToFile(const QString& path, QString* error = nullptr) const;
    bool LoadConditionsFromFile(const QString& path, QString* error = nullptr);
    bool SaveConditionsToFile(const QString& path, QString* error = nullptr) const;

    // The background colour a row of the data is drawn with (invalid: none).
    QColor RowColor(int row) const;

    // The column and condition editors (modal, through the user-interaction seam). On OK they
    // apply the result and save it into FmtFileName() / CdnFileName() when those are set.
    bool EdFmt();
    bool EdCdn();

    QAction* EditColumnAction() const { return editColumn_; }
    QAction* EditConditionAction() const { return editCondition_; }

    // The text of a file of the layout, as written (for the editors and tests).
    static QString FormatColumns(const QVector<TGridColumn>& columns);
    static QString FormatConditions(const QVector<TGridCondition>& conditions);
    static QVector<TGridColumn> ParseColumns(const QString& text);
    static QVector<TGridCondition> ParseConditions(const QString& text);

private:
    friend class TfrmGridColumns;
    friend class TfrmGridConditions;
    void showColumns(const QVector<TGridColumn>& columns);
    void showConditions(const QVector<TGridCondition>& conditions);
    void applyColumns();
    void syncFromDataSet(int visibleRow);
    void attachSelection();

    TSkinColorDBGridModel* proxy_;
    QPointer<TClientDataSet> dataSet_;
    QVector<TGridColumn> columns_;
    QVector<TGridCondition> conditions_;
    QVector<TGridColumn> designColumns_;
    QVector<TGridCondition> designConditions_;
    QString fmtFile_;
    QString cdnFile_;
    int rowHeight_ = 22;
    bool syncing_ = false;
    QAction* editColumn_;
    QAction* editCondition_;
};
