#pragma once

#include "gameplay/items/Item.h"

#include <vector>

namespace vm {

/// A shaped crafting recipe: a grid of component cells and what they make. Owned by the
/// `CraftManager`; its items are shared definitions that nobody changes. Read from any thread once
/// registration is done.
class ShapedRecipe {
  public:
    ShapedRecipe(int id, int width, int height, std::vector<ConstItemPtr> recipeItems,
                 ConstItemPtr recipeOutput, bool considerDecor, std::vector<ConstItemPtr> refuseItems)
        : _id(id),
          _width(width),
          _height(height),
          _recipeItems(std::move(recipeItems)),
          _recipeOutput(std::move(recipeOutput)),
          _refuseItems(std::move(refuseItems)),
          _considerDecor(considerDecor) {}

    /// The registration position, which peers exchange in place of the recipe.
    int Id() const { return _id; }
    /// Cells of the pattern, blank rows and columns included: a recipe fits a grid of at least as many.
    int GetRecipeSize() const { return _width * _height; }
    int Width() const { return _width; }
    int Height() const { return _height; }
    /// Row after row from the top; an empty cell is null.
    const std::vector<ConstItemPtr>& GetInputItems() const { return _recipeItems; }
    const ConstItemPtr& GetOutputItem() const { return _recipeOutput; }
    /// Given back besides the result, such as the buckets of a cake.
    const std::vector<ConstItemPtr>& GetRefuseItems() const { return _refuseItems; }
    /// Whether components must match in variant as well as in kind.
    bool ConsiderDecor() const { return _considerDecor; }

  private:
    int _id;
    int _width;
    int _height;
    std::vector<ConstItemPtr> _recipeItems;
    ConstItemPtr _recipeOutput;
    std::vector<ConstItemPtr> _refuseItems;
    bool _considerDecor;
};

/// What a furnace makes of one input; the input's variant is not compared.
struct FurnaceRecipe {
    ConstItemPtr RecipeItem;
    ConstItemPtr OutputItem;
};

}  // namespace vm
