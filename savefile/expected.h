#pragma once
// What a call gives, or the reason it could not, as the user is shown it:
// the shape of C++23's std::expected, its error always a text. A call that
// gives nothing but success returns Expected<>.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace faithedit {

// The failure an Expected is made from: return Unexpected{reason}.
struct Unexpected {
  std::string reason;
};

template <typename T = std::monostate>
class [[nodiscard]] Expected {
 public:
  Expected()
    requires std::is_same_v<T, std::monostate>
  = default;
  Expected(T value) : outcome_(std::move(value)) {}
  Expected(Unexpected failure) : outcome_(std::move(failure)) {}

  bool has_value() const { return outcome_.index() == 0; }
  explicit operator bool() const { return has_value(); }
  T& operator*() { return std::get<0>(outcome_); }
  const T& operator*() const { return std::get<0>(outcome_); }
  T* operator->() { return &std::get<0>(outcome_); }
  const T* operator->() const { return &std::get<0>(outcome_); }
  // Only of a failure.
  const std::string& error() const { return std::get<1>(outcome_).reason; }

 private:
  std::variant<T, Unexpected> outcome_;
};

}  // namespace faithedit
