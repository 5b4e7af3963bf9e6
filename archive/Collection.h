#pragma once

#include "archive/ArchiveError.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

// An ordered list of shared object references, indexed from 1 in the order
// in which the items were added. Items are never copied, removed or moved.
//
// Items made one by one are held by their own references. A run of items
// that lie in one shared block (the records of an archive's directory) is
// held as that block and a span: an item of it read back is a reference that
// shares the block, so the run costs no reference or heap object per item.
template <class T>
class Collection {
public:
    using Ref = std::shared_ptr<T>;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Ref;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = Ref;

        const_iterator() = default;
        Ref operator*() const { return m_collection->At(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend Collection;
        const_iterator(const Collection* collection, std::size_t index) : m_collection(collection), m_index(index) {}

        const Collection* m_collection = nullptr;
        std::size_t m_index = 0;
    };

    void Add(Ref item)
    {
        CheckRoom(1);
        m_items.push_back(std::move(item));
    }

    // Appends the items of a block that owner keeps alive, in order.
    void AddShared(const std::shared_ptr<const void>& owner, std::span<T> items)
    {
        CheckRoom(items.size());
        if (m_shared.empty() && m_items.empty()) {
            m_sharedOwner = owner;
            m_shared = items;
            return;
        }
        m_items.reserve(m_items.size() + items.size());
        for (T& item : items)
            m_items.push_back(Ref(owner, &item));
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(m_shared.size() + m_items.size()); }

    // The item at a 1-based position; a position outside 1 to Count fails.
    Ref Item(std::int32_t position) const
    {
        if (position < 1 || position > Count())
            throw ArchiveError("There is no item " + std::to_string(position) + " in a list of "
                               + std::to_string(Count()) + ".");
        return At(static_cast<std::size_t>(position - 1));
    }

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_shared.size() + m_items.size()); }

private:
    void CheckRoom(std::size_t more) const
    {
        constexpr auto kMost = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
        if (more > kMost - m_shared.size() - m_items.size())
            throw ArchiveError("A list cannot hold more than 2147483647 items.");
    }

    // The item at a 0-based index below the count.
    Ref At(std::size_t index) const
    {
        if (index < m_shared.size())
            return Ref(m_sharedOwner, &m_shared[index]);
        return m_items[index - m_shared.size()];
    }

    // The shared run, items 1 to its size, then the items held one by one.
    std::shared_ptr<const void> m_sharedOwner;
    std::span<T> m_shared;
    std::vector<Ref> m_items;
};
