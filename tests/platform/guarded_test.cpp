// The barrier at C boundaries: what a body returns passes through, an exception becomes the
// caller's safe value.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <stdexcept>

#include "platform/guarded.h"

namespace listcraft {
namespace {

int Throws() { throw 1; }
void ThrowsWithoutResult() { throw 1; }
// The platform's callers rely on this at compile time.
static_assert(noexcept(Guarded(Throws, 0)), "Guarded must be noexcept");
static_assert(noexcept(Guarded(Throws, 0, 0)), "Guarded must be noexcept");
static_assert(noexcept(GuardedCall(ThrowsWithoutResult)), "GuardedCall must be noexcept");

constexpr int kError = -1;
constexpr int kOutOfMemory = -2;

struct GuardedCase {
  const char* what;
  std::function<int()> body;
  int expected;
};

TEST(Guarded, ResultOrSafeValue) {
  const GuardedCase cases[] = {
      {"returns normally", [] { return 7; }, 7},
      {"returns the error value itself", [] { return kError; }, kError},
      {"std::runtime_error", []() -> int { throw std::runtime_error("x"); }, kError},
      {"std::bad_alloc", []() -> int { throw std::bad_alloc(); }, kOutOfMemory},
      {"not an std::exception", []() -> int { throw 42; }, kError},
  };
  for (const GuardedCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Guarded(c.body, kError, kOutOfMemory), c.expected);
  }
}

TEST(Guarded, OneSafeValueForEveryException) {
  EXPECT_EQ(Guarded([]() -> int { throw std::bad_alloc(); }, kError), kError);
  EXPECT_EQ(Guarded([]() -> int { throw std::logic_error("x"); }, kError), kError);
  EXPECT_EQ(Guarded([] { return 3; }, kError), 3);
}

TEST(Guarded, ResultTakesTheBodysType) {
  // A window procedure's answer is pointer-sized; a literal 0 as the safe value must not cut it.
  const int64_t wide = int64_t{1} << 40;
  const auto result = Guarded([&] { return wide; }, 0);
  static_assert(std::is_same<decltype(result), const int64_t>::value, "result type");
  EXPECT_EQ(result, wide);
}

TEST(Guarded, BodyRunsOnce) {
  int calls = 0;
  EXPECT_EQ(Guarded([&] { return ++calls; }, kError), 1);
  EXPECT_EQ(calls, 1);
}

TEST(Guarded, CallWithoutResult) {
  int calls = 0;
  EXPECT_TRUE(GuardedCall([&] { ++calls; }));
  EXPECT_FALSE(GuardedCall([&] {
    ++calls;
    throw std::runtime_error("x");
  }));
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace listcraft
