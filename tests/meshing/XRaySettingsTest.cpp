/*
 * Loads x-ray settings from a temporary folder, edits them in memory and reads the shipped ones,
 * checking which kinds are listed, whether x-ray is on and what CheckXRay returns for a block.
 * Hiding a block means getting Air back, which takes both the switch and a listing. The first test
 * reuses one object for several loads, so their order matters.
 */
#include "meshing/XRaySettings.h"

#include "net/transport/TransportTestSupport.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vm {
namespace {

// Opening the stream empties the file, and the temporary closes at the end of the statement, so a
// following Load sees the new text complete.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

TEST(XRaySettingsTest, StoredSettingsAreReadInOrderAndAnythingElseLeavesXRayOff) {
    test::TempFolder folder("vellmark-xray");
    const std::filesystem::path file = folder.Path() / std::string(XRaySettings::kResourceName);
    XRaySettings xray;
    test::LogCapture log;

    // None stored: off, nothing listed, nothing logged.
    EXPECT_FALSE(xray.Load(folder.Path()));
    EXPECT_FALSE(xray.Stored());
    EXPECT_FALSE(xray.Enabled());
    EXPECT_TRUE(xray.ItemsToShow().empty());
    EXPECT_EQ(log.All(), "");

    // A kind listed twice is listed once, in the order first given.
    Write(file, R"({"ItemsToShow": [56, 1, 56, 15], "Enabled": true})");
    ASSERT_TRUE(xray.Load(folder.Path()));
    EXPECT_TRUE(xray.Stored());
    EXPECT_TRUE(xray.Enabled());
    EXPECT_EQ(xray.ItemsToShow(),
              (std::vector<ItemId>{static_cast<ItemId>(56), ItemId::Stone, static_cast<ItemId>(15)}));
    EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Stone, 0)).GetItemId(), ItemId::Air);
    // A target is a kind that is not listed: stone is hidden and is no target, while dirt is one.
    EXPECT_FALSE(xray.IsXrayTarget(BlockData(ItemId::Stone, 0)));
    EXPECT_TRUE(xray.IsXrayTarget(BlockData(ItemId::Dirt, 0)));

    // Unreadable settings are logged and leave x-ray off with nothing listed.
    for (const char* bad :
         {"not json", R"({"Enabled": true})", R"({"ItemsToShow": ["Stone"], "Enabled": true})",
          R"({"ItemsToShow": [1], "Enabled": 1})", R"({"ItemsToShow": [40000]})"}) {
        Write(file, bad);
        EXPECT_FALSE(xray.Load(folder.Path())) << bad;
        EXPECT_FALSE(xray.Enabled()) << bad;
        EXPECT_TRUE(xray.ItemsToShow().empty()) << bad;
        EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Stone, 0)).GetItemId(), ItemId::Stone) << bad;
    }
    // One line per bad text; neither the absent file nor the good one adds any.
    EXPECT_EQ(log.Count("XRaySettings.json is not x-ray settings"), 5);
}

TEST(XRaySettingsTest, AddingAndRemovingKeepsTheOrderAndTheTextRoundTrips) {
    XRaySettings xray;
    xray.AddItem(ItemId::Stone);
    xray.AddItem(ItemId::Dirt);
    xray.AddItem(ItemId::Stone);  // listed already
    xray.AddItem(ItemId::Void);
    xray.AddItem(ItemId::Grass_Block);
    // Removing and adding leave the others in place, and removing an unlisted kind changes
    // nothing.
    xray.RemoveItem(ItemId::Dirt);
    xray.RemoveItem(ItemId::Dirt);  // not listed any more
    EXPECT_EQ(xray.ItemsToShow(), (std::vector<ItemId>{ItemId::Stone, ItemId::Void, ItemId::Grass_Block}));

    // Off, nothing is hidden; on, listed kinds are, but never the void.
    EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Grass_Block, 0)).GetItemId(), ItemId::Grass_Block);
    xray.SetEnabled(true);
    EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Grass_Block, 0)).GetItemId(), ItemId::Air);
    // The void stays visible although it is listed and x-ray is on.
    EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Void, 0)).GetItemId(), ItemId::Void);
    EXPECT_EQ(xray.CheckXRay(BlockData(ItemId::Dirt, 0)).GetItemId(), ItemId::Dirt);

    XRaySettings copy;
    ASSERT_TRUE(copy.FromText(xray.ToText()));
    EXPECT_EQ(copy.ItemsToShow(), xray.ItemsToShow());
    EXPECT_TRUE(copy.Enabled());
}

TEST(XRaySettingsTest, TheGameShipsSettingsWithXRayOff) {
    // Stored being true shows that the settings were found and read, so being off is their content
    // and not the result of a failed load.
    const XRaySettings& xray = XRaySettings::Instance();
    EXPECT_TRUE(xray.Stored());
    EXPECT_FALSE(xray.Enabled());
}

}  // namespace
}  // namespace vm
