/*
 * Runs a furnace: a tick burns fuel and smelts the ingredient into the product, while players move
 * stacks between the slots and their backpack. Cook does the work, lighting fuel one unit at a
 * time, counting _burningTick down and _cookingTick up. The Add and Take methods change the same
 * slots; on a joined device they only pass the request to the host. Methods call one another with
 * StateLock already held, so it must be a recursive lock, and slot events are raised while it is
 * held.
 */
#include "gameplay/tileentities/Furnace.h"

#include "gameplay/crafting/CraftManager.h"
#include "net/multiplayer/INetworkBehaviour.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "players/IPlayer.h"
#include "players/model/Backpack.h"
#include "players/model/StackMatch.h"

#include <algorithm>

namespace vm {

namespace {

/// On a joined device a furnace's slots change only on the host: the move is sent there instead, and
/// the answer is true.
template <class Send>
bool AskHost(const Send& send) {
    auto& network = NetworkServiceLocator::I();
    if (!network.IsJoinedClient()) return false;
    // Without a local player nothing is sent, yet the answer is still true, so the caller leaves
    // its slots alone.
    if (INetworkBehaviour* own = network.LocalPlayer()) send(*own);
    return true;
}

}  // namespace

// The craft manager is not owned and must outlive the furnace; it may be null, and then fuel can
// burn but nothing smelts.
Furnace::Furnace(const Vector3i& worldPos, const CraftManager* craft)
    : LockableTileEntity(worldPos), _craft(craft) {}

void Furnace::OnPlayerRemoved(const NetPlayer& record) {
    // An empty id is ignored, so a record without one cannot release a furnace that somebody is
    // using.
    if (_interactPlayer != nullptr && !record.Id.empty() && _interactPlayer->PlayerId() == record.Id)
        UnLock();
}

ItemPtr Furnace::MakeLavaFuel(int burningTime) {
    return std::make_shared<Item>(1, ItemId::Flowing_Lava, 0, false, nullptr, burningTime, 1, 0, 15, 15);
}

ItemPtr Furnace::MakeEmptyBucket() {
    return std::make_shared<Item>(1, ItemId::Bucket, 0, false, nullptr, 0, 64, 0, 15, 15);
}

// Clones, so count changes in the slot do not reach the backpack's stack or the recipe's item.
ItemPtr Furnace::Copy(const Item& item, int count, int slot) {
    ItemPtr copy = item.Clone();
    copy->SetStackCount(count);
    copy->SetBackpackId(slot);
    return copy;
}

void Furnace::OnUnregistered() {
    _links.clear();
}

void Furnace::RaiseChange() {
    OnChange.Raise(std::vector<Vector3i>{_worldPos});
}

void Furnace::OnTicked(std::int64_t tick) {
    std::lock_guard lock(StateLock());
    _totalTime = tick;
    Cook();
}

// A fuel stack of 0 still counts, because its last unit may be burning. A full product stack halts
// smelting.
bool Furnace::CanCookMore() const {
    return _fuel && _ingredient && !(_product && _product->StackCount() >= _product->MaxStackCount());
}

// One tick in two parts, first fuel, then smelting. With one unit of BurningTime 3 and an
// ingredient, the first tick lights it, the next three count 2, 1, 0, and the fifth finds the
// stack at 0 and replaces or clears the fuel.
void Furnace::Cook() {
    std::lock_guard lock(StateLock());
    const bool burnable = _fuel && _fuel->ItemId() != ItemId::Bucket;
    if (burnable) {
        if (_burningTick >= 1) {
            --_burningTick;
            const int total = _fuel->BurningTime();
            OnBurning.Raise(total > 0 ? static_cast<float>(_burningTick) / static_cast<float>(total) : 0.0f);
            if (_burningTick == 0 && !_ingredient) ChangeBurningStatus(false);
        } else if (_fuel->StackCount() < 1 || _fuel->BurningTime() == 0) {
            if (_additionalFuel) {
                if (_additionalFuel->ItemId() == ItemId::Lava_Bucket) {
                    // Lava burns from the fuel slot while its empty bucket waits in the additional
                    // one. When the lava is spent that bucket moves into the fuel slot, where it
                    // does not count as burnable, and the burning status goes off.
                    _fuel = MakeLavaFuel(_additionalFuel->BurningTime());
                    _additionalFuel = MakeEmptyBucket();
                    _additionalFuel->SetBackpackId(AdditionalFuelId);
                } else {
                    _fuel = _additionalFuel->Clone();
                    _additionalFuel.reset();
                }
                _fuel->SetBackpackId(FuelId);
                if (_fuel->ItemId() == ItemId::Bucket) ChangeBurningStatus(false);
            } else {
                _burningTick = 0;
                _fuel.reset();
                ChangeBurningStatus(false);
            }
            RaiseChange();
        } else if (_ingredient) {
            // A unit is taken when it is lit, so the stack can read 0 while its last unit burns.
            // The item must stay until then, as its BurningTime is still needed for the progress
            // fraction.
            _fuel->SetStackCount(_fuel->StackCount() - 1);
            _burningTick = _fuel->BurningTime();
            OnFuelUse.Raise(_fuel);
        }
    }
    // Without usable fuel the progress made so far fades by one a tick rather than being lost at
    // once.
    if (!_fuel || _fuel->ItemId() == ItemId::Bucket) {
        if (_cookingTick > 0) {
            --_cookingTick;
            OnCooking.Raise(static_cast<float>(_cookingTick) / CookedTime);
        }
    }
    if (!CanCookMore()) return;
    // Only a product of the very kind and variant the ingredient smelts into takes another one; an
    // ingredient without a smelting pair stays as it is.
    ConstItemPtr cooked = _craft ? _craft->GetCookedItem(_ingredient->ItemId()) : nullptr;
    if (!cooked) return;
    if (_product && (_product->ItemId() != cooked->ItemId() || _product->DecorId() != cooked->DecorId()))
        return;
    ++_cookingTick;
    OnCooking.Raise(static_cast<float>(_cookingTick) / CookedTime);
    // An exact comparison is enough: Init clamps the count below CookedTime, ShowProgress stops
    // short of it, and reaching it here resets it to 0.
    if (_cookingTick != CookedTime) return;
    if (_product) {
        _product->SetStackCount(_product->StackCount() + 1);
    } else {
        _product = Copy(*cooked, cooked->StackCount() > 0 ? cooked->StackCount() : 1, ProductId);
    }
    RaiseChange();
    OnCook.Raise(_product);
    _ingredient->SetStackCount(_ingredient->StackCount() - 1);
    _cookingTick = 0;
    if (_ingredient->StackCount() <= 0) _ingredient.reset();
}

// Repeats only the counting of Cook to move the progress values: it lights no fuel, finishes no
// product and leaves the slots as they are.
void Furnace::ShowProgress() {
    std::lock_guard lock(StateLock());
    const bool burnable = _fuel && _fuel->ItemId() != ItemId::Bucket;
    if (burnable && _burningTick >= 1) {
        --_burningTick;
        const int total = _fuel->BurningTime();
        OnBurning.Raise(total > 0 ? static_cast<float>(_burningTick) / static_cast<float>(total) : 0.0f);
    }
    if (!_fuel || _fuel->ItemId() == ItemId::Bucket) {
        if (_cookingTick > 0) {
            --_cookingTick;
            OnCooking.Raise(static_cast<float>(_cookingTick) / CookedTime);
        }
    }
    // Held one step short of CookedTime, so the finishing step is left to Cook.
    if (!CanCookMore() || _cookingTick >= CookedTime - 1) return;
    ConstItemPtr cooked = _craft ? _craft->GetCookedItem(_ingredient->ItemId()) : nullptr;
    if (!cooked) return;
    if (_product && (_product->ItemId() != cooked->ItemId() || _product->DecorId() != cooked->DecorId()))
        return;
    ++_cookingTick;
    OnCooking.Raise(static_cast<float>(_cookingTick) / CookedTime);
}

// True only when the move was made here; on a joined device the answer is false even though the
// request went out. The count goes in whole or not at all: 5 more on a stack of 60 with a limit of
// 64 are refused and the backpack keeps them.
bool Furnace::AddIngredient(Backpack& backpack, const Item& item, int count) {
    if (AskHost([&](INetworkBehaviour& host) {
            host.SendCommandAddItemToFurnace(_worldPos, item, count, IngridientId);
        }))
        return false;
    std::lock_guard lock(StateLock());
    const ItemPtr held = backpack.ContainsItem(&item);
    if (!held || count < 1 || held->StackCount() < count) return false;
    if (_ingredient) {
        if (_ingredient->ItemId() != held->ItemId() || _ingredient->DecorId() != held->DecorId())
            return false;
        if (_ingredient->StackCount() + count > _ingredient->MaxStackCount()) return false;
    } else if (count > held->MaxStackCount()) {
        return false;
    }
    ItemPtr copy = Copy(*held, count, IngridientId);
    backpack.RemoveItem(*held, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    if (_ingredient) {
        _ingredient->SetStackCount(_ingredient->StackCount() + count);
        RaiseChange();
    } else {
        _ingredient = std::move(copy);
        // A new ingredient starts from zero, while topping up the stack keeps its progress.
        _cookingTick = 0;
        RaiseChange();
        if (_burningTick == 0 && _fuel) ChangeBurningStatus(true);
    }
    return true;
}

bool Furnace::AddFuel(Backpack& backpack, const Item& item, int count) {
    if (AskHost([&](INetworkBehaviour& host) {
            host.SendCommandAddItemToFurnace(_worldPos, item, count, FuelId);
        }))
        return false;
    std::lock_guard lock(StateLock());
    const ItemPtr held = backpack.ContainsItem(&item);
    if (!held || count < 1 || held->StackCount() < count || held->BurningTime() <= 0) return false;
    const bool lava = held->ItemId() == ItemId::Lava_Bucket;
    auto same = [&](const ItemPtr& slot) {
        return slot && slot->ItemId() == held->ItemId() && slot->DecorId() == held->DecorId();
    };
    // Where the fuel goes; a slot that holds something else, or has no room, refuses it whole.
    enum class Into { Fuel, Additional, NewFuel } into;
    // The target is chosen before anything leaves the backpack, so a refusal changes nothing, and
    // a count is never split. With 60 of 64 in the fuel slot, 10 more of the same fuel go to the
    // additional slot as one lot, provided it is free or has room for them beside the same kind.
    if (_fuel) {
        if (same(_fuel) && _fuel->StackCount() + count <= _fuel->MaxStackCount()) {
            into = Into::Fuel;
        } else if (same(_additionalFuel) &&
                   _additionalFuel->StackCount() + count <= _additionalFuel->MaxStackCount()) {
            into = Into::Additional;
        } else if (!_additionalFuel && count <= held->MaxStackCount()) {
            into = Into::Additional;
        } else {
            return false;
        }
    } else {
        // A lava bucket burns as lava and leaves its bucket in the additional slot, which must be free.
        if (lava && _additionalFuel) return false;
        if (count > held->MaxStackCount()) return false;
        into = Into::NewFuel;
    }
    ItemPtr copy = Copy(*held, count, into == Into::Additional ? AdditionalFuelId : FuelId);
    backpack.RemoveItem(*held, count, StackMatch::kOwnSlot, StackMatch::kOwnVariant);
    switch (into) {
        case Into::Fuel:
            _fuel->SetStackCount(_fuel->StackCount() + count);
            break;
        case Into::Additional:
            if (_additionalFuel) {
                _additionalFuel->SetStackCount(_additionalFuel->StackCount() + count);
            } else {
                _additionalFuel = std::move(copy);
            }
            RaiseChange();
            break;
        case Into::NewFuel:
            if (lava) {
                _fuel = MakeLavaFuel(held->BurningTime());
                _additionalFuel = MakeEmptyBucket();
                _additionalFuel->SetBackpackId(AdditionalFuelId);
            } else {
                _fuel = std::move(copy);
            }
            _fuel->SetBackpackId(FuelId);
            if (_burningTick == 0 && _ingredient) ChangeBurningStatus(true);
            // With something to smelt the first unit is lit at once: 5 units of BurningTime 300
            // leave 4 in the slot and _burningTick at 300. Otherwise the fuel waits unlit.
            if (_ingredient) {
                _burningTick = _fuel->BurningTime();
                _fuel->SetStackCount(_fuel->StackCount() - 1);
                OnFuelUse.Raise(_fuel);
                RaiseChange();
            }
            break;
    }
    return true;
}

// Hands over copies and leaves the item itself as it is, so the caller has to empty the slot
// afterwards. For a stack of 10 with room for 7, 7 go to the backpack and 3 to throwOut; pass a
// throwOut whenever the backpack may be full, since the rest has no other way out.
void Furnace::CheckSlot(const ItemPtr& item, Backpack& backpack, const Thrower& throwOut) {
    if (!item || item->StackCount() < 1) return;
    const int n = Helper::CanSwapCount(*item, backpack);
    if (n > 0) {
        ItemPtr copy = item->Clone();
        copy->SetStackCount(n);
        backpack.AddItem(copy, -1, true);
        if (n >= item->StackCount()) return;
    }
    ItemPtr rest = item->Clone();
    rest->SetStackCount(item->StackCount() - std::max(n, 0));
    if (throwOut) throwOut(rest);
}

void Furnace::TakeIngridient(Backpack& backpack, const Thrower& throwOut) {
    if (AskHost(
            [&](INetworkBehaviour& host) { host.SendCommandTakeItemFromFurnace(_worldPos, IngridientId); }))
        return;
    std::lock_guard lock(StateLock());
    CheckSlot(_ingredient, backpack, throwOut);
    RemoveIngredient();
}

void Furnace::TakeFuel(Backpack& backpack, const Thrower& throwOut) {
    if (AskHost([&](INetworkBehaviour& host) { host.SendCommandTakeItemFromFurnace(_worldPos, FuelId); }))
        return;
    std::lock_guard lock(StateLock());
    // Both fuel slots are handed back before they are emptied; the item now burning burns on.
    if (_fuel && _fuel->StackCount() >= 1) {
        if (_fuel->ItemId() == ItemId::Flowing_Lava) {
            // Lava that has not started burning goes back in its bucket, which is the one waiting.
            ItemPtr bucket = std::make_shared<Item>(1, ItemId::Lava_Bucket, 0, false, nullptr,
                                                    _fuel->BurningTime(), 1, 0, 15, 15);
            CheckSlot(bucket, backpack, throwOut);
            // The empty bucket is already part of the lava bucket handed back; kept, it would be
            // given out as a second item.
            if (_additionalFuel && _additionalFuel->ItemId() == ItemId::Bucket) _additionalFuel.reset();
        } else {
            CheckSlot(_fuel, backpack, throwOut);
        }
    }
    CheckSlot(_additionalFuel, backpack, throwOut);
    RemoveFuel();
}

float Furnace::TakeProduct(Backpack& backpack, const Thrower& throwOut) {
    // The host hands out the product and its experience.
    if (AskHost([&](INetworkBehaviour& host) { host.SendCommandTakeItemFromFurnace(_worldPos, ProductId); }))
        return 0.0f;
    std::lock_guard lock(StateLock());
    // Worked out before RemoveProduct empties the slot, and for the whole stack, thrown part
    // included.
    const float experience = _product ? GetExp(*_product) : 0.0f;
    CheckSlot(_product, backpack, throwOut);
    RemoveProduct();
    return experience;
}

void Furnace::RemoveIngredient() {
    std::lock_guard lock(StateLock());
    _ingredient.reset();
    _cookingTick = 0;
    OnCooking.Raise(0.0f);
    RaiseChange();
}

void Furnace::RemoveFuel() {
    std::lock_guard lock(StateLock());
    // Fuel that is burning stays as a stack of 0, so Cook can go on counting _burningTick against
    // its BurningTime; once that has run out, Cook clears it.
    if (!_fuel || _fuel->ItemId() == ItemId::Bucket || _burningTick == 0) {
        _fuel.reset();
    } else {
        _fuel->SetStackCount(0);
    }
    _additionalFuel.reset();
    RaiseChange();
}

void Furnace::RemoveProduct() {
    std::lock_guard lock(StateLock());
    _product.reset();
    RaiseChange();
}

void Furnace::ChangeBurningStatus(bool status) {
    // A repeated off is swallowed, but a repeated on raises the event again, so listeners must
    // cope with that.
    if (!_burningStatus && !status) return;
    _burningStatus = status;
    BurningStatusChanged.Raise(status, _worldPos);
}

// Experience for the entire stack: 8 iron ingots give 8 times 0.7, or 5.6. Stone bricks count only
// in variant 0 and dye only in variants 2 and 4; a kind not listed gives 0.
float Furnace::GetExp(const Item& item) {
    float value = 0.0f;
    switch (item.ItemId()) {
        case ItemId::Stone:
        case ItemId::Glass:
        case ItemId::Coal:
            value = 0.1f;
            break;
        case ItemId::Wooden_Planks:
            value = 0.15f;
            break;
        case ItemId::Stone_Bricks:
            value = item.DecorId() == 0 ? 0.1f : 0.0f;
            break;
        case ItemId::Hardened_Clay:
        case ItemId::Cooked_Porkchop:
        case ItemId::Steak:
        case ItemId::Cooked_Chicken:
        case ItemId::Baked_Potato:
        case ItemId::Cooked_Rabbit:
        case ItemId::Cooked_Bear:
        case ItemId::Cooked_Lion:
        case ItemId::Cooked_Fish:
            value = 0.35f;
            break;
        case ItemId::Diamond:
        case ItemId::Gold_Ingot:
        case ItemId::Emerald:
            value = 1.0f;
            break;
        case ItemId::Iron_Ingot:
            value = 0.7f;
            break;
        case ItemId::Brick:
            value = 0.3f;
            break;
        case ItemId::Dye:
            value = item.DecorId() == 2 || item.DecorId() == 4 ? 0.2f : 0.0f;
            break;
        default:
            break;
    }
    return value * static_cast<float>(item.StackCount());
}

// Stores the given pointer itself, and null empties the slot. Ticks and burning status stay
// untouched.
void Furnace::FillItemSlot(const ItemPtr& item, int slot) {
    std::lock_guard lock(StateLock());
    if (slot == ProductId) _product = item;
    if (slot == FuelId) _fuel = item;
    if (slot == IngridientId) _ingredient = item;
    OnSlotChanged.Raise(item, slot);
}

void Furnace::Init(ItemPtr ingredient, ItemPtr fuel, ItemPtr additionalFuel, ItemPtr product, int burningTick,
                   int cookTick, std::int64_t totalTime) {
    std::lock_guard lock(StateLock());
    _ingredient = std::move(ingredient);
    _fuel = std::move(fuel);
    _additionalFuel = std::move(additionalFuel);
    _product = std::move(product);
    if (_ingredient) _ingredient->SetBackpackId(IngridientId);
    if (_fuel) _fuel->SetBackpackId(FuelId);
    if (_product) _product->SetBackpackId(ProductId);
    if (_additionalFuel) _additionalFuel->SetBackpackId(AdditionalFuelId);
    _burningTick = std::max(0, burningTick);
    _cookingTick = std::clamp(cookTick, 0, CookedTime - 1);
    _totalTime = totalTime;
    // A furnace does not catch up on time spent unloaded; it goes on from where it was saved.
    const bool burning =
        CanCookMore() || (_burningTick > 0 && _fuel && _fuel->ItemId() != ItemId::Bucket && _ingredient);
    // Cleared without an event, so the status is reported afresh, and only if the loaded state
    // qualifies as burning.
    _burningStatus = false;
    if (burning) ChangeBurningStatus(true);
    const int total = _fuel ? _fuel->BurningTime() : 0;
    OnBurning.Raise(total > 0 ? static_cast<float>(_burningTick) / static_cast<float>(total) : 0.0f);
    OnCooking.Raise(static_cast<float>(_cookingTick) / CookedTime);
}

}  // namespace vm
