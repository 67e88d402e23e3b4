#pragma once

#include "model/TBasicDTO.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QStringList>

class QAbstractItemView;

// Shows a list of records in a grid: one row per record, one column per chosen property. Keeps a
// current record (the grid's cursor) and tells when it moves (AfterScroll). The records belong to
// the caller; the exposer only points at them, so Refresh() after the list changes.
class TInstantExposer : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TInstantExposer(QObject* parent = nullptr);

    // The properties shown, in order, with their column captions (the property name when empty).
    void SetProperties(const QStringList& properties, const QStringList& captions = QStringList());
    // Shows these records; only live ones (not deleted or removed) unless LiveOnly is off.
    template <class T> void SetSubjects(const QList<T*>& records) {
        QList<TBasicDTO*> list;
        list.reserve(records.size());
        for (T* r : records)
            list.append(r);
        SetRecords(list);
    }
    void SetRecords(const QList<TBasicDTO*>& records);
    void Clear() { SetRecords({}); }
    void SetLiveOnly(bool liveOnly) { liveOnly_ = liveOnly; }

    // The grid that shows the exposer; its cursor is the current record. A colour grid keeps its
    // own model and layout and shows the exposer through it, the properties naming its fields.
    void Attach(QAbstractItemView* view);

    TBasicDTO* CurrentObject() const;
    int CurrentIndex() const { return current_; }
    // Moves the cursor to `record` (when shown); true when it is.
    bool GotoObject(const TBasicDTO* record);
    bool GotoIndex(int row);
    // Re-reads the records' values (and drops records that are no longer live).
    void Refresh();
    int Count() const { return static_cast<int>(shown_.size()); }
    TBasicDTO* Record(int row) const { return shown_.value(row); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void AfterScroll();

private:
    void rebuild();
    void setCurrent(int row, bool moveView);
    void moveView();
    // False once the view shows other data.
    bool showsThis() const;

    QStringList properties_;
    QStringList captions_;
    QList<TBasicDTO*> records_;
    QList<TBasicDTO*> shown_;
    bool liveOnly_ = true;
    int current_ = -1;
    QPointer<QAbstractItemView> view_;
    QMetaObject::Connection viewCursor_;
};
