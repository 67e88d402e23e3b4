#pragma once

#include <QList>
#include <memory>
#include <vector>

// An owning, ordered list of records. Pointers to its items stay valid until the item is removed or
// the list is cleared, so grids and "current item" fields may hold them.
template <class T> class RecordList {
public:
    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;

    T* Add(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        return items_.back().get();
    }
    T* Add() { return Add(std::make_unique<T>()); }
    int Count() const { return static_cast<int>(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    T* Items(int i) const { return items_.at(static_cast<size_t>(i)).get(); }
    T* operator[](int i) const { return Items(i); }
    T* First() const { return items_.empty() ? nullptr : items_.front().get(); }
    int IndexOf(const T* item) const {
        for (size_t i = 0; i < items_.size(); ++i) {
            if (items_[i].get() == item)
                return static_cast<int>(i);
        }
        return -1;
    }
    // Deletes the item.
    void Remove(const T* item) {
        const int i = IndexOf(item);
        if (i >= 0)
            items_.erase(items_.begin() + i);
    }
    void Clear() { items_.clear(); }
    // Items whose record state is neither deleted nor removed, in list order.
    QList<T*> Live() const {
        QList<T*> out;
        for (const auto& item : items_) {
            if (item->IsLive())
                out.append(item.get());
        }
        return out;
    }
    QList<T*> All() const {
        QList<T*> out;
        out.reserve(static_cast<qsizetype>(items_.size()));
        for (const auto& item : items_)
            out.append(item.get());
        return out;
    }
    // Replaces the contents by deep copies of `other`'s items (T::Assign).
    void AssignFrom(const RecordList& other) {
        items_.clear();
        for (const auto& item : other.items_) {
            auto copy = std::make_unique<T>();
            copy->Assign(*item);
            items_.push_back(std::move(copy));
        }
    }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    std::vector<std::unique_ptr<T>> items_;
};
