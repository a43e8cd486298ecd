/*
 * Checks that links of other kinds are refused and that the system language comes without
 * capitals.
 */
#include "engine/platform/System.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SystemTest, OnlyWebAddressesAreOpened) {
    for (const char* refused :
         {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "", "ftp://x"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(OpenLink(refused));
    }
}

TEST(SystemTest, TheLanguageIsALowerCaseCode) {
    const std::string language = SystemLanguage();
    ASSERT_FALSE(language.empty());
    // The cast is needed because isupper is undefined for negative char values.
    for (char c : language) EXPECT_FALSE(std::isupper(static_cast<unsigned char>(c)));
}

}  // namespace
}  // namespace engine
