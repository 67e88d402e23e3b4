/*
 * Shows a dataset as a read-only Qt table. Sizes, cells and headers are read from the dataset on
 * demand, so nothing is cached here. A dataset reset becomes a model reset, and a changed row
 * becomes one dataChanged over its full width.
 */
#include "TClientDataSetModel.h"

#include "TClientDataSet.h"

TClientDataSetModel::TClientDataSetModel(TClientDataSet* dataSet)
    : QAbstractTableModel(dataSet), ds_(dataSet) {
    connect(ds_, &TClientDataSet::dataReset, this, [this] {
        beginResetModel();
        endResetModel();
    });
    connect(ds_, &TClientDataSet::rowChanged, this, [this](int row) {
        // Rows outside the current count have no index to report, so their signals are dropped.
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int TClientDataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ds_->RecordCount();
}

int TClientDataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ds_->FieldCount();
}

QVariant TClientDataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole)
        return ds_->textAt(index.row(), index.column());
    if (role == Qt::EditRole)
        return ds_->valueAt(index.row(), index.column());
    return QVariant();
}

QVariant TClientDataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < ds_->FieldCount() ? ds_->FieldDefs().at(section).name : QVariant();
    // Row numbers start at 1: section 0 shows 1.
    return section + 1;
}
