/*
 * Reads the icon table line by line, renders each listed sprite from the pixel grids with one or
 * two colour ramps, and centres it at double size on an icon canvas. IconKey is shared with the
 * block icons, so a key drawn here makes the block pass skip the same item and variant. An
 * unreadable table or an unknown item name ends the run with an exception.
 */
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/ItemId.h"
#include "icons/Icons.h"
#include "paint/Draw.h"

namespace icons {

using namespace paint;

std::string IconKey(int id, int variant) {
    return variant == 0 ? std::to_string(id) : std::to_string(id) + "_" + std::to_string(variant);
}

namespace {

Image Doubled(const Image& src) {
    Image out(kIcon, kIcon);
    // A 16 x 16 sprite gives offsets of 0 and fills the icon; a 12 x 10 one gives 4 and 6 and
    // leaves a margin.
    int ox = (kIcon - src.Width() * 2) / 2, oy = (kIcon - src.Height() * 2) / 2;
    for (int y = 0; y < src.Height() * 2; ++y)
        for (int x = 0; x < src.Width() * 2; ++x) out.Set(ox + x, oy + y, src.Get(x / 2, y / 2));
    return out;
}

}  // namespace

std::vector<Icon> DrawnItems(const Sources& in, const std::string& tablePath) {
    std::ifstream file(tablePath);
    if (!file) throw std::runtime_error("cannot read " + tablePath);
    std::vector<Icon> out;
    std::string line;
    int lineNo = 0;
    while (std::getline(file, line)) {
        ++lineNo;
        if (line.rfind("//", 0) == 0) continue;
        std::istringstream words(line);
        std::string item, sprite, ramp, second = "-";
        // Blank lines and rows with fewer than three words are skipped without an error.
        if (!(words >> item >> sprite >> ramp)) continue;
        // With no fourth word the read fails and second stays "-", which selects the first ramp
        // again below.
        words >> second;
        int variant = 0;
        // "Name:3" splits into the name and variant 3; without a colon the variant is 0.
        if (auto colon = item.find(':'); colon != std::string::npos) {
            variant = std::stoi(item.substr(colon + 1));
            item.resize(colon);
        }
        vm::ItemId id{};
        if (!vm::ParseName(item, id))
            throw std::runtime_error(tablePath + ":" + std::to_string(lineNo) +
                                     ": the game has no item named " + item);
        const Ramp& first = in.pal[ramp];
        const Ramp& other = in.pal[second == "-" ? ramp : second];
        Image art = in.grids.Render(sprite, in.pal, &first, &other);
        std::string label = item + (variant ? ":" + std::to_string(variant) : "");
        out.push_back({IconKey(static_cast<int>(id), variant), label, Doubled(art)});
    }
    return out;
}

}  // namespace icons
