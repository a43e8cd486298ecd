#pragma once

#include "core/ItemId.h"
#include "core/math/Direction.h"
#include "engine/base/Event.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <glm/vec3.hpp>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace vm {

struct BlockData;
class IPlayer;
struct EvolvedBlocks;
class SignGO;
class SignManager;

/// A sign: a standing (63) or wall (68) cell that carries one line of text, fixed by the first text
/// that reaches it.
class Sign final : public LockableTileEntity, public std::enable_shared_from_this<Sign> {
  public:
    /// How far a sign's text stands from its cell's centre toward the middle of the board's face,
    /// across and up.
    static constexpr float WALL_SIGN_XZ_OFFSET = 0.399f;
    static constexpr float WALL_SIGN_Y_OFFSET = 0.1f;
    static constexpr float STANDING_SIGN_XZ_OFFSET = 0.051f;
    static constexpr float STANDING_SIGN_Y_OFFSET = 0.2f;
    /// World units per text pixel: a 100-pixel line is one block wide.
    static constexpr float kTextScale = 0.01f;
    /// How far the text stands off the board's face toward the reader, on top of the offsets above:
    /// enough that the depth test does not bury it in the face when the board is seen from afar or
    /// aslant, and too little to be seen as a gap.
    static constexpr float kTextLift = 0.02f;

    explicit Sign(const Vector3i& worldPos, ItemId id = ItemId::Air);
    ~Sign() override;

    ItemId Id() const { return _id; }
    bool Inited() const { return _inited; }
    std::string Text() const;
    /// The first call sets the text (trimmed) and the kind, and asks for the text view on the main
    /// thread, unless the cell is still a blueprint's ghost; later calls change nothing. Any thread.
    void Init(const std::string& text, ItemId id);
    void Init(const std::string& text) { Init(text, _id); }
    /// Takes a text view from the game's sign pool and puts it on the board, lit by the sky; nothing
    /// where nothing is drawn, or once the sign has left its registry. Main thread.
    void SetSignGo();
    /// Hands the text view back to its pool; logs when the sign has none. Main thread.
    void Clear();
    /// The text view, or none; main thread.
    SignGO* SignGo() const { return _signGo.get(); }
    /// Tints the view for a light level of 0 to 15; logs when the sign has no view.
    void UpdateSignLight(float lightLevel);
    /// Where the text stands relative to the cell's centre, for the board's facing: the middle of the
    /// board's face (none for other kinds).
    glm::vec3 GetPositionOffset(Direction dir) const;
    /// How the board and the text on it are turned (Euler angles in degrees).
    static glm::vec3 GetSignRotation(Direction dir);
    static glm::vec3 GetSignTextRotation(Direction dir);
    /// The sign has left its registry: its view goes back to the pool. Main thread.
    void OnUnregistered() override;

  private:
    friend class SignManager;

    ItemId _id;
    SignManager* _manager = nullptr;  // the registry that made it, which knows its view
    std::unique_ptr<SignGO> _signGo;  // main thread
    bool _unregistered = false;       // main thread
    bool _inited = false;
    std::string _text;
};

class SignManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    /// Listens to the local player's sign window (its text event): each text the player confirms goes
    /// to its sign. A later call listens to the new window only.
    void Init(engine::Event<Vector3i, const std::string&>& signTextIsReady);
    /// Also follows the day clock's sky light: every sign with its text is tinted again.
    void Init(engine::Event<Vector3i, const std::string&>& signTextIsReady,
              engine::Event<float>& skyLightLevelChanged);
    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterEntity(const Vector3i& worldPos, ItemId id);
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    /// Places a sign into `wp`, whose cell is `currentBlock`, on the block in `buildDirection` from it:
    /// standing on the block below (Down) facing `faceDirection`, or hung on a side facing away from it.
    /// The cell is written for the player and recorded in `updated`, the sign registered, and the
    /// player's sign window opened (a host has the placer's device open it, and keeps the sign for
    /// that player until the text comes). False when the sign cannot go there.
    bool BuildSign(const BlockData& currentBlock, const Vector3i& wp, Direction faceDirection,
                   Direction buildDirection, std::optional<EvolvedBlocks>& updated, const IPlayer& player);
    /// The cell a standing sign goes into when it is placed into `wp` on the block under it
    /// (`buildDirection` Down): `wp` itself, or, when `wp` already holds a sign, the cell above it where
    /// there is room; the sign there keeps its text and its facing. None when refused: nothing hangs
    /// under a ceiling.
    std::optional<Vector3i> BuildStandingSign(bool currentIsSign, const Vector3i& wp,
                                              Direction buildDirection) const;
    /// Nothing a sign hangs on or stands in: beds, flowers, snow, trapdoors, fence gates, lily pads,
    /// carpets.
    static bool CanSetSignTo(ItemId blockId);
    /// The sign at the position that has no text yet.
    std::shared_ptr<Sign> GetSign(const Vector3i& worldPos) const;
    /// The text the player confirmed for a new sign; the chunk is saved with it. In multiplayer it goes
    /// to the host, which tells the other players.
    void OnSignTextIsReady(const Vector3i& worldPos, const std::string& text);
    /// A sign's text as the network brings it (on the host from its writer, on the other devices from
    /// the host): set, the sign freed, its chunk saved.
    void UpdateSignText(const Vector3i& worldPos, const std::string& text);
    static bool IsSign(ItemId id) { return id == ItemId::Standing_Sign || id == ItemId::Wall_Sign; }
    /// The sky light changed to `level` (0 to 15).
    void OnSkyLightLevelChanged(float level);
    /// A wall sign's cell: `wp` itself, facing away from the wall (`dir`, the opposite of
    /// `buildDirection`). `BuildSign` does the same in place.
    static Vector3i BuildWallSign(const Vector3i& wp, Direction buildDirection, Direction& dir);
    /// The unit step of a horizontal direction; zero for up, down and none.
    static Vector3i GetNormalizedDirection(Direction dir);

    /// Hands back the view of every sign of this registry that still shows one, also of signs whose
    /// farewell is still queued: the world is being left, and its scene goes after this. Main thread.
    void ClearViews();

  private:
    friend class Sign;
    void KeepView(Sign* sign);
    void ForgetView(Sign* sign);

    engine::Connection _signTextIsReady;
    engine::Connection _skyLight;
    std::mutex _viewedLock;
    std::vector<Sign*> _viewed;  // the signs that hold a text view
};

}  // namespace vm
