/*
 * Draws tree templates into the scene as cube copies and wire cubes, and merges body and header
 * into one template. A template is turned, its trunk offset is taken from the turned cells, and
 * DrawBlock then places the cells relative to the tester's own position. The geometry comes from
 * TreeOps; its exception for a template without a trunk is caught here, logged and returned as
 * false. A merge also stores its result in _merged, which the next merge replaces.
 */
#include "devtools/trees/TreeTester.h"

#include "engine/base/Log.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/Stage.h"

#include <stdexcept>

namespace vm::devtools {

namespace {

constexpr float kWireSeconds = 60.0f;

}  // namespace

const TreeBlocks& TreeTester::ntree() {
    // Built on the first call and shared afterwards. The last text is the ground layer, whose W at
    // index 14 = 2 * 6 + 2 puts the trunk base at (2, 0, 2).
    static const TreeBlocks tree = TreeBlocks::FromRows(5, 8, 5,
                                                        {
                                                            "..... ..L.. .LLL. ..L.. .....",
                                                            "..L.. .LLL. LLLLL .LLL. ..L..",
                                                            ".LLL. LLLLL LLWLL LLLLL LLLL.",
                                                            ".LLL. LLLLL LLWLL LLLLL .LLL.",
                                                            "..L.. .LLL. LLWLL .LLL. ..L..",
                                                            "..... ..... ..W.. ..... .....",
                                                            "..... ..... ..W.. ..... .....",
                                                            "..... ..... ..W.. ..... .....",
                                                        });
    return tree;
}

const TreeBlocks& TreeTester::HeaderCrown() {
    static const TreeBlocks crown =
        TreeBlocks::FromRows(7, 7, 7,
                             {
                                 "....... ....... ....... ...L... ....... ....... .......",
                                 "....... ....... ...L... ..LLL.. ...L... ....... .......",
                                 "....... ...L... ..LLL.. .LLLLL. ..LLL.. ...L... .......",
                                 "....... ....... ...L... ..LWL.. ...L... ....... .......",
                                 "....... ...L... ..LLL.. .LLWLL. ..LLL.. ...L... .......",
                                 "...L... ..LLL.. .LLLLL. LLLWLLL .LLLLL. ..LLL.. ...L...",
                                 "....... ...L... ..LLL.. .LLWLL. ..LLL.. ...L... .......",
                             });
    return crown;
}

void TreeTester::OnCreate() {
    FooterOffset = {0, 0, 0};
    Footer = TreeBlocks(1, 1, 1);
    Footer.At(0, 0, 0) = ItemId::Wood;
    BodyOffset = {0, 0, 0};
    Body = TreeBlocks(1, 7, 1);
    for (int y = 0; y < 7; ++y) Body.At(0, y, 0) = ItemId::Wood;
    // The body fills layers 0 to 6, so the header starts at 7. The crown's trunk stands in column
    // (3, 3), and -3 on both axes sets it on the body's column.
    HeaderOffset = {-3, 7, -3};
    Header = HeaderCrown();
    DrawBlocks(ntree(), _rotationTimes);
}

glm::vec3 TreeTester::Origin() const {
    return Object().GetTransform().Position();
}

bool TreeTester::DrawBlocks(const TreeBlocks& t, int turns) {
    // The turn comes first because it moves the trunk: in a 2 x 1 x 3 template a base at (0, 0, 0)
    // goes to (2, 0, 0), so the offset becomes (-2, 0, 0). The inner call gets 0 turns, or the
    // cells would be turned twice.
    const TreeBlocks turned = TreeOps::RotateBlocks(t, turns);
    try {
        DrawBlocks(turned, TreeOps::GetTrunkOffset(turned), 0);
    } catch (const std::runtime_error& e) {
        engine::LogError("{}", e.what());
        return false;
    }
    return true;
}

void TreeTester::DrawBlocks(const TreeBlocks& t, Vector3i offset, int turns) {
    // Only the cells are turned, not the offset, so a caller that passes turns must give the
    // offset that fits the turned template.
    const TreeBlocks turned = TreeOps::RotateBlocks(t, turns);
    // Air cells are drawn too: the test tree's 200 cells become 77 cube copies and 123 wire cubes.
    for (int x = 0; x < turned.X; ++x)
        for (int y = 0; y < turned.Y; ++y)
            for (int z = 0; z < turned.Z; ++z)
                DrawBlock(glm::vec3(x + offset.x, y + offset.y, z + offset.z), turned.At(x, y, z));
}

void TreeTester::DrawBlocks(const TreeBlocks& t) {
    DrawBlocks(t, Vector3i{0, 0, 0}, 0);
}

void TreeTester::DrawBlock(glm::vec3 position, ItemId kind) {
    // Air is handled before the cube is looked up, so wire cubes appear even when there is no cube
    // to copy.
    if (kind == ItemId::Air) {
        DrawAirBlock(position);
        return;
    }
    engine::Stage& stage = GetStage();
    // The cube is known by id and resolved for each block, so one that no longer exists gives an
    // error per block instead of a stale pointer. The kind does not affect the copy: Wood and
    // Leaves look the same.
    engine::SceneObject* cube = stage.Resolve(_cube);
    if (!cube) {
        engine::LogError("The tree tester has no cube to copy");
        return;
    }
    engine::SceneObject& copy = stage.Clone(*cube, &Object());
    copy.SetName("Block");
    copy.GetTransform().SetPosition(Origin() + position);
}

void TreeTester::DrawAirBlock(glm::vec3 position, engine::Color32 color) {
    DrawWireCube(Object(), Origin() + position, color, kWireSeconds);
}

void TreeTester::PrintBlocksMatrix(const TreeBlocks& t) {
    engine::LogInfo("{}", TreeOps::MatrixText(t));
}

void TreeTester::PrintBlocksCutMatrix(const TreeBlocks& t, Vector3i cut1, glm::vec3 cut2) {
    engine::LogInfo("{}", TreeOps::CutMatrixText(t, cut1, cut2));
}

bool TreeTester::CreateRotatableTree(const TreeBlocks& t) {
    try {
        // The conversion replaces its arguments, so it works on a copy. The test tree goes from 5
        // x 8 x 5 with offset -2 to 7 x 8 x 7 with offset -3, its trunk still on the tester.
        TreeBlocks square = t;
        Vector3i offset = TreeOps::GetTrunkOffset(square);
        TreeOps::ConvertToRotatableTree(square, offset);
        PrintBlocksMatrix(square);
        DrawBlocks(square, offset, 0);
    } catch (const std::runtime_error& e) {
        engine::LogError("{}", e.what());
        return false;
    }
    return true;
}

bool TreeTester::MergeAndPrintTreeArrays(const TreeBlocks& footer, Vector3i footerOffset,
                                         const TreeBlocks& body, Vector3i bodyOffset,
                                         const TreeBlocks& header, Vector3i headerOffset) {
    (void)footer, (void)footerOffset;
    // With the parts from OnCreate the body needs (1, 7, 1) and the header (9, 14, 9), so the
    // merged size is (9, 14, 9).
    Vector3i d = TreeOps::UpdateDimensions({0, 0, 0}, TreeOps::GetDimensions(body, bodyOffset));
    d = TreeOps::UpdateDimensions(d, TreeOps::GetDimensions(header, headerOffset));
    engine::LogInfo("{}", d.ToString());
    // The height is the last argument, hence z before y. The header is written after the body and
    // wins where both hold a block.
    _merged = TreeOps::CreateAirBlocksMatrix(d.x, d.z, d.y);
    TreeOps::UpdateBlocks(body, bodyOffset, d, _merged);
    TreeOps::UpdateBlocks(header, headerOffset, d, _merged);
    Vector3i t;
    try {
        // By now _merged has been replaced, so after a failure Merged() returns the template
        // without a trunk.
        t = TreeOps::GetTrunkOffset(_merged);
    } catch (const std::runtime_error& e) {
        engine::LogError("{}", e.what());
        return false;
    }
    PrintBlocksMatrix(_merged);
    DrawBlocks(_merged, _rotationTimes);
    const glm::vec3 origin = Origin();
    // The offset leads from the trunk to cell (0, 0, 0), so red marks the low corner and yellow
    // the opposite one: (-4, 0, -4) and (4, 0, 4) for a 9 wide result. Both are computed from the
    // template before turning.
    DrawWireCube(Object(), origin + glm::vec3(t.x, t.y, t.z), DebugColors::Red, kWireSeconds);
    DrawWireCube(Object(), origin + glm::vec3((_merged.X - 1) / 2, t.y, (_merged.Z - 1) / 2),
                 DebugColors::Yellow, kWireSeconds);
    return true;
}

}  // namespace vm::devtools
