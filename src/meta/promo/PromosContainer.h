#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm {

/// One promotion of the stored list: its pictures, its text and a store link per platform.
struct PromoData {
    std::string imageurl;
    std::string iconurl;
    std::string text;
    std::string uniquePromoID;
    std::string bb10link;
    std::string wp8link;
    std::string ioslink;
    std::string androidlink;

    /// "promo_" followed by the promotion's id.
    std::string PromoName() const { return "promo_" + uniquePromoID; }
    /// The store link of this build's platform.
    const std::string& GetLink() const { return androidlink; }
    /// The eight fields, one a line, each after its label.
    std::string ToString() const;
};

/// The stored form of a promotion list: an XML document whose root `PromosContainer` holds
/// `PromoDatas`, one `PromoData` element in it per promotion, each field an element of its own name.
struct PromosContainer {
    std::vector<PromoData> PromoDatas;

    /// The list in an XML text. None when the text cannot be read (logged as an error) or holds
    /// another document. A missing field reads as empty; unknown elements are passed over.
    static std::optional<PromosContainer> Deserialize(std::string_view xml);
};

}  // namespace vm
