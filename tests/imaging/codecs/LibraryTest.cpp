// Libraries opened on first use: what a missing library or function tells the user.
#include <gtest/gtest.h>

#include "imaging/codecs/Codec.h"
#include "imaging/codecs/Library.h"

using namespace ie;
using namespace ie::codec;

namespace {

std::string messageOf(const char* soname, const char* function) {
  // Built outside the try, so a missing library has to be reported by bind; an exception thrown
  // here would escape the helper.
  TSharedLibrary lib(soname, "TEST");
  void (*fn)() = nullptr;
  try {
    lib.bind(fn, function);
  } catch (const TCodecError& e) {
    EXPECT_EQ(fn, nullptr);
    return e.what();
  }
  // An empty result therefore means that bind succeeded and set the pointer, which is never
  // called, so even abort can be looked up.
  EXPECT_NE(fn, nullptr);
  return {};
}

TEST(SharedLibrary, BindsAFunctionOfAnInstalledLibrary) { EXPECT_EQ(messageOf("libc.so.6", "abort"), ""); }

TEST(SharedLibrary, MissingLibraryNamesTheFormatAndTheLibrary) {
  const std::string m = messageOf("libdaubery-missing.so.9", "f");
  // Searching backwards from position 0 can match only at the start, so this checks a prefix and
  // leaves any further text open.
  EXPECT_EQ(m.rfind("TEST: this format needs libdaubery-missing.so.9, which cannot be loaded", 0), 0u) << m;
}

TEST(SharedLibrary, MissingFunctionNamesIt) {
  const std::string m = messageOf("libc.so.6", "daubery_no_such_function");
  EXPECT_NE(m.find("libc.so.6 has no function daubery_no_such_function"), std::string::npos) << m;
}

}  // namespace
