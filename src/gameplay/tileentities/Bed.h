#pragma once

#include "blocks/BlockData.h"
#include "core/math/Direction.h"
#include "engine/base/Event.h"
#include "engine/scene/Routine.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"
#include "gameplay/tileentities/SleepingFail.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vm {

class StageEvents;
enum class DamageType : std::int32_t;

/// A bed: a foot cell (variant 0) and a head cell (variant 1) of block 26, whose face direction is
/// the opposite of the bed's facing. Only the sleeper is state; the bed is rebuilt from its cells.
class Bed final : public LockableTileEntity {
  public:
    static constexpr int SafeSleepDistance = 8;

    Bed(const Vector3i& foot, const Vector3i& head);

    Vector3i WorldPosHead() const { return _head; }
    Direction WorlDirection() const { return _direction; }
    /// The sleeper; lying down does not use the claim. While it lies here the bed hears its damage.
    void PutPlayer(IPlayer* player);
    void GetUpPlayer();
    /// Fire, or the burning after it, gets the sleeper up through the hook the manager gives.
    void OnRecieveDamage(int damage, DamageType type);
    void SetBurnWake(std::function<void(IPlayer*)> wake) { _burnWake = std::move(wake); }

  private:
    Vector3i _head;
    Direction _direction;
    std::function<void(IPlayer*)> _burnWake;
    engine::Connection _sleeperDamage;
};

/// How the night of a multiplayer game reaches its players. Single player leaves every call unset.
struct SleepPeers {
    enum class Role : std::uint8_t { Single, Host, Device };
    Role role = Role::Single;
    /// Host: the players taking part.
    std::function<int()> playerCount;
    /// Host: every player is told whether the whole group lies in bed.
    std::function<void(bool)> tellReady;
    /// Host: every player is told that the night is over.
    std::function<void()> tellFinished;
    /// Host: every device is told that the player was woken here (its bed is gone).
    std::function<void(IPlayer*)> tellWoken;
    /// Device: the host is asked to cancel the player's sleep.
    std::function<void(IPlayer*)> askCancel;
};

/// Decides when the players in bed sleep through the night and moves the clock: five seconds after
/// the one player lies down, the tick is moved on to the next dawn. In multiplayer the host waits
/// for every player to lie down and tells them; a joined device only keeps its list of sleepers and
/// ends the night when the host says so. Main thread.
class SleepManager {
  public:
    static constexpr double kSleepSeconds = 5.0;

    explicit SleepManager(StageEvents* stage) : _stage(stage) {}
    /// Where the peers come from: asked at each decision, since the game's role is fixed after the
    /// world's services are made. Unset: single player.
    void SetPeers(std::function<SleepPeers()> peers) { _peers = std::move(peers); }
    bool IsPlayerSleeping(const std::string& playerId) const;
    /// A player who is gone leaves the list, without any event.
    void Forget(IPlayer* player) { std::erase(_sleepingPlayers, player); }
    /// A player left the game: on a host the ones left in bed may now be all there are.
    void OnPlayerRemoved(IPlayer* player);
    bool IsSleepingPlayers() const { return !_sleepingPlayers.empty() || _isSleeping; }

    void Sleep(IPlayer* player);
    void CheckSleeping();
    void FinishSleep();
    void CancelSleep(IPlayer* player);
    /// Alone or on a host the sleep is decided here; a joined device follows the host's word.
    bool DecidesHere() const { return Peers().role != SleepPeers::Role::Device; }
    bool IsHost() const { return Peers().role == SleepPeers::Role::Host; }
    /// Host: every device learns that the player was woken here.
    void TellWoken(IPlayer* player) const;
    bool IsSleeping() const { return _isSleeping; }
    std::int64_t SleepDuration() const { return _sleepDuration; }
    const std::vector<IPlayer*>& SleepingPlayers() const { return _sleepingPlayers; }

    /// One frame of the wait; the stage calls it while a sleep is under way.
    void Update(double deltaSeconds);

    engine::Event<> OnSleepStart;
    engine::Event<bool> OnSleepFinish;

  private:
    void Start();
    engine::Routine SleepRoutine();

    SleepPeers Peers() const { return _peers ? _peers() : SleepPeers{}; }

    StageEvents* _stage;
    std::function<SleepPeers()> _peers;
    bool _isSleeping = false;
    std::int64_t _sleepDuration = 0;
    double _timer = 0;
    std::vector<IPlayer*> _sleepingPlayers;
    engine::RoutineHandle _sleepTask{};
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);  // the routine checks it
};

/// An empty base of the sleep rules; nothing derives from it.
class SleepManagerBase {
  public:
    SleepManagerBase() = default;
};

/// Places, finds and removes beds, and decides whether a player may lie down. Either cell finds its
/// bed. Main thread, except registration from save (the loading worker).
class BedManager final : public BaseTileEntityManager {
  public:
    /// The hostile creatures and aggressive animals near a cell, as block positions.
    using HostileQuery = std::function<std::vector<Vector3i>(const Vector3i& around)>;

    BedManager(World* world, StageEvents* stage);
    using BaseTileEntityManager::RegisterEntity;

    bool BuildBed(const Vector3i& worldPos, Direction faceDirection);
    static bool CanBuild(const BlockData& foot, const BlockData& head);
    /// The cell is open, or is the `foot` (or head) half of a bed; nothing calls it.
    static bool IsEmptyOrBed(const BlockData& block, bool foot);
    /// Moves the other reference to the other half of the bed cell `block`.
    static void CorrectPosition(const BlockData& block, Vector3i& worldPosHead, Vector3i& worldPosFoot);

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterFromSave(Chunk& chunk, const Vector3i& worldPos) override;
    bool RegisterEntity(const Vector3i& worldPosFoot, const Vector3i& worldPosHead);
    std::shared_ptr<ITileEntity> GetEntity(const Vector3i& worldPos) const override;
    std::shared_ptr<Bed> GetBed(const Vector3i& worldPos) const;
    void DestroyBed(const Vector3i& worldPos);

    SleepingFail TryToLieOnBed(IPlayer& player, const Vector3i& bedWorldPos) const;
    /// Night (12000 to 23999 of the day) or rain.
    bool IsSleepingTime(std::int64_t time) const;
    bool GetValidSleepingPosition(const Bed& bed, Vector3i& sleepingPosition, SleepingFail& fail) const;
    bool EnemiesTooClose(const Bed& bed, const IPlayer& player) const;

    void Sleep(IPlayer* player) { _sleepManager.Sleep(player); }
    void FinishSleep() { _sleepManager.FinishSleep(); }
    void CancelSleep(IPlayer* player);
    /// The player lying in a bed that is removed gets up: alone or on a host at once, and a host
    /// tells every device; a joined device waits for the host's word.
    void WakeUp(IPlayer* player);
    /// A sleeper burnt on a host gets up, and its device is told; elsewhere the host decides.
    void WakeBurnt(IPlayer* player);
    /// A player's copy goes (the player left the game): no bed and no list keeps it.
    void ForgetPlayer(IPlayer* player);
    SleepManager& GetSleepManager() { return _sleepManager; }

    void SetHostileQuery(HostileQuery query) { _hostiles = std::move(query); }
    void SetRainQuery(std::function<bool()> raining) { _raining = std::move(raining); }

    engine::Event<> OnSleepStart;
    engine::Event<bool> OnSleepFinish;

  protected:
    void OnAdded(const std::shared_ptr<ITileEntity>& entity) override;
    void OnRemoved(const std::shared_ptr<ITileEntity>& entity) override;

  private:
    void OnSleepFinished(bool success);

    StageEvents* _stage;
    SleepManager _sleepManager;
    HostileQuery _hostiles;
    std::function<bool()> _raining;
    std::unordered_map<Vector3i, Vector3i> _heads;  // head cell -> foot cell, under the table lock
    engine::Connection _started;
    engine::Connection _finished;
};

}  // namespace vm
