/*
 * Turns the boards' scores or the achievements' states into rows on one shared screen. Each Show
 * method takes the order and the ids from its controller's table, looks up the player's record in
 * the local services by AndroidId, and prepares the texts, pictures and highlights. Fill then
 * replaces the previous rows with clones of a template and opens the window. The rows are a
 * snapshot: a score that changes while the window is open appears at the next Show call.
 */
#include "meta/gameservices/GameServicesWindow.h"

#include "core/sprites/SpriteManager.h"
#include "engine/ui/Element.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/Skin.h"
#include "meta/gameservices/AchievementsController.h"
#include "meta/gameservices/LeaderboardController.h"
#include "meta/gameservices/LocalGameServices.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/MenuParts.h"

namespace vm {

namespace {
std::string Text(const std::string& key) {
    return LocalizationController::Instance().GetDescription(key);
}

/// A score with its thousands apart, as a board shows it: 1 234 567.
std::string Grouped(std::int64_t value) {
    // The sign is taken off first, so that it is not counted as a digit: "-123" would otherwise
    // become "- 123".
    std::string digits = std::to_string(value < 0 ? -value : value);
    // Works from the right, so an inserted space never shifts a position still to come. For
    // 1234567 the spaces go in at 4 and then at 1, giving "1 234 567"; 999 has no position above 0
    // and stays whole.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), " ");
    return value < 0 ? "-" + digits : digits;
}
}  // namespace

GameServicesWindow::GameServicesWindow(engine::ui::Element* root, const SpriteManager* icons)
    : BaseWindow(root, root ? root->Find("Frame/GameServicesBackButton") : nullptr), _icons(icons) {
    // Without a root the list and the template stay null, and Fill then builds no row elements.
    if (!root) return;
    _list = root->Find("Frame/List");
    _template = root->Find("Frame/RowTemplate");
}

GameServicesWindow::~GameServicesWindow() = default;

void GameServicesWindow::ShowLeaderboards(const LeaderboardController& boards,
                                          const LocalGameServices& services) {
    std::vector<Row> rows;
    std::vector<int> icons;
    for (const Leaderboard& board : boards.Leaderboards()) {
        const std::string key = std::string("Board") + std::string(ToString(board.LeaderboardId));
        const auto kept = services.Scores().find(board.AndroidId);
        // A board without a record shows 0, and its value is then drawn dim, as only a score above
        // 0 is highlighted.
        const std::int64_t score = kept != services.Scores().end() ? kept->second : 0;
        rows.push_back({Text(key), Text(key + "Detail"), Grouped(score), score > 0});
    }
    // Matched to the rows by index, so the order has to follow the controller's boards: digger,
    // builder, hunter, experience.
    icons = {static_cast<int>(ItemId::Iron_Pickaxe), static_cast<int>(ItemId::Bricks),
             static_cast<int>(ItemId::Stone_Sword), static_cast<int>(ItemId::Bottle_o_Enchanting)};
    Fill(Text("LeaderboardsButton"), services, std::move(rows), icons, false);
}

void GameServicesWindow::ShowAchievements(const AchievementsController& achievements,
                                          const LocalGameServices& services) {
    std::vector<Row> rows;
    for (const Achievement& achievement : achievements.Achievements()) {
        const std::string key = std::string("Achievement") + std::string(ToString(achievement.AchievementId));
        const auto kept = services.Achievements().find(achievement.AndroidId);
        // A record alone is not enough: its Unlocked flag has to be set too.
        const bool unlocked = kept != services.Achievements().end() && kept->second.Unlocked;
        rows.push_back({Text(key), Text(key + "Detail"),
                        Text(unlocked ? "AchievementUnlocked" : "AchievementLocked"), unlocked});
    }
    const std::vector<int> icons = {static_cast<int>(ItemId::Wood), static_cast<int>(ItemId::Crafting_Table),
                                    static_cast<int>(ItemId::Wooden_Axe),
                                    static_cast<int>(ItemId::Wooden_Pickaxe),
                                    static_cast<int>(ItemId::Diamond)};
    Fill(Text("AchievementsButton"), services, std::move(rows), icons, true);
}

void GameServicesWindow::Fill(const std::string& header, const LocalGameServices& services,
                              std::vector<Row> rows, const std::vector<int>& iconItems, bool dimUnlit) {
    SetLabel(Root(), "Frame/Header", header);
    const std::string player = services.PlayerId();
    SetLabel(Root(), "Frame/Player", player.empty() ? Text("GameServicesSignedOut") : player);
    // The clones of the last call go first; otherwise the new rows would be added below the old
    // ones.
    for (engine::ui::Element* element : _rowElements) element->Destroy();
    _rowElements.clear();
    // Stored even when there is no list or template, so Rows() still tells what the screen was
    // given.
    _rows = std::move(rows);
    if (_list && _template) {
        for (std::size_t i = 0; i < _rows.size(); ++i) {
            engine::ui::Element& element = _template->Clone(*_list);
            element.SetActive(true);
            SetLabel(&element, "Name", _rows[i].Name);
            SetLabel(&element, "Detail", _rows[i].Detail);
            SetLabel(&element, "Value", _rows[i].Value);
            if (auto* value = FindPart<engine::ui::Text>(&element, "Value"))
                value->SetColor(_rows[i].Highlighted ? engine::ui::Palette::kAccent
                                                     : engine::ui::Palette::kTextDim);
            // A row beyond the end of the picture list gets no sprite instead of reading past it.
            const Sprite* sprite = _icons && i < iconItems.size()
                                       ? _icons->GetItemIcon(static_cast<ItemId>(iconItems[i]), 0)
                                       : nullptr;
            if (auto* icon = FindPart<engine::ui::RawImage>(&element, "IconFrame/Icon")) {
                if (sprite) {
                    icon->SetTexture(sprite->Texture);
                    icon->SetUvRect(sprite->UvMin, sprite->UvMax);
                    // A locked achievement's picture stands faint.
                    const bool faint = dimUnlit && !_rows[i].Highlighted;
                    // Of the two screens only the achievements pass dimUnlit, so a board with a
                    // score of 0 keeps its picture at full strength.
                    icon->SetColor({255, 255, 255, static_cast<std::uint8_t>(faint ? 110 : 255)});
                }
                // Hides the picture part when there is no sprite, so that nothing set in the
                // template shows through.
                icon->GetElement().SetActive(sprite != nullptr);
            }
            _rowElements.push_back(&element);
        }
    }
    BaseWindow::Show();
}

}  // namespace vm
