/*
 * Checks how a promotion list is read from XML text. The first test feeds a full document through
 * Deserialize and reads the result back through the fields, the derived name and link, and
 * ToString. The second feeds texts that give no list and collects the error lines through a log
 * sink, so a broken text can be told from a readable document of another kind.
 */
#include "engine/base/Log.h"
#include "meta/promo/PromosContainer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vm {
namespace {

TEST(PromosContainer, AStoredListReadsBackEveryFieldInOrderAndNamesEachPromotion) {
    // The unknown element retired must not stop the reading, and the escaped ampersand must come
    // out as a plain one.
    const auto list = PromosContainer::Deserialize(R"(<?xml version="1.0" encoding="utf-8"?>
<PromosContainer>
  <PromoDatas>
    <PromoData>
      <imageurl>https://example.test/page.png</imageurl>
      <iconurl>https://example.test/icon.png</iconurl>
      <text>Build &amp; share</text>
      <uniquePromoID>17</uniquePromoID>
      <bb10link>bb</bb10link>
      <wp8link>wp</wp8link>
      <ioslink>ios</ioslink>
      <androidlink>https://example.test/store</androidlink>
      <retired>passed over</retired>
    </PromoData>
    <PromoData>
      <uniquePromoID>18</uniquePromoID>
    </PromoData>
  </PromoDatas>
</PromosContainer>)");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->PromoDatas.size(), 2u);
    const PromoData& first = list->PromoDatas[0];
    EXPECT_EQ(first.PromoName(), "promo_17");
    // All four store links are filled with different values, so this shows that GetLink picks
    // androidlink.
    EXPECT_EQ(first.GetLink(), "https://example.test/store");
    EXPECT_EQ(first.ToString(),
              "imageurl: https://example.test/page.png\niconurl: https://example.test/icon.png\n"
              "text: Build & share\npromoID: 17\nbb10link: bb\nwp8link: wp\nioslink: ios\n"
              "androidlink: https://example.test/store");
    const PromoData& second = list->PromoDatas[1];
    EXPECT_EQ(second.PromoName(), "promo_18");
    EXPECT_EQ(second.imageurl, "") << "a field left out reads as empty";
    EXPECT_EQ(second.GetLink(), "");

    const auto empty = PromosContainer::Deserialize("<PromosContainer><PromoDatas/></PromosContainer>");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->PromoDatas.empty());
}

TEST(PromosContainer, TextThatIsNotAStoredListGivesNoneAndOnlyUnreadableTextIsLogged) {
    std::vector<std::string> errors;
    engine::SetLogSink([&](engine::LogLevel level, std::string_view line) {
        if (level == engine::LogLevel::Error) errors.emplace_back(line);
    });
    const struct {
        const char* text;
        bool logged;
    } cases[] = {
        {"<PromosContainer><PromoDatas><PromoData>", true},  // cut short
        {"", true},
        {"not xml at all", true},
        {"<LiquidXml><Liquids/></LiquidXml>", false},  // another document
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the count below belongs to one text.
        errors.clear();
        EXPECT_FALSE(PromosContainer::Deserialize(c.text)) << c.text;
        ASSERT_EQ(errors.size(), c.logged ? 1u : 0u) << c.text;
        if (c.logged) {
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test.
            EXPECT_EQ(errors[0].rfind("Deserialize exception: ", 0), 0u) << errors[0];
        }
    }
    // The sink refers to the local vector, so it has to go before the vector does.
    engine::SetLogSink(nullptr);
}

}  // namespace
}  // namespace vm
