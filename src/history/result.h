/*
 * Holds either a value or an error in one std::variant, and the argument's type picks the
 * constructor, so a function can return either one directly.
 */
#pragma once

#include <utility>
#include <variant>

namespace vellora {

// A value or the error that prevented it.
template <typename T, typename E>
class Result {
  public:
    Result(T value) : v_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : v_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // std::get throws std::bad_variant_access when the other side is held, so check ok() first.
    T& value() { return std::get<0>(v_); }
    const T& value() const { return std::get<0>(v_); }
    const E& error() const { return std::get<1>(v_); }

  private:
    std::variant<T, E> v_;
};

}  // namespace vellora
