#pragma once

#include "gameplay/items/Item.h"

#include <stdexcept>
#include <vector>

namespace vm {

/// A recipe as the crafting window, the furnace and peers see it: a crafting recipe of component cells
/// or a smelting pair of one input. Owned by the `CraftManager`; its items are shared definitions that
/// nobody changes. Read from any thread once registration is done.
class IRecipe {
  public:
    virtual ~IRecipe() = default;

    /// The registration position, which peers exchange in place of the recipe (0 for a smelting pair).
    virtual int Id() const = 0;
    /// Cells of the pattern, blank rows and columns included: a recipe fits a grid of at least as many.
    virtual int GetRecipeSize() const = 0;
    /// Row after row from the top; an empty cell is null. A smelting pair has no cells and throws.
    virtual const std::vector<ConstItemPtr>& GetInputItems() const = 0;
    virtual const ConstItemPtr& GetOutputItem() const = 0;
    /// The one input of a smelting pair; a crafting recipe has none and throws.
    virtual const ConstItemPtr& RecipeItem() const = 0;
    /// Whether components must match in variant as well as in kind.
    virtual bool ConsiderDecor() const = 0;
    /// Given back besides the result, such as the buckets of a cake.
    virtual const std::vector<ConstItemPtr>& GetRefuseItems() const = 0;
};

/// A crafting recipe: a grid of component cells and what they make.
class ShapedRecipes final : public IRecipe {
  public:
    ShapedRecipes(int id, int width, int height, std::vector<ConstItemPtr> recipeItems,
                  ConstItemPtr recipeOutput, bool considerDecor, std::vector<ConstItemPtr> refuseItems)
        : _id(id),
          _recipeWidth(width),
          _recipeHeight(height),
          _recipeItems(std::move(recipeItems)),
          _recipeOutput(std::move(recipeOutput)),
          _refuseItems(std::move(refuseItems)),
          _considerDecor(considerDecor) {}

    int Id() const override { return _id; }
    int GetRecipeSize() const override { return _recipeWidth * _recipeHeight; }
    int Width() const { return _recipeWidth; }
    int Height() const { return _recipeHeight; }
    const std::vector<ConstItemPtr>& GetInputItems() const override { return _recipeItems; }
    const ConstItemPtr& GetOutputItem() const override { return _recipeOutput; }
    const ConstItemPtr& RecipeItem() const override {
        throw std::logic_error("a crafting recipe has no single input");
    }
    bool ConsiderDecor() const override { return _considerDecor; }
    const std::vector<ConstItemPtr>& GetRefuseItems() const override { return _refuseItems; }

  private:
    int _id;
    int _recipeWidth;
    int _recipeHeight;
    std::vector<ConstItemPtr> _recipeItems;
    ConstItemPtr _recipeOutput;
    std::vector<ConstItemPtr> _refuseItems;
    bool _considerDecor;
};

/// What a furnace makes of one input; the input's variant is not compared.
class FurnaceRecipes final : public IRecipe {
  public:
    FurnaceRecipes(ConstItemPtr recipeItem, ConstItemPtr outputItem)
        : _recipeItem(std::move(recipeItem)), _recipeOutput(std::move(outputItem)) {}

    int Id() const override { return 0; }
    int GetRecipeSize() const override { return 1; }
    const std::vector<ConstItemPtr>& GetInputItems() const override {
        throw std::logic_error("a smelting pair has no component cells");
    }
    const ConstItemPtr& GetOutputItem() const override { return _recipeOutput; }
    const ConstItemPtr& RecipeItem() const override { return _recipeItem; }
    bool ConsiderDecor() const override { return false; }
    const std::vector<ConstItemPtr>& GetRefuseItems() const override {
        static const std::vector<ConstItemPtr> none;
        return none;
    }

  private:
    ConstItemPtr _recipeItem;
    ConstItemPtr _recipeOutput;
};

}  // namespace vm
