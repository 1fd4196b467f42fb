// The program's one error convention.  A library function that can fail
// because of what the user asked (a zone that does not exist, a date the
// calendar lacks, a span beyond a theory's range) returns a Result: its value,
// or the reason as one line the user can read, without the program's name.
// The command line turns a failed Result into its message and exit status
// at the top of the command (cli/kit.h); exceptions are left for what no
// caller can mend (a file that cannot be written, an internal fault).
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace galilean {

struct Failure {
  std::string reason;
};

template <typename T>
class Result {
 public:
  Result(T value) : value_(std::move(value)) {}                     // NOLINT: a value is a success
  Result(Failure failure) : failure_(std::move(failure.reason)) {}  // NOLINT

  bool ok() const { return value_.has_value(); }
  explicit operator bool() const { return ok(); }
  // The value of a success.
  T& operator*() { return *value_; }
  const T& operator*() const { return *value_; }
  T* operator->() { return &*value_; }
  const T* operator->() const { return &*value_; }
  // The value, or `otherwise` for a failure.
  T value_or(T otherwise) const { return ok() ? *value_ : std::move(otherwise); }
  // The reason of a failure.
  const std::string& reason() const { return failure_; }

 private:
  std::optional<T> value_;
  std::string failure_;
};

}  // namespace galilean
