#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// An ordered list that owns its records: removing an element or clearing the
// list deletes the records. The document keeps its catalogue, parameters and
// criteria points in lists of this kind.
//
// Elements are reached by index (at/operator[] give a pointer or reference to
// the record) or by a range-for, which yields `T&`. The list is move-only;
// clone() makes a deep copy where one is needed.
template <class T> class OwningList {
    using Storage = std::vector<std::unique_ptr<T>>;

public:
    // Iterates over the records as references.
    template <class Base, class Ref> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = std::remove_reference_t<Ref>*;
        using reference = Ref;

        Iterator() = default;
        explicit Iterator(Base it) : m_it(it) {}
        Ref operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        Iterator& operator++() {
            ++m_it;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++m_it;
            return old;
        }
        difference_type operator-(const Iterator& other) const { return m_it - other.m_it; }
        Iterator operator+(difference_type n) const { return Iterator(m_it + n); }
        bool operator==(const Iterator& other) const { return m_it == other.m_it; }

    private:
        Base m_it{};
    };
    using iterator = Iterator<typename Storage::iterator, T&>;
    using const_iterator = Iterator<typename Storage::const_iterator, const T&>;

    OwningList() = default;
    OwningList(OwningList&&) noexcept = default;
    OwningList& operator=(OwningList&&) noexcept = default;
    OwningList(const OwningList&) = delete;
    OwningList& operator=(const OwningList&) = delete;

    int size() const { return static_cast<int>(m_items.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return m_items.empty(); }

    T* at(int i) const { return m_items.at(static_cast<std::size_t>(i)).get(); }
    T& operator[](int i) const { return *at(i); }
    T* first() const { return isEmpty() ? nullptr : m_items.front().get(); }
    T* last() const { return isEmpty() ? nullptr : m_items.back().get(); }

    // Takes ownership; returns the record for further filling.
    T* append(std::unique_ptr<T> item) {
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    T* append(const T& value) { return append(std::make_unique<T>(value)); }
    // Deletes the record at index i.
    void removeAt(int i) { m_items.erase(m_items.begin() + i); }
    // Gives up ownership of the record at index i.
    std::unique_ptr<T> takeAt(int i) {
        std::unique_ptr<T> item = std::move(m_items.at(static_cast<std::size_t>(i)));
        m_items.erase(m_items.begin() + i);
        return item;
    }
    // Deletes every record for which pred(const T&) holds; returns how many.
    template <class Pred> int removeIf(Pred pred) {
        const auto before = m_items.size();
        std::erase_if(m_items, [&](const std::unique_ptr<T>& p) { return pred(static_cast<const T&>(*p)); });
        return static_cast<int>(before - m_items.size());
    }
    // Deletes every record.
    void clear() { m_items.clear(); }

    // Index of the record, or -1.
    int indexOf(const T* item) const {
        for (int i = 0; i < size(); ++i)
            if (m_items[static_cast<std::size_t>(i)].get() == item)
                return i;
        return -1;
    }

    OwningList clone() const {
        OwningList copy;
        for (const auto& p : m_items)
            copy.append(*p);
        return copy;
    }

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    Storage m_items;
};
