// The COM barrier: an HRESULT passes through, an exception becomes the HRESULT that names it.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "platform/win32/guarded_win32.h"

namespace listcraft {
namespace {

TEST(GuardedCom, ResultOrTheHresultOfTheException) {
  EXPECT_EQ(GuardedCom([] { return S_FALSE; }), S_FALSE);
  EXPECT_EQ(GuardedCom([] { return E_NOINTERFACE; }), E_NOINTERFACE);
  EXPECT_EQ(GuardedCom([]() -> HRESULT { throw std::bad_alloc(); }), E_OUTOFMEMORY);
  EXPECT_EQ(GuardedCom([]() -> HRESULT { throw std::runtime_error("x"); }), E_UNEXPECTED);
  EXPECT_EQ(GuardedCom([]() -> HRESULT { throw 1; }), E_UNEXPECTED);
}

}  // namespace
}  // namespace listcraft
