// Icons of blocks: every kind that is a block in three dimensions as the game's meshers build it,
// rendered by the same code as the developer icon generator; plants, rails and other flat things as
// their own tile from the block atlas.

#include <set>

#include "blocks/BlockTable.h"
#include "blocks/tiles/TileSet.h"
#include "core/ItemId.h"
#include "devtools/ItemIcons.h"
#include "icons/Icons.h"
#include "paint/Iso.h"

namespace icons {

using namespace paint;

namespace {

constexpr int kAtlasTiles = 32;

Image TileAt(const Image& atlas, vm::Tile t) {
    return atlas.Crop(t.X * 16, (kAtlasTiles - 1 - t.Y) * 16, 16, 16);
}

Image Doubled(const Image& src) {
    Image out(kIcon, kIcon);
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x) out.Set(x, y, src.Get(x / 2, y / 2));
    return out;
}

Image CubeIcon(const Image& atlas, const vm::TileFaces& faces, int height) {
    Image icon(kIcon, kIcon);
    Cube(icon, 0, 0, TileAt(atlas, faces[4]), TileAt(atlas, faces[0]), TileAt(atlas, faces[1]), 1.0f, height);
    return icon;
}

// A door in the hand: the upper half above the lower, narrowed to the door's proportions.
Image DoorIcon(const Image& atlas, vm::ItemId id) {
    const auto& upper = vm::TileSet::GetTiles(id, 1, 0);
    const auto& lower = vm::TileSet::GetTiles(id, 0, 0);
    Image top = TileAt(atlas, upper[0]), bottom = TileAt(atlas, lower[0]);
    Image icon(kIcon, kIcon);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            icon.Set(8 + x, y, top.Get(x, y));
            icon.Set(8 + x, 16 + y, bottom.Get(x, y));
        }
    return icon;
}

// A fence or wall in the hand: two posts and two rails cut from the block's tile.
Image FenceIcon(const Image& atlas, const vm::TileFaces& faces, bool gate, bool wall) {
    Image tile = TileAt(atlas, faces[0]);
    Image icon(kIcon, kIcon);
    auto paint = [&](int x0, int y0, int w, int h, float light) {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                Rgba c = tile.Get((x * 16 / kIcon) % 16, (y * 16 / kIcon) % 16);
                icon.Set(x, y, Lit(c, light));
            }
    };
    if (wall) {
        paint(11, 3, 10, 27, 1.0f);
        paint(2, 12, 28, 18, 0.85f);
        paint(11, 3, 10, 27, 1.0f);
    } else if (gate) {
        paint(2, 6, 5, 22, 1.0f), paint(25, 6, 5, 22, 1.0f);
        paint(7, 9, 18, 4, 0.85f), paint(7, 19, 18, 4, 0.85f);
        paint(14, 13, 4, 6, 0.85f);
    } else {
        paint(7, 4, 5, 25, 1.0f), paint(20, 4, 5, 25, 1.0f);
        paint(2, 9, 28, 4, 0.85f), paint(2, 18, 28, 4, 0.85f);
        paint(7, 4, 5, 25, 1.0f), paint(20, 4, 5, 25, 1.0f);
    }
    // A dark rim so the shape reads on any slot.
    Image shape = icon;
    for (int y = 0; y < kIcon; ++y)
        for (int x = 0; x < kIcon; ++x)
            if (!shape.Get(x, y).a && (shape.Get(x - 1, y).a || shape.Get(x + 1, y).a ||
                                       shape.Get(x, y - 1).a || shape.Get(x, y + 1).a))
                icon.Set(x, y, Rgba{23, 20, 29, 255});
    return icon;
}

// One quarter of a tile, drawn at tile size, so a half-size box shows the right part of it.
Image Quarter(const Image& tile, int qx, int qy) {
    Image out(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) out.Set(x, y, tile.Get(qx * 8 + x / 2, qy * 8 + y / 2));
    return out;
}

// Stairs: a half-height block with a step standing on its back half.
Image StairsIcon(const Image& atlas, const vm::TileFaces& faces) {
    Image icon(kIcon, kIcon);
    Image top = TileAt(atlas, faces[4]), south = TileAt(atlas, faces[0]), east = TileAt(atlas, faces[1]);
    Cube(icon, 0, 0, top, south, east, 1.0f, 8);
    // The step: two half-size boxes along the back, farthest first. A box at texels (x0, y0, z0)
    // has its top corner at the full block's top corner moved along the iso axes.
    for (int x0 : {0, 8}) {
        const int y0 = 8, z0 = 0;
        float vx = 16 + x0 - z0, vy = (16 - (y0 + 8)) + x0 * 0.5f + z0 * 0.5f;
        Cube(icon, static_cast<int>(vx) - 8, static_cast<int>(vy), Quarter(top, x0 / 8, 0),
             Quarter(south, x0 / 8, 0), Quarter(east, 0, 0), 0.5f);
    }
    return icon;
}

enum class Form { Cube, Slab, Flat, FlatTop, Door, Painting, Fence, Gate, Wall, Stairs };

Form FormOf(vm::BlockType shape) {
    using T = vm::BlockType;
    switch (shape) {
        case T::Regular:
        case T::Liquid:
        case T::BackFace:
        case T::Cake:
        case T::Anvil:
        case T::VerticalSlab:
            return Form::Cube;
        case T::Stairs:
            return Form::Stairs;
        case T::Fence:
            return Form::Fence;
        case T::FenceGate:
            return Form::Gate;
        case T::Slab:
        case T::SlabInMiddle:
            return Form::Slab;
        case T::LilyPad:
        case T::TrapDoor:
            return Form::FlatTop;
        case T::Door:
            return Form::Door;
        case T::Painting:
            return Form::Painting;
        default:
            return Form::Flat;
    }
}

// The block atlas as the engine keeps images, row 0 at the bottom.
engine::Image ToEngine(const Image& atlas) {
    engine::Image out(atlas.Width(), atlas.Height());
    for (int y = 0; y < atlas.Height(); ++y)
        for (int x = 0; x < atlas.Width(); ++x) {
            const Rgba c = atlas.Get(x, y);
            out.At(x, atlas.Height() - 1 - y) = {c.r, c.g, c.b, c.a};
        }
    return out;
}

Image FromEngine(const engine::Image& icon) {
    Image out(icon.width, icon.height);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const engine::Color32 c = icon.At(x, icon.height - 1 - y);
            out.Set(x, y, Rgba{c.r, c.g, c.b, c.a});
        }
    return out;
}

}  // namespace

std::vector<Icon> BlockIcons(const Sources& in, const std::vector<Icon>& drawn) {
    std::set<std::string> taken;
    for (const Icon& icon : drawn) taken.insert(icon.key);
    std::vector<Icon> out;
    const vm::BlockTable& table = vm::BlockTable::Get();
    const engine::Image atlas = ToEngine(in.blocks);
    for (int number = 1; number <= vm::kMaxBlockId; ++number) {
        auto id = static_cast<vm::ItemId>(number);
        if (!vm::IsKnownItemId(id)) continue;
        const vm::BlockLook first = vm::TileSet::GetLook(id, 0, 0);
        for (int variant = 0; variant < 16; ++variant) {
            // Every variant that looks different from the first gets an icon of its own.
            vm::BlockLook look = vm::TileSet::GetLook(id, variant, 0);
            if (look == vm::BlockLook::Default || (variant > 0 && look == first)) continue;
            std::string key = IconKey(number, variant);
            if (taken.count(key)) continue;
            const vm::TileFaces& faces = vm::LookFaces(look);
            Image image;
            switch (FormOf(table.Shape(static_cast<uint8_t>(number), static_cast<uint8_t>(variant)))) {
                case Form::Cube:
                    image = CubeIcon(in.blocks, faces, 16);
                    break;
                case Form::Slab:
                    image = CubeIcon(in.blocks, faces, 8);
                    break;
                case Form::Stairs:
                    image = StairsIcon(in.blocks, faces);
                    break;
                case Form::Fence:
                    image = FenceIcon(in.blocks, faces, false, id == vm::ItemId::Cobblestone_Wall);
                    break;
                case Form::Gate:
                    image = FenceIcon(in.blocks, faces, true, false);
                    break;
                case Form::Wall:
                    image = FenceIcon(in.blocks, faces, false, true);
                    break;
                case Form::Flat:
                    image = Doubled(TileAt(in.blocks, faces[0]));
                    break;
                case Form::FlatTop:
                    image = Doubled(TileAt(in.blocks, faces[4]));
                    break;
                case Form::Door:
                    image = DoorIcon(in.blocks, id);
                    break;
                case Form::Painting:
                    image = Doubled(in.paintings.Crop(0, 0, 16, 16));
                    break;
            }
            if (id == vm::ItemId::Carpet) image = CubeIcon(in.blocks, faces, 2);
            if (vm::ItemIcons::IsModelIcon(id, static_cast<uint8_t>(variant)))
                image =
                    FromEngine(vm::ItemIcons::RenderIcon(id, static_cast<uint8_t>(variant), atlas, kIcon));
            if (image.Empty()) continue;  // A half that shows nothing alone (the bed's head end).
            std::string label =
                std::string(vm::ToString(id)) + (variant ? ":" + std::to_string(variant) : "");
            out.push_back({key, label, std::move(image)});
        }
    }
    return out;
}

}  // namespace icons
