#pragma once

#include "devtools/DebugShapes.h"
#include "devtools/trees/TreeBlocks.h"
#include "engine/scene/Component.h"
#include "engine/scene/ObjectId.h"

namespace vm::devtools {

/// Composes tree templates in a developer scene: draws them (a copy of the cube object for every block,
/// a wire cube for every air cell), turns them, squares them about their trunk, merges a tree's parts
/// (footer, body, header) into one template, and logs templates as the array-literal text that the
/// tree features take. On creation it sets up its three parts and draws its test tree. Main thread.
class TreeTester final : public engine::Component {
  public:
    /// `cube` is the object copied for every block; `rotationTimes` turns the test tree.
    explicit TreeTester(engine::ObjectId cube = {}, int rotationTimes = 0)
        : _cube(cube), _rotationTimes(rotationTimes) {}
    TreeTester(const TreeTester&) = default;

    /// The 5 x 8 x 5 test tree (6 Wood, 71 Leaves).
    static const TreeBlocks& ntree();
    /// The 7 x 7 x 7 crown used as the header part (4 Wood, 71 Leaves).
    static const TreeBlocks& HeaderCrown();

    TreeBlocks Footer, Body, Header;
    Vector3i FooterOffset, BodyOffset, HeaderOffset;

    /// Turned, with its trunk base on the tester's position. False (error logged) without a trunk.
    bool DrawBlocks(const TreeBlocks& t, int turns);
    void DrawBlocks(const TreeBlocks& t, Vector3i offset, int turns);
    void DrawBlocks(const TreeBlocks& t);
    void DrawBlock(glm::vec3 position, ItemId kind);
    void DrawAirBlock(glm::vec3 position, engine::Color32 color = DebugColors::Blue);

    void PrintBlocksMatrix(const TreeBlocks& t);
    void PrintBlocksCutMatrix(const TreeBlocks& t, Vector3i cut1, glm::vec3 cut2);

    /// Squares the template about its trunk, prints and draws it. False (error logged) without a trunk.
    bool CreateRotatableTree(const TreeBlocks& t);
    /// Merges the body and the header about the centre column, prints and draws the result and marks
    /// two corners of its footprint. The footer is passed along with its offset but takes no part: the
    /// trunk of the body starts on the ground. False (error logged) without a trunk.
    bool MergeAndPrintTreeArrays(const TreeBlocks& footer, Vector3i footerOffset, const TreeBlocks& body,
                                 Vector3i bodyOffset, const TreeBlocks& header, Vector3i headerOffset);

    /// The merged template of the last merge.
    const TreeBlocks& Merged() const { return _merged; }

  protected:
    void OnCreate() override;

  private:
    glm::vec3 Origin() const;
    engine::ObjectId _cube;
    int _rotationTimes;
    TreeBlocks _merged;
};

}  // namespace vm::devtools
