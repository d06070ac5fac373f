#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// A queue over a list with a head index. Popping is O(1); the consumed front
// is dropped once it is large enough to matter, keeping the storage.
template <class T>
struct Fifo {
    std::vector<T> items;
    int64_t head = 0;

    void push(T value) { items.push_back(std::move(value)); }
    bool exhausted() const { return head >= int64_t(items.size()); }
    int64_t remaining() const { return exhausted() ? 0 : int64_t(items.size()) - head; }
    void clear()
    {
        items.clear();
        head = 0;
    }
    std::optional<T> pop()
    {
        if (exhausted())
            return std::nullopt;
        T out = std::move(items[size_t(head)]);
        ++head;
        if (head == int64_t(items.size())) {
            items.clear();
            head = 0;
        } else if (head >= 512 && int64_t(items.size()) <= 2 * head) {
            items.erase(items.begin(), items.begin() + head);
            head = 0;
        }
        return out;
    }
    // Puts a popped element back at the front.
    void unpop(T value)
    {
        if (head > 0)
            items[size_t(--head)] = std::move(value);
        else
            items.insert(items.begin(), std::move(value));
    }
    // The elements not yet popped, in order.
    std::vector<T> rest() const { return std::vector<T>(items.begin() + head, items.end()); }
};
