#include "platform/library.h"

#include <gtest/gtest.h>

using platform::Err;
using platform::Library;

namespace {

using AddFn = int (*)(int, int);
using SecretFn = int (*)();

TEST(LibraryTest, LoadsByNameAndResolvesEntriesByNameAndByOrdinal) {
  // Spelt as Windows callers spell it; the POSIX loader swaps the extension for ".so".
  for (const char16_t* name : {u"ovraplattest.dll", u"OVRAPLATTEST.DLL", u"ovraplattest"}) {
    Library lib;
    ASSERT_EQ(lib.Load(name), Err::kOk);
    ASSERT_TRUE(lib.IsLoaded());
    auto add = reinterpret_cast<AddFn>(lib.Resolve("ovraplattest_add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    auto secret = reinterpret_cast<SecretFn>(lib.Resolve(static_cast<uint16_t>(7)));
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret(), 0x0BAD5EED);
    EXPECT_EQ(lib.Resolve("ovraplattest_secret"), nullptr);  // it has no exported name
    EXPECT_EQ(lib.Resolve("no_such_entry"), nullptr);
    EXPECT_EQ(lib.Resolve(static_cast<uint16_t>(99)), nullptr);
    lib.Free();
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_EQ(lib.Resolve("ovraplattest_add"), nullptr);
  }
}

TEST(LibraryTest, AMissingLibraryIsNotFound) {
  Library lib;
  EXPECT_EQ(lib.Load(u"ovra-no-such-library.dll"), Err::kNotFound);
  EXPECT_FALSE(lib.IsLoaded());
  EXPECT_EQ(lib.Resolve(static_cast<uint16_t>(1)), nullptr);
}

}  // namespace
