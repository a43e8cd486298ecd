/*
 * Reads, writes, captures and builds blueprints: boxes of block words, with raw records for signs,
 * spawners and item frames. Take copies a box out of the world into unrotated local order, Save
 * and FromBytes carry it through a file, and Build puts it back through Lay, either as real blocks
 * or as ghosts. Ghosts become real one at a time through BuildBlock, which takes payment and
 * uncovers the neighbouring ghosts. Take and Lay must walk the cells in the same order, because
 * records are matched to cells by position in the sequence. BlueprintCache keeps blueprints by id
 * and reads built-in files on demand.
 */
#include "gameplay/building/Blueprint.h"

#include "blocks/BlockDatas.h"
#include "blocks/BlockTable.h"
#include "core/io/ByteReader.h"
#include "core/io/ByteWriter.h"
#include "core/io/FileRead.h"
#include "core/io/FileWrite.h"
#include "core/services/GameServices.h"
#include "core/services/NetworkRole.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/platform/SettingsStore.h"
#include "entities/spawning/MobSpawner.h"
#include "entities/spawning/SpawnManagerBase.h"
#include "gameplay/building/BuildManagerBase.h"
#include "gameplay/building/blueprints/BlueprintEntity.h"
#include "gameplay/drops/DropManager.h"
#include "gameplay/portals/PortalManager.h"
#include "gameplay/tileentities/MobSpawnerTile.h"
#include "gameplay/tileentities/TileEntityManager.h"
#include "generation/population/BiomeIds.h"
#include "persistence/PathHelper.h"
#include "players/IPlayer.h"
#include "players/PlayerBase.h"
#include "players/model/Backpack.h"
#include "players/model/Hotbar.h"
#include "players/model/StackMatch.h"
#include "services/CoinsController.h"
#include "services/GameAnalyticsController.h"
#include "world/BlockHelper.h"
#include "world/Chunk.h"
#include "world/World.h"

#include <algorithm>
#include <exception>

namespace vm {

namespace {

constexpr std::size_t kRecordHeader = 18;  // block id, world x, y, z and a count, big-endian

// The kinds whose contents travel in the record block. Take lists the same four in its switch; a
// kind added in one place alone would shift the records that follow it onto the wrong cells.
bool HasRecord(ItemId id) {
    return id == ItemId::Monster_Spawner || id == ItemId::Standing_Sign || id == ItemId::Wall_Sign ||
           id == ItemId::Item_Frame;
}

bool IsSign(ItemId id) {
    return id == ItemId::Standing_Sign || id == ItemId::Wall_Sign;
}

// A record fits a cell when it is whole and of the cell's kind (the two signs share a kind).
bool RecordFits(std::span<const std::uint8_t> record, ItemId cell) {
    // The size is tested first because the id is read from the first two bytes and callers go on
    // to use the position, which lies in bytes 2 to 13.
    if (record.size() < kRecordHeader) return false;
    const auto id = static_cast<ItemId>((record[0] << 8) | record[1]);
    return id == cell || (IsSign(id) && IsSign(cell));
}

// Reads bytes 2 to 13, so the record must already have passed RecordFits.
Vector3i RecordPosition(std::span<const std::uint8_t> record) {
    ByteReader in(record.subspan(2, 12));
    Vector3i p;
    p.x = in.I32();
    p.y = in.I32();
    p.z = in.I32();
    return p;
}

// Overwrites bytes 2 to 13 in place and leaves the id, the count and the payload alone. The record
// must hold at least 14 bytes, as the copy does not grow it.
void PutRecordPosition(std::vector<std::uint8_t>& record, const Vector3i& p) {
    ByteWriter out;
    out.I32(p.x);
    out.I32(p.y);
    out.I32(p.z);
    std::copy(out.Data().begin(), out.Data().end(), record.begin() + 2);
}

// A record standing in for a cell whose entity is missing, so that the records after it still meet
// their own cells when the blueprint is built.
std::vector<std::uint8_t> BareRecord(ItemId id, const Vector3i& p) {
    // Writes 2 + 12 + 4 = 18 bytes, exactly kRecordHeader. Lay tells a placeholder by that size,
    // so a field added here has to be added there too.
    ByteWriter out;
    out.U16(static_cast<std::uint16_t>(id));
    out.I32(p.x);
    out.I32(p.y);
    out.I32(p.z);
    out.U32(0);
    return out.Take();
}

// The upper bound is excluded: with a size of 4, coordinates 0 to 3 are inside.
bool Inside(const Vector3i& q, const Vector3i& size) {
    return q.x >= 0 && q.y >= 0 && q.z >= 0 && q.x < size.x && q.y < size.y && q.z < size.z;
}

// The mask keeps the result from 0 to 3, which Take relies on when it uses it as an index into a
// table of four.
int Quarters(BlueprintRotation r) {
    return static_cast<int>(r) & 3;
}

void CorrectBed(const BlockData& cell, Vector3i& head, Vector3i& foot) {
    // A bed turned up or down names no second cell: it stays the one cell it is.
    if (static_cast<int>(cell.FaceDirection()) <= 3) BedManager::CorrectPosition(cell, head, foot);
}

void CorrectDoor(const BlockData& cell, Vector3i& bottom, Vector3i& top) {
    DoorManager::CorrectData(cell, bottom, top);
}

}  // namespace

// Gives the function that finds both cells of a two-cell block, or null for a block of one cell.
// BuildBlock uses the null to choose its path, while ZeroIfOutOfBounds calls what it is given
// without a test.
Blueprint::CorrectPositionDelegate Blueprint::TwoCellCorrection(ItemId id) {
    switch (id) {
        case ItemId::Bed:
            return CorrectBed;
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return CorrectDoor;
        default:
            return nullptr;
    }
}

// Turns a door or bed into air when its other half lies outside the box, so that no lone half is
// stored. In a box one cell high, for instance, a door's halves cannot both fit and the cell
// becomes air.
void Blueprint::ZeroIfOutOfBounds(const Vector3i& size, const Vector3i& q, BlockData& cell,
                                  CorrectPositionDelegate correct) {
    // Both start at the cell itself, so a correction that changes nothing, as for a bed turned up
    // or down, tests this one cell twice.
    Vector3i first = q, second = q;
    correct(cell, first, second);
    if (!Inside(first, size) || !Inside(second, size)) cell = BlockDatas::AirBlock;
}

// Parses three little-endian 32-bit sizes, eight bytes for each cell, then optionally a length and
// the record block. A 2 x 3 x 4 blueprint thus has 12 + 24 * 8 = 204 bytes before its records. On
// failure the result is empty and `error`, when given, says why.
std::optional<Blueprint> Blueprint::FromBytes(std::span<const std::uint8_t> bytes, std::string* error) {
    auto fail = [error](std::string why) -> std::optional<Blueprint> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    if (bytes.size() > kMaxFileBytes) return fail("larger than any blueprint");
    try {
        ByteReader in(bytes, Endian::Little);
        Blueprint b;
        b._size.x = in.I32();
        b._size.y = in.I32();
        b._size.z = in.I32();
        // Refused before the casts below, which would turn a negative size into a huge unsigned
        // one.
        if (b._size.x <= 0 || b._size.y <= 0 || b._size.z <= 0) return fail("a size that is not positive");
        // Checked before anything is allocated: the cells must all be present.
        const std::uint64_t cells = static_cast<std::uint64_t>(b._size.x) *
                                    static_cast<std::uint64_t>(b._size.y) *
                                    static_cast<std::uint64_t>(b._size.z);
        if (cells > in.Remaining() / 8) return fail("more cells than bytes");
        b._items.reserve(static_cast<std::size_t>(cells));
        // Only the low 48 bits of each word are kept, the same mask Save applies, so a word
        // survives a round trip unchanged.
        for (std::uint64_t i = 0; i < cells; ++i)
            b._items.push_back(BlockData::FromWord(in.U64() & 0xFFFFFFFFFFFFull));
        // A file that ends right after its cells is complete: it simply has no records.
        if (!in.AtEnd()) {
            const std::int32_t length = in.I32();
            if (length < 0) return fail("a negative tile-entity block length");
            // A block cut short is taken as far as it goes: its whole records still restore their cells.
            const auto block = in.Bytes(std::min(static_cast<std::size_t>(length), in.Remaining()));
            // An empty block leaves the optional unset, so a blueprint read with a zero length is
            // the same as one read without any block.
            if (!block.empty()) b._additionalData.emplace(block.begin(), block.end());
        }
        return b;
    } catch (const DataError& e) {
        // A read that throws DataError, such as one on a cut header, ends here as an ordinary
        // failure carrying its text.
        return fail(e.what());
    }
}

// Parses into a separate blueprint first, so unreadable bytes leave this one as it was. Size,
// cells and records are replaced; the id, name and path stay.
bool Blueprint::SetData(std::span<const std::uint8_t> bytes, std::string* error) {
    std::optional<Blueprint> read = FromBytes(bytes, error);
    if (!read) return false;
    _size = read->_size;
    _items = std::move(read->_items);
    _additionalData = std::move(read->_additionalData);
    return true;
}

// The name is the file name without its extension, so house.bp becomes "house". Every blueprint
// read this way starts with the id "User"; the cache gives a built-in one its own id afterwards.
std::optional<Blueprint> Blueprint::FromFile(const std::filesystem::path& path, std::string* error) {
    const auto bytes = ReadFileBytes(path, kMaxFileBytes);
    if (!bytes) {
        if (error) *error = "unreadable or larger than any blueprint";
        return std::nullopt;
    }
    auto b = FromBytes(*bytes, error);
    if (!b) return std::nullopt;
    b->_uid = "User";
    b->_path = path;
    b->_name = path.stem().string();
    return b;
}

// Writes the layout FromBytes reads. The length and record block are left out when there are no
// records, which the reader recognises by the end of the data.
std::vector<std::uint8_t> Blueprint::Save() const {
    ByteWriter out(Endian::Little);
    out.I32(_size.x);
    out.I32(_size.y);
    out.I32(_size.z);
    for (const BlockData& cell : _items) out.U64(cell.ToWord() & 0xFFFFFFFFFFFFull);
    if (_additionalData && !_additionalData->empty()) {
        out.I32(static_cast<std::int32_t>(_additionalData->size()));
        out.Bytes(*_additionalData);
    }
    return out.Take();
}

void Blueprint::SetCells(Vector3i size, std::vector<BlockData> items) {
    _size = size;
    _items = std::move(items);
    // Brings the list to exactly one entry a cell: a short list is padded with air and a long one
    // is cut. The index arithmetic in Lay depends on this length. A negative product gives an
    // empty list.
    _items.resize(static_cast<std::size_t>(std::max(0, size.x * size.y * size.z)), BlockDatas::AirBlock);
}

// Turns a local cell round the vertical axis through `p`, which stays fixed, and keeps its height.
// With p (10, 5, 10) and l (2, 1, 3), Degree90 gives (10 + 3, 5 + 1, 10 - 2) = (13, 6, 8).
Vector3i Blueprint::Place(const Vector3i& p, const Vector3i& l, BlueprintRotation r) {
    switch (r) {
        case BlueprintRotation::Degree90:
            return {p.x + l.z, p.y + l.y, p.z - l.x};
        case BlueprintRotation::Degree180:
            return {p.x - l.x, p.y + l.y, p.z - l.z};
        case BlueprintRotation::Degree270:
            return {p.x - l.z, p.y + l.y, p.z + l.x};
        default:
            return p + l;
    }
}

// The lowest corner and extents of the cells Place reaches, so callers can loop upwards whatever
// the rotation. For p (10, 5, 10) and size (4, 3, 2), Degree90 gives corner (10, 5, 7) and size
// (2, 3, 4): x 10 to 11 and z 7 to 10. The + 1 is there because `p` itself is one of the cells. It
// has to change together with Place.
Blueprint::WorldBox Blueprint::Box(const Vector3i& p, BlueprintRotation r) const {
    const Vector3i s = _size;
    switch (r) {
        case BlueprintRotation::Degree90:
            return {{p.x, p.y, p.z - s.x + 1}, {s.z, s.y, s.x}};
        case BlueprintRotation::Degree180:
            return {{p.x - s.x + 1, p.y, p.z - s.z + 1}, s};
        case BlueprintRotation::Degree270:
            return {{p.x - s.z + 1, p.y, p.z}, {s.z, s.y, s.x}};
        default:
            return {p, s};
    }
}

// Turns what a block says about its own direction, to go with the move Place makes. Any count of
// quarters is accepted: -1 is brought to 3 and 4 to 0.
void Blueprint::RotateBlock(BlockData& cell, int quarters) {
    const int r = ((quarters % 4) + 4) % 4;
    if (r == 0) return;
    // Directions 0 to 3 go round and others stay as they are. Adding 4 keeps the remainder from
    // going negative: direction 0 turned by one quarter gives (0 - 1 + 4) % 4 = 3.
    const auto turn = [r](Direction d) {
        const int v = static_cast<int>(d);
        return v >= 0 && v <= 3 ? static_cast<Direction>((v - r + 4) % 4) : d;
    };
    cell.SetFaceDirection(turn(cell.FaceDirection()));
    cell.SetOverlayDirection(turn(cell.OverlayDirection()));
    const ItemId id = cell.InnerItemId();
    const BlockType shape = BlockTable::Get().Shape(static_cast<std::uint8_t>(id), cell.DecorId());
    if (shape == BlockType::Fence || shape == BlockType::GlassPlane || IsSign(id)) {
        // These blocks hold four direction bits, which are rotated as a ring: bits shifted out at
        // the top come back at the bottom. For a = 9 and r = 1, the shift gives 18, joining 18 >>
        // 4 = 1 gives 19, and the mask leaves 3.
        const int a = cell.AdditionalData() & 15;
        cell.SetAdditionalData(static_cast<std::uint8_t>(((a << r) | ((a << r) >> 4)) & 15));
    }
}

// Replaces size, cells and records with what stands in the world. Each local cell is read from
// where Place puts it and then turned back, so the stored blueprint has no rotation of its own and
// can be laid in any. Cells left out for a reason below are stored as air.
void Blueprint::Take(World& world, const TileEntityManager* tiles, const Vector3i& p, const Vector3i& size,
                     BlueprintRotation r) {
    _size = size;
    _items.assign(static_cast<std::size_t>(std::max(0, size.x * size.y * size.z)), BlockDatas::AirBlock);
    std::vector<std::pair<Vector3i, ItemId>> furnished;
    // The quarters that complete a full turn: a site seen at one quarter is turned by three more,
    // and 1 + 3 = 4 is no turn at all.
    static constexpr int kInverse[4] = {0, 3, 2, 1};
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int z = 0; z < size.z; ++z) {
                const Vector3i local{x, y, z};
                const Vector3i w = Place(p, local, r);
                BlockData cell = world.GetBlock(w);
                switch (cell.GetItemId()) {
                    // A lit furnace is stored as an unlit one. The id is the low byte of the word,
                    // so only that byte is replaced and the other bits stay.
                    case ItemId::Burning_Furnace:
                        cell = BlockData::FromWord((cell.ToWord() & ~std::uint64_t{0xFF}) |
                                                   static_cast<std::uint64_t>(ItemId::Furnace));
                        break;
                    case ItemId::Standing_Sign:
                    case ItemId::Wall_Sign:
                    case ItemId::Monster_Spawner:
                    case ItemId::Item_Frame:
                        // The world position is kept along with the kind, since the entity is
                        // looked up after the loop. The order of this list is the order of the
                        // records.
                        furnished.emplace_back(w, cell.GetItemId());
                        break;
                    case ItemId::Wooden_door:
                    case ItemId::Iron_Door:
                    case ItemId::Bed:
                        ZeroIfOutOfBounds(size, local, cell, TwoCellCorrection(cell.GetItemId()));
                        break;
                    // Flowing liquids, portals and paintings are not carried by a blueprint; their
                    // cells become air.
                    case ItemId::Flowing_Water:
                    case ItemId::Flowing_Lava:
                    case ItemId::Portal:
                    case ItemId::Painting:
                        cell = BlockDatas::AirBlock;
                        break;
                    default:
                        break;
                }
                RotateBlock(cell, kInverse[Quarters(r)]);
                // The layout is by y, then x, then z, the same as the loop order. In a size of (4,
                // 3, 2), cell (1, 2, 1) has the index (2 * 4 + 1) * 2 + 1 = 19. Lay uses the same
                // formula.
                _items[static_cast<std::size_t>((y * size.x + x) * size.z + z)] = cell;
            }
    // Records of an earlier capture are dropped before the early return, so a box without such
    // blocks does not keep them.
    _additionalData.reset();
    if (furnished.empty()) return;
    std::vector<std::uint8_t> block;
    // At a capacity of 1024 the growth step at the end of the loop first acts at 820 bytes, as 820
    // * 5 = 4100 is above 1024 * 4 = 4096, and then asks for 1433.
    block.reserve(1024);
    std::vector<std::uint8_t> scratch(ChunkSerializer::kTileRecordBytes);
    for (const auto& [w, id] : furnished) {
        std::vector<std::uint8_t> record;
        if (Chunk* chunk = world.GetChunk(w.x, w.z); tiles && chunk && !chunk->IsCached()) {
            // Without a tile manager or a loaded chunk this is not reached, and a count of zero or
            // less gives an empty span. Either way the record stays empty and a bare one takes its
            // place.
            const std::int32_t n = ChunkSerializer::SerializeTileEntity(tiles, scratch, id, w);
            const std::span<const std::uint8_t> written(scratch.data(),
                                                        n > 0 ? static_cast<std::size_t>(n) : 0);
            // The record is taken only when it is whole, of the expected kind and for the very
            // cell asked for. RecordFits comes first because RecordPosition reads without a size
            // check.
            if (RecordFits(written, id) && RecordPosition(written) == w)
                record.assign(written.begin(), written.end());
        }
        if (record.empty()) record = BareRecord(id, w);
        // The length is little-endian like the file around it, while the record behind it is
        // big-endian.
        ByteWriter length(Endian::Little);
        length.I32(static_cast<std::int32_t>(record.size()));
        if (block.size() + 4 + record.size() > block.capacity())
            block.reserve(block.size() + 4 + record.size());
        block.insert(block.end(), length.Data().begin(), length.Data().end());
        block.insert(block.end(), record.begin(), record.end());
        // Past four fifths full, the buffer grows by two fifths.
        if (block.size() * 5 > block.capacity() * 4) block.reserve(block.capacity() * 14 / 10);
    }
    block.shrink_to_fit();
    _additionalData = std::move(block);
}

// Asks once for each column, at the lowest layer of the site. Higher cells are not asked about
// here: Lay puts the question for each cell and passes over those it may not change.
bool Blueprint::MayLay(const World& world, const Vector3i& p, BlueprintRotation r) const {
    const WorldBox box = Box(p, r);
    for (int x = box.corner.x; x < box.corner.x + box.size.x; ++x)
        for (int z = box.corner.z; z < box.corner.z + box.size.z; ++z)
            if (!world.CanChangeBlock({x, box.corner.y, z})) return false;
    return true;
}

// Lays real blocks and returns how many cells were written, air included; skipped cells do not
// count.
int Blueprint::BuildInstant(World& world, TileEntityManager* tiles, const Vector3i& p, BlueprintRotation r,
                            std::span<const Vector3i> playerCells, PortalManager* portals,
                            DropManagerBase* drops) const {
    return Lay(world, tiles, p, r, playerCells, false, portals, drops);
}

// Lays ghosts and returns the whole site, whatever number of its cells could be written.
Blueprint::WorldBox Blueprint::BuildManual(World& world, TileEntityManager* tiles, const Vector3i& p,
                                           BlueprintRotation r, std::span<const Vector3i> playerCells,
                                           PortalManager* portals, DropManagerBase* drops) const {
    Lay(world, tiles, p, r, playerCells, true, portals, drops);
    return Box(p, r);
}

// The shared body of both ways of building. It replaces the cells one by one, then hands the
// records to the signs, spawners and frames it wrote. `tiles`, `portals` and `drops` may each be
// null, and their part is then left out.
int Blueprint::Lay(World& world, TileEntityManager* tiles, const Vector3i& p, BlueprintRotation r,
                   std::span<const Vector3i> playerCells, bool ghosts, PortalManager* portals,
                   DropManagerBase* drops) const {
    std::vector<Vector3i> furnished;
    int written = 0;
    for (int y = 0; y < _size.y; ++y)
        for (int x = 0; x < _size.x; ++x)
            for (int z = 0; z < _size.z; ++z) {
                const Vector3i w = Place(p, {x, y, z}, r);
                // The given cells are where players' feet are, and the head is one above: feet at
                // height 10 keep heights 10 and 11 free.
                const bool body = std::any_of(playerCells.begin(), playerCells.end(), [&](const Vector3i& c) {
                    return c == w || c + Vector3i{0, 1, 0} == w;
                });
                if (body || !world.CanChangeBlock(w)) continue;
                Chunk* chunk = world.GetChunk(w.x, w.z);
                // A cell outside the world's height or in a chunk that is absent or cached is
                // passed over, not treated as an error.
                if (!chunk || chunk->IsCached() || w.y < 0 || w.y >= Chunk::SIZE_Y) continue;
                BlockData cell = _items[static_cast<std::size_t>((y * _size.x + x) * _size.z + z)];
                // The stored cell is unrotated, so a copy is turned here and the blueprint can be
                // laid again in another rotation.
                RotateBlock(cell, Quarters(r));
                if (ghosts) {
                    // A site is built from the bottom up: only its lowest layer is shown at first.
                    const bool solid = cell.InnerItemId() != ItemId::Air;
                    // Air is not marked as a ghost: it is written as real air at once, so the
                    // empty parts of a site are cleared when it is laid.
                    cell.SetIsBlueprint(solid);
                    cell.SetIsVisible(solid && y == 0);
                }
                const Vector3i local = BlockHelper::WorldToBlockArrayPos(w);
                const BlockData old = chunk->GetBlock(local);
                // A portal loses its ring or its inside here: it goes out whole, not just in this cell.
                if (portals && (old.InnerItemId() == ItemId::Obsidian || old.InnerItemId() == ItemId::Portal))
                    portals->RemovePortal(w);
                // What stood here goes as digging takes it: every kind of tile entity is unregistered
                // (a ghost's too, which an earlier site registered), and what a real block held drops
                // with its own loot. The same block laid again over itself drops nothing of its own.
                BlockData standing = old;
                // The mark is cleared in a copy because `old` is still needed with it below, to
                // tell whether a real block stood here.
                standing.SetIsBlueprint(false);
                // The contents are taken out before the cell is overwritten. They are dropped
                // further down only for a real block and only when there is a drop manager.
                const std::vector<ItemPtr> held =
                    tiles ? tiles->UnregisterAndTakeContents(standing, w) : std::vector<ItemPtr>{};
                const ItemId id = cell.InnerItemId();
                // Done before the comparison below, so that it uses the variant that is really
                // written.
                if (id == ItemId::Chest) cell.SetDecorId(0);
                if (drops && !old.IsBlueprint()) {
                    // A ghost never counts as the same block, so a real block covered by a site
                    // drops its loot. Contents drop even when the block itself is the same.
                    const bool same =
                        !cell.IsBlueprint() && old.GetItemId() == id && old.DecorId() == cell.DecorId();
                    if (!same && old.GetItemId() != ItemId::Air) drops->DropBlockLoot(w, old, nullptr);
                    for (const ItemPtr& item : held) drops->DropItem(w, item);
                }
                // Read again instead of reusing `old`: the removal of a portal lies in between,
                // and the event has to name the block this write replaces.
                const BlockData now = chunk->GetBlock(local);
                chunk->SetBlockInPlay(local, cell);
                world.RiseOnBlockChanged(*chunk, {w}, {now}, {cell});
                ++written;
                if (HasRecord(id)) {
                    // These wait until every cell is written and then get their records; the other
                    // kinds below are registered at once, after their block is in place.
                    furnished.push_back(w);
                } else if (tiles &&
                           (id == ItemId::Bed || id == ItemId::Crafting_Table || id == ItemId::Chest ||
                            id == ItemId::Wooden_door || id == ItemId::Iron_Door)) {
                    // Doors and beds are kept by one cell: the other half finds the same entity.
                    tiles->RegisterTileEntity(id, w, cell);
                }
            }
    if (!tiles || !_additionalData) return written;
    // The n-th record belongs to the n-th furnished cell; one that is cut or of another kind is skipped.
    std::span<const std::uint8_t> rest(*_additionalData);
    for (const Vector3i& w : furnished) {
        // Fewer than four bytes cannot hold a length, so the records end here.
        if (rest.size() < 4) break;
        ByteReader in(rest.first(4), Endian::Little);
        const std::int32_t length = in.I32();
        // A length that is negative or runs past the block ends the reading, since the start of
        // the next record is no longer known.
        if (length < 0 || static_cast<std::size_t>(length) > rest.size() - 4) break;
        std::vector<std::uint8_t> record(rest.begin() + 4, rest.begin() + 4 + length);
        // Moved on before the tests below, so a record that is passed over still uses up its place
        // and the next cell gets the next one.
        rest = rest.subspan(4 + static_cast<std::size_t>(length));
        Chunk* chunk = world.GetChunk(w.x, w.z);
        if (!chunk || chunk->IsCached()) continue;
        if (!RecordFits(record, world.GetBlock(w).InnerItemId())) {
            engine::LogWarning("[Blueprint] - a tile-entity record does not fit the cell at {},{},{}", w.x,
                               w.y, w.z);
            continue;
        }
        // A bare header stands in for a cell that had no entity when it was taken: nothing to restore.
        if (record.size() == kRecordHeader) continue;
        // The record still names the cell it was taken from. Its position has to become the new
        // cell before it is handed over.
        PutRecordPosition(record, w);
        tiles->SetTileEntityData_U(*chunk, record);
    }
    return written;
}

// Counts by the inner id, so ghost cells count as the blocks they stand for.
int Blueprint::GetSolidBlocksCount() const {
    return static_cast<int>(std::count_if(_items.begin(), _items.end(),
                                          [](const BlockData& c) { return c.InnerItemId() != ItemId::Air; }));
}

// A creative player pays the base price alone; others add one for each cell that is not air, so
// 100 such cells cost the base price plus 100.
int Blueprint::CalculateInstantPlacePrice(const Blueprint& placed, bool creative) {
    return creative ? _instantPlacePrice : _instantPlacePrice + placed.GetSolidBlocksCount();
}

// A blueprint with price 0 is free whatever the settings say, and a missing entry counts as not
// bought. The key is made from the id, for example Blueprints._User.Purchased, and MarkPurchased
// must build the same one.
bool Blueprint::NeedToBuy(const engine::SettingsStore& settings) const {
    return _price != 0 && settings.GetInt("Blueprints._" + _uid + ".Purchased", 0) == 0;
}

void Blueprint::MarkPurchased(engine::SettingsStore& settings) const {
    settings.SetInt("Blueprints._" + _uid + ".Purchased", 1);
}

// Accepts the answer only when it names this blueprint. Without a settings store it still returns
// true, but the purchase is not written down here.
bool Blueprint::UpdateStateOnBlueprintBought(const std::string& id, engine::SettingsStore* settings) const {
    if (id != _uid) {
        engine::LogWarning("[Blueprint] - Incorrect Bought responce handler. my id {} handled {}", _uid, id);
        return false;
    }
    GameAnalyticsController::Instance().SendBlueprintShopBuy();
    if (settings) MarkPurchased(*settings);
    return true;
}

// The entry for a build. A joined client raises HostBuildRequested and leaves its world untouched,
// unless `serverSync` says the order came from the host. Otherwise the ground is filled and the
// site is laid as blocks or ghosts; a ghost site also gets an entity that holds its box and id.
void Blueprint::Build(World& world, const Vector3i& p, bool instant, BlueprintRotation r,
                      std::span<const Vector3i> playerCells, bool serverSync) const {
    const INetworkRole& role = NetworkRole();
    // A device on a host builds what the host tells it to; its own builds are the host's to make.
    if (!serverSync && role.IsJoinedClient()) {
        HostBuildRequested.Raise(*this, p, instant, r);
        return;
    }
    // The managers may be missing; Lay accepts null for each of them.
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    PortalManager* portals = services ? services->PortalManager() : nullptr;
    // What the build covers drops where the world's drops are decided: alone or on the host, not on a
    // joined device, which is shown the host's.
    DropManagerBase* drops = services && !role.IsJoinedClient() ? services->DropManager() : nullptr;
    // The ground below is filled with real blocks for both kinds of build, so a ghost site stands
    // on finished ground from the start.
    FillBasement(world, p, r, playerCells);
    if (instant) {
        BuildInstant(world, tiles, p, r, playerCells, portals, drops);
        GameAnalyticsController::Instance().SendBlueprintBuildInstant(_uid);
        BlueprintBuilded();
        return;
    }
    const WorldBox box = BuildManual(world, tiles, p, r, playerCells, portals, drops);
    GameAnalyticsController::Instance().SendBlueprintBuildManual(_uid);
    SpawnManagerBase* spawns = services ? services->SpawnManager() : nullptr;
    Chunk* chunk = world.GetChunk(box.corner.x, box.corner.z);
    // The ghosts are already laid at this point. Without a spawn manager or a chunk at the corner
    // they stay, but no entity is made for the site.
    if (!spawns || !chunk) {
        engine::LogWarning("[Blueprint] - the site at {},{},{} has no guide", box.corner.x, box.corner.y,
                           box.corner.z);
        return;
    }
    spawns->ObligateSpawn(*chunk, BlueprintEntity::Record(box.corner, box.size, _uid), false);
}

// Carries out a build by id and passes `serverSync` as true, so that a joined client lays the
// blocks instead of asking the host again. Returns false when the cache knows no such blueprint.
bool Blueprint::Build(BlueprintCache& cache, const std::string& id, World& world, const Vector3i& p,
                      bool instant, BlueprintRotation r, std::span<const Vector3i> playerCells) {
    const Blueprint* blueprint = cache.TryGetValue(id);
    if (blueprint == nullptr) return false;
    blueprint->Build(world, p, instant, r, playerCells, true);
    return true;
}

// Asks for the purchase and waits for the answer through `waiting`, which the handler holds by
// reference: it must outlive the request. With too few coins the purchase panel opens and an
// answer already awaited is left alone.
void Blueprint::Purchase(CoinsController& coins, engine::SettingsStore* settings, engine::Connection& waiting,
                         std::function<void()> bought) const {
    if (!coins.CanBuyProduct(_price)) {
        coins.ShowCoinPurchasePanel();
        return;
    }
    // One answer is awaited at a time, and only the first one counts: the handler lets go of itself.
    waiting.Disconnect();
    // Subscribed before the purchase is asked for, so an answer that comes during that call is not
    // missed. The handler keeps a copy of the blueprint, as the original may be gone by then.
    // `bought` runs only when the answer names this id.
    waiting = coins.BlueprintBought.Subscribe(
        [&waiting, settings, bought = std::move(bought), self = *this](const std::string& id) {
            waiting.Disconnect();
            if (self.UpdateStateOnBlueprintBought(id, settings) && bought) bought();
        });
    // The answer may refill the list that holds this blueprint: the request keeps its own id.
    const std::string id = _uid;
    // A request that is refused at once gets no answer, so the subscription is ended.
    if (!coins.BuyBlueprint(id, _price)) waiting.Disconnect();
}

namespace {
// Borrowed, not owned: the store's owner has to call ForgetSettingsStore before the store goes
// away.
engine::SettingsStore* g_settings = nullptr;
}

void Blueprint::SetSettingsStore(engine::SettingsStore* settings) {
    g_settings = settings;
}

// Clears the pointer only when it is the given store, so one that goes away late does not remove
// its successor.
void Blueprint::ForgetSettingsStore(const engine::SettingsStore* settings) {
    if (g_settings == settings) g_settings = nullptr;
}

// Notes that a blueprint has been built. The value is read first, so repeated builds do not write
// it again; without a store nothing happens.
void Blueprint::BlueprintBuilded() {
    if (g_settings && g_settings->GetInt("Blueprint._OneBuilded", 0) != 1)
        g_settings->SetInt("Blueprint._OneBuilded", 1);
}

std::filesystem::path Blueprint::BlueprintsDir() {
    return PathHelper::SavePath() / "_Blueprints";
}

// With the error code given, a path that cannot be examined counts as not existing instead of
// throwing.
bool Blueprint::Exists(const std::filesystem::path& folder, const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(folder / (name + ".bp"), ec);
}

// Only a blueprint that came from a file has a path to delete. A file that is already gone returns
// false without a log line, because the removal then reports no error.
bool Blueprint::DeleteFile() const {
    if (!_path) return false;
    std::error_code ec;
    if (std::filesystem::remove(*_path, ec)) return true;
    if (ec) engine::LogError("[Blueprint] - {} cannot be deleted: {}", _path->string(), ec.message());
    return false;
}

std::optional<std::filesystem::path> Blueprint::SaveToFolder(const std::filesystem::path& folder) const {
    std::error_code ec;
    // A failure here is not tested on its own: the write below then fails and reports it.
    std::filesystem::create_directories(folder, ec);
    const auto path = folder / (_name + ".bp");
    if (auto result = WriteFileAtomically(path, Save()); !result) {
        engine::LogError("[Blueprint] - {} cannot be saved: {}", path.string(), result.error);
        return std::nullopt;
    }
    // The path is returned but not stored, so the blueprint does not take the new file as its own
    // for DeleteFile.
    return path;
}

// Takes a world box as Box gives it, already turned, and clears the cells that are still ghosts.
// Blocks already built inside the site stay.
void Blueprint::EraceBlueprintBlocks(World& world, const Vector3i& p, const Vector3i& size) {
    for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x)
            for (int z = 0; z < size.z; ++z) {
                const Vector3i w = p + Vector3i{x, y, z};
                Chunk* chunk = world.GetChunk(w.x, w.z);
                if (!chunk || chunk->IsCached() || w.y < 0 || w.y >= Chunk::SIZE_Y) continue;
                const Vector3i local = BlockHelper::WorldToBlockArrayPos(w);
                const BlockData old = chunk->GetBlock(local);
                if (!old.IsBlueprint()) continue;
                chunk->SetBlockInPlay(local, BlockDatas::AirBlock);
                world.RiseOnBlockChanged(*chunk, {w}, {old}, {BlockDatas::AirBlock});
            }
}

// Makes the block real where it stands. It starts from the cell in the chunk, so each half of a
// door or bed keeps its own data.
void Blueprint::ClearBlueprintFlags(World& world, const Vector3i& q) {
    Chunk* chunk = world.GetChunk(q.x, q.z);
    if (!chunk || chunk->IsCached() || q.y < 0 || q.y >= Chunk::SIZE_Y) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(q);
    const BlockData old = chunk->GetBlock(local);
    BlockData cell = old;
    cell.SetIsBlueprint(false);
    cell.SetIsVisible(false);
    chunk->SetBlockInPlay(local, cell);
    world.RiseOnBlockChanged(*chunk, {q}, {old}, {cell});
}

// Closes gaps in the layer just under the site, so that it does not hang over air, water or
// plants. The footprint is turned by Place like the site itself, with local height -1; a site at
// height 0 has no such layer and is left as it is.
void Blueprint::FillBasement(World& world, const Vector3i& p, BlueprintRotation r,
                             std::span<const Vector3i> playerCells) const {
    Chunk* home = world.GetChunk(p.x, p.z);
    // Decided once, from the chunk at `p`. If that chunk is missing, the site counts as not in the
    // lower world.
    const bool lower = home && home->WorldPos().Dimension == DimensionType::Nether;
    for (int i = 0; i < _size.x; ++i)
        for (int j = 0; j < _size.z; ++j) {
            const Vector3i c = Place(p, {i, -1, j}, r);
            if (c.y < 0) continue;
            if (std::any_of(playerCells.begin(), playerCells.end(), [&](const Vector3i& b) {
                    return b == c || b + Vector3i{0, 1, 0} == c;
                }))
                continue;
            Chunk* chunk = world.GetChunk(c.x, c.z);
            if (!chunk || chunk->IsCached()) continue;
            const Vector3i local = BlockHelper::WorldToBlockArrayPos(c);
            const BlockData old = chunk->GetBlock(local);
            // Ghosts of another site directly below are kept.
            if (old.IsBlueprint()) continue;
            // Only the kinds listed give way; other blocks already serve as ground. The continue
            // in the default case goes on to the next column, past the fill below.
            switch (old.GetItemId()) {
                case ItemId::Air:
                case ItemId::Flowing_Water:
                case ItemId::Leaves:
                case ItemId::Shrub:
                case ItemId::Dead_Bush:
                case ItemId::Flower:
                case ItemId::Fire:
                case ItemId::Snow:
                case ItemId::Vines:
                case ItemId::Sunflower:
                    break;
                default:
                    continue;
            }
            ItemId fill = ItemId::Grass_Block;
            // The lower world decides before the biome does, and grass is what remains. In a
            // tundra, flowing water becomes ice and the rest a snow block.
            const auto biome = static_cast<gen::BiomeId>(chunk->GetBiome(local.x, local.z));
            if (lower)
                fill = ItemId::Netherrack;
            else if (biome == gen::BiomeId::Desert)
                fill = ItemId::Sand;
            else if (biome == gen::BiomeId::Tundra)
                fill = old.GetItemId() == ItemId::Flowing_Water ? ItemId::Ice : ItemId::Snow_Block;
            const BlockData cell(fill, 0);
            chunk->SetBlockInPlay(local, cell);
            world.RiseOnBlockChanged(*chunk, {c}, {old}, {cell});
        }
}

// The first blueprint under an id stays: a second one is refused without being read. Unreadable
// bytes are logged and leave no entry.
bool BlueprintCache::Add(const std::string& id, std::span<const std::uint8_t> bytes) {
    if (_cache.contains(id)) return false;
    std::string why;
    Blueprint b;
    if (!b.SetData(bytes, &why)) {
        engine::LogWarning("[Blueprint] - the blueprint {} received is unreadable: {}", id, why);
        return false;
    }
    b.SetUid(id);
    _cache.emplace(id, std::move(b));
    return true;
}

// Lists the folder on the first call and keeps the result, even an empty one, so files added later
// are not noticed. The list is sorted because directory order is unspecified and TryGetValue takes
// the first match.
const std::vector<std::filesystem::path>& BlueprintCache::BuiltIn() {
    if (!_builtin) {
        _builtin.emplace();
        std::error_code ec;
        if (!_builtInFolder.empty())
            for (const auto& entry : std::filesystem::directory_iterator(_builtInFolder, ec))
                if (entry.path().extension() == ".bytes") _builtin->push_back(entry.path());
        std::sort(_builtin->begin(), _builtin->end());
    }
    return *_builtin;
}

// Looks at names alone and opens no file, so true does not promise that TryGetValue can read the
// blueprint.
bool BlueprintCache::Contains(const std::string& id) {
    if (_cache.contains(id)) return true;
    const auto& files = BuiltIn();
    return std::any_of(files.begin(), files.end(), [&](const std::filesystem::path& f) {
        return f.string().find(id) != std::string::npos;
    });
}

// Looks in the cache first, then reads the first built-in file whose path contains the id and
// keeps it under that id. The pointer refers into the cache, so it must not be used after Clear. A
// file that cannot be read ends the search and is tried again on the next call.
const Blueprint* BlueprintCache::TryGetValue(const std::string& id) {
    if (auto it = _cache.find(id); it != _cache.end()) return &it->second;
    for (const auto& file : BuiltIn()) {
        if (file.string().find(id) == std::string::npos) continue;
        std::string why;
        auto b = Blueprint::FromFile(file, &why);
        if (!b) {
            engine::LogWarning("[Blueprint] - built-in {} is unreadable: {}", file.filename().string(), why);
            return nullptr;
        }
        b->SetUid(id);
        return &_cache.emplace(id, std::move(*b)).first->second;
    }
    return nullptr;
}

// The list of built-in files stays, so later lookups read the files anew but do not list the
// folder again.
void BlueprintCache::Clear() {
    _cache.clear();
    _sendedBlueprints.clear();
    _built.clear();
}

namespace {

// The item a ghost block costs: its own kind and variant, but variant 0 for the kinds whose variant only
// says how the block stands.
std::uint8_t PaidVariant(const BlockData& cell) {
    const ItemId id = cell.InnerItemId();
    if (BuildManagerBase::IsStairs(id)) return 0;
    switch (id) {
        case ItemId::Chest:
        case ItemId::Bed:
        case ItemId::Wooden_door:
        case ItemId::Iron_Door:
            return 0;
        default:
            return cell.DecorId();
    }
}

// Writes a cell and raises the change with its old and new block. A cell in an absent or cached
// chunk, or outside the height, is dropped silently, so BuildBlock checks the chunk before it
// takes payment.
void WriteCell(World& world, const Vector3i& w, const BlockData& cell) {
    Chunk* chunk = world.GetChunk(w.x, w.z);
    if (!chunk || chunk->IsCached() || w.y < 0 || w.y >= Chunk::SIZE_Y) return;
    const Vector3i local = BlockHelper::WorldToBlockArrayPos(w);
    const BlockData old = chunk->GetBlock(local);
    chunk->SetBlockInPlay(local, cell);
    world.RiseOnBlockChanged(*chunk, {w}, {old}, {cell});
}

}  // namespace

// Uncovers the hidden ghosts on the six sides of a cell just built. Lay shows only the lowest
// layer, so this is how a site opens up: building (0, 0, 0) makes the ghost at (0, 1, 0) visible
// and thereby buildable.
void Blueprint::ShowAdjucentBlocks(World& world, const Vector3i& w) {
    if (Chunk* chunk = world.GetChunk(w.x, w.z); chunk && !chunk->IsCached()) {
        const BlockData here = world.GetBlock(w);
        // Old and new are the same block: nothing changes, but listeners are told about the cell
        // again.
        world.RiseOnBlockChanged(*chunk, {w}, {here}, {here});
    }
    for (const Vector3i& d : {Vector3i{1, 0, 0}, Vector3i{-1, 0, 0}, Vector3i{0, 1, 0}, Vector3i{0, -1, 0},
                              Vector3i{0, 0, 1}, Vector3i{0, 0, -1}}) {
        const Vector3i n = w + d;
        Chunk* chunk = world.GetChunk(n.x, n.z);
        if (!chunk || chunk->IsCached() || n.y < 0 || n.y >= Chunk::SIZE_Y) continue;
        BlockData cell = world.GetBlock(n);
        // Real blocks and ghosts already visible need no write and raise no event.
        if (!cell.IsBlueprint() || cell.IsVisibleBlueprint()) continue;
        cell.SetIsVisible(true);
        WriteCell(world, n, cell);
    }
}

// The count is checked before anything is removed, so a refusal leaves the backpack untouched.
bool Blueprint::TryTakeOneItem(Backpack& backpack, ItemId id, std::uint8_t variant) {
    if (backpack.GetItemCount(id, variant, true) < 1) return false;
    backpack.RemoveItem(id, variant, 1, StackMatch::kAnySlot, StackMatch::kOwnVariant);
    return true;
}

// Builds both halves of a door or bed together. The flags of both are cleared before any neighbour
// is shown; otherwise the first half would still find the second one as a ghost beside it.
void Blueprint::BuildTileEntity(World& world, const Vector3i& w, const BlockData& cell,
                                CorrectPositionDelegate correct) {
    Vector3i first = w, second = w;
    correct(cell, first, second);
    for (const Vector3i& half : {first, second}) ClearBlueprintFlags(world, half);
    for (const Vector3i& half : {first, second}) ShowAdjucentBlocks(world, half);
}

// Turns one visible ghost into a real block. The refusals are tested with payment last, so a build
// refused for another reason costs nothing. A null `backpack` means that the block is free.
Blueprint::GhostRefusal Blueprint::BuildBlock(World& world, TileEntityManager* tiles, Backpack* backpack,
                                              const Vector3i& w, std::span<const Vector3i> playerCells) {
    BlockData cell = world.GetBlock(w);
    if (!cell.IsVisibleBlueprint()) return GhostRefusal::Hidden;
    if (std::any_of(playerCells.begin(), playerCells.end(), [&](const Vector3i& b) {
            return b == w || b + Vector3i{0, 1, 0} == w;
        }))
        return GhostRefusal::PlayerThere;
    Chunk* chunk = world.GetChunk(w.x, w.z);
    if (!chunk || chunk->IsCached()) return GhostRefusal::NoChunk;
    const ItemId id = cell.InnerItemId();
    if (backpack && !TryTakeOneItem(*backpack, id, PaidVariant(cell)))
        return GhostRefusal::NotEnoughResources;
    cell.SetIsBlueprint(false);
    cell.SetIsVisible(false);
    // One item has been paid at this point and it covers both halves, so the second is not charged
    // separately.
    if (const CorrectPositionDelegate correct = TwoCellCorrection(id)) {
        BuildTileEntity(world, w, cell, correct);
        return GhostRefusal::None;
    }
    // Written before the neighbours are uncovered, so the event that ShowAdjucentBlocks raises for
    // this cell already shows the real block.
    WriteCell(world, w, cell);
    ShowAdjucentBlocks(world, w);
    if (tiles && id == ItemId::Chest) {
        // The chest was registered when the ghost was laid; now that the block is real it is
        // tested against its neighbours.
        if (auto chest = tiles->GetChestManager().GetChest(w)) {
            // A pairing that fails leaves a single chest; the rest of the blueprint is built all the same.
            try {
                tiles->GetChestManager().CheckNeighborChest(chest, w, false, false);
            } catch (const std::exception& e) {
                engine::LogError("[Blueprint] - Build Chest: Neightbor Test Fail: {} ({})", w.ToString(),
                                 e.what());
            }
        }
    }
    // A built spawner shows its creature, which the ghost did not.
    if (tiles && id == ItemId::Monster_Spawner)
        if (auto spawner = tiles->GetMobSpawnerManager().GetMobSpawner(w); spawner && spawner->Spawner())
            spawner->Spawner()->ShowCreature();
    // So do a built sign its text and a built frame its item.
    if (tiles && IsSign(id))
        if (auto sign = std::dynamic_pointer_cast<Sign>(tiles->GetSignManager().GetEntity(w));
            sign && sign->Inited())
            sign->SetSignGo();
    if (tiles && id == ItemId::Item_Frame)
        if (auto frame = tiles->GetItemFrame(w); frame && frame->GetItem()) frame->SetItemGo();
    return GhostRefusal::None;
}

// Builds a ghost on behalf of a player and turns the refusal into an alert and a result. Success
// returns the block read back from the world; a refusal returns the cell that was passed in.
NetBuildResult Blueprint::BuildBlock(BuildManagerBase& rules, const IPlayer& player, const Vector3i& w,
                                     const BlockData& cell) {
    World& world = rules.GameWorld();
    // The interface hands over a constant player, but paying and changing the hotbar need a
    // mutable one. For a player that is no PlayerBase the pointer is null, so both are left out.
    auto* owner = dynamic_cast<const PlayerBase*>(&player);
    PlayerBase* model = owner ? const_cast<PlayerBase*>(owner) : nullptr;
    // A creative builder pays nothing.
    Backpack* backpack = model && !player.IsCreative() ? &model->Backpack() : nullptr;
    IServiceLocator* services = ServiceLocator::Instance();
    TileEntityManager* tiles = services ? services->TileEntityManager() : nullptr;
    // A ghost block is never built around the builder's own feet or head.
    const Vector3i builder[] = {player.CurrentPosWorld()};
    switch (BuildBlock(world, tiles, backpack, w, builder)) {
        case GhostRefusal::None:
            break;
        case GhostRefusal::PlayerThere:
            rules.ShowAlert(player, "CanNotMurePlayer");
            return {false, w, cell};
        case GhostRefusal::NotEnoughResources:
            rules.ShowAlert(player, "BlueprintNotEnoughResources", cell.InnerItemId(), cell.DecorId());
            return {false, w, cell};
        // A hidden ghost or a missing chunk is refused without an alert.
        default:
            return {false, w, cell};
    }
    if (model) model->Hotbar().SelectItem(-1);
    ReportBlockBuilt();
    return {true, w, world.GetBlock(w)};
}

// Reads the .bp files of a folder in path order, so the list comes out the same each time. An
// unreadable file is logged and skipped without stopping the others, and a folder that cannot be
// opened gives an empty list.
std::vector<Blueprint> LoadUserBlueprints(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".bp") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<Blueprint> found;
    for (const auto& path : files) {
        std::string why;
        if (auto b = Blueprint::FromFile(path, &why)) {
            found.push_back(std::move(*b));
        } else {
            engine::LogWarning("[Blueprint] - {} skipped: {}", path.filename().string(), why);
        }
    }
    return found;
}

}  // namespace vm
