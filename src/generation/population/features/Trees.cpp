/*
 * Builds tree shapes as small box-shaped grids of one-byte cells and stamps them into chunks
 * during population or when a tree grows. Each kind's shapes come from one letter table, read by
 * ParseTable, and several measured ones, filled in by Grow; they are built on first use and then
 * shared by reference. A generator picks a shape by noise, may turn it, finds its trunk anchor,
 * tests the fit and only then writes, so a refused tree leaves the chunk untouched. Kinds differ
 * in their templates, variant, water tolerance and the finishing steps in PlaceTree. ParseTreeText
 * reads shapes from text instead.
 */
#include "generation/population/features/Trees.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <stdexcept>

#include "blocks/BlockDatas.h"
#include "engine/base/Log.h"
#include "generation/layers/NoiseGenManager.h"
#include "generation/population/PopulationChunk.h"
#include "world/World.h"

namespace vm::gen {

namespace {

// A template cell holds an item id in one byte, and 0 marks an empty cell that the tree neither
// needs free nor writes.
constexpr uint8_t kWood = static_cast<uint8_t>(ItemId::Wood);
constexpr uint8_t kLeaves = static_cast<uint8_t>(ItemId::Leaves);
constexpr uint8_t kVines = static_cast<uint8_t>(ItemId::Vines);

// The text in `rows` holds one group per layer: the layer's y, then x words of z letters each. T
// is wood, L leaves, V vines, and other letters leave the cell empty.
struct TableTemplate {
    int x, y, z;
    const char* rows;
};
#include "generation/population/features/TreeTables.inc"

// Cells are read as whitespace-separated words, so line breaks in the table carry no meaning. A
// word shorter than t.z would be indexed past its end, so each must have the full depth.
TreeTemplate ParseTable(const TableTemplate& t) {
    TreeTemplate tree{t.x, t.y, t.z, std::vector<uint8_t>(static_cast<size_t>(t.x * t.y * t.z))};
    std::istringstream text(t.rows);
    for (int row = 0; row < t.y; ++row) {
        int y;
        // The layer number comes from the text, not from the loop counter, so a table may list its
        // layers from the top down. It must lie in 0 to t.y - 1.
        text >> y;
        for (int x = 0; x < t.x; ++x) {
            std::string column;
            text >> column;
            for (int z = 0; z < t.z; ++z)
                tree.At(x, y, z) = column[z] == 'T'   ? kWood
                                   : column[z] == 'L' ? kLeaves
                                   : column[z] == 'V' ? kVines
                                                      : 0;
        }
    }
    return tree;
}

// The style sets the crown's silhouette and how high it starts. Broad, Birch and Jungle share the
// ellipsoid in Grow and differ only in the starting height; Spruce and Savanna have formulas of
// their own.
enum class Style { Broad, Birch, Savanna, Spruce, Jungle };

// The trees not drawn by hand are grown from their measures: sizes, the first trunk cell, and how many
// wood, leaf and vine cells they hold. The shape follows the kind's style.
struct GrownTemplate {
    // anchorX and anchorZ give the trunk cell in layer 0. A thick trunk is 2 by 2 and also covers
    // anchorX + 1 and anchorZ + 1, so the anchor is its low corner.
    int x, y, z, anchorX, anchorZ, wood, leaves, vines;
    bool thick;
    Style style;
};

// Mixes four integers into a repeatable value. The arithmetic is unsigned, so overflow wraps in a
// defined way and the same cell and salt give the same jitter on every run.
uint32_t Hash(int a, int b, int c, int d) {
    uint32_t h = 2166136261u;
    for (int v : {a, b, c, d}) h = (h ^ static_cast<uint32_t>(v)) * 16777619u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Spends the wood first on the trunk, then on branches, then on stacking, and afterwards fills
// leaves and vines into cells that are still empty. Nothing here draws true random numbers: the
// result depends only on the measures and the salt.
TreeTemplate Grow(const GrownTemplate& g, int salt) {
    TreeTemplate t{g.x, g.y, g.z, std::vector<uint8_t>(static_cast<size_t>(g.x * g.y * g.z))};
    auto inside = [&](int x, int y, int z) {
        return x >= 0 && x < g.x && y >= 0 && y < g.y && z >= 0 && z < g.z;
    };
    const int trunkCells = g.thick ? 4 : 1;
    int woodLeft = g.wood;
    const int crown = g.style == Style::Spruce ? g.y - 2 : g.style == Style::Savanna ? g.y - 3 : g.y - 3;
    // The trunk stops below the crown's top even when there is wood for more, and the rest goes to
    // branches. With g.y = 9 and 9 wood, crown is 6 and trunkTop is min(8, 6) = 6, so layers 0 to
    // 6 use 7 wood and 2 remain.
    const int trunkTop = std::clamp(woodLeft / trunkCells - 1, 0, std::max(0, crown));
    // A savanna trunk leans toward the middle of its box as it rises.
    const int leanX = g.style == Style::Savanna ? g.x / 2 - g.anchorX : 0;
    const int leanZ = g.style == Style::Savanna ? g.z / 2 - g.anchorZ : 0;
    std::vector<std::array<int, 3>> trunk;
    // The wood count must cover at least one trunk layer, 1 cell or 4 when thick; otherwise
    // `trunk` stays empty and trunk.back() below has nothing to return.
    for (int y = 0; y <= trunkTop && woodLeft >= trunkCells; ++y) {
        // The power of 1.5 keeps the lower trunk nearly upright and puts most of the lean near the
        // top. With leanX = 3 and trunkTop = 5, the shift in x is 0 at y = 1, 1 at y = 2 and the
        // full 3 at y = 5.
        const float f = trunkTop > 0 ? std::pow(static_cast<float>(y) / trunkTop, 1.5f) : 0;
        const int tx = g.anchorX + static_cast<int>(std::lround(leanX * f));
        const int tz = g.anchorZ + static_cast<int>(std::lround(leanZ * f));
        for (int dx = 0; dx < (g.thick ? 2 : 1); ++dx)
            for (int dz = 0; dz < (g.thick ? 2 : 1); ++dz)
                if (inside(tx + dx, y, tz + dz) && t.At(tx + dx, y, tz + dz) == 0) {
                    t.At(tx + dx, y, tz + dz) = kWood;
                    --woodLeft;
                }
        // One entry per layer, holding the low corner of a thick trunk. Branches start from these
        // entries and the last one centres the crown.
        trunk.push_back({tx, y, tz});
    }
    const auto top = trunk.back();
    // Branches leave the upper trunk outward and upward; whatever cannot branch extends a neighbour.
    static constexpr int kDirs[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    // The attempt limit ends the loop when the cells that branches can reach are full, since such
    // attempts spend no wood.
    for (int attempt = 0; woodLeft > 0 && attempt < 4000; ++attempt) {
        // Cycles through the upper half of the trunk. With 7 layers the index runs 3, 4, 5, 6 and
        // then starts again at 3.
        const auto& base =
            trunk[trunk.size() / 2 + (attempt % std::max<size_t>(1, trunk.size() - trunk.size() / 2))];
        const auto& d = kDirs[(attempt + salt) % 8];
        // The length grows after each round of eight directions: attempts 0 to 7 reach 1 cell, 8
        // to 15 reach 2, 16 to 23 reach 3, then it returns to 1.
        const int length = 1 + attempt / 8 % 3;
        // On a thick trunk a branch toward positive x or z starts from the far column; from the
        // low corner its first step would land inside the trunk.
        int x = base[0] + (g.thick && d[0] > 0 ? 1 : 0), y = base[1],
            z = base[2] + (g.thick && d[1] > 0 ? 1 : 0);
        for (int s = 0; s < length && woodLeft > 0; ++s) {
            x += d[0];
            z += d[1];
            if (s % 2 == 1) ++y;
            // Layer 0 is kept for the trunk. GetOffset takes the first wood cell there as the
            // anchor, and FillGroundUnderTheTrunk fills below each one, so branch wood in it would
            // shift the tree or add ground.
            if (!inside(x, y, z) || y == 0) break;
            if (t.At(x, y, z) == 0) {
                t.At(x, y, z) = kWood;
                --woodLeft;
            }
        }
    }
    // Wood left after branching is stacked on existing wood. Layers are scanned upward, so a cell
    // placed at y can carry another at y + 1 in the same pass.
    for (int y = 1; woodLeft > 0 && y < g.y; ++y)
        for (int x = 0; woodLeft > 0 && x < g.x; ++x)
            for (int z = 0; woodLeft > 0 && z < g.z; ++z)
                if (t.At(x, y, z) == 0 && y > 0 && t.At(x, y - 1, z) == kWood) {
                    t.At(x, y, z) = kWood;
                    --woodLeft;
                }
    // Leaves fill the cells nearest the crown's centre, in the kind's silhouette, with a little jitter.
    const float cx = top[0] + (g.thick ? 1.0f : 0.5f), cz = top[2] + (g.thick ? 1.0f : 0.5f);
    // Height at which the crown starts. For a Broad tree 9 high, base is 3.15, ry is 2.925 and the
    // centre cy is 6.075.
    const float base = g.style == Style::Spruce    ? 1.0f
                       : g.style == Style::Savanna ? g.y - 3.0f
                       : g.style == Style::Birch   ? g.y * 0.4f
                       : g.style == Style::Jungle  ? g.y * 0.5f
                                                   : g.y * 0.35f;
    const float rx = g.x * 0.5f, rz = g.z * 0.5f, ry = std::max(1.0f, (g.y - base) * 0.5f);
    const float cy = base + ry;
    struct Candidate {
        float score;
        int x, y, z;
    };
    std::vector<Candidate> candidates;
    // Layer 0 gets no candidates, so leaves stay at least one cell above the ground. A lower score
    // means closer to the crown's centre and is filled first.
    for (int x = 0; x < g.x; ++x)
        for (int y = 1; y < g.y; ++y)
            for (int z = 0; z < g.z; ++z) {
                if (t.At(x, y, z) != 0) continue;
                const float dx = (x + 0.5f - cx) / rx, dz = (z + 0.5f - cz) / rz;
                float score;
                if (g.style == Style::Spruce) {
                    const float height = (y - base) / std::max(1.0f, g.y - base);
                    // Odd layers are drawn in to 72 percent, which gives a spruce its stepped
                    // skirts. With g.y = 10, the radius factor is about 0.67 at y = 4 but 0.4 at y
                    // = 5.
                    const float skirt = (y % 2 == 0) ? 1.0f : 0.72f;
                    // The floor of 0.15 keeps the tip from shrinking so far that the division
                    // below would push its cells to the end of the order.
                    const float radius = std::max(0.15f, (1.0f - height) * skirt);
                    score = std::sqrt(dx * dx + dz * dz) / radius + (y < base ? 9.0f : 0.0f);
                } else if (g.style == Style::Savanna) {
                    // Height is weighted heavily to make a flat crown. With g.y = 8, cy is 6.5, so
                    // y = 6 adds about 0.43 to the score while y = 4 adds about 10.9.
                    const float dy = (y - cy) / 1.2f;
                    score = dx * dx + dz * dz + dy * dy * 2.5f;
                } else {
                    const float dy = (y + 0.5f - cy) / ry;
                    score = dx * dx + dy * dy + dz * dz;
                }
                // Adds less than 0.25, enough to roughen the crown's edge without breaking up its
                // middle. The salt makes templates of equal size differ.
                score += (Hash(x, y, z, salt) % 1000) / 4000.0f;
                candidates.push_back({score, x, y, z});
            }
    // A stable sort keeps cells of equal score in scan order, so the template does not depend on
    // how the library orders ties.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    // Leaves must fit in full or building the template fails. Vines are treated more loosely
    // below: if the rim has too few cells, fewer are placed.
    if (static_cast<int>(candidates.size()) < g.leaves)
        throw std::logic_error("Tree template has no room for its leaves");
    for (int i = 0; i < g.leaves; ++i) t.At(candidates[i].x, candidates[i].y, candidates[i].z) = kLeaves;
    // Vines hang from the crown's rim: empty cells beside leaves, lowest first.
    std::vector<Candidate> rim;
    for (int x = 0; x < g.x; ++x)
        for (int y = 1; y < g.y; ++y)
            for (int z = 0; z < g.z; ++z) {
                if (t.At(x, y, z) != 0) continue;
                bool beside = false;
                // The product is 0 just for the four straight directions, so a cell touching
                // leaves only across a corner does not count as rim.
                for (const auto& d : kDirs)
                    if (d[0] * d[1] == 0 && inside(x + d[0], y, z + d[1]) &&
                        t.At(x + d[0], y, z + d[1]) == kLeaves)
                        beside = true;
                // The jitter spans almost two layers, so the lowest-first order is loose: a cell
                // at y = 3 with jitter 0.1 goes before one at y = 2 with jitter 1.5. The shifted
                // salt keeps this draw apart from the one used for leaves.
                if (beside) rim.push_back({y + (Hash(x, y, z, salt + 7) % 1000) / 500.0f, x, y, z});
            }
    std::stable_sort(rim.begin(), rim.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    for (int i = 0; i < g.vines && i < static_cast<int>(rim.size()); ++i)
        t.At(rim[i].x, rim[i].y, rim[i].z) = kVines;
    return t;
}

/// Whether a tree of a kind may be turned a quarter at random as it is placed.
enum class TreeTurn : bool { Fixed, Rotatable };

// The letter table becomes index 0 and the grown templates follow in order. `trees` and
// `rotatable` are filled together because one index is used for both.
TreeKindTemplates Build(const TableTemplate& first, std::vector<GrownTemplate> grown, TreeTurn firstTurn,
                        TreeTurn restTurn, int salt) {
    TreeKindTemplates kind;
    kind.trees.push_back(ParseTable(first));
    kind.rotatable.push_back(firstTurn == TreeTurn::Rotatable);
    for (size_t i = 0; i < grown.size(); ++i) {
        // Each template gets its own salt. From a base of 11 the grown trees use 11, 42, 73 and so
        // on, so reordering or inserting entries reshapes those that move.
        kind.trees.push_back(Grow(grown[i], salt + static_cast<int>(i) * 31));
        kind.rotatable.push_back(restTurn == TreeTurn::Rotatable);
    }
    return kind;
}

}  // namespace

// Counts the cells that hold `id`; an id of 0 counts the empty ones.
int TreeTemplate::Count(uint8_t id) const {
    return static_cast<int>(std::count(cells.begin(), cells.end(), id));
}

// The vector zero-fills its cells, which makes each of them empty. The size is multiplied as
// size_t, so the product is not limited to the range of int.
TreeTemplate GenerateEmptyTree(int sizeX, int sizeY, int sizeZ) {
    return TreeTemplate{sizeX, sizeY, sizeZ,
                        std::vector<uint8_t>(static_cast<size_t>(sizeX) * sizeY * sizeZ)};
}

// Copies each cell to its turned place in a new box and leaves this template unchanged. Cells in
// layer y stay in layer y.
TreeTemplate TreeTemplate::Rotated(int times) const {
    // Brings any count, negative ones included, into 0 to 3: -1 becomes 3 and 5 becomes 1.
    times = ((times % 4) + 4) % 4;
    if (times == 0) return *this;
    // An odd number of quarter turns exchanges width and depth. A box of 4 by 6 becomes 6 by 4,
    // and one turn moves cell (0, 0) to (5, 0) and cell (3, 5) to (0, 3).
    const bool swap = times != 2;
    TreeTemplate r = GenerateEmptyTree(swap ? sizeZ : sizeX, sizeY, swap ? sizeX : sizeZ);
    for (int x = 0; x < sizeX; ++x)
        for (int y = 0; y < sizeY; ++y)
            for (int z = 0; z < sizeZ; ++z) {
                const uint8_t v = At(x, y, z);
                if (times == 1) r.At(sizeZ - 1 - z, y, x) = v;
                if (times == 2) r.At(sizeX - 1 - x, y, sizeZ - 1 - z) = v;
                if (times == 3) r.At(z, y, sizeX - 1 - x) = v;
            }
    return r;
}

// All kinds are built at the first call, whichever kind is asked for, and the language makes that
// first use thread-safe. The returned reference stays valid until the program's statics are
// destroyed, which lets generators hold it without copying.
const TreeKindTemplates& TreeTemplatesOf(SurfaceDecorativeItems kind) {
    using S = SurfaceDecorativeItems;
    // Entries follow the field order of GrownTemplate. The first one is a box 7 wide, 9 high and 7
    // deep, with its trunk at (3, 3), 9 wood, 103 leaves, no vines and a single trunk column.
    static const TreeKindTemplates standard = Build(kStandardFirst,
                                                    {{7, 9, 7, 3, 3, 9, 103, 0, false, Style::Broad},
                                                     {5, 8, 5, 2, 2, 7, 61, 0, false, Style::Broad},
                                                     {5, 9, 5, 2, 2, 9, 61, 0, false, Style::Broad},
                                                     {4, 7, 6, 2, 2, 7, 38, 0, false, Style::Broad}},
                                                    TreeTurn::Rotatable, TreeTurn::Rotatable, 11);
    static const TreeKindTemplates birch = Build(kBirchFirst,
                                                 {{5, 8, 5, 2, 2, 5, 35, 0, false, Style::Birch},
                                                  {7, 12, 7, 3, 3, 8, 108, 0, false, Style::Birch},
                                                  {3, 6, 3, 1, 1, 4, 18, 0, false, Style::Birch},
                                                  {5, 9, 5, 2, 2, 5, 64, 0, false, Style::Birch}},
                                                 TreeTurn::Fixed, TreeTurn::Fixed, 23);
    static const TreeKindTemplates darkOak = Build(kDarkOakFirst,
                                                   {{12, 12, 11, 5, 4, 54, 234, 0, true, Style::Broad},
                                                    {7, 8, 6, 3, 2, 4, 83, 0, false, Style::Broad},
                                                    {9, 14, 11, 3, 4, 43, 247, 0, true, Style::Broad},
                                                    {5, 8, 5, 2, 2, 6, 71, 0, false, Style::Broad}},
                                                   TreeTurn::Fixed, TreeTurn::Rotatable, 37);
    static const TreeKindTemplates savanna = Build(kSavannaFirst,
                                                   {{6, 7, 9, 3, 2, 9, 52, 0, false, Style::Savanna},
                                                    {12, 8, 7, 3, 5, 17, 60, 0, false, Style::Savanna},
                                                    {7, 8, 7, 6, 3, 6, 42, 0, false, Style::Savanna},
                                                    {12, 8, 15, 4, 8, 31, 127, 0, false, Style::Savanna}},
                                                   TreeTurn::Rotatable, TreeTurn::Rotatable, 41);
    static const TreeKindTemplates spruce = Build(kSpruceFirst,
                                                  {{9, 10, 9, 4, 4, 6, 100, 0, false, Style::Spruce},
                                                   {12, 15, 12, 5, 5, 40, 276, 0, true, Style::Spruce},
                                                   {10, 10, 9, 5, 4, 9, 196, 0, false, Style::Spruce},
                                                   {7, 9, 7, 3, 3, 6, 95, 0, false, Style::Spruce},
                                                   {5, 14, 5, 2, 2, 13, 48, 0, false, Style::Spruce},
                                                   {5, 7, 5, 2, 2, 6, 41, 0, false, Style::Spruce},
                                                   {7, 14, 7, 3, 3, 11, 71, 0, false, Style::Spruce}},
                                                  TreeTurn::Rotatable, TreeTurn::Rotatable, 53);
    static const TreeKindTemplates jungle = Build(kJungleFirst,
                                                  {{15, 14, 10, 7, 4, 56, 185, 35, true, Style::Jungle},
                                                   {12, 11, 10, 4, 4, 38, 116, 32, true, Style::Jungle}},
                                                  TreeTurn::Rotatable, TreeTurn::Rotatable, 67);
    static const TreeKindTemplates smallJungle = Build(kSmallJungleFirst,
                                                       {{9, 8, 12, 4, 6, 20, 73, 28, false, Style::Jungle},
                                                        {7, 8, 9, 3, 4, 11, 41, 20, false, Style::Jungle}},
                                                       TreeTurn::Rotatable, TreeTurn::Rotatable, 71);
    switch (kind) {
        case S::StandardTree:
            return standard;
        case S::BirchTree:
            return birch;
        case S::DarkOakTree:
            return darkOak;
        case S::SavannaTree:
            return savanna;
        case S::NormalSpruceTree:
            return spruce;
        case S::JungleTree:
            return jungle;
        case S::SmallJungleTree:
            return smallJungle;
        // A kind that is no tree has no templates, so it is refused here rather than given an
        // empty list.
        default:
            throw std::out_of_range("tree kind");
    }
}

namespace {

/// Places a tree by copying a template, turned by a draw of the tree layer, anchored at its first trunk
/// cell, and only when every cell it covers is free. Tree kinds differ in data and finishing steps.
class TreeGenerator : public BaseFeatureGenerator {
  public:
    TreeGenerator(const NoiseGenManager& noise, SurfaceDecorativeItems kind, uint8_t variant,
                  bool waterTolerant = false)
        : BaseFeatureGenerator(noise, ItemId::Wood, variant),
          _trees(TreeTemplatesOf(kind).trees),
          _isTreeRotatable(TreeTemplatesOf(kind).rotatable),
          _waterTolerant(waterTolerant) {}
    /// Over templates of the caller's, which outlive the generator.
    TreeGenerator(const NoiseGenManager& noise, const TreeKindTemplates& templates, uint8_t variant)
        : BaseFeatureGenerator(noise, ItemId::Wood, variant),
          _trees(templates.trees),
          _isTreeRotatable(templates.rotatable),
          _waterTolerant(false) {}

    /// What may lie under a tree's first trunk cell: every kind stands on grass or dirt.
    bool (*IsGroundBlockAvailblePredicate)(ItemId id) = [](ItemId id) {
        return id == ItemId::Grass_Block || id == ItemId::Dirt;
    };

    /// The template turned by quarter turns about the vertical axis; 0 gives it back as it is.
    static TreeTemplate RotateTree(const TreeTemplate& tree, int times) { return tree.Rotated(times); }

    // Returns true only after the tree is written. The checks run before the first write, so there
    // is nothing to undo when one fails.
    bool GenerateFeature(PopulationChunk& chunk, Vector3i p, bool checkNeighbour,
                         std::optional<EvolvedBlocks>* updated) const override {
        // Growing trees record every cell they write; population records nothing.
        std::optional<EvolvedBlocks> none;
        std::optional<EvolvedBlocks>& record = updated != nullptr ? *updated : none;
        // Emplacing discards whatever the caller's record held. SetBlockData adds cells only while
        // Success is true, so with checkNeighbour false the record stays empty.
        record.emplace().Success = checkNeighbour;
        const Vector3i w = WorldOf(chunk, p);
        // No tree grows inside a village's area.
        if (_noise.Terrain().IsVillage({w.x, w.z})) return false;
        // One index picks the shape and its rotation flag, so it must be below the number of
        // templates.
        const int type = _noise.Tree().GetTreeType(w, static_cast<int>(_trees.size()));
        TreeTemplate tree = _trees[type];
        if (_isTreeRotatable[type]) tree = RotateTree(tree, _noise.Tree().GetTreeRotation(p));
        // Must follow the turn, since rotation moves the trunk within the box and may exchange its
        // sides.
        const Vector3i offset = GetOffset(tree);
        if (!CheckIfTreeCanBePlacedHere(chunk, p, tree, offset, checkNeighbour)) return false;
        PlaceTree(chunk, p, tree, offset, MainDecorId, record);
        return true;
    }

  protected:
    using Record = std::optional<EvolvedBlocks>;

    static Vector3i WorldOf(const PopulationChunk& chunk, Vector3i p) {
        const Vector2i o = chunk.WorldPos().Pos;
        return {o.x + p.x, p.y, o.z + p.z};
    }
    /// Copies the tree and runs the kind's finishing steps, all in the wood and leaves of `decorId`.
    virtual void PlaceTree(PopulationChunk& chunk, Vector3i p, const TreeTemplate& t, Vector3i off,
                           std::uint8_t decorId, Record& updated) const {
        GenerateTree(chunk, t, off, p, decorId, updated);
    }

    // Shifts the template so that its first layer-0 wood cell, scanning x and then z, lands on the
    // planting position. A trunk at (3, 3) gives {-3, 0, -3}. A template without wood in layer 0
    // cannot be anchored, so it is logged and refused.
    static Vector3i GetOffset(const TreeTemplate& t) {
        for (int x = 0; x < t.sizeX; ++x)
            for (int z = 0; z < t.sizeZ; ++z)
                if (t.At(x, 0, z) == kWood) return {-x, 0, -z};
        engine::LogError("{}|{}|{}", t.sizeX, t.sizeY, t.sizeZ);
        throw std::logic_error("No trunk wooden found");
    }

    // The chunk that holds a cell beyond the side, when neighbours may be reached; null when missing.
    static PopulationChunk* Locate(PopulationChunk& chunk, int& x, int& z) {
        PopulationChunk* c = &chunk;
        if (x < 0 || x > 15) {
            c = c->Neighbour(x < 0 ? -1 : 1, 0);
            x += x < 0 ? 16 : -16;
        }
        if (c && (z < 0 || z > 15)) {
            c = c->Neighbour(0, z < 0 ? -1 : 1);
            z += z < 0 ? 16 : -16;
        }
        return c;
    }

    // Without checkNeighbour the read goes straight to `chunk`. Otherwise cells beyond a side come
    // from the neighbour, and a missing neighbour reads as a default BlockData. A cell at y = 127
    // takes the longer way but still reads the same chunk, since Locate leaves inside coordinates
    // alone.
    static BlockData GetBlockData(PopulationChunk& chunk, int x, int y, int z, bool checkNeighbour) {
        if (!checkNeighbour || (x >= 0 && x < 16 && z >= 0 && z < 16 && y >= 0 && y < 127))
            return chunk.GetBlock(x, y, z);
        PopulationChunk* c = Locate(chunk, x, z);
        return c ? c->GetBlock(x, y, z) : BlockData();
    }

    /// Writes a cell that may lie in a side neighbour, and records it while the record is a success.
    static void SetBlockData(PopulationChunk& chunk, int x, int y, int z, BlockData cell, Record& updated) {
        const Vector2i o = chunk.WorldPos().Pos;
        // Taken from the original coordinates, because Locate rewrites its arguments to local ones
        // of the neighbour.
        const Vector3i world{o.x + x, y, o.z + z};
        PopulationChunk* at = &chunk;
        if (x >= 0 && x < 16 && z >= 0 && z < 16) {
            // A growing tree may reach the top layer, which the fit test lets it have.
            if (y < 0 || y >= 128) return;
            chunk.SetBlock(x, y, z, cell);
        } else {
            int lx = x, lz = z;
            at = Locate(chunk, lx, lz);
            // A cell with no chunk to hold it, or outside heights 0 to 127, is dropped without
            // being recorded, so the record lists just the cells handed to a chunk.
            if (!at || y < 0 || y >= 128) return;
            at->SetBlock(lx, y, lz, cell);
        }
        if (updated && updated->Success) AddUpdatedBlock(updated, *at, world, cell);
    }

    /// Adds a written cell to the record under its chunk, the old cell read as air. A column that is
    /// no chunk of a world (a tool's) is kept under its origin alone.
    static void AddUpdatedBlock(Record& updated, PopulationChunk& column, const Vector3i& world,
                                BlockData cell) {
        if (Chunk* live = column.LiveChunk()) {
            World::AddUpdatedBlock(updated, *live, world, BlockDatas::AirBlock, cell);
            return;
        }
        const Vector2i o = column.WorldPos().Pos;
        // The three lists grow together: index i in each describes the same cell.
        UpdatedBlocks& cells = updated->Blocks[{o.x, o.z}];
        cells.WorldPositions.push_back(world);
        cells.OldBlocks.push_back(BlockDatas::AirBlock);
        cells.NewBlocks.push_back(cell);
    }

    // Tests the planting cell and the ground first, then every filled template cell. Vine cells
    // count as filled here, so their anchors must be free as well.
    virtual bool CheckIfTreeCanBePlacedHere(PopulationChunk& chunk, Vector3i p, const TreeTemplate& t,
                                            Vector3i off, bool checkNeighbour) const {
        const ItemId at = chunk.GetBlockId(p.x, p.y, p.z);
        const bool water = at == ItemId::Flowing_Water;
        if (at != ItemId::Air && !(_waterTolerant && water)) return false;
        if (!IsGroundBlockAvailblePredicate(chunk.GetBlockId(p.x, p.y - 1, p.z))) return false;
        // Water at the planting cell is accepted only one block deep: flowing water in the cell
        // above it rules the place out.
        if (water && chunk.GetBlockId(p.x, p.y + 1, p.z) == ItemId::Flowing_Water) return false;
        for (int x = 0; x < t.sizeX; ++x)
            for (int y = 0; y < t.sizeY; ++y)
                for (int z = 0; z < t.sizeZ; ++z) {
                    // Empty cells of the box are not tested, so a tree may stand close to a wall
                    // or another tree as long as its own cells are free.
                    if (t.At(x, y, z) == 0) continue;
                    const int tx = p.x + x + off.x, ty = p.y + y, tz = p.z + z + off.z;
                    if (!IsPointInChunk(tx, ty, tz, checkNeighbour, &chunk)) return false;
                    const ItemId id = GetBlockData(chunk, tx, ty, tz, checkNeighbour).GetItemId();
                    if (id != ItemId::Air && !(_waterTolerant && id == ItemId::Flowing_Water)) return false;
                }
        return true;
    }

    // Writes wood and leaves without looking at what is there, relying on the fit test having
    // passed. Vine cells and other ids are skipped; vines appear only where a kind also calls
    // DecorateWithVines.
    void GenerateTree(PopulationChunk& chunk, const TreeTemplate& t, Vector3i off, Vector3i p,
                      std::uint8_t decorId, Record& updated) const {
        for (int x = 0; x < t.sizeX; ++x)
            for (int y = 0; y < t.sizeY; ++y)
                for (int z = 0; z < t.sizeZ; ++z) {
                    const uint8_t v = t.At(x, y, z);
                    if (v != kWood && v != kLeaves) continue;
                    SetBlockData(chunk, p.x + x + off.x, p.y + y, p.z + z + off.z,
                                 BlockData(static_cast<ItemId>(v), decorId), updated);
                }
    }

    // Puts dirt in the three cells below each trunk cell of layer 0, replacing only air and
    // flowing water. A trunk at height 64 is filled at 63, 62 and 61, and a solid block among them
    // is kept without ending the fill. Neighbours are read because a trunk wider than one cell may
    // cross the chunk's side.
    void FillGroundUnderTheTrunk(PopulationChunk& chunk, const TreeTemplate& t, Vector3i off, Vector3i p,
                                 Record& updated) const {
        for (int x = 0; x < t.sizeX; ++x)
            for (int z = 0; z < t.sizeZ; ++z) {
                if (t.At(x, 0, z) != kWood) continue;
                for (int d = 1; d <= 3; ++d) {
                    const int tx = p.x + x + off.x, ty = p.y - d, tz = p.z + z + off.z;
                    if (ty < 0) continue;
                    const ItemId id = GetBlockData(chunk, tx, ty, tz, true).GetItemId();
                    if (id == ItemId::Air || id == ItemId::Flowing_Water)
                        SetBlockData(chunk, tx, ty, tz, BlockDatas::DirtBlock, updated);
                }
            }
    }

    // Treats each vine cell of the template as the top of a hanging strand, whose length is drawn
    // separately and whose side follows the cells beside it.
    void DecorateWithVines(PopulationChunk& chunk, const TreeTemplate& t, Vector3i off, Vector3i p,
                           Record& updated) const {
        const Vector3i w = WorldOf(chunk, p);
        for (int a = 0; a < t.sizeX; ++a)
            for (int j0 = 0; j0 < t.sizeY; ++j0)
                for (int k0 = 0; k0 < t.sizeZ; ++k0) {
                    if (t.At(a, j0, k0) != kVines) continue;
                    const int length = GetVineLength(chunk, p, w, t, off, a, j0, k0);
                    AddVine(chunk, {p.x + a + off.x, p.y + j0, p.z + k0 + off.z}, length,
                            GetVineRotation(t, a, j0, k0), updated);
                }
    }

    /// How long the vine of the anchor [a, j0, k0] hangs: up to the free cells under it, by noise.
    int GetVineLength(PopulationChunk& chunk, Vector3i p, Vector3i w, const TreeTemplate& t, Vector3i off,
                      int a, int j0, int k0) const {
        const int tx = p.x + a + off.x, tz = p.z + k0 + off.z;
        // Counts the anchor itself, then the free cells below it down to the tree's own base
        // layer. An anchor at j0 = 5 with free cells at 4 and 3 and a leaf at 2 gives b = 3, and
        // the noise is asked for a length with bounds 1 and 3.
        int b = 1;
        for (int i = j0 - 1; i >= 0; --i) {
            if (t.At(a, i, k0) != 0 || GetBlockData(chunk, tx, p.y + i, tz, false).GetItemId() != ItemId::Air)
                break;
            ++b;
        }
        return _noise.Tree().GetJungleTreeVinesLength(w.x + a, p.y + j0, w.z + k0, 1, b);
    }

    /// The vine faces away from the template's leaves or wood beside its anchor: west, east, south,
    /// else north.
    static BlockData GetVineRotation(const TreeTemplate& t, int a, int j0, int k0) {
        auto solid = [&](int x, int y, int z) {
            // An anchor may sit at the edge of the box, where the cell beside it lies outside the
            // template; such a cell counts as not solid. The height needs no test, as it is the
            // anchor's own layer.
            if (x < 0 || x >= t.sizeX || z < 0 || z >= t.sizeZ) return false;
            const uint8_t v = t.At(x, y, z);
            return v == kLeaves || v == kWood;
        };
        return solid(a - 1, j0, k0)   ? BlockDatas::VinesWest
               : solid(a + 1, j0, k0) ? BlockDatas::VinesEast
               : solid(a, j0, k0 - 1) ? BlockDatas::VinesSouth
                                      : BlockDatas::VinesNorth;
    }

    /// Hangs `length` cells of `vine` down from `anchor`, into air inside the chunk only.
    static void AddVine(PopulationChunk& chunk, Vector3i anchor, int length, BlockData vine,
                        Record& updated) {
        for (int c = 0; c < length; ++c) {
            const int ty = anchor.y - c;
            // Skips the cell instead of ending the strand, so a vine whose top lies too high still
            // fills its lower cells. A cell that is not air is passed over in the same way.
            if (anchor.x < 0 || anchor.x > 15 || anchor.z < 0 || anchor.z > 15 || ty < 0 || ty > 126)
                continue;
            if (chunk.GetBlockId(anchor.x, ty, anchor.z) == ItemId::Air)
                SetBlockData(chunk, anchor.x, ty, anchor.z, vine, updated);
        }
    }

    // Adds at most one pod to a tree, and only where the noise drawn at its world position is
    // below 0.15. The scan starts three cells above the base and stops at the first trunk or
    // branch cell with a free side.
    void DecorateWithCocoa(PopulationChunk& chunk, const TreeTemplate& t, Vector3i off, Vector3i p,
                           Record& updated) const {
        const Vector3i w = WorldOf(chunk, p);
        if (_noise.Decoration().GetMushroomDecorationChance(w.x, p.y, w.z) >= 0.15f) return;
        for (int x = 0; x < t.sizeX; ++x)
            for (int y = 3; y < t.sizeY; ++y)
                for (int z = 0; z < t.sizeZ; ++z) {
                    if (t.At(x, y, z) != kWood) continue;
                    if (AddCocoa(chunk, p.x + x + off.x, p.y + y, p.z + z + off.z, updated)) return;
                }
    }

    /// A pod on the first free side of the trunk cell (x, y, z), facing away from the trunk; false when
    /// every side is taken.
    static bool AddCocoa(PopulationChunk& chunk, int x, int y, int z, Record& updated) {
        // `dx` and `dz` lead from the wood to the pod's cell. In each entry below, `overlay` is
        // the direction opposite to `face`.
        struct Side {
            int dx, dz;
            Direction face, overlay;
        };
        static constexpr Side kSides[4] = {{1, 0, Direction::East, Direction::West},
                                           {-1, 0, Direction::West, Direction::East},
                                           {0, 1, Direction::North, Direction::South},
                                           {0, -1, Direction::South, Direction::North}};
        // Keeps the variant in 0 to 2 even for a negative sum, where % alone gives a negative
        // remainder: a sum of -1 yields 2.
        const uint8_t variant = static_cast<uint8_t>(((x + y + z) % 3 + 3) % 3);
        for (const Side& s : kSides) {
            if (!CheckAir(chunk, x + s.dx, y, z + s.dz)) continue;
            SetBlockData(chunk, x + s.dx, y, z + s.dz,
                         BlockData(ItemId::Cocoa, variant, s.face, 15, 7, s.overlay, 0), updated);
            return true;
        }
        return false;
    }

    /// An air cell inside the chunk.
    static bool CheckAir(const PopulationChunk& chunk, int x, int y, int z) {
        return InChunk(x, y, z) && chunk.GetBlockId(x, y, z) == ItemId::Air;
    }

  private:
    // Both lists are references into a TreeKindTemplates owned elsewhere, either the statics of
    // TreeTemplatesOf or the caller's object, and are indexed together.
    const std::vector<TreeTemplate>& _trees;
    const std::vector<bool>& _isTreeRotatable;
    bool _waterTolerant;
};

// This kind, like birch and savanna below, differs from the base only in its templates and
// variant. It keeps the plain PlaceTree, so nothing is filled in under the trunk.
class StandardTreeGenerator final : public TreeGenerator {
  public:
    explicit StandardTreeGenerator(const NoiseGenManager& noise)
        : TreeGenerator(noise, SurfaceDecorativeItems::StandardTree, 0) {}
};

class BirchTreeGenerator final : public TreeGenerator {
  public:
    explicit BirchTreeGenerator(const NoiseGenManager& noise)
        : TreeGenerator(noise, SurfaceDecorativeItems::BirchTree, 2) {}
};

class SavannaTreeGenerator final : public TreeGenerator {
  public:
    explicit SavannaTreeGenerator(const NoiseGenManager& noise)
        : TreeGenerator(noise, SurfaceDecorativeItems::SavannaTree, 4) {}
};

/// Dark oaks and spruces stand on ground filled in under their trunks.
class DarkOakTreeGenerator final : public TreeGenerator {
  public:
    explicit DarkOakTreeGenerator(const NoiseGenManager& noise)
        : TreeGenerator(noise, SurfaceDecorativeItems::DarkOakTree, 5) {}

  protected:
    // The fit test looks at the ground under the anchor alone. A 2 by 2 trunk on a slope can have
    // its other three columns over air, and the fill closes those gaps.
    void PlaceTree(PopulationChunk& chunk, Vector3i p, const TreeTemplate& t, Vector3i off,
                   std::uint8_t decorId, Record& updated) const override {
        GenerateTree(chunk, t, off, p, decorId, updated);
        FillGroundUnderTheTrunk(chunk, t, off, p, updated);
    }
};

class NormalSpruceTreeGenerator final : public TreeGenerator {
  public:
    explicit NormalSpruceTreeGenerator(const NoiseGenManager& noise)
        : TreeGenerator(noise, SurfaceDecorativeItems::NormalSpruceTree, 1) {}

  protected:
    void PlaceTree(PopulationChunk& chunk, Vector3i p, const TreeTemplate& t, Vector3i off,
                   std::uint8_t decorId, Record& updated) const override {
        GenerateTree(chunk, t, off, p, decorId, updated);
        FillGroundUnderTheTrunk(chunk, t, off, p, updated);
    }
};

/// Jungle trees may stand in shallow water and carry vines and cocoa pods.
class JungleTreeGenerator : public TreeGenerator {
  public:
    // The kind is a parameter so that the small jungle tree can reuse the variant, the water
    // tolerance and all finishing steps with its own templates.
    explicit JungleTreeGenerator(const NoiseGenManager& noise,
                                 SurfaceDecorativeItems kind = SurfaceDecorativeItems::JungleTree)
        : TreeGenerator(noise, kind, 3, true) {}

  protected:
    // The order matters: GenerateTree overwrites what it meets, so it runs first. Vines and pods
    // go only into cells that are still air, and since vines come before cocoa, a pod takes a side
    // they left free.
    void PlaceTree(PopulationChunk& chunk, Vector3i p, const TreeTemplate& t, Vector3i off,
                   std::uint8_t decorId, Record& updated) const override {
        GenerateTree(chunk, t, off, p, decorId, updated);
        FillGroundUnderTheTrunk(chunk, t, off, p, updated);
        DecorateWithVines(chunk, t, off, p, updated);
        DecorateWithCocoa(chunk, t, off, p, updated);
    }
};

class SmallJungleTreeGenerator final : public JungleTreeGenerator {
  public:
    explicit SmallJungleTreeGenerator(const NoiseGenManager& noise)
        : JungleTreeGenerator(noise, SurfaceDecorativeItems::SmallJungleTree) {}
};

}  // namespace

// Returns nothing for malformed text instead of throwing. The smallest accepted form is
// "{{{ItemId.Wood,},},}", which gives a template of one cell.
std::optional<TreeTemplate> ParseTreeText(std::string_view text) {
    // Nested braces: x, then y, then z; every cell "ItemId.<name>," (or its number); trailing commas.
    size_t at = 0;
    auto skipSpace = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    };
    // Skips spaces and then consumes `c` only if it comes next. On a mismatch the position stays
    // at the character found, so the caller can try another one.
    auto take = [&](char c) {
        skipSpace();
        if (at < text.size() && text[at] == c) return ++at, true;
        return false;
    };
    std::vector<std::vector<std::vector<uint8_t>>> xs;
    if (!take('{')) return std::nullopt;
    while (take('{')) {
        auto& ys = xs.emplace_back();
        while (take('{')) {
            auto& zs = ys.emplace_back();
            while (true) {
                skipSpace();
                if (take('}')) break;
                constexpr std::string_view kPrefix = "ItemId.";
                // The position never passes the end of the text, because a cell ends at a comma
                // that was found; at the very end substr gives an empty view, which fails this
                // comparison.
                if (text.substr(at, kPrefix.size()) != kPrefix) return std::nullopt;
                at += kPrefix.size();
                // A cell's name runs up to the next comma, so the last cell of a list needs one
                // too. In "ItemId.Wood}," the name would be read as "Wood}".
                const size_t end = text.find(',', at);
                if (end == std::string_view::npos) return std::nullopt;
                const std::string_view name = text.substr(at, end - at);
                ItemId id{};
                if (!ParseName(name, id)) {
                    int number = -1;
                    const auto r = std::from_chars(name.data(), name.data() + name.size(), number);
                    // The number must use up the whole name, so "12x" is refused even though its
                    // first digits parse.
                    if (r.ec != std::errc() || r.ptr != name.data() + name.size()) return std::nullopt;
                    id = static_cast<ItemId>(number);
                }
                // Cells are single bytes, so a larger id would be cut to a different one when
                // stored.
                if (static_cast<int>(id) < 0 || static_cast<int>(id) > 255) return std::nullopt;
                zs.push_back(static_cast<uint8_t>(id));
                at = end + 1;
            }
            // The result is ignored on purpose: commas between the inner lists are optional,
            // unlike those after cells.
            take(',');
        }
        if (!take('}')) return std::nullopt;
        take(',');
    }
    if (!take('}')) return std::nullopt;
    skipSpace();
    // Refuses text after the closing brace and any empty first list. The tests run from the
    // outside in, so xs[0] and xs[0][0] are read only once they are known to exist.
    if (at != text.size() || xs.empty() || xs[0].empty() || xs[0][0].empty()) return std::nullopt;
    TreeTemplate t{
        static_cast<int>(xs.size()), static_cast<int>(xs[0].size()), static_cast<int>(xs[0][0].size()), {}};
    t.cells.resize(static_cast<size_t>(t.sizeX * t.sizeY * t.sizeZ));
    for (int x = 0; x < t.sizeX; ++x) {
        // The first lists set the box's size, and every other list must match it, which rejects
        // ragged input before its cells are indexed.
        if (static_cast<int>(xs[x].size()) != t.sizeY) return std::nullopt;
        for (int y = 0; y < t.sizeY; ++y) {
            if (static_cast<int>(xs[x][y].size()) != t.sizeZ) return std::nullopt;
            for (int z = 0; z < t.sizeZ; ++z) t.At(x, y, z) = xs[x][y][z];
        }
    }
    return t;
}

// Builds the plain generator, which copies wood and leaves and runs no finishing steps. It refers
// to `templates` without copying, so they must live at least as long as the generator returned.
std::unique_ptr<BaseFeatureGenerator> MakeTreeGenerator(const NoiseGenManager& noise,
                                                        const TreeKindTemplates& templates, uint8_t variant) {
    return std::make_unique<TreeGenerator>(noise, templates, variant);
}

// The kinds handled here match the switch in TreeTemplatesOf; a new kind needs an entry in both,
// since each throws for a kind it does not list. The first generator made also triggers the
// building of all templates.
std::unique_ptr<BaseFeatureGenerator> MakeTreeGenerator(const NoiseGenManager& noise,
                                                        SurfaceDecorativeItems kind) {
    using S = SurfaceDecorativeItems;
    switch (kind) {
        case S::StandardTree:
            return std::make_unique<StandardTreeGenerator>(noise);
        case S::BirchTree:
            return std::make_unique<BirchTreeGenerator>(noise);
        case S::DarkOakTree:
            return std::make_unique<DarkOakTreeGenerator>(noise);
        case S::NormalSpruceTree:
            return std::make_unique<NormalSpruceTreeGenerator>(noise);
        case S::SavannaTree:
            return std::make_unique<SavannaTreeGenerator>(noise);
        case S::JungleTree:
            return std::make_unique<JungleTreeGenerator>(noise);
        case S::SmallJungleTree:
            return std::make_unique<SmallJungleTreeGenerator>(noise);
        default:
            throw std::out_of_range("tree kind");
    }
}

}  // namespace vm::gen
