#include "play/PlayDriver.h"

#include "blocks/Block.h"
#include "blocks/BlockDatas.h"
#include "core/services/ServiceLocator.h"
#include "core/settings/GameSettings.h"
#include "core/stage/StageEvents.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/drops/DropableItem.h"
#include "gameplay/items/ItemSet.h"
#include "persistence/SaveManager.h"
#include "physics/bodies/MovementController.h"
#include "players/PlayerClient.h"
#include "players/control/HandController.h"
#include "simulation/liquids/FlowControllers.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/hud/HudPanels.h"
#include "ui/hud/PlayerHUD.h"
#include "ui/hud/StatsViewer.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace play {
namespace {

using namespace vm;

TEST(PlayerLifePlayTest, AHungryPlayerEatsIsHurtDiesAndComesBackWhole) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    ASSERT_FALSE(player->IsCreative());
    // Open sky over a floor of its own, wherever the world put the player: what it throws up flies
    // off and lands out of reach, where a tree's crown would let it fall back onto the player.
    driver.ClearStage(4, 3, 10, 12);
    StatsViewer* bars = player->GetStatsViewer();
    ASSERT_NE(bars, nullptr);
    // Healthy bars shook once as they first showed the player's values.
    EXPECT_EQ(bars->DamageTriggers(StatsViewer::Health), 1);
    EXPECT_EQ(bars->DamageTriggers(StatsViewer::Hunger), 1);

    // A resting finger with bread in hand eats it in two seconds: 5 more hunger, one bread less.
    player->GetBackpack().AddItem(Stack(ItemId::Bread, 3), -1, true);
    player->PlayerStats().SetHunger(10);
    player->SetLook(player->Yaw(), 60);  // at the sky, so that the hold could dig nothing
    const int finger = driver.Press({640, 400});
    EXPECT_TRUE(driver.StepUntil([&] { return player->IsEating(); }, 30));
    driver.Screenshot("life-eating");
    EXPECT_TRUE(driver.StepUntil([&] { return player->PlayerStats().Hunger() > 10; }, 90));
    driver.Release(finger);
    EXPECT_EQ(player->PlayerStats().Hunger(), 15);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Bread), 2);

    // Lifting the finger before the end cancels the meal.
    const int again = driver.Press({640, 400});
    EXPECT_TRUE(driver.StepUntil([&] { return player->IsEating(); }, 30));
    driver.Step(20);
    driver.Release(again);
    driver.Step(60);
    EXPECT_EQ(player->PlayerStats().Hunger(), 15);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Bread), 2);

    // A long press on a hotbar slot drops a share of its stack; a short one only selects it.
    player->GetBackpack().AddItem(Stack(ItemId::Dirt, 10), -1, true);
    const auto slot = driver.WidgetCenter("HotbarSlot2");
    ASSERT_TRUE(slot);
    driver.Tap(*slot);
    driver.Step(2);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), 1);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Dirt), 10);
    // The share is the time held past a quarter second: 0.6 s drops about a third of the ten.
    const int presser = driver.Press(*slot);
    driver.Step(18);  // 0.6 s
    driver.Release(presser);
    driver.Step(2);
    EXPECT_NEAR(player->GetBackpack().ItemAvailable(ItemId::Dirt), 7, 1);
    // A full hold drops the rest while the finger is still down, and the lift drops nothing more.
    const int rest = player->GetBackpack().ItemAvailable(ItemId::Dirt);
    const int holder = driver.Press(*slot);
    driver.Step(20);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Dirt), rest);
    // The selected slot keeps its frame under the finger and after it, with the hold fill over it.
    const auto frameOf = [](const char* name) {
        engine::ui::Element* element =
            ServiceLocator::Instance()->GetGameComponents().Interface->FindActive(name);
        engine::ui::Element* mark = element ? element->Find("Highlight") : nullptr;
        return mark && mark->ActiveSelf() ? std::string("slot_selected") : std::string("slot");
    };
    EXPECT_EQ(frameOf("HotbarSlot2"), "slot_selected");
    driver.Screenshot("life-hotbar-hold");
    ASSERT_TRUE(driver.StepUntil([&] { return player->GetBackpack().ItemAvailable(ItemId::Dirt) == 0; }, 30));
    player->GetBackpack().AddItem(Stack(ItemId::Dirt, 5), -1, true);
    driver.Release(holder);
    driver.Step(2);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Dirt), 5);
    EXPECT_EQ(frameOf("HotbarSlot2"), "slot_selected");
    EXPECT_EQ(frameOf("HotbarSlot1"), "slot");

    // A slot is chosen as the finger lifts from a tap; a hold on another slot drops from that slot's
    // stack and leaves the hand as it was.
    auto cobble = Stack(ItemId::Cobblestone, 10);
    player->GetBackpack().AddItem(cobble, -1, true);
    const int cobbleSlot = player->GetHotbar().GetSlot(cobble.get());
    ASSERT_GE(cobbleSlot, 0);
    ASSERT_NE(cobbleSlot, 1);
    const auto cobbleAt = driver.WidgetCenter("HotbarSlot" + std::to_string(cobbleSlot + 1));
    ASSERT_TRUE(cobbleAt);
    const int tapper = driver.Press(*cobbleAt);
    driver.Step(2);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), 1) << "nothing is chosen while the finger is down";
    driver.Release(tapper);
    driver.Step(2);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), cobbleSlot);
    driver.Tap(*slot);
    driver.Step(2);
    ASSERT_EQ(player->GetHotbar().SelectedSlot(), 1);
    const int dropper = driver.Press(*cobbleAt);
    driver.Step(18);
    driver.Release(dropper);
    driver.Step(2);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), 1) << "a hold chooses nothing";
    EXPECT_LT(player->GetBackpack().ItemAvailable(ItemId::Cobblestone), 10);
    // A finger that drags from a slot cancels its hold and chooses nothing.
    const int cobbles = player->GetBackpack().ItemAvailable(ItemId::Cobblestone);
    const int dragger = driver.Press(*cobbleAt);
    driver.Step(9);
    driver.MoveTo(dragger, *cobbleAt + glm::vec2(0, -60));
    driver.Step(30);
    driver.Release(dragger);
    driver.Step(2);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), 1) << "a drag chooses nothing";
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Cobblestone), cobbles) << "a drag drops nothing";

    // A blow shakes the health bar, except the first from full health; 4 or less makes it pulse.
    const int shakes = bars->DamageTriggers(StatsViewer::Health);
    player->ProduceImpactInternal(1, {0, 0, 0}, nullptr, DamageType::Zombie);
    EXPECT_EQ(bars->DamageTriggers(StatsViewer::Health), shakes);
    player->ProduceImpactInternal(14, {0, 0, 0}, nullptr, DamageType::Zombie);
    EXPECT_EQ(player->PlayerStats().Health(), 5);
    EXPECT_EQ(bars->DamageTriggers(StatsViewer::Health), shakes + 1);
    player->ProduceImpactInternal(2, {0, 0, 0}, nullptr, DamageType::Zombie);
    EXPECT_TRUE(bars->IsLimit(StatsViewer::Health));
    driver.Step(3);
    driver.Screenshot("life-hurt");

    // Death empties the backpack and opens the death window; its respawn button brings the player
    // back at the respawn point with full health and hunger.
    player->PlayerStats().ChangeExperience(550);  // level 20
    for (ItemId id : {ItemId::Stone, ItemId::Glass, ItemId::Bricks})
        player->GetBackpack().AddItem(Stack(id, 5), -1, false);
    DropManagerBase* drops = ServiceLocator::Instance()->DropManager();
    ASSERT_NE(drops, nullptr);
    const std::size_t lying = drops->ItemCount();
    const Vector3i deathCell = player->CurrentPosWorld();
    player->ProduceImpactInternal(10, {0, 0, 0}, nullptr, DamageType::Zombie);
    EXPECT_TRUE(player->IsDead());
    EXPECT_TRUE(player->GetBackpack().GetItems().empty());
    EXPECT_EQ(player->PlayerStats().TotalExperience(), 0);
    // An orb of 100 (7 a level, at most 100) and every stack near where the player fell.
    int orbs = 0, stacks = 0;
    for (const DropableItemPtr& item : drops->Items()) {
        if (item->ItemId() == ItemId::XpOrb) {
            ++orbs;
            EXPECT_EQ(item->ExperienceCount(), 100);
        } else if (item->ItemId() == ItemId::Stone || item->ItemId() == ItemId::Glass ||
                   item->ItemId() == ItemId::Bricks) {
            ++stacks;
            EXPECT_LE(std::abs(item->Cell().x - deathCell.x), 2);
            EXPECT_LE(std::abs(item->Cell().z - deathCell.z), 2);
        }
    }
    EXPECT_EQ(orbs, 1);
    EXPECT_GE(stacks, 3);
    EXPECT_GE(drops->ItemCount(), lying + 4);
    PlayerHUD* hud = driver.Stage().FindByType<PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 10));
    driver.Step(3);
    driver.Screenshot("life-dead");
    hud->Respawn();
    // The death window and the fingers' lock stay until the player stands at its respawn point.
    EXPECT_TRUE(hud->GetDeathViewer()->IsOpen());
    ASSERT_TRUE(driver.WaitUntil([&] { return player->IsSpawned() && !player->IsDead(); }));
    EXPECT_FALSE(hud->GetDeathViewer()->IsOpen());
    EXPECT_EQ(player->PlayerStats().Health(), 20);
    EXPECT_EQ(player->PlayerStats().Hunger(), 20);
    EXPECT_EQ(player->PlayerData().DimensionType, DimensionType::Upper);
    driver.Step(5);
    driver.Screenshot("life-respawned");
}

TEST(PlayerLifePlayTest, TheDeathWindowNamesThePlayerWhoKilledWhetherTheNameCameBeforeOrAfterTheDeath) {
    // What a joined device's player is told by its host: a hit's dealer, the death, the last dealer.
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    PlayerHUD* hud = driver.Stage().FindByType<PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    player->VisualizeDamage(DamageType::ServerPlayer, "Bo");
    player->PlayerStats().ReceiveDeathFromNetwork(DamageType::ServerPlayer);
    ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 10));
    EXPECT_EQ(hud->GetDeathViewer()->Reason(), "You were slain by Bo");
    player->VisualizeDamage(DamageType::ServerPlayer, "Ada");
    EXPECT_EQ(hud->GetDeathViewer()->Reason(), "You were slain by Ada");
    driver.Step(3);
    driver.Screenshot("life-slain-by-player");
    // A name that never came reads as another player.
    player->VisualizeDamage(DamageType::ServerPlayer, "");
    EXPECT_EQ(hud->GetDeathViewer()->Reason(), "You were slain by another player");
}

/// Puts a block into the world being played at a world cell.
void SetCell(const Vector3i& cell, const BlockData& block) {
    BlockDataPosition at = BlockHelper::GetBlockDataPosition(cell);
    ASSERT_NE(at.Chunk, nullptr);
    at.Chunk->SetBlock(at.InChunkPos, block, true);
}

TEST(PlayerLifePlayTest, ACactusBesideThePlayerPricksEveryTwelveTicksAndLavaSetsTheViewAflameTillWater) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    const Vector3i feet = player->CurrentPosWorld();
    SetCell(feet + Vector3i(1, 0, 0), BlockDatas::CactusBlock);
    // Up against its side, as a player walking into it stands.
    player->Teleport(glm::vec3(feet.x + 0.19f, player->Position().y, feet.z));
    StageEvents* ticks = ServiceLocator::Instance()->StageEvents();
    const int health = player->PlayerStats().Health();
    const std::int64_t start = ticks->Time();
    ASSERT_TRUE(driver.WaitUntil([&] { return ticks->Time() >= start + 49; }));
    // Four pricks in 49 ticks, one point each (the first on the tick after the contact began).
    EXPECT_NEAR(health - player->PlayerStats().Health(), 4, 1);
    SetCell(feet + Vector3i(1, 0, 0), BlockDatas::AirBlock);

    SetCell(feet, BlockDatas::LavaBlock);
    const int before = player->PlayerStats().Health();
    const std::int64_t entered = ticks->Time();
    ASSERT_TRUE(driver.WaitUntil([&] { return ticks->Time() >= entered + 10 || player->IsDead(); }));
    EXPECT_GE(before - player->PlayerStats().Health(), 4);  // lava's 4, and the burn it starts

    // Burning, the first-person view shows flames at its foot; water puts them out.
    ASSERT_FALSE(player->IsDead());
    ASSERT_NE(player->Hand(), nullptr);
    EXPECT_TRUE(player->IsBurning());
    EXPECT_TRUE(driver.StepUntil([&] { return player->Hand()->IsFireShown(); }, 5));
    driver.Screenshot("life-burning");
    // The flames belong to the first-person view: an outside view puts them away, and they stay
    // away back in the first person until the burning changes again.
    GameSettings* settings = ServiceLocator::Instance()->GameSettings();
    settings->SetCamType(1);
    EXPECT_TRUE(driver.StepUntil([&] { return !player->Hand()->IsFireShown(); }, 5));
    settings->SetCamType(0);
    driver.Step(2);
    EXPECT_TRUE(player->IsBurning());
    EXPECT_FALSE(player->Hand()->IsFireShown());
    SetCell(feet, BlockDatas::WaterBlock);
    EXPECT_TRUE(driver.StepUntil([&] { return !player->IsBurning(); }, 60));
    driver.Step(2);
    EXPECT_FALSE(player->Hand()->IsFireShown());
}

TEST(PlayerLifePlayTest, TheHotbarArmourAndStatsAreBackAfterLeavingAndEnteringAgain) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    player->GetBackpack().AddItem(Stack(ItemId::Bricks, 30), -1, true);
    player->GetBackpack().AddItem(Stack(ItemId::Iron_Boots, 1), -1, false);
    player->Armor().EquipArmor(player->GetBackpack().GetItems().back().get(), false, false);
    player->GetBackpack().AddItem(Stack(ItemId::Iron_Sword, 1), 9, false);
    player->GetHotbar().SetItem(*player->GetBackpack().GetItems().back(), 4, false);
    player->GetHotbar().SelectItem(4);
    player->PlayerStats().SetHunger(7);

    ASSERT_TRUE(driver.LeaveWorld());

    player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetHotbar().GetItemInSlot(0)->ItemId(), ItemId::Bricks);
    EXPECT_EQ(player->GetHotbar().GetItemInSlot(0)->StackCount(), 30);
    EXPECT_EQ(player->GetHotbar().SelectedSlot(), 4);
    ASSERT_NE(player->ItemInHand(), nullptr);
    EXPECT_EQ(player->ItemInHand()->ItemId(), ItemId::Iron_Sword);
    ASSERT_NE(player->Armor().ArmorItems()[0], nullptr);
    EXPECT_EQ(player->Armor().ArmorItems()[0]->ItemId(), ItemId::Iron_Boots);
    EXPECT_GT(player->PlayerStats().Armor(), 0);
    EXPECT_EQ(player->PlayerStats().Hunger(), 7);
    EXPECT_EQ(player->GetBackpack().ItemAvailable(ItemId::Iron_Boots), 0);
}

TEST(PlayerLifePlayTest, ABodyLeftAtTheFloorOfTheWorldComesBackOnTheLand) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    // Played past the first save, the world is no longer new.
    SaveManager* saves = ServiceLocator::Instance()->SaveManager();
    ASSERT_TRUE(driver.StepUntil([&] { return !saves->Game().WorldData.IsNew; }, 600));

    // A pocket of air on the bedrock, under the land, with the body in it.
    const Vector3i column = player->CurrentPosWorld();
    for (int y = 1; y <= 2; ++y) SetCell({column.x, y, column.z}, BlockDatas::AirBlock);
    player->Teleport({static_cast<float>(column.x), 1.401f, static_cast<float>(column.z)});
    driver.Step(5);
    ASSERT_EQ(player->CurrentPosWorld().y, 1);
    ASSERT_TRUE(driver.LeaveWorld());

    player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    const Vector3i back = player->CurrentPosWorld();
    EXPECT_EQ(back.x, column.x);
    EXPECT_EQ(back.z, column.z);
    EXPECT_GT(back.y, 2);  // up on the land, not down in the pocket
    EXPECT_FALSE(LiveWorld()->GetBlock(back).GetBlock().IsCollider());
    EXPECT_TRUE(LiveWorld()->GetBlock(back - Vector3i(0, 1, 0)).GetBlock().IsCollider());
}

TEST(PlayerLifePlayTest, APlayerWhoDiesFarFromItsRespawnPointOrInTheLowerWorldComesBackThere) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    PlayerHUD* hud = driver.Stage().FindByType<PlayerHUD>();
    ASSERT_NE(hud, nullptr);
    auto spawning = [] { return ServiceLocator::Instance()->SpawnManager(); };
    ASSERT_TRUE(driver.WaitUntil([&] { return spawning()->IsActive(); }));
    // A water source poured on the ground beside the player, until the water moves.
    auto pour = [&] {
        World* world = LiveWorld();
        const WaterFlowController* water = ServiceLocator::Instance()->WaterFlow();
        if (world == nullptr || water == nullptr) return false;
        Vector3i at = player->CurrentPosWorld() + Vector3i(3, 0, 0);
        at.y = Chunk::SIZE_Y - 2;
        while (at.y > 1 && world->GetBlock(at - Vector3i(0, 1, 0)).GetItemId() == ItemId::Air) --at.y;
        Chunk* chunk = world->GetChunk(at.x, at.z);
        if (chunk == nullptr) return false;
        const BlockData old = world->GetBlock(at);
        const BlockData source = water->LiquidBlock(0, 0);
        chunk->SetBlock(at.x & 15, at.y, at.z & 15, source, true);
        world->RiseOnBlockChanged(*chunk, {at}, {old}, {source});
        return driver.StepUntil([&] { return water->QueuedCount() > 0; }, 30);
    };
    // A world saved whole holds its liquids at rest: the death's save and the taking down for a
    // respawn far off run the water still moving to its end first.
    auto atRest = [] { return ServiceLocator::Instance()->WaterFlow()->QueuedCount() == 0; };
    auto dieAndRespawn = [&](const char* where, Vector3i respawn) {
        const bool upper = player->PlayerData().DimensionType == DimensionType::Upper;
        if (upper) {
            ASSERT_TRUE(pour()) << where;
        }
        // A message still shown goes with the death: nothing stays over the death window.
        DialogMessageHandler* dialogs = ServiceLocator::Instance()->DialogMessageHandler();
        ASSERT_NE(dialogs, nullptr);
        dialogs->Show("Still reading this");
        player->ProduceImpactInternal(100, {0, 0, 0}, nullptr, DamageType::Zombie);
        ASSERT_TRUE(driver.StepUntil([&] { return hud->GetDeathViewer()->IsOpen(); }, 30)) << where;
        EXPECT_FALSE(dialogs->IsOpen()) << where;
        if (upper) {
            EXPECT_TRUE(atRest()) << where;
            ASSERT_TRUE(pour()) << where;
        }
        hud->Respawn();
        if (upper) {
            EXPECT_TRUE(atRest()) << where;
        }
        // The world is built again around the respawn point behind the loading screen; creatures
        // neither spawn nor count meanwhile, and spawning wakes with the new world.
        driver.Step(2);
        EXPECT_TRUE(driver.WidgetCenter("LoadingScreen")) << where;
        EXPECT_FALSE(spawning()->IsActive()) << where;
        ASSERT_TRUE(driver.WaitUntil([&] {
            return player->IsSpawned() && !player->IsDead() && !driver.WidgetCenter("LoadingScreen");
        })) << where;
        EXPECT_TRUE(driver.WaitUntil([&] { return spawning()->IsActive(); })) << where;
        EXPECT_EQ(player->PlayerData().DimensionType, DimensionType::Upper) << where;
        EXPECT_EQ(player->CurrentPosWorld().x, respawn.x) << where;
        EXPECT_EQ(player->CurrentPosWorld().z, respawn.z) << where;
        EXPECT_EQ(player->PlayerStats().Health(), 20) << where;
    };

    // A respawn point two hundred blocks off, well outside the window around the player (a bed
    // slept in long ago); high up, so that the ground is found under it.
    const Vector3i far = player->CurrentPosWorld() + Vector3i(200, 0, 0);
    player->PlayerData().RespawnPosition = Vector3i(far.x, 126, far.z);
    ASSERT_EQ(LiveWorld()->GetChunk(far.x, far.z), nullptr);
    dieAndRespawn("far away", far);

    // So does a portal passage.
    ASSERT_TRUE(pour());
    player->OnNetherPortalEntered();
    EXPECT_TRUE(atRest());
    EXPECT_FALSE(spawning()->IsActive());
    ASSERT_TRUE(driver.WaitUntil([&] {
        return player->PlayerData().DimensionType == DimensionType::Nether && player->IsSpawned() &&
               !player->IsEnteringPortal();
    }));
    EXPECT_TRUE(driver.WaitUntil([&] { return spawning()->IsActive(); }));
    dieAndRespawn("in the lower world", far);
    driver.Step(5);
    driver.Screenshot("life-respawned-from-the-lower-world");
}

TEST(PlayerLifePlayTest, LeftDeadInTheLowerWorldThePlayerComesBackAtTheUpperRespawnPoint) {
    PlayDriver driver;
    PlayerClient* player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    const Vector3i respawn = player->PlayerData().RespawnPosition;
    player->OnNetherPortalEntered();
    ASSERT_TRUE(driver.WaitUntil([&] {
        return player->PlayerData().DimensionType == DimensionType::Nether && player->IsSpawned() &&
               !player->IsEnteringPortal() && player->Movement().IsGrounded();
    }));
    player->ProduceImpactInternal(100, {0, 0, 0}, nullptr, DamageType::Zombie);
    ASSERT_TRUE(
        driver.StepUntil([&] { return driver.WidgetCenter("DeathToMainMenuButton").has_value(); }, 60));
    ASSERT_TRUE(driver.TapWidget("DeathToMainMenuButton"));
    ASSERT_TRUE(driver.WaitUntil([&] { return driver.Stage().SceneName() == "menu"; }));
    driver.Step(5);

    player = driver.EnterWorld();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->PlayerData().DimensionType, DimensionType::Upper);
    const Vector3i back = player->CurrentPosWorld();
    EXPECT_EQ(back.x, respawn.x);
    EXPECT_EQ(back.z, respawn.z);
    EXPECT_EQ(player->PlayerStats().Health(), 20);
}

}  // namespace
}  // namespace play
