#include "play/PlayDriver.h"

#include "blocks/BlockDatas.h"
#include "core/io/FileWrite.h"
#include "core/services/ServiceLocator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/InterfaceHost.h"
#include "persistence/SaveTrouble.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/hud/SaveTroubleViewer.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

namespace play {
namespace {

using namespace vm;

constexpr Vector3i kFirstCell{3, 120, 5};  // high in the air of the column, where no terrain reaches
constexpr Vector3i kSecondCell{4, 121, 5};

/// A populated column of the world being played: only populated columns are saved.
Chunk* PopulatedColumn(PlayDriver& driver) {
    Chunk* found = nullptr;
    driver.WaitUntil([&] {
        World* world = LiveWorld();
        if (world == nullptr) return false;
        for (Chunk* chunk : world->GetAllChunks()) {
            if (chunk->IsBiomeInited()) found = chunk;
        }
        return found != nullptr;
    });
    return found;
}

/// Every write of the game fails with `code` while it lives, as on a full or read-only disk.
class FailingDisk {
  public:
    explicit FailingDisk(int code) {
        SetFileWriteFault([](FileWriteStep, const std::filesystem::path&) { return true; }, code);
    }
    ~FailingDisk() { SetFileWriteFault(nullptr); }
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;
};

std::string BannerText(PlayDriver& driver) {
    auto* text = FindPart<engine::ui::Text>(driver.Hud()->Root(), "SaveTrouble/Text");
    return text ? text->GetText() : "<none>";
}

DialogMessageHandler& Dialogs() {
    return *ServiceLocator::Instance()->DialogMessageHandler();
}

/// The message of the dialog shown now.
std::string DialogText(PlayDriver& driver) {
    engine::ui::Element* window = driver.App().Interface().GetCanvas().Root().Find("AdvancedDialogWindow");
    auto* text = FindPart<engine::ui::Text>(window, "Message");
    return text ? text->GetText() : "<none>";
}

/// The pause menu's leave button, which asks first while the world is not saved.
bool TapLeave(PlayDriver& driver) {
    if (!driver.TapWidget("PauseButton")) return false;
    if (!driver.StepUntil([&] { return driver.WidgetCenter("ToMainMenuButton").has_value(); })) return false;
    return driver.TapWidget("ToMainMenuButton");
}

TEST(SaveTroublePlayTest,
     AFullOrReadOnlyDiskIsShownLeavingAsksFirstAndTheWorldIsSavedWholeOnceItWritesAgain) {
    PlayDriver driver;
    driver.App().EnterWorld();
    ASSERT_NE(driver.WaitForPlayer(), nullptr);
    Chunk* chunk = PopulatedColumn(driver);
    ASSERT_NE(chunk, nullptr);
    const Vector2i origin = chunk->Origin();
    SaveTroubleViewer* banner = driver.Hud()->GetSaveTroubleViewer();
    ASSERT_NE(banner, nullptr);
    EXPECT_FALSE(banner->IsShown());

    struct Case {
        const char* name;
        int code;
        SaveTrouble::Cause cause;
        const char* causeText;
        Vector3i cell;
    };
    for (const Case& c :
         {Case{"full", ENOSPC, SaveTrouble::Cause::DiskFull, "SaveCauseDiskFull", kFirstCell},
          Case{"read-only", EROFS, SaveTrouble::Cause::ReadOnly, "SaveCauseReadOnly", kSecondCell}}) {
        SCOPED_TRACE(c.name);
        {
            FailingDisk disk(c.code);
            chunk->SetBlock(c.cell, BlockDatas::BedrockBlock, true);
            // The next periodic save fails, and the line over the world says so and why.
            ASSERT_TRUE(driver.WaitUntil([&] { return banner->IsShown(); }));
            SaveTrouble::State state;
            state.cause = c.cause;
            EXPECT_EQ(BannerText(driver), SaveTroubleViewer::Text("SaveNotSaved", state));
            EXPECT_NE(BannerText(driver).find(UiText(c.causeText)), std::string::npos) << BannerText(driver);
            driver.Step(2);
            driver.Screenshot(std::string("save-trouble-") + c.name);

            // Leaving now would lose the change: the player is asked, and stays.
            ASSERT_TRUE(TapLeave(driver));
            ASSERT_TRUE(driver.StepUntil([&] { return Dialogs().IsOpen(); }));
            EXPECT_EQ(DialogText(driver), SaveTroubleViewer::Text("SaveLeaveUnsaved", state));
            driver.Step(2);
            driver.Screenshot(std::string("save-trouble-leave-asks-") + c.name);
            ASSERT_TRUE(driver.TapWidget("LeftButton"));
            driver.Step(5);
            EXPECT_FALSE(Dialogs().IsOpen());
            EXPECT_EQ(driver.Stage().SceneName(), "world");
        }
        // Space freed (or the folder writable again): the next save writes what was owed, and the
        // line goes.
        ASSERT_TRUE(driver.WaitUntil([&] { return !banner->IsShown(); }));
        driver.Step(2);
        driver.Screenshot(std::string("save-trouble-saved-again-") + c.name);
    }

    // Leaving asks nothing now, and loses nothing.
    ASSERT_TRUE(TapLeave(driver));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
    EXPECT_FALSE(SaveTrouble::TakeLostOnLeaving());
    EXPECT_FALSE(Dialogs().IsOpen());

    driver.App().EnterWorld();
    ASSERT_TRUE(driver.WaitUntil([&] {
        World* world = LiveWorld();
        return world != nullptr && world->GetChunk(origin) != nullptr;
    }));
    EXPECT_EQ(LiveWorld()->GetChunk(origin)->GetBlock(kFirstCell).GetItemId(), ItemId::Bedrock);
    EXPECT_EQ(LiveWorld()->GetChunk(origin)->GetBlock(kSecondCell).GetItemId(), ItemId::Bedrock);
}

TEST(SaveTroublePlayTest, LeavingAWorldThatCannotBeSavedAnywaySaysWhatIsLost) {
    PlayDriver driver;
    driver.App().EnterWorld();
    ASSERT_NE(driver.WaitForPlayer(), nullptr);
    Chunk* chunk = PopulatedColumn(driver);
    ASSERT_NE(chunk, nullptr);
    {
        FailingDisk disk(ENOSPC);
        chunk->SetBlock(kFirstCell, BlockDatas::BedrockBlock, true);
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.Hud()->GetSaveTroubleViewer()->IsShown(); }));
        ASSERT_TRUE(TapLeave(driver));
        ASSERT_TRUE(driver.StepUntil([&] { return Dialogs().IsOpen(); }));
        ASSERT_TRUE(driver.TapWidget("RightButton"));
        ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
        // The menu says what was lost, and the program's end will.
        ASSERT_TRUE(driver.StepUntil([&] { return Dialogs().IsOpen(); }, 30));
        SaveTrouble::State full;
        full.cause = SaveTrouble::Cause::DiskFull;
        EXPECT_EQ(DialogText(driver), SaveTroubleViewer::Text("SaveLeftUnsaved", full));
        // Over the menu built after it, not under it.
        engine::ui::Element& canvas = driver.App().Interface().GetCanvas().Root();
        engine::ui::Element* message = canvas.Find("AdvancedDialogWindow");
        while (message != nullptr && message->Parent() != &canvas) message = message->Parent();
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->SiblingIndex(), static_cast<int>(canvas.ChildCount()) - 1);
        driver.Step(2);
        driver.Screenshot("save-trouble-left-unsaved");
        const std::optional<std::string> lost = SaveTrouble::TakeLostOnLeaving();
        ASSERT_TRUE(lost);
        EXPECT_NE(lost->find("not saved"), std::string::npos) << *lost;
        EXPECT_NE(lost->find("No space left on device"), std::string::npos) << *lost;
    }
    Dialogs().Close();
}

}  // namespace
}  // namespace play
