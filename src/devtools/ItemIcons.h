#pragma once

#include "blocks/BlockData.h"
#include "core/ItemId.h"
#include "engine/render/Image.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vm::ItemIcons {

/// The sprite name of an icon in the item atlas: the id, then "_" and the variant when it is above 0
/// (5, 5_2).
std::string IconKey(int id, int decor);

/// The cell an icon shows: the kind and variant facing south, with the height and width that make it
/// read in a slot (a slab half high, a torch one sixteenth wide, a chest a little small).
BlockData IconCell(ItemId id, std::uint8_t decor);

/// Fences and walls show as two posts side by side.
bool IsPair(ItemId id);

/// One model of an icon as the game's block meshers build it: the kind's own sub-mesh, in the icon's
/// space (the models stand side by side on x, turned a quarter about the vertical and scaled up).
struct IconModel {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec2> uvs;  // into the block atlas, v from its bottom row
    std::vector<std::uint32_t> triangles;
    glm::vec3 centre{0};  // of the model's cell, in the icon's space
};

/// The models of one kind and variant: one, or two for a pair.
std::vector<IconModel> BuildModels(ItemId id, std::uint8_t decor);

/// Draws the models from the south-west and above, lit from above, into a square of `side` pixels
/// with a transparent background, textured from the block atlas (row 0 at the bottom). Drawn at twice
/// the size and halved, so edges are smooth. Any thread.
engine::Image Render(std::span<const IconModel> models, const engine::Image& atlas, int side);

/// BuildModels and Render in one.
engine::Image RenderIcon(ItemId id, std::uint8_t decor, const engine::Image& atlas, int side);

/// Whether the build takes a kind's icon from the models: every kind whose item is the block in
/// three dimensions. Flat things (plants, rails, doors, ladders, panes, paintings) show their own
/// tile instead, which reads better at slot size.
bool IsModelIcon(ItemId id, std::uint8_t decor);

}  // namespace vm::ItemIcons
