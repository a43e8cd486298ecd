#pragma once
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "generation/population/features/FeatureGenerators.h"

namespace vm::gen {

/// A tree's shape: a grid of block ids indexed [x, y, z], layer 0 the lowest; 0 leaves a cell alone,
/// `Wood` and `Leaves` are written, `Vines` marks where a vine hangs.
struct TreeTemplate {
    int sizeX = 0, sizeY = 0, sizeZ = 0;
    std::vector<uint8_t> cells;
    uint8_t At(int x, int y, int z) const { return cells[(static_cast<size_t>(x) * sizeY + y) * sizeZ + z]; }
    uint8_t& At(int x, int y, int z) { return cells[(static_cast<size_t>(x) * sizeY + y) * sizeZ + z]; }
    int Count(uint8_t id) const;
    /// Quarter turns about the vertical axis.
    TreeTemplate Rotated(int times) const;
};

/// A template of the given sizes with every cell 0.
TreeTemplate GenerateEmptyTree(int sizeX, int sizeY, int sizeZ);

/// The templates of a tree kind and whether each may be turned.
struct TreeKindTemplates {
    std::vector<TreeTemplate> trees;
    std::vector<bool> rotatable;
};
const TreeKindTemplates& TreeTemplatesOf(SurfaceDecorativeItems kind);

std::unique_ptr<BaseFeatureGenerator> MakeTreeGenerator(const NoiseGenManager& noise,
                                                        SurfaceDecorativeItems kind);
/// A tree kind made of the caller's templates (which must outlive the generator), grown as the oaks are.
std::unique_ptr<BaseFeatureGenerator> MakeTreeGenerator(const NoiseGenManager& noise,
                                                        const TreeKindTemplates& templates, uint8_t variant);

/// A template in the array-literal text that the tree tools print, "{" then per x "{", per y "{", per
/// z "ItemId.<name>," (or the kind's number), each group closed by "},", the whole by "}". Empty when
/// the text is not of that form, is ragged, or names a kind that is no block.
std::optional<TreeTemplate> ParseTreeText(std::string_view text);

}  // namespace vm::gen
