// Packing, painting and the model and animator documents of a creature.

#include <algorithm>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "creatures/Creatures.h"
#include "paint/Draw.h"

namespace creatures {

using namespace paint;
using nlohmann::ordered_json;

namespace {

// Box sizes in whole texels, with fractions cut off: a width of 5.5 counts as 5. A width of 0
// marks a part without a box, which packing, painting and drawing skip but which still takes its
// place in the model.
int W(const Part& p) {
    return static_cast<int>(p.size[0]);
}
int H(const Part& p) {
    return static_cast<int>(p.size[1]);
}
int D(const Part& p) {
    return static_cast<int>(p.size[2]);
}

// Turns the creature's own colour name, such as "metal" or "accent", into the palette ramp listed
// for it. The first match wins, and an unknown name throws, so a misspelt paint stops the build.
const Ramp& RampOf(const Creature& c, const Palette& pal, const std::string& colour) {
    for (const auto& [name, ramp] : c.ramps)
        if (name == colour) return pal[ramp];
    throw std::runtime_error(c.name + " has no colour named " + colour);
}

// One face of a box on the texture: noise in the ramp around a light level, edges shaded.
void PaintFace(Image& img, int x0, int y0, int w, int h, const Ramp& r, float light, uint32_t seed) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Noise is sampled at the texture position, not the face's own, so neighbouring faces
            // with one seed continue the same grain. A sample of 0.5 leaves the light as it is.
            float t = light + (TileNoise(x0 + x, y0 + y, seed, 64) - 0.5f) * 1.0f;
            // Darker side edges and a darker last row set the faces of a box apart. The two add
            // up: without noise, a bottom corner at light 2.5 falls to 2.5 - 0.4 - 0.5 = 1.6.
            if (x == 0 || x == w - 1) t -= 0.4f;
            if (y == h - 1) t -= 0.5f;
            img.Set(x0 + x, y0 + y, Shade(r, t));
        }
}

// Works on the whole unwrapped box, not face by face, so w and h are those of the full rectangle
// and x and y count from its top left corner. Texels the pattern does not pick keep their shading,
// and an unknown name changes nothing. The ramp needs five steps, as index 4 is used.
void PaintPattern(Image& img, int x0, int y0, int w, int h, const std::string& pattern, const Ramp& r,
                  uint32_t seed) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int px = x0 + x, py = y0 + y;
            if (pattern == "spots" && ValueNoise(px + 0.5f, py + 0.5f, 4, 64, seed) > 0.62f)
                img.Set(px, py, r[4]);
            if (pattern == "dark" && ValueNoise(px + 0.5f, py + 0.5f, 4, 64, seed) > 0.6f)
                img.Set(px, py, r[0]);
            // Rows go by the texture position here, so the stripes depend on where the part was
            // packed. The second test moves up one row every 6 columns: at px 12, row 3 is painted
            // because 3 + 12 / 6 = 5.
            if (pattern == "stripes" && (py % 4 == 0 || (py + px / 6) % 5 == 0)) img.Set(px, py, r[1]);
            if (pattern == "ribs" && y % 3 == 1 && x > 0 && x < w - 1) img.Set(px, py, r[0]);
            if (pattern == "wool" && Rand01(px, py, seed) < 0.35f) img.Set(px, py, r[(px + py) % 2 ? 4 : 2]);
            // Counted from the top of the unwrapped box: with a depth of 4 the side faces start at
            // row 4, so their first band, at row 6, is the third row of the face.
            if (pattern == "bands" && y % 4 == 2) img.Set(px, py, r[1]);
        }
}

// Features painted on a head's front face (w x h texels at x0, y0, top row first).
void PaintFaceFeatures(Image& img, int x0, int y0, int w, int h, const std::string& face, const Creature& c,
                       const Palette& pal) {
    const Ramp& ink = pal["ink"];
    const Rgba white = pal["paper"][4];
    // On an 8 x 8 face the eyes are on row 3 at columns 2 and 5, equally far from either edge.
    // Faces that also paint one texel outside the eyes need a width of 6 or more; at 5, lx is
    // already column 0.
    int ey = y0 + h * 2 / 5, lx = x0 + w / 2 - 1 - std::max(1, w / 5), rx = x0 + w / 2 + std::max(1, w / 5);
    auto eyes = [&](Rgba colour, bool shine) {
        img.Set(lx, ey, colour), img.Set(rx, ey, colour);
        if (shine) img.Set(lx - 1, ey, white), img.Set(rx + 1, ey, white);
    };
    auto has = [&](const char* colour) {
        return std::any_of(c.ramps.begin(), c.ramps.end(), [&](const auto& r) { return r.first == colour; });
    };
    // Looked up only when present, because RampOf throws on a missing name; a creature without an
    // accent gets the fallback colours below.
    const Ramp* accent = has("accent") ? &RampOf(c, pal, "accent") : nullptr;
    if (face == "human") {
        eyes(ink[1], true);
        img.Set(lx, ey - 2, ink[3]), img.Set(lx - 1, ey - 2, ink[3]), img.Set(rx, ey - 2, ink[3]),
            img.Set(rx + 1, ey - 2, ink[3]);
        for (int x = x0 + w / 2 - 1; x <= x0 + w / 2; ++x) img.Set(x, y0 + h * 3 / 4, pal["rawmeat"][1]);
    } else if (face == "zombie") {
        eyes(ink[0], false);
        img.Set(lx, ey + 1, ink[2]), img.Set(rx, ey + 1, ink[2]);
        for (int x = x0 + 2; x < x0 + w - 2; ++x) img.Set(x, y0 + h * 3 / 4, ink[1]);
    } else if (face == "skull") {
        img.FillRect(lx - 1, ey - 1, 2, 2, ink[0]), img.FillRect(rx, ey - 1, 2, 2, ink[0]);
        img.Set(x0 + w / 2, ey + 2, ink[1]);
        // Dark and white alternate by texture column, not by face column, so the packed position
        // decides which comes first.
        for (int x = x0 + 2; x < x0 + w - 2; ++x) img.Set(x, y0 + h - 2, x % 2 ? ink[0] : white);
    } else if (face == "creeper") {
        img.FillRect(lx - 1, ey - 1, 2, 2, ink[0]), img.FillRect(rx, ey - 1, 2, 2, ink[0]);
        // On an 8 x 8 face the mouth fills columns 3 and 4 on rows 4 to 6, and the next line
        // widens its last row to columns 2 to 5.
        img.FillRect(x0 + w / 2 - 1, ey + 1, 2, 3, ink[0]);
        img.Set(x0 + w / 2 - 2, ey + 3, ink[0]), img.Set(x0 + w / 2 + 1, ey + 3, ink[0]);
    } else if (face == "snout" || face == "muzzle") {
        eyes(ink[0], true);
        const Ramp& m = accent ? *accent : pal["petal_pink"];
        // At least 4 texels wide, so that both nostrils fit inside. With w = 8 the snout covers
        // columns 2 to 5 on rows 5 to 7, with nostrils at columns 3 and 4.
        int sw = std::max(4, w / 2), sy = y0 + h - 3;
        img.FillRect(x0 + (w - sw) / 2, sy, sw, 3, m[face == "snout" ? 2 : 3]);
        img.Set(x0 + (w - sw) / 2 + 1, sy + 1, ink[1]), img.Set(x0 + (w + sw) / 2 - 2, sy + 1, ink[1]);
    } else if (face == "cat") {
        eyes(pal["gold"][3], false);
        img.Set(lx, ey + 1, ink[0]), img.Set(rx, ey + 1, ink[0]);
        img.FillRect(x0 + w / 2 - 1, y0 + h - 3, 2, 1, ink[0]);
        img.FillRect(x0 + w / 2 - 2, y0 + h - 2, 4, 1, accent ? (*accent)[3] : white);
    } else if (face == "spider") {
        const Ramp& red = pal["danger"];
        // Two eyes on each side step down and outwards; the line below adds a third, further in
        // and one row up, which makes six.
        for (int k = 0; k < 2; ++k) img.Set(lx - k, ey + k, red[3]), img.Set(rx + k, ey + k, red[3]);
        img.Set(lx + 1, ey - 1, red[2]), img.Set(rx - 1, ey - 1, red[2]);
    } else if (face == "bug") {
        img.FillRect(x0, ey - 1, 2, 3, pal["gold"][3]),
            img.FillRect(x0 + w - 2, ey - 1, 2, 3, pal["gold"][3]);
        img.Set(x0, ey - 1, white), img.Set(x0 + w - 2, ey - 1, white);
    } else if (face == "stump") {
        // Two embers glowing in the bark, and a dark hollow below them.
        const Ramp& glow = pal["flame"];
        img.FillRect(lx - 1, ey - 2, 2, 2, glow[3]), img.FillRect(rx, ey - 2, 2, 2, glow[3]);
        img.Set(lx - 1, ey - 2, glow[4]), img.Set(rx, ey - 2, glow[4]);
        img.FillRect(x0 + w / 2 - 1, ey + 2, 3, 3, ink[0]);
    } else if (face == "eyes") {
        eyes(ink[0], true);
    }
}

}  // namespace

// Finds room for the unwrapped faces of each box and stores it in uv. It has to run before
// PaintTexture, ModelJson and Views, which read uv. The pointers in order refer into c.parts, so
// that list must not grow here. Throws when a box is wider than the texture or the shelves run
// past its bottom.
void PackUv(Creature& c) {
    // Tallest first, on shelves; the same data packs the same way every time.
    std::vector<Part*> order;
    for (Part& p : c.parts)
        if (W(p) > 0) order.push_back(&p);
    // Stable, so boxes of equal height stay in part order; a plain sort may order them differently
    // from one standard library to another.
    std::stable_sort(order.begin(), order.end(),
                     [](Part* a, Part* b) { return D(*a) + H(*a) > D(*b) + H(*b); });
    int x = 0, y = 0, shelf = 0;
    for (Part* p : order) {
        // Unwrapped, a box is two depths and two widths across, with a strip one depth high above
        // the sides. An 8 x 8 x 8 head takes 32 x 16 texels, an 8 x 12 x 4 body 24 x 16.
        int w = 2 * D(*p) + 2 * W(*p), h = D(*p) + H(*p);
        // Starts a new shelf below the tallest box of the current one. In a texture 64 wide, boxes
        // of 32 and 24 reach x = 56, so a box 16 wide moves to x = 0, y = 16.
        if (x + w > c.textureWidth) x = 0, y += shelf, shelf = 0;
        if (w > c.textureWidth || y + h > c.textureHeight)
            throw std::runtime_error(c.name + ": the parts do not fit a " + std::to_string(c.textureWidth) +
                                     "x" + std::to_string(c.textureHeight) + " texture");
        p->uv = {x, y};
        x += w;
        shelf = std::max(shelf, h);
    }
}

// Fills the rectangle PackUv gave each box in a fixed order: shading, then pattern, then face
// features, since each step paints over the one before.
Image PaintTexture(const Creature& c, const Palette& pal) {
    Image img(c.textureWidth, c.textureHeight);
    uint32_t seed = 900;
    for (const Part& p : c.parts) {
        if (W(p) <= 0) continue;
        const Ramp& r = RampOf(c, pal, p.paint);
        int u = p.uv[0], v = p.uv[1], w = W(p), h = H(p), d = D(p);
        // A seed per box keeps equal boxes from looking alike. Inserting a box in the list
        // therefore changes the grain of those after it.
        ++seed;
        // Top and bottom share the upper strip, and the four sides form a row below it. An 8 x 12
        // x 4 box at (0, 16) has its top at (4, 16) and its front at (4, 20). The light levels
        // imitate light from above.
        PaintFace(img, u + d, v, w, d, r, 3.0f, seed);              // top
        PaintFace(img, u + d + w, v, w, d, r, 1.2f, seed);          // bottom
        PaintFace(img, u, v + d, d, h, r, 1.9f, seed);              // west
        PaintFace(img, u + d, v + d, w, h, r, 2.5f, seed);          // north: the front
        PaintFace(img, u + d + w, v + d, d, h, r, 1.9f, seed);      // east
        PaintFace(img, u + 2 * d + w, v + d, w, h, r, 2.2f, seed);  // south
        if (!p.pattern.empty()) PaintPattern(img, u, v, 2 * d + 2 * w, d + h, p.pattern, r, seed);
        if (!p.face.empty()) PaintFaceFeatures(img, u + d, v + d, w, h, p.face, c, pal);
    }
    return img;
}

// Writes the parts as a tree, with lengths in blocks of 16 texels. Parents must come before their
// children: a parent that is not yet in pivots throws. If two parts share a name, children listed
// after both are measured from the later one.
std::string ModelJson(const Creature& c) {
    std::map<std::string, std::array<float, 3>> pivots{{"Root", {0, 0, 0}}};
    ordered_json parts = ordered_json::array();
    parts.push_back({{"name", "Root"}, {"pivot", {0, 0, 0}}, {"boxes", ordered_json::array()}});
    for (const Part& p : c.parts) {
        auto parent = pivots.find(p.parent);
        if (parent == pivots.end())
            throw std::runtime_error(c.name + ": " + p.name + " comes before its parent " + p.parent);
        ordered_json part;
        part["name"] = p.name;
        part["parent"] = p.parent;
        // Pivots are kept relative to the parent's pivot, in blocks.
        part["pivot"] = {(p.pivot[0] - parent->second[0]) / 16, (p.pivot[1] - parent->second[1]) / 16,
                         (p.pivot[2] - parent->second[2]) / 16};
        // The box corners are offsets from the part's own pivot. A part without a box keeps an
        // empty list and remains as a joint for its children.
        part["boxes"] = ordered_json::array();
        if (W(p) > 0)
            part["boxes"].push_back(
                {{"from", {p.from[0] / 16, p.from[1] / 16, p.from[2] / 16}},
                 {"to",
                  {(p.from[0] + p.size[0]) / 16, (p.from[1] + p.size[1]) / 16, (p.from[2] + p.size[2]) / 16}},
                 {"uv", {p.uv[0], p.uv[1]}}});
        parts.push_back(part);
        // Stored as the absolute pivot: a child at height 24 under a parent at 12 is written as
        // (24 - 12) / 16 = 0.75.
        pivots[p.name] = p.pivot;
    }
    ordered_json doc;
    doc["textureSize"] = {c.textureWidth, c.textureHeight};
    doc["parts"] = parts;
    return doc.dump(1);
}

namespace {

using Keys = std::vector<std::array<float, 4>>;

// A key is a time in seconds followed by three values. Writing the same part and channel again
// replaces the earlier keys, while other channels of that part stay.
void Track(ordered_json& tracks, const std::string& part, const char* channel, const Keys& keys) {
    ordered_json list = ordered_json::array();
    for (const auto& k : keys) list.push_back({k[0], k[1], k[2], k[3]});
    tracks[part][channel] = list;
}

// One full swing in three keys. The last equals the first, so a looping clip does not jump: length
// 0.8, axisX 35 and sign -1 give -35 at 0, 35 at 0.4 and -35 at 0.8.
Keys Swing(float length, float axisX, float axisY, float axisZ, float sign) {
    return {{0, axisX * sign, axisY * sign, axisZ * sign},
            {length / 2, -axisX * sign, -axisY * sign, -axisZ * sign},
            {length, axisX * sign, axisY * sign, axisZ * sign}};
}

}  // namespace

namespace {

// The first-person arm: bools "Dig" and "Eat" loop their motions; the trigger "Attack" swings once.
std::string ArmAnimator(const Creature& c) {
    // Tracks address a part by its name. The first part is taken as the arm, and "Arm" is used
    // when the list is empty.
    const std::string arm = c.parts.empty() ? "Arm" : c.parts.front().name;
    ordered_json clips;
    clips["Idle"] = {{"length", 2.0f},
                     {"loop", true},
                     {"tracks", {{arm, {{"rotation", {{0, 0, 0, 0}, {1.0f, 2, 0, 1}, {2.0f, 0, 0, 0}}}}}}}};
    clips["Dig"] = {{"length", 0.3f},
                    {"loop", true},
                    {"tracks", {{arm, {{"rotation", {{0, 0, 0, 0}, {0.12f, 40, 0, 10}, {0.3f, 0, 0, 0}}}}}}}};
    // The hand stays raised for the whole clip, so the first and last keys are not zero; the fades
    // into and out of this state carry it up and down.
    clips["Eat"] = {
        {"length", 0.4f},
        {"loop", true},
        {"tracks",
         {{arm,
           {{"rotation", {{0, 30, -35, 0}, {0.2f, 38, -35, 0}, {0.4f, 30, -35, 0}}},
            {"position", {{0, 0, -0.1f, -0.1f}, {0.2f, 0, -0.06f, -0.1f}, {0.4f, 0, -0.1f, -0.1f}}}}}}}};
    clips["Attack"] = {
        {"length", 0.35f},
        {"loop", false},
        {"tracks",
         {{arm, {{"rotation", {{0, 0, 0, 0}, {0.1f, -20, 0, 0}, {0.2f, 55, 10, 15}, {0.35f, 0, 0, 0}}}}}}}};
    // Dig and Eat have no direct path to each other, so the arm passes through Idle. An attack can
    // start from any state and returns to Idle at its end, from where a flag that is still on
    // starts its motion again.
    ordered_json transitions = ordered_json::array();
    transitions.push_back({{"from", "*"}, {"to", "Attack"}, {"trigger", "Attack"}, {"fade", 0.03f}});
    transitions.push_back({{"from", "Idle"}, {"to", "Dig"}, {"when", {{"Dig", true}}}, {"fade", 0.05f}});
    transitions.push_back({{"from", "Dig"}, {"to", "Idle"}, {"when", {{"Dig", false}}}, {"fade", 0.1f}});
    transitions.push_back({{"from", "Idle"}, {"to", "Eat"}, {"when", {{"Eat", true}}}, {"fade", 0.1f}});
    transitions.push_back({{"from", "Eat"}, {"to", "Idle"}, {"when", {{"Eat", false}}}, {"fade", 0.1f}});
    transitions.push_back({{"from", "Attack"}, {"to", "Idle"}, {"atEnd", true}, {"fade", 0.05f}});
    ordered_json doc;
    doc["clips"] = clips;
    doc["parameters"] = {{"Dig", "bool"}, {"Eat", "bool"}, {"Attack", "trigger"}};
    // The array call keeps a lone layer in a list; bare braces around a single value may be read
    // as that value itself.
    doc["layers"] = ordered_json::array({{{"name", "Base"},
                                          {"default", "Idle"},
                                          {"states",
                                           {{"Idle", {{"clip", "Idle"}}},
                                            {"Dig", {{"clip", "Dig"}}},
                                            {"Eat", {{"clip", "Eat"}}},
                                            {"Attack", {{"clip", "Attack"}}}}},
                                          {"transitions", transitions}}});
    return doc.dump(1);
}

// The bow: while "IsShooting" is on, the string and the arrow draw back and the limbs bend.
std::string BowAnimator() {
    // The part names are fixed, so a bow's parts must be called String, arrow, UpperLimb and
    // LowerLimb. String and arrow have the same keys and so move as one.
    ordered_json clips;
    clips["Draw"] = {{"length", 0.6f},
                     {"loop", false},
                     {"tracks",
                      {{"String", {{"position", {{0, 0, 0, 0}, {0.6f, 0, 0, -0.22f}}}}},
                       {"arrow", {{"position", {{0, 0, 0, 0}, {0.6f, 0, 0, -0.22f}}}}},
                       {"UpperLimb", {{"rotation", {{0, 0, 0, 0}, {0.6f, -12, 0, 0}}}}},
                       {"LowerLimb", {{"rotation", {{0, 0, 0, 0}, {0.6f, 12, 0, 0}}}}}}}};
    ordered_json doc;
    doc["clips"] = clips;
    doc["parameters"] = {{"IsShooting", "bool"}};
    // Rest plays no clip. Drawing needs no fade, since its first keys are zero offsets; letting go
    // starts from a bent bow and fades back over 0.05 s.
    doc["layers"] = ordered_json::array(
        {{{"name", "Base"},
          {"default", "Rest"},
          {"states", {{"Rest", ordered_json::object()}, {"Draw", {{"clip", "Draw"}}}}},
          {"transitions",
           ordered_json::array(
               {{{"from", "Rest"}, {"to", "Draw"}, {"when", {{"IsShooting", true}}}},
                {{"from", "Draw"}, {"to", "Rest"}, {"when", {{"IsShooting", false}}}, {"fade", 0.05f}}})}}});
    return doc.dump(1);
}

}  // namespace

// Picks the moving parts by role, so one routine serves different body plans; arm and bow get
// documents of their own. Parts without a box get tracks too. The pieces from ArmourPieces keep
// the avatar's names and roles, so their limbs swing with the same keys as the body they are worn
// on.
std::string AnimatorJson(const Creature& c) {
    if (c.plan == "arm") return ArmAnimator(c);
    if (c.plan == "bow") return BowAnimator();
    const bool legged = c.plan != "block";
    ordered_json clips;
    // Run: legs swing in opposite pairs, arms against the legs; spiders sweep their legs sideways.
    {
        float len = c.plan == "spider" ? 0.5f : c.plan == "bird" ? 0.5f : 0.8f;
        // Begins as an empty object, so a creature with no matching part gets an empty set of
        // tracks and not null.
        ordered_json tracks = ordered_json::object();
        for (const Part& p : c.parts) {
            // legA moves with armB and legB with armA. The first group starts at the positive end
            // of the swing and the second at the negative one: legA opens at 35 degrees, legB at
            // -35.
            bool a = p.role == "legA" || p.role == "armB", b = p.role == "legB" || p.role == "armA";
            if (!a && !b) {
                if (p.role == "tail") Track(tracks, p.name, "rotation", Swing(len, 0, 15, 0, 1));
                if (p.role == "head" && c.plan == "bird")
                    Track(tracks, p.name, "position", {{0, 0, 0, 0}, {len / 2, 0, 0, 0.06f}, {len, 0, 0, 0}});
                continue;
            }
            float amp = p.role.rfind("arm", 0) == 0 ? 25.0f : 35.0f;
            if (c.plan == "spider")
                Track(tracks, p.name, "rotation", Swing(len, 0, 20, 0, a ? 1.0f : -1.0f));
            else
                Track(tracks, p.name, "rotation", Swing(len, amp, 0, 0, a ? 1.0f : -1.0f));
        }
        clips["Run"] = {{"length", len}, {"loop", true}, {"tracks", tracks}};
    }
    // Idle: the head turns a little and the body breathes.
    {
        ordered_json tracks = ordered_json::object();
        for (const Part& p : c.parts) {
            if (p.role == "head")
                Track(tracks, p.name, "rotation", {{0, 0, 0, 0}, {1.2f, 4, 12, 0}, {2.4f, 0, 0, 0}});
            if (p.role == "tail") Track(tracks, p.name, "rotation", Swing(2.4f, 0, 10, 0, 1));
            // Scale keys rest at 1, not at 0 as in the other channels; a zero would collapse the
            // body.
            if (p.role == "body")
                Track(tracks, p.name, "scale", {{0, 1, 1, 1}, {1.2f, 1.02f, 1.01f, 1.02f}, {2.4f, 1, 1, 1}});
        }
        clips["Idle"] = {{"length", 2.4f}, {"loop", true}, {"tracks", tracks}};
    }
    // Attack: a wind-up, the blow, and back, in 0.9 s.
    {
        ordered_json tracks = ordered_json::object();
        // Decides what strikes: with an armA part the arms swing, otherwise the head does. Arms,
        // head, tail and the lunge below share their keys at 0.3 and 0.5 s, so wind-up and blow
        // fall together.
        bool arms =
            std::any_of(c.parts.begin(), c.parts.end(), [](const Part& p) { return p.role == "armA"; });
        for (const Part& p : c.parts) {
            if (arms && (p.role == "armA" || p.role == "armB"))
                Track(tracks, p.name, "rotation",
                      {{0, 0, 0, 0}, {0.3f, 40, 0, 0}, {0.5f, -95, 0, 0}, {0.9f, 0, 0, 0}});
            if (!arms && p.role == "head")
                Track(tracks, p.name, "rotation",
                      {{0, 0, 0, 0}, {0.3f, -20, 0, 0}, {0.5f, 15, 0, 0}, {0.9f, 0, 0, 0}});
            if (p.role == "tail" && c.plan == "crawler")
                Track(tracks, p.name, "rotation",
                      {{0, 0, 0, 0}, {0.3f, -25, 0, 0}, {0.5f, 45, 0, 0}, {0.9f, 0, 0, 0}});
        }
        if (c.attack == "swell") {
            // A lit fuse: the creature stands its ground and puffs up in throbs, each fuller.
            Track(tracks, "Root", "scale",
                  {{0, 1, 1, 1},
                   {0.2f, 1.08f, 1.04f, 1.08f},
                   {0.32f, 1.02f, 1.01f, 1.02f},
                   {0.55f, 1.18f, 1.08f, 1.18f},
                   {0.68f, 1.06f, 1.03f, 1.06f},
                   {0.9f, 1, 1, 1}});
        } else {
            // A short step back, then a lunge along +z that peaks with the blow at 0.5 s.
            Track(tracks, "Root", "position",
                  {{0, 0, 0, 0}, {0.3f, 0, 0, -0.08f}, {0.5f, 0, 0, 0.18f}, {0.9f, 0, 0, 0}});
        }
        // Has to follow the branch above, because it replaces a scale track set there. A position
        // track on the root stays.
        if (c.plan == "block")  // Primed explosives swell before they burst.
            Track(tracks, "Root", "scale", {{0, 1, 1, 1}, {0.45f, 1.15f, 1.15f, 1.15f}, {0.9f, 1, 1, 1}});
        clips["Attack"] = {{"length", 0.9f}, {"loop", false}, {"tracks", tracks}};
    }
    // Death: the body falls over sideways within a second and stays down.
    clips["Death"] = {
        {"length", 1.0f},
        {"loop", false},
        {"tracks",
         {{"Root", {{"rotation", {{0, 0, 0, 0}, {0.45f, 0, 0, 95}, {0.6f, 0, 0, 88}, {1.0f, 0, 0, 90}}}}}}}};
    // A player's body (and the armour it wears) runs by the flag "Run"; the creatures by "IsRunning".
    const std::string run = c.hands.empty() ? "IsRunning" : "Run";
    ordered_json parameters = {{run, "bool"}, {"IsDead", "bool"}, {"Attack", "trigger"}};
    ordered_json transitions = ordered_json::array();
    // Death can interrupt any state, while attacks start only from Idle and Run, so a dead
    // creature does not strike. An attack that began in Run still ends in Idle, and the running
    // flag, if on, leads back from there.
    transitions.push_back({{"from", "*"}, {"to", "Dead"}, {"when", {{"IsDead", true}}}, {"fade", 0.05f}});
    transitions.push_back({{"from", "Dead"}, {"to", "Idle"}, {"when", {{"IsDead", false}}}, {"fade", 0.1f}});
    transitions.push_back({{"from", "Idle"}, {"to", "Run"}, {"when", {{run, true}}}, {"fade", 0.12f}});
    transitions.push_back({{"from", "Run"}, {"to", "Idle"}, {"when", {{run, false}}}, {"fade", 0.12f}});
    transitions.push_back({{"from", "Idle"}, {"to", "Attack"}, {"trigger", "Attack"}, {"fade", 0.05f}});
    transitions.push_back({{"from", "Run"}, {"to", "Attack"}, {"trigger", "Attack"}, {"fade", 0.05f}});
    transitions.push_back({{"from", "Attack"}, {"to", "Idle"}, {"atEnd", true}, {"fade", 0.1f}});
    // A block has the Run state as well but plays the Idle clip in it, so the same transitions
    // serve every plan that reaches this point.
    ordered_json base = {{"name", "Base"},
                         {"weight", 1},
                         {"default", "Idle"},
                         {"states",
                          {{"Idle", {{"clip", "Idle"}}},
                           {"Run", {{"clip", legged ? "Run" : "Idle"}}},
                           {"Attack", {{"clip", "Attack"}}},
                           {"Dead", {{"clip", "Death"}}}}},
                         {"transitions", transitions}};
    ordered_json layers = ordered_json::array({base});
    if (c.plan == "bird") {
        // Wings beat while falling.
        ordered_json tracks = ordered_json::object();
        for (const Part& p : c.parts) {
            if (p.role == "wingA")
                Track(tracks, p.name, "rotation", {{0, 0, 0, 0}, {0.15f, 0, 0, -70}, {0.3f, 0, 0, 0}});
            if (p.role == "wingB")
                Track(tracks, p.name, "rotation", {{0, 0, 0, 0}, {0.15f, 0, 0, 70}, {0.3f, 0, 0, 0}});
        }
        clips["Flap"] = {{"length", 0.3f}, {"loop", true}, {"tracks", tracks}};
        parameters["Wings"] = "bool";
        // A layer of its own lets the wings beat whatever state the base layer is in. Folded has
        // no clip, so this layer moves nothing until the flag is set.
        layers.push_back(
            {{"name", "Wings"},
             {"weight", 1},
             {"default", "Folded"},
             {"states", {{"Folded", ordered_json::object()}, {"Flap", {{"clip", "Flap"}}}}},
             {"transitions",
              ordered_json::array({{{"from", "Folded"}, {"to", "Flap"}, {"when", {{"Wings", true}}}},
                                   {{"from", "Flap"}, {"to", "Folded"}, {"when", {{"Wings", false}}}}})}});
    }
    if (!c.hands.empty()) {
        // The arm's held poses lie over whatever the legs do; the game weighs the layer in while the
        // arm is busy. Digging chops forward again and again; eating lifts the hand to the mouth and
        // the head nods with each bite.
        ordered_json dig = ordered_json::object(), eat = ordered_json::object();
        for (const Part& p : c.parts) {
            if (p.role == "armA") {
                // The chop starts with the arm raised at -80, drops to -20 within 0.18 s and takes
                // the remaining 0.27 s to rise again.
                Track(dig, p.name, "rotation", {{0, -80, 0, 0}, {0.18f, -20, 0, 5}, {0.45f, -80, 0, 0}});
                Track(eat, p.name, "rotation", {{0, -75, -30, 0}, {0.2f, -88, -30, 0}, {0.4f, -75, -30, 0}});
            }
            if (p.role == "head")
                Track(eat, p.name, "rotation", {{0, 0, 0, 0}, {0.2f, 10, 0, 0}, {0.4f, 0, 0, 0}});
        }
        clips["Dig"] = {{"length", 0.45f}, {"loop", true}, {"tracks", dig}};
        clips["Eat"] = {{"length", 0.4f}, {"loop", true}, {"tracks", eat}};
        parameters["Dig"] = "bool";
        parameters["Eat"] = "bool";
        ordered_json hand = ordered_json::array();
        hand.push_back({{"from", "Idle"}, {"to", "Dig"}, {"when", {{"Dig", true}}}, {"fade", 0.08f}});
        hand.push_back({{"from", "Dig"}, {"to", "Idle"}, {"when", {{"Dig", false}}}, {"fade", 0.1f}});
        hand.push_back({{"from", "Idle"}, {"to", "Eat"}, {"when", {{"Eat", true}}}, {"fade", 0.1f}});
        hand.push_back({{"from", "Eat"}, {"to", "Idle"}, {"when", {{"Eat", false}}}, {"fade", 0.1f}});
        // The layer is named by the value of hands and starts at weight 0, so its poses do not
        // show until the weight is raised. Its Idle state has no clip, unlike the base layer's
        // state of the same name.
        layers.push_back(
            {{"name", c.hands},
             {"weight", 0},
             {"default", "Idle"},
             {"states",
              {{"Idle", ordered_json::object()}, {"Dig", {{"clip", "Dig"}}}, {"Eat", {{"clip", "Eat"}}}}},
             {"transitions", hand}});
    }
    ordered_json doc;
    doc["clips"] = clips;
    doc["parameters"] = parameters;
    doc["layers"] = layers;
    return doc.dump(1);
}

// Draws the boxes flat and unrotated: front, side and back next to each other, or just the front.
// There is no depth buffer, so each view sorts the boxes from far to near and paints them in that
// order.
Image Views(const Creature& c, const Image& tex, int scale, bool frontOnly) {
    // Each box in model space, in texels.
    struct Box {
        float x0, y0, z0, x1, y1, z1;
        const Part* part;
    };
    std::vector<Box> boxes;
    // The bounds start at 0, so the origin is inside the picture. Height is counted from y = 0
    // upwards, and no lower bound is kept.
    float minX = 0, maxX = 0, maxY = 0, minZ = 0, maxZ = 0;
    for (const Part& p : c.parts) {
        if (W(p) <= 0) continue;
        // The pivots of the parts are absolute here, unlike those in the model document, so pivot
        // plus offset gives the place in the model without walking up the parents.
        Box b{p.pivot[0] + p.from[0], p.pivot[1] + p.from[1], p.pivot[2] + p.from[2], 0, 0, 0, &p};
        b.x1 = b.x0 + p.size[0], b.y1 = b.y0 + p.size[1], b.z1 = b.z0 + p.size[2];
        minX = std::min(minX, b.x0), maxX = std::max(maxX, b.x1), maxY = std::max(maxY, b.y1);
        minZ = std::min(minZ, b.z0), maxZ = std::max(maxZ, b.z1);
        boxes.push_back(b);
    }
    int spanX = static_cast<int>(maxX - minX) + 2, spanZ = static_cast<int>(maxZ - minZ) + 2,
        spanY = static_cast<int>(maxY) + 2;
    // For a figure 16 wide and 8 deep, spanX is 18 and spanZ is 10: the sheet is 52 texels wide,
    // with the side view from 21 and the back view from 34, all multiplied by scale.
    Image out((frontOnly ? spanX + 1 : spanX * 2 + spanZ + 6) * scale, spanY * scale);
    // Draws one face: the texture rectangle (u, v, w, h) over screen texels from (sx, sy).
    auto face = [&](int u, int v, int w, int h, float sx, float sy, bool mirror) {
        for (int y = 0; y < h * scale; ++y)
            for (int x = 0; x < w * scale; ++x) {
                int tx = x / scale;
                Rgba px = tex.Get(u + (mirror ? w - 1 - tx : tx), v + y / scale);
                // Each texel becomes a square of scale x scale pixels. Blending lets the boxes
                // behind show through transparent texels.
                out.Blend(static_cast<int>(sx * scale) + x, static_cast<int>(sy * scale) + y, px);
            }
    };
    // Front (looking at the +z face), side (the +x face), back (the -z face); nearer boxes last.
    auto byZ = boxes;
    std::sort(byZ.begin(), byZ.end(), [](const Box& a, const Box& b) { return a.z1 < b.z1; });
    for (const Box& b : byZ) {
        const Part& p = *b.part;
        // The viewer faces the model, so +x points left and a box that touches maxX lands at the
        // left margin.
        face(p.uv[0] + D(p), p.uv[1] + D(p), W(p), H(p), 1 + (maxX - b.x1), 1 + maxY - b.y1, false);
    }
    if (frontOnly) return out;
    auto byX = boxes;
    std::sort(byX.begin(), byX.end(), [](const Box& a, const Box& b) { return a.x1 < b.x1; });
    float ox = static_cast<float>(spanX + 3);
    for (const Box& b : byX) {
        const Part& p = *b.part;
        // Here +z points left, so a box that touches maxZ starts at ox and the figure looks to the
        // left.
        face(p.uv[0] + D(p) + W(p), p.uv[1] + D(p), D(p), H(p), ox + (maxZ - b.z1), 1 + maxY - b.y1, false);
    }
    auto byBack = boxes;
    // From behind, the face at z0 is the near one, so the box with the lowest z0 is painted last.
    std::sort(byBack.begin(), byBack.end(), [](const Box& a, const Box& b) { return a.z0 > b.z0; });
    float bx = static_cast<float>(spanX + spanZ + 6);
    for (const Box& b : byBack) {
        const Part& p = *b.part;
        // Across the back view +x points right, the reverse of the front view, so the offset is
        // measured from minX.
        face(p.uv[0] + 2 * D(p) + W(p), p.uv[1] + D(p), W(p), H(p), bx + (b.x0 - minX), 1 + maxY - b.y1,
             false);
    }
    return out;
}

}  // namespace creatures
