#pragma once

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

// A list that owns its records: emptying it (clear, destruction) deletes them.
// Iteration yields the records themselves (T&), so callers write
// `for (const CAudPoint& p : aud.m_points)`. Positions are plain indices.
// Not copyable (records are copied explicitly, e.g. CAudiogram::CopyAudiogram);
// movable.
template <class T> class RecordList {
    using Items = std::vector<std::unique_ptr<T>>;

public:
    template <class Base, class Value> class Iter {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = std::remove_const_t<Value>;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iter() = default;
        explicit Iter(Base it) : m_it(it) {}
        reference operator*() const { return **m_it; }
        pointer operator->() const { return m_it->get(); }
        Iter& operator++() {
            ++m_it;
            return *this;
        }
        Iter operator++(int) { return Iter(m_it++); }
        Iter& operator--() {
            --m_it;
            return *this;
        }
        difference_type operator-(const Iter& o) const { return m_it - o.m_it; }
        bool operator==(const Iter& o) const { return m_it == o.m_it; }

    private:
        Base m_it{};
    };
    using iterator = Iter<typename Items::iterator, T>;
    using const_iterator = Iter<typename Items::const_iterator, const T>;

    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;
    RecordList(RecordList&&) noexcept = default;
    RecordList& operator=(RecordList&&) noexcept = default;
    ~RecordList() = default;

    int size() const { return static_cast<int>(m_items.size()); }
    int count() const { return size(); }
    bool isEmpty() const { return m_items.empty(); }

    T& at(int i) { return *m_items.at(static_cast<size_t>(i)); }
    const T& at(int i) const { return *m_items.at(static_cast<size_t>(i)); }
    T& operator[](int i) { return at(i); }
    const T& operator[](int i) const { return at(i); }
    T& first() { return at(0); }
    const T& first() const { return at(0); }
    T& last() { return at(size() - 1); }
    const T& last() const { return at(size() - 1); }

    // Takes ownership of the record and returns it.
    T& append(std::unique_ptr<T> item) {
        m_items.push_back(std::move(item));
        return *m_items.back();
    }
    // Appends a new record with its initial values and returns it.
    T& append() { return append(std::make_unique<T>()); }

    // Removes the first record and hands its ownership to the caller.
    std::unique_ptr<T> takeFirst() {
        std::unique_ptr<T> item = std::move(m_items.front());
        m_items.erase(m_items.begin());
        return item;
    }

    // Deletes every record.
    void clear() { m_items.clear(); }

    iterator begin() { return iterator(m_items.begin()); }
    iterator end() { return iterator(m_items.end()); }
    const_iterator begin() const { return const_iterator(m_items.begin()); }
    const_iterator end() const { return const_iterator(m_items.end()); }

private:
    Items m_items;
};
