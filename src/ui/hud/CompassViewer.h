#pragma once

#include "core/math/Vector3i.h"
#include "engine/base/Event.h"
#include "engine/scene/Stage.h"

#include <glm/vec3.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::ui {
class Element;
class Image;
class Text;
}  // namespace engine::ui

namespace vm {

class IPlayer;
class PlayerClient;
class PlayerBase;
class PlayerManager;
struct NetPlayer;

/// A mark on the compass strip: placed along it by x, sized and faded by distance.
class CompassMarker {
  public:
    explicit CompassMarker(engine::ui::Element* element);
    virtual ~CompassMarker() = default;
    virtual void Show();
    virtual void Hide();
    virtual void UpdatePosition(float x);
    void UpdateAppearance(float scale, float alpha);
    engine::ui::Element* GetElement() const { return _rectTransform; }

  private:
    engine::ui::Element* _rectTransform;
    engine::ui::Element* _icon;
};

/// Another player's mark on the compass, with its nickname shown while it is the nearest player.
class CompassPlayerViewer final : public CompassMarker {
  public:
    /// The nickname is a label of its own under the strip, which clips its marks.
    CompassPlayerViewer(engine::ui::Element* element, engine::ui::Element* nick);
    void UpdatePosition(float x) override;
    void UpdateNick(const std::string& nickName);
    void DisplayNick(bool display);
    /// Clears and hides the nickname, then the mark.
    void Hide() override;
    bool IsNickShown() const;
    const std::string& Nick() const { return _nickName; }

  private:
    /// The width of the shown name in canvas units.
    float NameWidth() const;
    engine::ui::Text* _nick = nullptr;
    engine::ui::Element* _nickElement = nullptr;
    std::string _nickName;
};

/// The compass strip at the top of the HUD: the four cardinal letters for the way the player
/// faces, and a mark for the respawn point in the upper world or the portal in the lower world.
/// The strip's width spans 180 degrees, 90 to each side; a point behind the player rests at an end.
/// In a multiplayer game each other player has a mark, and the nearest shows its nickname. Marks
/// shrink and fade with distance. Made by the HUD over its "Compass" element; main thread.
class CompassViewer {
  public:
    static constexpr float MIN_SCALE = 0.75f, MAX_SCALE = 1.5f;
    static constexpr float MIN_ALPHA = 0.5f, MAX_ALPHA = 1.0f;
    static constexpr float MIN_DISTANCE = 100.0f, MAX_DISTANCE = 1000.0f;

    /// Where the player returns after dying, and whether they are in the lower world with its portal.
    struct Targets {
        std::function<Vector3i()> RespawnPosition;
        std::function<bool()> InLowerWorld;
        std::function<Vector3i()> PortalPosition;
    };

    explicit CompassViewer(engine::ui::Element* root);

    /// Follows `player` on `stage` while it lives there: a player that goes (the host gone, the world
    /// left) leaves the strip as it was, and the targets are asked nothing more.
    void Init(const engine::Stage& stage, const PlayerClient& player, Targets targets);
    /// The game's players, whose marks follow them; none alone.
    void SetPlayers(PlayerManager* players);
    ~CompassViewer();
    /// Shows or hides the strip.
    void Activate(bool active);
    bool IsActive() const;
    /// Once a frame while active.
    void Update();
    /// A player changed worlds: for the local player the upper world shows the respawn mark, the lower
    /// world the portal's.
    void OnWorldTypeChanged(const IPlayer& player);

    /// The strip's x for a world point seen from `player` facing `rotation` degrees.
    static float CalculateMarkerPosition(glm::vec3 point, glm::vec3 player, float rotation, float width);
    static float CalculateDistance(glm::vec3 point, glm::vec3 player);
    static float CalculateScale(float distance);
    static float CalculateAlpha(float distance);

    float CurrentRotation() const { return _currentRotation; }
    /// The other players' marks, one per player in the order they joined; spare ones hidden.
    const std::vector<std::unique_ptr<CompassPlayerViewer>>& PlayerViewers() const { return _playerViewers; }
    /// The mark that shows its nickname, -1 for none.
    int NickShown() const { return _nickShown; }
    /// Places the other players' marks seen from `player` facing `rotation`, sized by distance.
    void SetOnlinePlayers(glm::vec3 player, float rotation);
    /// Places the cardinal letters for a heading in degrees.
    void ShowHeading(float rotation);

  private:
    void SetCardinalPoints(float width);
    void Join(const NetPlayer& record);
    void Leave(const NetPlayer& record);
    void CheckPlayerViewers();
    void UpdateMarkersAppearance(glm::vec3 player);
    void SetCustomMarkers(float width, glm::vec3 player);
    void ApplyWorldType();
    const PlayerClient* Player() const;

    engine::ui::Element* _root;
    engine::ui::Element* _container = nullptr;
    engine::ui::Element* _north = nullptr;
    engine::ui::Element* _east = nullptr;
    engine::ui::Element* _south = nullptr;
    engine::ui::Element* _west = nullptr;
    CompassMarker _spawn;
    CompassMarker _portal;
    const engine::Stage* _stage = nullptr;
    engine::ComponentRef<const PlayerClient> _player;
    Targets _targets;
    bool _lowerWorld = false;
    float _currentRotation = 0;
    engine::ui::Element* _parent = nullptr;          // where player marks are made
    engine::ui::Element* _playerTemplate = nullptr;  // the mark a player's is made from
    engine::ui::Element* _nickTemplate = nullptr;    // and its nickname label
    PlayerManager* _players = nullptr;
    int _nickShown = -1;
    std::vector<PlayerBase*> _onlinePlayers;
    std::vector<std::unique_ptr<CompassPlayerViewer>> _playerViewers;
    std::vector<engine::Connection> _registryHooks;
    struct PlayerHooks {
        PlayerBase* player;
        std::vector<engine::Connection> hooks;
    };
    std::vector<PlayerHooks> _playerHooks;  // waiting for a player's init, then its renames
};

}  // namespace vm
