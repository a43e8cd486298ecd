#include "core/pool/PoolManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/WorldBanerView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vm {
namespace {

class WorldBannerTest : public testing::WindowTest {};

// A host's world has no end button: the row's own button then reaches the row's right edge, so a tap
// anywhere on the row opens the world. A row used again for a list with end buttons gets its gap back.
TEST_F(WorldBannerTest, ARowWithoutItsEndButtonOpensItsWorldFromEdgeToEdge) {
    engine::ui::Element* root = LoadMenuLayout(canvas, "world_window.json");
    ASSERT_NE(root, nullptr);
    WorldBannerPool pool(root->Find("WorldBanner"), root->Find("Frame"));
    WorldBanerView* row = pool.GetWorldBanner();
    ASSERT_NE(row, nullptr);
    engine::ui::Element* button = row->Element().Find("Button");
    ASSERT_NE(button, nullptr);
    const float laidOut = button->OffsetMax().x;
    ASSERT_LT(laidOut, 0) << "beside the end button";

    row->DisableEditButton();
    EXPECT_FALSE(row->Element().Find("EditWorld")->ActiveSelf());
    EXPECT_EQ(button->OffsetMax().x, 0);

    pool.Put(row);
    WorldBanerView* again = pool.GetWorldBanner();
    ASSERT_EQ(again, row) << "the idle row is reused";
    EXPECT_TRUE(row->Element().Find("EditWorld")->ActiveSelf());
    EXPECT_EQ(button->OffsetMax().x, laidOut);
}

// The pool service holds the pool of the list being filled: a row comes from it shown at the end of
// that list, and one handed back from another thread waits for the main thread's turn.
TEST_F(WorldBannerTest, TheServiceHandsOutAListsRowsAndTakesThemBackOnTheMainThread) {
    engine::ui::Element* root = LoadMenuLayout(canvas, "world_window.json");
    ASSERT_NE(root, nullptr);
    ThreadProcessor threads;
    threads.StarPool();
    PoolManager pools(threads);
    EXPECT_EQ(pools.GetWorldBanner(), nullptr);  // no list yet
    auto rows = std::make_shared<WorldBannerPool>(root->Find("WorldBanner"), root->Find("Frame"));
    pools.SetWorldBanners(rows);
    WorldBanerView* row = pools.GetWorldBanner();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Element().Parent(), root->Find("Frame"));
    EXPECT_EQ(rows->UsedObjects(), 1);
    std::thread worker([&] { pools.Put(row); });
    worker.join();
    EXPECT_EQ(rows->Count(), 0u);
    threads.RunMainThreadQueue(0);
    EXPECT_EQ(rows->Count(), 1u);
    EXPECT_FALSE(row->Element().ActiveSelf());
    EXPECT_EQ(row->Element().Parent()->Name(), "WorldBannersContainer");
    EXPECT_FALSE(rows->Put(row)) << "a waiting row is not taken twice";
    pools.ClearPools();
    EXPECT_EQ(rows->Count(), 0u) << "leaving a world forgets the waiting rows";
    EXPECT_NE(pools.GetWorldBanner(), nullptr);
    threads.StopPool();
}

// A name longer than a new world's may be (a host's, say) is shown cut short with "...", its last
// character whole; a name that fits is shown as it is.
TEST_F(WorldBannerTest, ANameLongerThanAWorldsMayBeIsCutShortInItsRow) {
    engine::ui::Element* root = LoadMenuLayout(canvas, "world_window.json");
    ASSERT_NE(root, nullptr);
    WorldBannerPool pool(root->Find("WorldBanner"), root->Find("Frame"));
    WorldBanerView* row = pool.GetWorldBanner();
    ASSERT_NE(row, nullptr);
    auto* label = row->Element().Find("WorldName")->GetComponent<engine::ui::Text>();
    ASSERT_NE(label, nullptr);
    struct Case {
        std::string name, shown;
    };
    const std::string fifty(50, 'n'), accent = "\xc3\xa9";
    std::string cut(50, 'W'), wide(49, 'a'), wideCut(49, 'a');
    cut += "...";
    wide += accent;
    wide += accent;
    wideCut += accent;
    wideCut += "...";
    const std::vector<Case> cases = {
        {"Copper Coast", "Copper Coast"},
        {fifty, fifty},
        {std::string(10000, 'W'), cut},
        {wide, wideCut},
    };
    for (const Case& c : cases) {
        GameData data;
        data.WorldData.WorldName = c.name;
        row->SetWorldData(data);
        EXPECT_EQ(label->GetText(), c.shown) << c.name.size();
    }
}

}  // namespace
}  // namespace vm
