#include "engine/ui/Element.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/WorldBanerView.h"

#include <gtest/gtest.h>

namespace vm {
namespace {

class WorldBannerTest : public testing::WindowTest {};

// A host's world has no end button: the row's own button then reaches the row's right edge, so a tap
// anywhere on the row opens the world. A row used again for a list with end buttons gets its gap back.
TEST_F(WorldBannerTest, ARowWithoutItsEndButtonOpensItsWorldFromEdgeToEdge) {
    engine::ui::Element* root = LoadMenuLayout(canvas, "world_window.json");
    ASSERT_NE(root, nullptr);
    WorldBannerPool pool(root->Find("WorldBanner"), root->Find("Frame"));
    WorldBanerView* row = pool.Get();
    ASSERT_NE(row, nullptr);
    engine::ui::Element* button = row->Element().Find("Button");
    ASSERT_NE(button, nullptr);
    const float laidOut = button->OffsetMax().x;
    ASSERT_LT(laidOut, 0) << "beside the end button";

    row->DisableEditButton();
    EXPECT_FALSE(row->Element().Find("EditWorld")->ActiveSelf());
    EXPECT_EQ(button->OffsetMax().x, 0);

    pool.Put(row);
    WorldBanerView* again = pool.Get();
    ASSERT_EQ(again, row) << "the idle row is reused";
    EXPECT_TRUE(row->Element().Find("EditWorld")->ActiveSelf());
    EXPECT_EQ(button->OffsetMax().x, laidOut);
}

}  // namespace
}  // namespace vm
