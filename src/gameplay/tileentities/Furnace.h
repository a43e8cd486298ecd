#pragma once

#include "gameplay/items/Item.h"
#include "gameplay/tileentities/ITileEntity.h"

#include <cstdint>
#include <functional>

namespace vm {

class Backpack;
class CraftManager;
struct NetPlayer;

/// A furnace: four slots that turn an ingredient into its smelted product while fuel burns, one
/// cycle of 200 ticks per item, stepped by the game tick. Its cell is 61 while cold and 62 while it
/// burns; the manager swaps the cell when the burning status changes.
///
/// Moves go through the operations below with the user's backpack. A move takes only what the named
/// backpack slot really holds, never more than fits the furnace, and is refused whole otherwise.
/// Main thread; the chunk writer reads the slots on the workers under `StateLock`.
class Furnace final : public LockableTileEntity {
  public:
    static constexpr int CookedTime = 200;
    static constexpr int IngridientId = 0;
    static constexpr int FuelId = 1;
    static constexpr int ProductId = 2;
    static constexpr int AdditionalFuelId = 3;

    Furnace(const Vector3i& worldPos, const CraftManager* craft);

    const ItemPtr& Ingredient() const { return _ingredient; }
    const ItemPtr& Fuel() const { return _fuel; }
    const ItemPtr& AdditionalFuel() const { return _additionalFuel; }
    const ItemPtr& Product() const { return _product; }
    int BurningTick() const { return _burningTick; }
    int CookingTick() const { return _cookingTick; }
    std::int64_t TotalTime() const { return _totalTime; }
    bool IsBurning() const { return _burningStatus; }

    void OnTicked(std::int64_t tick);
    /// The per-tick step.
    void Cook();
    /// A joined device's per-tick step: the burn and cook counters move as the host's do, so that an open
    /// window's bars keep moving between the host's reports; the slots and the lit cell stay as the host
    /// last said, and an item is finished only by the host's word.
    void ShowProgress();

    /// Puts `count` of the backpack stack in `item`'s slot into the ingredient slot; false, taking
    /// nothing, when that stack holds fewer, the count is below 1, or the slot cannot take them.
    bool AddIngredient(Backpack& backpack, const Item& item, int count);
    /// The same into the fuel slots.
    bool AddFuel(Backpack& backpack, const Item& item, int count);

    /// Each gives a slot's contents to the backpack; what does not fit goes to `throwOut`.
    using Thrower = std::function<void(const ItemPtr&)>;
    void TakeIngridient(Backpack& backpack, const Thrower& throwOut);
    void TakeFuel(Backpack& backpack, const Thrower& throwOut);
    /// Also answers the experience the product stack is worth.
    float TakeProduct(Backpack& backpack, const Thrower& throwOut);
    void RemoveIngredient();
    void RemoveFuel();
    void RemoveProduct();
    static void CheckSlot(const ItemPtr& item, Backpack& backpack, const Thrower& throwOut);

    void ChangeBurningStatus(bool status);
    /// The experience of a stack of products.
    static float GetExp(const Item& item);
    /// Sets slot 0, 1 or 2 and reports it; other numbers only report.
    void FillItemSlot(const ItemPtr& item, int slot);

    /// Restores stored state; `ticksSince` steps are caught up (none when the clock moved past it).
    void Init(ItemPtr ingredient, ItemPtr fuel, ItemPtr additionalFuel, ItemPtr product, int burningTick,
              int cookTick, std::int64_t totalTime);

    engine::Event<const ItemPtr&> OnFuelUse;
    engine::Event<const ItemPtr&> OnCook;
    engine::Event<float> OnBurning;
    engine::Event<float> OnCooking;
    engine::Event<bool, const Vector3i&> BurningStatusChanged;
    engine::Event<const ItemPtr&, int> OnSlotChanged;

    /// The two items a furnace makes itself.
    static ItemPtr MakeLavaFuel(int burningTime);
    static ItemPtr MakeEmptyBucket();

    /// A player who leaves the host's game while holding the furnace lets it go.
    void OnPlayerRemoved(const NetPlayer& record);
    /// Keeps a subscription for as long as the furnace is registered.
    void Keep(engine::Connection connection) { _links.push_back(std::move(connection)); }
    void OnUnregistered() override;

  private:
    void RaiseChange();
    bool CanCookMore() const;
    static ItemPtr Copy(const Item& item, int count, int slot);

    const CraftManager* _craft;
    ItemPtr _ingredient;
    ItemPtr _fuel;
    ItemPtr _additionalFuel;
    ItemPtr _product;
    int _burningTick = 0;
    int _cookingTick = 0;
    std::int64_t _totalTime = 0;
    bool _burningStatus = false;
    std::vector<engine::Connection> _links;
};

}  // namespace vm
