#pragma once

#include <utility>
#include <variant>

// A value or the typed error that stopped it (std::expected arrives with C++23).
template <class T, class E>
class DorExpected {
public:
    DorExpected(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    DorExpected(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool hasValue() const { return v_.index() == 0; }
    explicit operator bool() const { return hasValue(); }

    // Valid only when hasValue() (value) or !hasValue() (error).
    const T& value() const& { return std::get<0>(v_); }
    T& value() & { return std::get<0>(v_); }
    T&& value() && { return std::get<0>(std::move(v_)); }
    const E& error() const { return std::get<1>(v_); }

    const T* operator->() const { return &value(); }
    const T& operator*() const& { return value(); }

private:
    std::variant<T, E> v_;
};
