#pragma once

#include "query/OwningList.h"

#include <memory>

// The owning list of the subject and audiogram records: an OwningList whose
// element access gives the records themselves (T&) rather than pointers, as
// the loaders and forms read them. Emptying it deletes the records.
template <class T> class RecordList : public OwningList<T> {
    using Base = OwningList<T>;

public:
    T& at(int i) { return *Base::at(i); }
    const T& at(int i) const { return *Base::at(i); }
    T& operator[](int i) { return at(i); }
    const T& operator[](int i) const { return at(i); }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    T& last() { return at(this->size() - 1); }
    const T& last() const { return at(this->size() - 1); }

    // Takes ownership of the record and returns it.
    T& append(std::unique_ptr<T> item) { return *Base::append(std::move(item)); }
    // Appends a new record with its initial values and returns it.
    T& append() { return append(std::make_unique<T>()); }

    // Removes the first record and hands its ownership to the caller.
    std::unique_ptr<T> takeFirst() { return Base::takeAt(0); }
};
