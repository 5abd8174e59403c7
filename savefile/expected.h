#pragma once
// What a call gives, or why it could not: the shape of C++23's
// std::expected. The reason is a text the user is shown, unless the call
// names another type for it; a call that gives nothing but success returns
// Expected<>, or Expected<void, E> with a reason of its own.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace faithedit {

// The failure an Expected is made from: return Unexpected{reason}.
template <typename E>
struct Unexpected {
  E reason;
};
template <typename E>
Unexpected(E) -> Unexpected<E>;

template <typename T = void, typename E = std::string>
class [[nodiscard]] Expected {
  using Value = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

 public:
  Expected()
    requires std::is_void_v<T>
  = default;
  Expected(Value value)
    requires(!std::is_void_v<T>)
      : outcome_(std::in_place_index<0>, std::move(value)) {}
  template <typename G>
    requires std::is_constructible_v<E, G>
  Expected(Unexpected<G> failure) : outcome_(std::in_place_index<1>, std::move(failure.reason)) {}

  bool has_value() const { return outcome_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  Value& operator*()
    requires(!std::is_void_v<T>)
  {
    return std::get<0>(outcome_);
  }
  const Value& operator*() const
    requires(!std::is_void_v<T>)
  {
    return std::get<0>(outcome_);
  }
  Value* operator->()
    requires(!std::is_void_v<T>)
  {
    return &std::get<0>(outcome_);
  }
  const Value* operator->() const
    requires(!std::is_void_v<T>)
  {
    return &std::get<0>(outcome_);
  }
  // Only of a failure.
  const E& error() const { return std::get<1>(outcome_); }

 private:
  std::variant<Value, E> outcome_;
};

}  // namespace faithedit
