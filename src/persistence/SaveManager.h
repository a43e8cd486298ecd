#pragma once

#include "core/io/FileWrite.h"
#include "core/math/Chunk2i.h"
#include "core/math/Vector2i.h"
#include "gameplay/drops/ItemEntitySerializer.h"
#include "gameplay/enchanting/EnchantmentTableSerializer.h"
#include "gameplay/items/ItemSerializer.h"
#include "persistence/SaveTrouble.h"
#include "persistence/chunks/ChunkSerializer.h"
#include "persistence/entities/EntitySerializers.h"
#include "persistence/nbt/Nbt.h"
#include "persistence/tileentities/TileEntitySerializers.h"
#include "persistence/world/PlayerSerializer.h"
#include "persistence/world/WorldSerializer.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vm::gen {
class TileGrid;
struct LoadedWorldMap;
struct WorldMapSource;
}  // namespace vm::gen

namespace vm {

class Chunk;
class DropableItem;
class IPlayer;
class Item;
class World;
class EnchantmentTable;
class TileEntityManager;
struct ItemData;
struct PlayerData;
struct EnchantmentTableRecords;

namespace gen {
class TileGrid;
struct LoadedWorldMap;
struct WorldMapSource;
}  // namespace gen

/// The one entry through which the game saves and loads a world's chunks, and the schedule of the
/// periodic save. The menu's registry makes it before any world is chosen; it is bound once to the
/// chosen world's folder as the world scene registers, and lives until that registry is dropped.
/// Chunk saves and loads run on the calling thread (the workers); `OnTick` runs on the main thread
/// and hands the periodic pass to the saver thread, which writes the pass's header only once every
/// column of the pass is on disk.
class SaveManager {
  public:
    /// Ticks between two periodic saves of the changed chunks (20 ticks a second).
    static constexpr std::int64_t kSavePeriodTicks = 200;
    /// The tick a new world starts at.
    static constexpr std::int64_t kNewWorldTime = 600;

    /// A save manager with no world yet: `BindWorld` gives it one.
    SaveManager();
    explicit SaveManager(std::filesystem::path worldFolder);
    ~SaveManager();
    SaveManager(const SaveManager&) = delete;
    SaveManager& operator=(const SaveManager&) = delete;

    /// Binds this manager to the folder of the world to be played. Once only, on the main thread,
    /// before any chunk is saved or loaded; a second bind throws std::logic_error.
    void BindWorld(std::filesystem::path worldFolder);
    bool HasWorld() const { return _chunkSerializer.has_value(); }

    /// The bound world's chunk store. Only once a world is bound.
    ChunkSerializer& Chunks() { return *_chunkSerializer; }
    /// The base tags of every tile-entity compound, which each kind's serializer shares.
    const vm::BlockEntitySerializer& BlockEntitySerializer() const { return _blockEntitySerializer; }
    /// The common layers of every entity compound, which each kind's codec shares.
    const vm::EntitySerializer& EntitySerializer() const { return _entitySerializer; }
    const vm::MobEntitySerializer& MobEntitySerializer() const { return _mobEntitySerializer; }
    const vm::BreedMobEntitySerializer& BreedMobEntitySerializer() const { return _breedMobEntitySerializer; }
    /// The bound world's folder, or an empty path before one is bound.
    const std::filesystem::path& WorldFolder() const;

    /// Reads the world's header, or makes a new one when the world has none (and writes it, so the
    /// world exists from its first minute): the header `chosen` holds when the menu made the world,
    /// else an endless survival world of `newSeed`. Main thread, before the world streams.
    HeaderRead OpenWorld(const std::string& worldName, std::int64_t newSeed,
                         const GameData* chosen = nullptr);
    /// Reads the bound world's header files into `Game()`: the name is the one given; what the files
    /// do not hold keeps its value. Main thread.
    HeaderRead DeserializeWorld(const std::string& worldName) {
        return _worldSerializer.Deserialize(WorldFolder(), worldName, _game);
    }
    /// Reads the header files of the named world's folder (`PathHelper::WorldPath` of the name and id,
    /// as the menu names it) into `data`, then calls `callback` on this thread. Throws DataError, without
    /// calling it, when the files present cannot be read; what they do not hold keeps its value.
    static void DeserializeWorld(const std::string& worldName, int worldId, GameData& data,
                                 const std::function<void()>& callback);
    /// The header and player records of the world being played. Main thread.
    GameData& Game() { return _game; }
    /// Queues a write of `game`'s header (the object itself, as it stands when the task runs) on the
    /// main-thread queue or the "mid" worker; `callback`, when given, runs after it on the same thread,
    /// and only when the write succeeded. A failed write is noted in `Trouble()`, as every header write
    /// is. Nothing happens while the worker service is stopped. `game` must outlive the task.
    void SerializeWorld(GameData& game, std::function<void()> callback, bool onMainThread);
    /// Writes `game`'s header into the folder of its world (`PathHelper::WorldPath` of its name and id,
    /// as the menu names it) at once, on this thread, with the record's own tick: a world the menu
    /// changes or hands over, not the one being played. Throws std::invalid_argument for a name that
    /// names no folder.
    static FileWriteResult SerializeWorld(const GameData& game);
    /// Writes the header now, with the live tick when in a game.
    FileWriteResult SerializeWorld(std::optional<std::int64_t> liveTick) {
        return WriteHeader(_game, liveTick, _headerCopies.fetch_add(1) + 1);
    }

    bool IsChunkSaved(const Chunk2i& pos) { return _chunkSerializer->IsSaved(pos); }
    /// Writes a chunk now, on this thread, then calls `onComplete` when one is given; false (logged),
    /// without the call, when the write failed.
    bool SerializeChunk(Chunk& chunk, std::int64_t tick, const std::function<void()>& onComplete = {});
    /// Loads a chunk from the store (or from the bytes of a stored chunk the host sent) now, on this
    /// thread, and calls `onComplete` before it returns true; false, without the call, when nothing
    /// could be read or the chunk went back to the pool meanwhile.
    bool DeserializeChunk(Chunk& chunk, const std::function<void()>& onComplete = {}) {
        return DeserializeChunk(chunk, nullptr, onComplete);
    }
    bool DeserializeChunk(Chunk& chunk, const std::vector<std::uint8_t>& data,
                          const std::function<void()>& onComplete = {}) {
        return DeserializeChunk(chunk, &data, onComplete);
    }
    bool DeserializeChunk(Chunk& chunk, const std::vector<std::uint8_t>* received,
                          const std::function<void()>& onComplete = {}) {
        if (!_chunkSerializer->Deserialize(chunk, received)) return false;
        if (onComplete) onComplete();
        return true;
    }

    /// Saves a chunk whose change flag is set and which is populated. The flag is cleared before the
    /// cells are copied, so an edit during the save marks it again, and set again when the write fails
    /// so the next pass retries. Any thread.
    void SaveIfChanged(Chunk& chunk, std::int64_t tick);
    /// Saves every changed chunk of the world; returns how many writes failed. Any thread.
    int SaveChangedChunks(World& world);
    /// What the save made on leaving the world wrote: how many columns are not on disk, and whether the
    /// header went after them.
    struct LeavingSave {
        int unsavedColumns = 0;
        bool headerSaved = false;
    };
    /// The save made on leaving: every changed chunk, then the header with the world's tick, as a pass
    /// writes them: the header only once every column it speaks for is on disk (this save's, and those
    /// saved before it on other threads). While one is not, the stored header stays with the land it was
    /// saved with. Main thread, after `StopSaving`.
    LeavingSave SaveOnLeaving(World& world);

    /// Sends the column as it is stored (its store file as it lies on disk, or its NBT form) to one
    /// player (by network id) or, with an empty id, to every player whose window holds it. Host only.
    /// The file is read on the "hi" worker once the calling task is done, ahead of the other work waiting
    /// there; the caller has saved the column by then. The players are looked up and the bytes handed
    /// over on the main thread. Nothing is sent for a column that is not saved.
    void SendChunk(const Chunk2i& pos, const std::string& playerId);
    /// The same for one player, or with none for every player whose window holds it; a player is
    /// known to the host's records by its id.
    void SendChunk(const Chunk2i& pos, const IPlayer* player);
    /// Queues on the "lo" worker the trimming of the region cache around a chunk origin the player left.
    void UnloadRegions(Vector2i playerChunkPosition);
    /// Queues on the "hi" worker the splitting of the region files of every saved world into column files.
    static void RebuildRegions();
    /// The columns the region files of every saved world hold. At once, on the calling thread.
    static int GetWorldsCount();
    /// The world map of an endless world as its folder keeps it ("sw_data.gz"), else the built-in map its
    /// seed chooses, which then becomes the folder's copy; `tiles` is null when neither reads. Any thread.
    static gen::LoadedWorldMap DeserializeSphericalWorld(const gen::WorldMapSource& source, int64_t seed);
    /// Keeps a newly made world map as the folder's copy, unless it has one already. Any thread.
    static void SerializeSphericalWorld(const gen::WorldMapSource& source, gen::TileGrid& tiles,
                                        int32_t dataVersion);
    /// A player's record as the header lists it, and the record from one (Throws DataError as the
    /// player codec does). The header and the network code go through these. Any thread.
    static nbt::Tag SerializePlayer(const PlayerData& data);
    static PlayerData DeserializePlayer(const nbt::Tag& compound, bool multiplayer,
                                        const std::string& localId);
    /// The compound of a stack, as player and tile-entity records nest it; a record is first made a
    /// stack, so both forms write the same compound. `DeserializeItem` is null for a compound without
    /// the stack's properties, and throws DataError for a damaged one. Any thread.
    static nbt::Tag SerializeItem(const Item& stack);
    static nbt::Tag SerializeItem(const ItemData& data);
    static std::shared_ptr<Item> DeserializeItem(const nbt::Tag& compound);
    /// An enchanting table's compound, which keeps only where it stands, and the table registered there
    /// from one (a new, empty one when none is). Any thread.
    static nbt::Tag SerializeEnchantmentTable(const EnchantmentTable& table);
    static std::shared_ptr<EnchantmentTable> DeserializeEnchantmentTable(const nbt::Tag& compound,
                                                                         TileEntityManager& tiles);
    /// The enchanting offers a player was shown, as the player record keeps them. Any thread.
    static nbt::Tag SerializeEnchantmentTableRecords(const EnchantmentTableRecords& records);
    static EnchantmentTableRecords DeserializeEnchantmentTableRecords(const nbt::Tag& compound);
    /// The NBT compound of a dropped item, and a new dropped item from one (DataError when it cannot be
    /// read), as NBT chunks keep them among their entities. Any thread.
    static nbt::Tag SerializeItemEntity(const DropableItem& item);
    static std::shared_ptr<DropableItem> DeserializeItemEntity(const nbt::Tag& compound);
    // The compounds of the creatures and other entities, one pair a kind; both bears share theirs.
    // A kind's codec keeps the tags and the record of its last call, so each is used under its own
    // lock and any thread may call. Throw DataError as the kind's codec does.
    static nbt::Tag SerializeZombie(const EntityData& record) {
        return SerializeWith(_zombieSerializer, record);
    }
    static EntityData DeserializeZombie(const nbt::Compound& compound) {
        return DeserializeWith(_zombieSerializer, compound);
    }
    static nbt::Tag SerializePig(const EntityData& record) { return SerializeWith(_pigSerializer, record); }
    static EntityData DeserializePig(const nbt::Compound& compound) {
        return DeserializeWith(_pigSerializer, compound);
    }
    static nbt::Tag SerializeChicken(const EntityData& record) {
        return SerializeWith(_chickenSerializer, record);
    }
    static EntityData DeserializeChicken(const nbt::Compound& compound) {
        return DeserializeWith(_chickenSerializer, compound);
    }
    static nbt::Tag SerializeCow(const EntityData& record) { return SerializeWith(_cowSerializer, record); }
    static EntityData DeserializeCow(const nbt::Compound& compound) {
        return DeserializeWith(_cowSerializer, compound);
    }
    static nbt::Tag SerializeRabbit(const EntityData& record) {
        return SerializeWith(_rabbitSerializer, record);
    }
    static EntityData DeserializeRabbit(const nbt::Compound& compound) {
        return DeserializeWith(_rabbitSerializer, compound);
    }
    static nbt::Tag SerializeSheep(const EntityData& record) {
        return SerializeWith(_sheepSerializer, record);
    }
    static EntityData DeserializeSheep(const nbt::Compound& compound) {
        return DeserializeWith(_sheepSerializer, compound);
    }
    static nbt::Tag SerializeSpider(const EntityData& record) {
        return SerializeWith(_spiderSerializer, record);
    }
    static EntityData DeserializeSpider(const nbt::Compound& compound) {
        return DeserializeWith(_spiderSerializer, compound);
    }
    static nbt::Tag SerializeSkeleton(const EntityData& record) {
        return SerializeWith(_skeletonSerializer, record);
    }
    static EntityData DeserializeSkeleton(const nbt::Compound& compound) {
        return DeserializeWith(_skeletonSerializer, compound);
    }
    static nbt::Tag SerializeCreeper(const EntityData& record) {
        return SerializeWith(_creeperSerializer, record);
    }
    static EntityData DeserializeCreeper(const nbt::Compound& compound) {
        return DeserializeWith(_creeperSerializer, compound);
    }
    static nbt::Tag SerializePrimedTNT(const EntityData& record) {
        return SerializeWith(_primedTNTSerializer, record);
    }
    static EntityData DeserializePrimedTNT(const nbt::Compound& compound) {
        return DeserializeWith(_primedTNTSerializer, compound);
    }
    static nbt::Tag SerializeLion(const EntityData& record) { return SerializeWith(_lionSerializer, record); }
    static EntityData DeserializeLion(const nbt::Compound& compound) {
        return DeserializeWith(_lionSerializer, compound);
    }
    static nbt::Tag SerializeScorpion(const EntityData& record) {
        return SerializeWith(_scorpionSerializer, record);
    }
    static EntityData DeserializeScorpion(const nbt::Compound& compound) {
        return DeserializeWith(_scorpionSerializer, compound);
    }
    static nbt::Tag SerializeBear(const EntityData& record) { return SerializeWith(_bearSerializer, record); }
    static EntityData DeserializeBear(const nbt::Compound& compound) {
        return DeserializeWith(_bearSerializer, compound);
    }
    static nbt::Tag SerializePeacefulFish(const EntityData& record) {
        return SerializeWith(_peacefulFishSerializer, record);
    }
    static EntityData DeserializePeacefulFish(const nbt::Compound& compound) {
        return DeserializeWith(_peacefulFishSerializer, compound);
    }
    static nbt::Tag SerializeAggressiveFish(const EntityData& record) {
        return SerializeWith(_aggressiveFishSerializer, record);
    }
    static EntityData DeserializeAggressiveFish(const nbt::Compound& compound) {
        return DeserializeWith(_aggressiveFishSerializer, compound);
    }
    static nbt::Tag SerializeBlueprint(const EntityData& record) {
        return SerializeWith(_blueprintSerializer, record);
    }
    static EntityData DeserializeBlueprint(const nbt::Compound& compound) {
        return DeserializeWith(_blueprintSerializer, compound);
    }
    static nbt::Tag SerializeMummy(const EntityData& record) {
        return SerializeWith(_mummySerializer, record);
    }
    static EntityData DeserializeMummy(const nbt::Compound& compound) {
        return DeserializeWith(_mummySerializer, compound);
    }
    static nbt::Tag SerializeBlackSkeleton(const EntityData& record) {
        return SerializeWith(_blackSkeletonSerializer, record);
    }
    static EntityData DeserializeBlackSkeleton(const nbt::Compound& compound) {
        return DeserializeWith(_blackSkeletonSerializer, compound);
    }
    static nbt::Tag SerializeMantis(const EntityData& record) {
        return SerializeWith(_mantisSerializer, record);
    }
    static EntityData DeserializeMantis(const nbt::Compound& compound) {
        return DeserializeWith(_mantisSerializer, compound);
    }
    static nbt::Tag SerializeHorse(const EntityData& record) {
        return SerializeWith(_horseSerializer, record);
    }
    static EntityData DeserializeHorse(const nbt::Compound& compound) {
        return DeserializeWith(_horseSerializer, compound);
    }
    // The compounds of the tile entities, made from and turned back into their binary records; one pair
    // a kind, through the kind's one codec, which keeps no state. Any thread. Throw DataError as the
    // kind's serializer does.
    static nbt::Tag SerializeBed(const TileRecordView& record) { return _bedSerializer.Serialize(record); }
    static std::vector<std::uint8_t> DeserializeBed(const nbt::Compound& compound) {
        return _bedSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeDoor(const TileRecordView& record) { return _doorSerializer.Serialize(record); }
    static std::vector<std::uint8_t> DeserializeDoor(const nbt::Compound& compound) {
        return _doorSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeChest(const TileRecordView& record) {
        return _chestSerializer.Serialize(record);
    }
    static std::vector<std::uint8_t> DeserializeChest(const nbt::Compound& compound) {
        return _chestSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeFurnace(const TileRecordView& record) {
        return _furnaceSerializer.Serialize(record);
    }
    static std::vector<std::uint8_t> DeserializeFurnace(const nbt::Compound& compound) {
        return _furnaceSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeSign(const TileRecordView& record) { return _signSerializer.Serialize(record); }
    static std::vector<std::uint8_t> DeserializeSign(const nbt::Compound& compound) {
        return _signSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeItemFrame(const TileRecordView& record) {
        return _itemFrameSerializer.Serialize(record);
    }
    static std::vector<std::uint8_t> DeserializeItemFrame(const nbt::Compound& compound) {
        return _itemFrameSerializer.Deserialize(compound);
    }
    static nbt::Tag SerializeMobSpawner(const TileRecordView& record) {
        return _mobSpawnerSerializer.Serialize(record);
    }
    static std::vector<std::uint8_t> DeserializeMobSpawner(const nbt::Compound& compound) {
        return _mobSpawnerSerializer.Deserialize(compound);
    }

    /// Main thread, each time the world's save period (kSavePeriodTicks) is over: hands the saver one
    /// periodic pass of the changed chunks (never two at once), with a copy of the header taken now that
    /// the saver writes after the pass's columns, and not at all when one of them could not be written.
    void SavePeriodically(World& world, std::int64_t tick);
    /// Hands the saver a pass of every changed chunk now, after the one it is on, with its header as
    /// `SavePeriodically` does; for moments that must not wait for the period (a death). `onComplete`, when
    /// given, runs on the main thread once the pass is over; with `showLoadingScreen` the loading screen
    /// counts the pass's columns (one step more than it has, left to whatever the save makes way for). Main
    /// thread.
    void SaveNow(World& world, std::int64_t tick, std::function<void()> onComplete = {},
                 bool showLoadingScreen = false);
    /// Lets the saver finish the pass it is on and ends it; no pass starts after. Call before the world
    /// goes. Main thread.
    void StopSaving();
    /// Whether the world's saves reach the disk now, and why not. Any thread.
    const SaveTrouble& Trouble() const { return _trouble; }

  private:
    /// An entity kind's codec and the lock its calls take: the codec keeps its last tags and record.
    template <class Codec>
    struct GuardedCodec {
        std::mutex lock;
        Codec codec;
    };
    template <class Codec>
    static nbt::Tag SerializeWith(GuardedCodec<Codec>& guarded, const EntityData& record) {
        std::lock_guard hold(guarded.lock);
        return guarded.codec.Serialize(record);
    }
    template <class Codec>
    static EntityData DeserializeWith(GuardedCodec<Codec>& guarded, const nbt::Compound& compound) {
        std::lock_guard hold(guarded.lock);
        return guarded.codec.Deserialize(compound);
    }

    // One codec per record kind, made once. The item, player, dropped-item and tile-entity codecs use
    // no state of their own; the entity kinds' are guarded.
    inline static const ItemSerializer _itemSerializer{};
    inline static const ChestSerializer _chestSerializer{};
    inline static const MobSpawnerSerializer _mobSpawnerSerializer{};
    inline static const FurnaceSerializer _furnaceSerializer{};
    inline static const DoorSerializer _doorSerializer{};
    inline static const BedSerializer _bedSerializer{};
    inline static GuardedCodec<PrimedTNTSerializer> _primedTNTSerializer;
    inline static const PlayerSerializer _playerSerializer{};
    inline static GuardedCodec<ItemEntitySerializer> _itemEntitySerializer;
    inline static const vm::EntitySerializer& _entitySerializer = SharedEntitySerializer();
    inline static const vm::MobEntitySerializer& _mobEntitySerializer = SharedMobEntitySerializer();
    inline static const vm::BreedMobEntitySerializer& _breedMobEntitySerializer =
        SharedBreedMobEntitySerializer();
    inline static const vm::BlockEntitySerializer& _blockEntitySerializer = SharedBlockEntitySerializer();
    inline static const SignSerializer _signSerializer{};
    inline static const EnchantmentTableSerializer _enchantmentTableSerializer{};
    inline static const ItemFrameSerializer _itemFrameSerializer{};
    inline static GuardedCodec<PigSerializer> _pigSerializer;
    inline static GuardedCodec<CowSerializer> _cowSerializer;
    inline static GuardedCodec<ChickenSerializer> _chickenSerializer;
    inline static GuardedCodec<RabbitSerializer> _rabbitSerializer;
    inline static GuardedCodec<SheepSerializer> _sheepSerializer;
    inline static GuardedCodec<LionSerializer> _lionSerializer;
    inline static GuardedCodec<ScorpionSerializer> _scorpionSerializer;
    inline static GuardedCodec<BearSerializer> _bearSerializer;
    inline static GuardedCodec<PeacefulFishSerializer> _peacefulFishSerializer;
    inline static GuardedCodec<AggressiveFishSerializer> _aggressiveFishSerializer;
    inline static GuardedCodec<BlueprintSerializer> _blueprintSerializer;
    inline static GuardedCodec<HorseSerializer> _horseSerializer;
    inline static GuardedCodec<ZombieSerializer> _zombieSerializer;
    inline static GuardedCodec<SpiderSerializer> _spiderSerializer;
    inline static GuardedCodec<CreeperSerializer> _creeperSerializer;
    inline static GuardedCodec<SkeletonSerializer> _skeletonSerializer;
    inline static GuardedCodec<MummySerializer> _mummySerializer;
    inline static GuardedCodec<BlackSkeletonSerializer> _blackSkeletonSerializer;
    inline static GuardedCodec<MantisSerializer> _mantisSerializer;

    struct Pass;
    void QueuePass(World& world, std::int64_t tick, std::function<void()> onComplete = {},
                   bool showLoadingScreen = false);
    /// The saver thread: waits for a pass, runs it, and again, until stopped.
    void SaverLoop();
    /// Copies and encodes every changed column of the pass, then writes them with one flush and marks
    /// again those whose write failed; then the pass's header, when none failed. Saver thread.
    void RunPass(Pass& pass);
    /// Sets the change flag again of a column whose write failed, when its chunk still holds it.
    static void OweAgain(Chunk& chunk, const EncodedColumn& column);
    /// Tells the trouble a pass's outcome (the first failure, or none), with one log line for the pass
    /// when columns failed: a full disk must not write a line for every column. Returns the failures.
    int NotePass(const std::vector<FileWriteResult>& results, int failedToEncode);
    /// Waits a little for the columns numbered below `sequence` that other threads still write; false
    /// (logged) when one is not on disk, its write failed or is still under way.
    bool ColumnsOnDiskBefore(std::uint64_t sequence);
    /// Tells the trouble of a write, and the log when the world starts or stops being saved.
    void Note(SaveTrouble::Writes writes, const FileWriteResult& result);

    /// Writes a copy of the header unless a later copy (by `copy`, numbered when it was taken) is
    /// already written: a periodic write queued behind other work never replaces the one made on
    /// leaving. Any thread.
    FileWriteResult WriteHeader(const GameData& game, std::optional<std::int64_t> liveTick,
                                std::uint64_t copy);

    std::optional<ChunkSerializer> _chunkSerializer;  // set once by BindWorld, before any worker uses it
    WorldSerializer _worldSerializer;
    std::atomic<std::uint64_t> _headerCopies{0};
    std::mutex _headerLock;
    std::uint64_t _headerWritten = 0;  // under _headerLock
    GameData _game;
    std::atomic<bool> _passQueued{false};
    // The saver: its own thread, so that a pass waits behind no queue of column creation and neither
    // creation nor a frame waits for it.
    std::mutex _saverLock;
    std::condition_variable _saverWake;
    std::unique_ptr<Pass> _pending;  // under _saverLock
    bool _stopSaver = false;         // under _saverLock
    std::thread _saver;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    SaveTrouble _trouble;
};

}  // namespace vm
