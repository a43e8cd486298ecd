#pragma once

#include "ui/windows/BaseWindow.h"

#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
}

namespace vm {

class AchievementsController;
class LeaderboardController;
class LocalGameServices;
class SpriteManager;

/// The game services' screens as this build shows them: the player's best score on each of the four
/// boards, or the five achievements with what earns each and whether it is unlocked. Its back button
/// asks the host to close it. Main thread.
class GameServicesWindow final : public BaseWindow {
  public:
    /// `icons` gives the rows their item pictures; none shows them without.
    GameServicesWindow(engine::ui::Element* root, const SpriteManager* icons);
    ~GameServicesWindow() override;
    void SetIcons(const SpriteManager* icons) { _icons = icons; }

    /// Fills the rows with the boards' scores as the services keep them, then opens.
    void ShowLeaderboards(const LeaderboardController& boards, const LocalGameServices& services);
    /// Fills the rows with the achievements as the services keep them, then opens.
    void ShowAchievements(const AchievementsController& achievements, const LocalGameServices& services);

    /// The rows shown: name, detail and value, for whoever checks the screen.
    struct Row {
        std::string Name, Detail, Value;
        bool Highlighted = false;
    };
    const std::vector<Row>& Rows() const { return _rows; }

  private:
    void Fill(const std::string& header, const LocalGameServices& services, std::vector<Row> rows,
              const std::vector<int>& iconItems, bool dimUnlit);

    const SpriteManager* _icons;
    engine::ui::Element* _list = nullptr;
    engine::ui::Element* _template = nullptr;
    std::vector<engine::ui::Element*> _rowElements;
    std::vector<Row> _rows;
};

}  // namespace vm
