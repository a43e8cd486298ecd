/*
 * Reads a promotion list from XML text into plain records and prints one record as labelled lines
 * for people to read.
 */
#include "meta/promo/PromosContainer.h"

#include "engine/base/Log.h"

#include <fmt/format.h>
#include <pugixml.hpp>

namespace vm {

std::string PromoData::ToString() const {
    return fmt::format(
        "imageurl: {0}\niconurl: {1}\ntext: {2}\npromoID: {3}\nbb10link: {4}\nwp8link: {5}\nioslink: {6}\n"
        "androidlink: {7}",
        imageurl, iconurl, text, uniquePromoID, bb10link, wp8link, ioslink, androidlink);
}

std::optional<PromosContainer> PromosContainer::Deserialize(std::string_view xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result read = document.load_buffer(xml.data(), xml.size());
    if (!read) {
        engine::LogError("Deserialize exception: {} (at character {})", read.description(), read.offset);
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    // A different root gives none without a log entry, unlike text that cannot be parsed.
    if (std::string_view(root.name()) != "PromosContainer") return std::nullopt;
    PromosContainer container;
    // When PromoDatas is missing, pugixml hands back an empty node with no children, so the result
    // is an empty list rather than none.
    for (const pugi::xml_node entry : root.child("PromoDatas").children("PromoData")) {
        PromoData& promo = container.PromoDatas.emplace_back();
        // For a missing element text().get() gives an empty string, not a null pointer, which
        // std::string could not be built from.
        const auto field = [&entry](const char* name) { return std::string(entry.child(name).text().get()); };
        promo.imageurl = field("imageurl");
        promo.iconurl = field("iconurl");
        promo.text = field("text");
        promo.uniquePromoID = field("uniquePromoID");
        promo.bb10link = field("bb10link");
        promo.wp8link = field("wp8link");
        promo.ioslink = field("ioslink");
        promo.androidlink = field("androidlink");
    }
    return container;
}

}  // namespace vm
