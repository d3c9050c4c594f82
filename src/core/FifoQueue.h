// FifoQueue: a first-in first-out queue on a ring buffer. Unlike std::deque it keeps its storage
// while items cycle through it, so a pool that takes and returns objects allocates nothing once
// its queue has grown to its working size.
#pragma once

#include <cassert>
#include <cstddef>
#include <utility>
#include <vector>

namespace Brawnlane {

template <typename T>
class FifoQueue {
public:
    std::size_t Count() const { return _count; }
    bool Empty() const { return _count == 0; }

    void Enqueue(T value) {
        if (_count == _items.size()) Grow();
        _items[(_head + _count) % _items.size()] = std::move(value);
        ++_count;
    }
    /// Removes and returns the oldest item; the queue must not be empty.
    T Dequeue() {
        assert(_count > 0);
        T value = std::move(_items[_head]);
        _items[_head] = T{};
        _head = (_head + 1) % _items.size();
        --_count;
        return value;
    }
    /// The i-th oldest item.
    const T& operator[](std::size_t i) const { return _items[(_head + i) % _items.size()]; }

    template <typename U>
    bool Contains(const U& value) const {
        for (std::size_t i = 0; i < _count; ++i)
            if ((*this)[i] == value) return true;
        return false;
    }

private:
    void Grow() {
        std::vector<T> grown(_items.empty() ? 8 : _items.size() * 2);
        for (std::size_t i = 0; i < _count; ++i)
            grown[i] = std::move(_items[(_head + i) % _items.size()]);
        _items = std::move(grown);
        _head = 0;
    }

    std::vector<T> _items;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace Brawnlane
