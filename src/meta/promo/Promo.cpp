/*
 * Turns a promotion's name into two picture paths in one folder and tells whether both files are
 * there.
 */
#include "meta/promo/Promo.h"

#include <system_error>

namespace vm {

std::string PromoFiles::FileName(const std::string& name) {
    std::string file;
    for (const char c : name) {
        if (file.size() == 64) break;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_';
        file += plain ? c : '_';
    }
    return file;
}

std::optional<PromoFiles> PromoFiles::Of(const std::filesystem::path& folder, const std::string& name) {
    const std::string file = FileName(name);
    if (file.empty() || file.find_first_not_of('_') == std::string::npos) return std::nullopt;
    return PromoFiles{folder / (file + ".png"), folder / (file + "_icon.png")};
}

bool PromoFiles::Present() const {
    std::error_code error;
    // With the error_code overloads a failed lookup reads as false instead of throwing.
    return std::filesystem::is_regular_file(page, error) && std::filesystem::is_regular_file(icon, error);
}

}  // namespace vm
