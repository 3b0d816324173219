/*
 * Carries the outcome of a call that can fail back to its caller as an ordinary return value. A
 * function returns either its plain value or an Unexpected, and both convert implicitly to Result.
 * The caller tests the Result first and then reads the side that is set, since the accessors check
 * the state only with assert.
 */
#pragma once

// g++ 12 ships no std::expected, so this is the smallest stand-in the host needs: a value or an error, never both,
// never an exception. The accessors mirror std::expected so the type can be swapped out once the toolchain allows.

#include <cassert>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace korvex {

template <typename E> class Unexpected {
public:
    explicit Unexpected(E error) : m_error(std::move(error)) {}

    E& error() & { return m_error; }
    E&& error() && { return std::move(m_error); }

private:
    E m_error;
};

// Deduction is by value, so a string literal gives Unexpected<const char*>, which Result still
// accepts when E is std::string.
template <typename E> Unexpected(E) -> Unexpected<E>;

template <typename T, typename E = std::string> class [[nodiscard]] Result {
public:
    using value_type = T;
    using error_type = E;

    // The index, not the type, picks the alternative, so T and E may be the same type. Defaulting
    // U to T lets a braced initializer work as the argument.
    template <typename U = T, typename = std::enable_if_t<std::is_constructible_v<T, U&&>>>
    Result(U&& value) : m_state(std::in_place_index<0>, std::forward<U>(value)) {}

    template <typename G, typename = std::enable_if_t<std::is_constructible_v<E, G&&>>>
    Result(Unexpected<G> failure) : m_state(std::in_place_index<1>, std::move(failure).error()) {}

    bool has_value() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return has_value(); }

    T& value() & { return checked<0>(); }
    const T& value() const& { return checked<0>(); }
    T&& value() && { return std::move(checked<0>()); }

    E& error() & { return checked<1>(); }
    const E& error() const& { return checked<1>(); }
    E&& error() && { return std::move(checked<1>()); }

    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(value()); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Copies the held value, and the caller's fallback expression is evaluated even when it goes
    // unused.
    template <typename U> T value_or(U&& fallback) const& {
        return has_value() ? value() : static_cast<T>(std::forward<U>(fallback));
    }

private:
    template <std::size_t I> auto& checked() {
        // Under NDEBUG this check vanishes and a wrong index dereferences the null that get_if
        // returns.
        assert(m_state.index() == I);
        return *std::get_if<I>(&m_state);
    }
    template <std::size_t I> const auto& checked() const {
        assert(m_state.index() == I);
        return *std::get_if<I>(&m_state);
    }

    std::variant<T, E> m_state;
};

// A variant cannot hold void, so only the error is stored.
template <typename E> class [[nodiscard]] Result<void, E> {
public:
    using value_type = void;
    using error_type = E;

    // Success: `return {};` ends here with no error set.
    Result() = default;

    template <typename G, typename = std::enable_if_t<std::is_constructible_v<E, G&&>>>
    Result(Unexpected<G> failure) : m_error(std::move(failure).error()) {}

    bool has_value() const noexcept { return !m_error.has_value(); }
    explicit operator bool() const noexcept { return has_value(); }

    E& error() & {
        assert(m_error.has_value());
        return *m_error;
    }
    const E& error() const& {
        assert(m_error.has_value());
        return *m_error;
    }
    E&& error() && {
        assert(m_error.has_value());
        return std::move(*m_error);
    }

private:
    std::optional<E> m_error;
};

} // namespace korvex
