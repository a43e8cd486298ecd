#pragma once

#include "core/ItemId.h"
#include "gameplay/tileentities/BaseTileEntityManager.h"

#include <string>

namespace vm {

/// A sign: a standing (63) or wall (68) cell that carries one line of text, fixed by the first text
/// that reaches it.
class Sign final : public LockableTileEntity {
  public:
    explicit Sign(const Vector3i& worldPos, ItemId id = ItemId::Air)
        : LockableTileEntity(worldPos), _id(id) {}

    ItemId Id() const { return _id; }
    bool Inited() const { return _inited; }
    std::string Text() const;
    /// The first call sets the text (trimmed) and the kind; later calls change nothing.
    void Init(const std::string& text, ItemId id);
    void Init(const std::string& text) { Init(text, _id); }

  private:
    ItemId _id;
    bool _inited = false;
    std::string _text;
};

class SignManager final : public BaseTileEntityManager {
  public:
    using BaseTileEntityManager::BaseTileEntityManager;
    using BaseTileEntityManager::RegisterEntity;

    bool RegisterEntity(const Vector3i& worldPos) override;
    bool RegisterEntity(const Vector3i& worldPos, ItemId id);
    std::shared_ptr<ITileEntity> UnregisterEntity(const Vector3i& worldPos) override;
    /// The sign at the position that has no text yet.
    std::shared_ptr<Sign> GetSign(const Vector3i& worldPos) const;
    /// The text the player confirmed for a new sign; the chunk is saved with it. In multiplayer it goes
    /// to the host, which tells the other players.
    void OnSignTextIsReady(const Vector3i& worldPos, const std::string& text);
    /// A sign's text as the network brings it (on the host from its writer, on the other devices from
    /// the host): set, the sign freed, its chunk saved.
    void UpdateSignText(const Vector3i& worldPos, const std::string& text);
    static bool IsSign(ItemId id) { return id == ItemId::Standing_Sign || id == ItemId::Wall_Sign; }
};

}  // namespace vm
