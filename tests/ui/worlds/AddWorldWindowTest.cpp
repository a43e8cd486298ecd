/*
 * Checks the window that finds worlds by name or id, using a client that is never connected: the
 * tests raise its answer events by hand and read the resulting rows back by their layout paths.
 * Each test shows the window first, because a closed one ignores answers. Defaults for absent
 * fields are checked on DataMapper directly and then as row texts. What must not happen offline is
 * observed through the analytics events.
 */
#include "engine/ui/Graphics.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scroll.h"
#include "engine/ui/Widgets.h"
#include "gameplay/items/DataMapper.h"
#include "online/JavaAdapterClient.h"
#include "services/GameAnalyticsController.h"
#include "ui/menu/MenuLayouts.h"
#include "ui/menu/MenuParts.h"
#include "ui/windows/WindowFixture.h"
#include "ui/worlds/AddWorldWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vm {
namespace {

class AddWorldWindowTest : public testing::WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        _window = std::make_unique<AddWorldWindow>(LoadMenuLayout(canvas, "add_world_window.json"), client,
                                                   nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use Root
        // without checking it again.
        ASSERT_NE(_window->Root(), nullptr);
    }
    // The name must be that of an input field under Frame/Search, as the result is dereferenced at
    // once.
    engine::ui::InputField& Field(const char* name) {
        return *FindPart<engine::ui::InputField>(_window->Root(), std::string("Frame/Search/") + name);
    }
    /// The shown rows under the list, in order.
    std::vector<engine::ui::Element*> Rows() {
        // The pointers are good only until the rows change, so the tests collect them again after
        // each answer.
        std::vector<engine::ui::Element*> rows;
        auto* scroll = FindPart<engine::ui::ScrollRect>(_window->Root(), "Frame/Worlds");
        for (const auto& row : scroll->Content()->Children())
            if (row->ActiveSelf()) rows.push_back(row.get());
        return rows;
    }
    std::string Label(engine::ui::Element* row, const char* path) {
        auto* text = FindPart<engine::ui::Text>(row, path);
        return text ? text->GetText() : "<none>";
    }

    // Declared before the window, which is given a reference to it, so the client is destroyed
    // after the window.
    JavaAdapterClient client;
    std::unique_ptr<AddWorldWindow> _window;
};

TEST_F(AddWorldWindowTest, FoundWorldsAreListedWithTheirOwnerAndTheDefaultsOfAbsentFields) {
    _window->Show();
    // Only the id, name and owner are set; every other field stays absent and has to get its
    // default.
    InitWorldData bare;
    bare.WorldId = 7;
    bare.WorldName = "Harbour";
    bare.Owner = JavaPlayer{"Ann", "k1"};
    InitWorldData full = bare;
    full.WorldId = 8;
    full.WorldName = "Mesa";
    full.GameType = GameType::Survival;
    full.WorldType = WorldType::Flat;
    full.LevelDifficulty = LevelDifficulty::Hard;
    full.WorldStatus = WorldStatus::Online;
    full.Seed = -5;
    full.DataVersion = 3;
    full.BiomeMapVersion = 2;
    full.IsNew = true;

    const WorldData defaults = DataMapper::Convert(bare).WorldData;
    EXPECT_EQ(defaults.GameType, GameType::Creative);
    EXPECT_EQ(defaults.WorldType, WorldType::Endless);
    EXPECT_EQ(defaults.LevelDifficulty, LevelDifficulty::Easy);
    EXPECT_EQ(defaults.RandomSeed, 0);
    EXPECT_EQ(defaults.DataVersion, 0);
    // Absent versions differ: the data version becomes 0, the biome map version 3. `full`
    // therefore gives 2, which cannot be mistaken for the default.
    EXPECT_EQ(defaults.BiomeMapVersion, 3);
    EXPECT_TRUE(defaults.IsMultiplayer);
    EXPECT_FALSE(defaults.IsOnline);
    EXPECT_FALSE(defaults.IsNew);
    const WorldData given = DataMapper::Convert(full).WorldData;
    EXPECT_EQ(given.GameType, GameType::Survival);
    EXPECT_EQ(given.WorldType, WorldType::Flat);
    EXPECT_EQ(given.LevelDifficulty, LevelDifficulty::Hard);
    EXPECT_EQ(given.RandomSeed, -5);
    EXPECT_EQ(given.BiomeMapVersion, 2);
    EXPECT_TRUE(given.IsOnline);
    EXPECT_TRUE(given.IsNew) << "a world the service has just made is new here too";

    // The rows keep the order of the answer: rows[0] is `bare`, rows[1] is `full`.
    client.OnNameWorldsFind.Raise({bare, full});
    std::vector<engine::ui::Element*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Label(rows[0], "WorldName"), "Harbour");
    EXPECT_EQ(Label(rows[0], "Kinds/GameType"),
              LocalizationController::Instance().GetDescription("CreativeButton"));
    // Put together from the id 7 and both parts of the owner, "Ann" and "k1".
    EXPECT_EQ(Label(rows[0], "OnlineDescription"), "World ID:7   Owner-Ann(k1)");
    EXPECT_EQ(FindPart<engine::ui::Image>(rows[0], "EditWorld/Icon")->SpriteName(), "icon_add");
    EXPECT_EQ(Label(rows[1], "Kinds/WorldType"),
              LocalizationController::Instance().GetDescription("FlatButton"));

    // The answer by id replaces the rows; opening again empties them and both fields.
    client.OnIdWorldsFind.Raise({full});
    // Two rows were shown before; appending would make three.
    EXPECT_EQ(Rows().size(), 1u);
    Field("NameField").SetText("Mesa");
    _window->Hide();
    client.OnNameWorldsFind.Raise({bare, full});
    // The ignored answer held two worlds, so a count still at 1 shows that it was dropped.
    EXPECT_EQ(_window->RowCount(), 1u) << "an answer to a closed window changes nothing";
    _window->Show();
    EXPECT_EQ(Rows().size(), 0u);
    EXPECT_EQ(Field("NameField").GetText(), "");
}

TEST_F(AddWorldWindowTest, OneFieldEmptiesTheOtherAndOnlyValidIdsAreSearched) {
    _window->Show();
    Field("NameField").SetText("Harbour");
    Field("IdField").SetText("12");
    // The end of an edit is raised by hand, as no keyboard is simulated; it is what empties the
    // other field.
    Field("IdField").EndEdit.Raise("12");
    EXPECT_EQ(Field("NameField").GetText(), "") << "the id typed last wins";
    Field("NameField").SetText("Harbour");
    Field("NameField").EndEdit.Raise("Harbour");
    EXPECT_EQ(Field("IdField").GetText(), "");

    struct Case {
        const char* text;
        std::optional<std::int32_t> id;
    };
    // Ids span the whole signed 32-bit range: 2147483647 is accepted and one more is refused, not
    // wrapped. The entire text must be a number, and a minus sign may lead it but a plus sign may
    // not.
    for (const Case& c : {Case{"12", 12}, Case{"-2147483648", INT32_MIN}, Case{"2147483647", INT32_MAX},
                          Case{"2147483648", std::nullopt}, Case{"12a", std::nullopt}, Case{"", std::nullopt},
                          Case{"+5", std::nullopt}})
        EXPECT_EQ(AddWorldWindow::ParseWorldId(c.text), c.id) << c.text;
}

TEST_F(AddWorldWindowTest, WithoutTheServiceTheSearchIsUnusableAndNoRequestIsCountedAsSent) {
    _window->Show();
    auto* search = FindPart<engine::ui::Button>(_window->Root(), "Frame/Search/SearchButton");
    ASSERT_NE(search, nullptr);
    EXPECT_FALSE(search->Interactable());
    std::vector<std::string> events;
    auto sent = GameAnalyticsController::Instance().DesignEventSent.Subscribe(
        [&](const std::string& text) { events.push_back(text); });
    // The field is filled so that an empty search cannot be the reason for stopping. SearchWorlds
    // is called directly, past the disabled button, to reach its own check.
    Field("NameField").SetText("Harbour");
    _window->SearchWorlds();
    EXPECT_TRUE(events.empty()) << "an unconnected search stops before it is reported";

    InitWorldData found;
    found.WorldId = 3;
    found.WorldName = "Keep";
    client.OnNameWorldsFind.Raise({found});
    ASSERT_EQ(Rows().size(), 1u);
    // An answer is listed even offline, so its buttons can be pressed. Rows() is asked again for
    // the second click instead of keeping a pointer across the first.
    FindPart<engine::ui::Button>(Rows()[0], "Button")->Clicked.Raise();
    FindPart<engine::ui::Button>(Rows()[0], "EditWorld")->Clicked.Raise();
    EXPECT_TRUE(events.empty()) << "no access request goes out unconnected";
}

}  // namespace
}  // namespace vm
