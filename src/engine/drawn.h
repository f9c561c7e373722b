// A value the window draws from (a node's placement, an image's picture and
// tint, a text's string and size...). It can be read as it is, but only
// written whole, through assignment, and every write that changes it moves
// the drawn generation on: a drawing list built at one generation is the
// picture of the tree for as long as the generation stays where it was, so
// a frame in which nothing drawn changed can keep the last one.
//
// The value gives no mutable access on purpose: `node.local_position.x = 3`
// does not compile, so no change can slip past the count.
#pragma once

#include <atomic>
#include <compare>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
// One count for the whole program: a change in any tree makes every list
// look again, which costs a rebuild and is never wrong. Atomic because scenes
// are built on loader threads too (detached, undrawn, but counted all the same).
inline std::atomic<std::uint64_t> drawn_generation{1};
}  // namespace detail

// How many changes to drawn values, nodes' activity, components' enabled
// flags and the trees' shape there have been so far.
inline std::uint64_t drawn_generation() {
  return detail::drawn_generation.load(std::memory_order_relaxed);
}
// Something drawn changed that is not a Drawn value (a node hidden, a child
// moved, a component added or destroyed).
inline void note_drawn_change() {
  detail::drawn_generation.fetch_add(1, std::memory_order_relaxed);
}

namespace detail {
// Whether a write changes the value. Plain structs without == (vectors,
// colours) compare field by field, exactly: the game's own comparisons are
// approximate, and a change below their threshold still moves pixels.
template <class T>
bool same_drawn(const T& a, const T& b) {
  if constexpr (std::equality_comparable<T>) {
    return a == b;
  } else {
    static_assert(std::is_trivially_copyable_v<T>, "a drawn value compares with == or as bytes");
    return std::memcmp(&a, &b, sizeof(T)) == 0;
  }
}
}  // namespace detail

template <class T>
class Drawn {
 public:
  using value_type = T;

  Drawn() = default;
  Drawn(const T& value) : value_(value) {}  // NOLINT: reads and writes like a T
  Drawn(T&& value) : value_(std::move(value)) {}
  Drawn(const Drawn& other) : value_(other.value_) {}
  Drawn& operator=(const Drawn& other) { return *this = other.value_; }

  Drawn& operator=(const T& value) {
    if (!detail::same_drawn(value_, value)) {
      value_ = value;
      note_drawn_change();
    }
    return *this;
  }
  Drawn& operator=(T&& value) {
    if (!detail::same_drawn(value_, value)) {
      value_ = std::move(value);
      note_drawn_change();
    }
    return *this;
  }
  // Anything a T can be made from or assigned (a string literal, a braced list).
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, T> &&
             !std::same_as<std::remove_cvref_t<U>, Drawn> && std::is_assignable_v<T&, U &&>)
  Drawn& operator=(U&& value) {
    T next = value_;
    next = std::forward<U>(value);
    return *this = std::move(next);
  }

  // An edit of part of the value (`p.local_position.change([](Vec3& v) { v.x = 3; })`),
  // counted as one write.
  template <class F>
  Drawn& change(F&& edit) {
    T next = value_;
    std::forward<F>(edit)(next);
    return *this = std::move(next);
  }

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT
  // Members of the value: `node.local_position->x`, `image.texture->width`.
  const T* operator->() const
    requires(!requires(const T& t) { t.operator->(); })
  {
    return &value_;
  }
  const T& operator->() const
    requires requires(const T& t) { t.operator->(); }
  {
    return value_;
  }
  // A pointer's pointee (an image's texture).
  decltype(auto) operator*() const
    requires requires(const T& t) { *t; }
  {
    return *value_;
  }
  explicit operator bool() const
    requires requires(const T& t) { *t; }
  {
    return static_cast<bool>(value_);
  }

  // In-place arithmetic and appending, through one assignment.
  template <class U>
  Drawn& operator+=(const U& u)
    requires requires(T t) { t += u; }
  {
    return change([&](T& t) { t += u; });
  }
  template <class U>
  Drawn& operator-=(const U& u)
    requires requires(T t) { t -= u; }
  {
    return change([&](T& t) { t -= u; });
  }
  template <class U>
  Drawn& operator*=(const U& u)
    requires requires(T t) { t *= u; }
  {
    return change([&](T& t) { t *= u; });
  }

  // Compared as the value (with a T, with anything a T compares with).
  friend bool operator==(const Drawn& a, const Drawn& b)
    requires std::equality_comparable<T>
  {
    return a.value_ == b.value_;
  }
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, Drawn> &&
             requires(const T& t, const U& u) { t == u; })
  friend bool operator==(const Drawn& a, const U& b) {
    return a.value_ == b;
  }
  template <class U>
    requires(!std::same_as<std::remove_cvref_t<U>, Drawn> &&
             requires(const T& t, const U& u) { t < u; })
  friend bool operator<(const Drawn& a, const U& b) {
    return a.value_ < b;
  }
  friend std::ostream& operator<<(std::ostream& os, const Drawn& d)
    requires requires(std::ostream& o, const T& t) { o << t; }
  {
    return os << d.value_;
  }

 private:
  T value_{};
};

}  // namespace engine
