/*
 * Presents caller-owned record pointers as table rows and keeps the current row in step with an
 * attached view. Records are filtered into the shown list, then setCurrent stores the row and
 * moveView pushes it to the view. In the other direction, the view's row signal calls setCurrent
 * without moving the view again. Because rebuilding leaves the current row number untouched, a
 * setCurrent call has to follow it.
 */
#include "TInstantExposer.h"

#include "TSkinColorDBGrid.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>

TInstantExposer::TInstantExposer(QObject* parent) : QAbstractTableModel(parent) {}

void TInstantExposer::SetProperties(const QStringList& properties, const QStringList& captions) {
    beginResetModel();
    properties_ = properties;
    captions_ = captions;
    endResetModel();
    // The reset took the view's cursor; the current record stays.
    moveView();
}

void TInstantExposer::SetRecords(const QList<TBasicDTO*>& records) {
    records_ = records;
    rebuild();
    // Passing true announces AfterScroll even when the row stays 0, since a different record may
    // now stand behind that number.
    setCurrent(shown_.isEmpty() ? -1 : 0, true);
}

void TInstantExposer::rebuild() {
    beginResetModel();
    shown_.clear();
    for (TBasicDTO* r : records_) {
        if (r && (!liveOnly_ || r->IsLive()))
            shown_.append(r);
    }
    endResetModel();
}

void TInstantExposer::Attach(QAbstractItemView* view) {
    // Cuts the link to the earlier view, so it can no longer move the current row and attaching
    // the same view twice does not connect it twice.
    disconnect(viewCursor_);
    view_ = view;
    if (!view)
        return;
    if (auto* grid = qobject_cast<TSkinColorDBGrid*>(view)) {
        grid->SetSourceModel(this);
    } else {
        // setModel gives the view a new selection model, so the connection below has to be made
        // after it.
        view->setModel(this);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    // A colour grid's model passes the rows through unchanged, so a row of the view is a row here.
    viewCursor_ = connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                          [this](const QModelIndex& now) {
                              // The row comparison swallows the echo of moveView, which selects a
                              // row already stored in current_. An invalid index, as sent when the
                              // selection is cleared, leaves current_ alone.
                              if (now.isValid() && now.row() != current_ && showsThis())
                                  setCurrent(now.row(), false);
                          });
    setCurrent(current_, true);
}

TBasicDTO* TInstantExposer::CurrentObject() const {
    return shown_.value(current_);
}

bool TInstantExposer::GotoObject(const TBasicDTO* record) {
    const int row = static_cast<int>(shown_.indexOf(const_cast<TBasicDTO*>(record)));
    if (row < 0)
        return false;
    setCurrent(row, true);
    return true;
}

bool TInstantExposer::GotoIndex(int row) {
    if (row < 0 || row >= shown_.size())
        return false;
    setCurrent(row, true);
    return true;
}

void TInstantExposer::Refresh() {
    // Remembers the record, not its row, because filtering shifts rows: with A, B, C shown and C
    // current at 2, dropping B puts C at 1. If the current record itself drops out, the cursor
    // goes to row 0, or -1 when nothing is left.
    TBasicDTO* current = CurrentObject();
    rebuild();
    const int row = static_cast<int>(shown_.indexOf(current));
    setCurrent(row >= 0 ? row : (shown_.isEmpty() ? -1 : 0), true);
}

void TInstantExposer::setCurrent(int row, bool moveView) {
    const bool changed = row != current_;
    current_ = row;
    if (moveView)
        this->moveView();
    if (changed || moveView)
        emit AfterScroll();
}

bool TInstantExposer::showsThis() const {
    // A colour grid has its own model, so its source is compared instead. A destroyed or unset
    // view gives false, which moveView relies on.
    if (auto* grid = qobject_cast<TSkinColorDBGrid*>(view_.data()))
        return grid->SourceModel() == this;
    return view_ && view_->model() == this;
}

void TInstantExposer::moveView() {
    if (!showsThis() || !view_->selectionModel())
        return;
    if (current_ < 0 || current_ >= shown_.size()) {
        view_->selectionModel()->clear();
        return;
    }
    if (auto* grid = qobject_cast<TSkinColorDBGrid*>(view_.data())) {
        grid->SetCurrentRow(current_);
        return;
    }
    view_->selectionModel()->setCurrentIndex(index(current_, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TInstantExposer::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

int TInstantExposer::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(properties_.size());
}

QVariant TInstantExposer::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= shown_.size() || index.column() >= properties_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return shown_.at(index.row())->AsString(properties_.at(index.column()));
    return {};
}

QVariant TInstantExposer::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == TSkinColorDBGrid::FieldNameRole)
        return properties_.value(section);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    // The caption list may be shorter than the property list; value() then gives an empty string
    // and the property name is shown.
    const QString caption = captions_.value(section);
    return caption.isEmpty() ? properties_.value(section) : caption;
}
