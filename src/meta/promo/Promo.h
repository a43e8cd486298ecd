#pragma once

#include "core/records/ServiceRecords.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class Texture;
}

namespace vm {

/// The promotion on show: its page picture and icon, its name and its store link.
struct Promo {
    std::shared_ptr<engine::Texture> Sprite;
    std::shared_ptr<engine::Texture> Icon;
    std::string Text;  // never set
    std::string PromoName;
    std::string ShopUrl;
};

/// Where a promotion's pictures are kept: directly in the data folder, the page as "<name>.png" and
/// the icon as "<name>_icon.png". The name comes from the service, so only letters, digits, '-' and
/// '_' of it are kept (anything else becomes '_', at most 64 characters): it is always one plain
/// file name in that folder. None for a name with nothing left of it.
struct PromoFiles {
    std::filesystem::path page, icon;
    static std::optional<PromoFiles> Of(const std::filesystem::path& folder, const std::string& name);
    static std::string FileName(const std::string& name);
    bool Present() const;
};

}  // namespace vm
