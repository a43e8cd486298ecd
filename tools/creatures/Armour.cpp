#include <stdexcept>

#include "creatures/Creatures.h"

namespace creatures {

namespace {

struct Piece {
    const char* name;
    std::vector<std::string> parts;  // The avatar's parts it covers.
    float grow;                      // Texels added on every side.
    float keepBottom;                // When above 0, only this many texels from the bottom are covered.
};

const Piece kPieces[] = {
    {"Helmet", {"Head"}, 1.0f, 0},
    {"Chestplate", {"Body", "RightArm", "LeftArm"}, 1.0f, 0},
    {"Leggings", {"Body", "RightLeg", "LeftLeg"}, 0.5f, 0},
    {"Boots", {"RightLeg", "LeftLeg"}, 1.0f, 5},
};

}  // namespace

std::vector<Creature> ArmourPieces(const Creature& avatar, const Armour& armour) {
    std::vector<Creature> out;
    for (const Piece& piece : kPieces) {
        Creature c;
        c.name = "Armour" + armour.material + piece.name;
        c.plan = avatar.plan;
        c.hands = avatar.hands;  // Worn pieces follow the arm into its poses.
        c.textureWidth = 64;
        c.textureHeight = 64;
        c.ramps = {{"metal", armour.ramp}};
        for (const Part& base : avatar.parts) {
            Part p = base;
            p.paint = "metal";
            p.face.clear();
            p.pattern = "bands";
            bool covered = false;
            for (const auto& name : piece.parts) covered = covered || name == base.name;
            // Leggings cover only the lower part of the body, as a belt.
            bool belt = std::string(piece.name) == "Leggings" && base.name == "Body";
            if (!covered || base.size[0] <= 0) {
                p.size = {0, 0, 0};  // Kept without a box so the parts below keep their places.
            } else {
                if (piece.keepBottom > 0) p.size[1] = piece.keepBottom;
                if (belt) p.size[1] = 3;
                for (int axis = 0; axis < 3; ++axis) {
                    p.from[axis] -= piece.grow;
                    p.size[axis] += 2 * piece.grow;
                }
            }
            if (base.name.rfind("hand_holder", 0) == 0 || base.name == "Hair" || base.name == "Beard")
                continue;
            c.parts.push_back(p);
        }
        out.push_back(c);
    }
    return out;
}

}  // namespace creatures
