#pragma once

#include <QAbstractTableModel>

class TClientDataSet;

// The rows of a client dataset that pass its filter, one column per field, for grids. Display
// texts are the fields' AsString; the edit role gives the raw value. The header shows the field
// names.
class TClientDataSetModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TClientDataSetModel(TClientDataSet* dataSet);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    TClientDataSet* ds_;
};
