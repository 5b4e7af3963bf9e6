#pragma once

#include "archive/ArchiveError.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// An ordered list of shared object references, indexed from 1 in the order
// in which the items were added. Items are never copied, removed or moved.
template <class T>
class Collection {
public:
    using Ref = std::shared_ptr<T>;
    using const_iterator = typename std::vector<Ref>::const_iterator;

    void Add(Ref item)
    {
        if (items_.size() >= static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            throw ArchiveError("A list cannot hold more than 2147483647 items.");
        items_.push_back(std::move(item));
    }

    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }

    // The item at a 1-based position; a position outside 1 to Count fails.
    const Ref& Item(std::int32_t position) const
    {
        if (position < 1 || position > Count())
            throw ArchiveError("There is no item " + std::to_string(position) + " in a list of "
                               + std::to_string(Count()) + ".");
        return items_[static_cast<std::size_t>(position - 1)];
    }

    void Reserve(std::size_t n) { items_.reserve(n); }

    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<Ref> items_;
};
