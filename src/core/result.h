#pragma once
// Errors are values: a Result holds either a value or the error text that travels upward
// unchanged until a command turns it into its reply.

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace dw {

struct Error {
  std::string text;
};

inline Error make_error(std::string text) { return Error{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  using value_type = T;

  Result(const T& value) : data_(std::in_place_index<0>, value) {}
  Result(T&& value) : data_(std::in_place_index<0>, std::move(value)) {}
  template <class U>
    requires(std::is_constructible_v<T, U&&> && !std::is_same_v<std::decay_t<U>, T> &&
             !std::is_same_v<std::decay_t<U>, Error> && !std::is_same_v<std::decay_t<U>, Result>)
  Result(U&& value) : data_(std::in_place_index<0>, T(std::forward<U>(value))) {}
  Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  template <class U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : T(std::forward<U>(fallback));
  }

  const std::string& error() const& { return std::get<1>(data_).text; }
  std::string error() && { return std::move(std::get<1>(data_).text); }
  Error take_error() && { return std::get<1>(std::move(data_)); }

 private:
  std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using value_type = void;

  Result() = default;
  Result(Error error) : error_(std::move(error.text)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const std::string& error() const& { return error_; }
  std::string error() && { return std::move(error_); }
  Error take_error() && { return Error{std::move(error_)}; }

 private:
  std::string error_;
  bool failed_ = false;
};

inline Result<void> ok() { return {}; }

}  // namespace dw

#define DW_CONCAT_INNER(a, b) a##b
#define DW_CONCAT(a, b) DW_CONCAT_INNER(a, b)

// DW_TRY(auto x, expr): binds the value of expr or returns its error from the caller.
#define DW_TRY(lhs, expr) DW_TRY_IMPL(lhs, expr, DW_CONCAT(dw_try_, __LINE__))
#define DW_TRY_IMPL(lhs, expr, tmp)                           \
  auto tmp = (expr);                                          \
  if (!tmp.ok()) return ::dw::Error{std::move(tmp).error()}; \
  lhs = std::move(tmp).value()

// DW_CHECK(expr): returns the error of expr from the caller, else goes on.
#define DW_CHECK(expr)                                                     \
  do {                                                                     \
    auto dw_check_result = (expr);                                         \
    if (!dw_check_result.ok()) return ::dw::Error{std::move(dw_check_result).error()}; \
  } while (0)
