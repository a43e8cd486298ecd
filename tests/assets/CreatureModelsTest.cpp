/*
 * Parses the creature, arm, bow and armour models and animators found under the executable's
 * folder and compares them with expectations written here. A name such as Zombie is a file stem:
 * the tests add .json for the model, .anim.json for the animator and .png for the texture, read
 * the text with one helper and hand it to the engine's parsers. The table of collision boxes
 * drives the first two tests, so a new row needs all three of its files. The tests share no
 * changing state and can run in any order; those that loop name the failing asset in most of their
 * messages.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <glm/common.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/JointedModel.h"
#include "engine/platform/Paths.h"
#include "engine/render/Image.h"

namespace {

std::filesystem::path Models() {
    return engine::ExecutableDirectory() / "assets" / "models";
}

// A file that cannot be opened gives an empty string rather than an error, so a missing asset
// shows up only through what the parser returns for that text.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The name doubles as the stem of the asset files, so its spelling and case must match them. The
// sizes are only compared with the model, within tolerances; nothing here is handed to the engine.
struct Kind {
    const char* name;
    float width, height, depth;  // The collision box, in blocks.
};

// Man and Woman stand in the same table as the creatures because they obey the same size and clip
// rules; the animator test picks them out by name where their parameters differ.
constexpr Kind kKinds[] = {
    {"Zombie", 0.6f, 1.9f, 0.6f},        {"Skeleton", 0.6f, 1.9f, 0.6f}, {"Mummy", 0.6f, 1.9f, 0.6f},
    {"BlackSkeleton", 0.6f, 1.9f, 0.6f}, {"Mantis", 0.6f, 1.9f, 0.6f},   {"Creeper", 0.9f, 1.95f, 0.9f},
    {"Spider", 1.8f, 0.9f, 1.8f},        {"Lion", 1.3f, 1.4f, 1.9f},     {"PolarBear", 1.3f, 1.4f, 1.9f},
    {"GrizzlyBear", 1.3f, 1.4f, 1.9f},   {"Scorpion", 1.9f, 1.7f, 1.9f}, {"Pig", 0.9f, 0.95f, 1.5f},
    {"Cow", 0.9f, 1.5f, 1.7f},           {"Chicken", 0.4f, 0.55f, 0.6f}, {"Sheep", 0.8f, 1.2f, 1.3f},
    {"PrimedTNT", 0.9f, 0.9f, 0.9f},     {"Man", 0.6f, 1.9f, 0.6f},      {"Woman", 0.6f, 1.9f, 0.6f},
};

TEST(CreatureModels, EveryCreatureHasAModelSizedToItsBoxWithATexture) {
    for (const Kind& kind : kKinds) {
        std::string error;
        auto model = engine::JointedModel::Parse(Slurp(Models() / (std::string(kind.name) + ".json")), error);
        ASSERT_TRUE(model) << kind.name << ": " << error;
        // The model's extent in the rest pose, from its part pivots and boxes.
        std::vector<glm::vec3> world(model->Parts().size());
        // The bounds start inside out so that the first box replaces both. A model without a box
        // would keep these values and fail the ground check below.
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (size_t i = 0; i < model->Parts().size(); ++i) {
            const auto& part = model->Parts()[i];
            // Adds the part's own pivot to its parent's finished position: a parent at height 1.0
            // and a pivot of 0.5 put the part at 1.5. This needs every parent to come before its
            // children in Parts(), since a later parent's entry would not be filled in yet. A
            // negative parent marks a root, which is placed by its pivot alone.
            world[i] = part.pivot + (part.parent >= 0 ? world[part.parent] : glm::vec3(0));
            for (const auto& box : part.boxes)
                lo = glm::min(lo, world[i] + box.from), hi = glm::max(hi, world[i] + box.to);
        }
        glm::vec3 size = hi - lo;
        EXPECT_NEAR(lo.y, 0, 0.07f) << kind.name << " stands on the ground";
        // The margin scales with the creature: a Zombie of 1.9 may measure from 1.52 to 2.28,
        // while the Chicken's 0.55 allows only 0.11 either way.
        EXPECT_NEAR(size.y, kind.height, kind.height * 0.2f) << kind.name << " height";
        // Limbs, tails and manes may reach past the box, but the body fills it.
        float reach = std::max(size.x, size.z), box = std::max(kind.width, kind.depth);
        // Only the longer horizontal side of each is compared, so it does not matter which way the
        // model faces. For a Zombie's 0.6 the reach must lie between 0.42 and 1.02, for a Spider's
        // 1.8 between 1.26 and 3.06.
        EXPECT_TRUE(reach > box * 0.7f && reach < box * 1.7f)
            << kind.name << " reaches " << reach << " for a box of " << box;
        auto texture = engine::LoadImageFile((Models() / (std::string(kind.name) + ".png")).string());
        ASSERT_TRUE(texture) << kind.name;
        // The size must match exactly what the model states, so repainting a texture at another
        // resolution means changing the model file too.
        EXPECT_EQ(texture->width, model->TextureSize().x) << kind.name;
        EXPECT_EQ(texture->height, model->TextureSize().y) << kind.name;
    }
}

TEST(CreatureModels, EveryCreatureIdlesRunsAttacksAndDiesByTheGamesParameters) {
    for (const Kind& kind : kKinds) {
        std::string error;
        auto controller = engine::AnimatorController::Parse(
            Slurp(Models() / (std::string(kind.name) + ".anim.json")), error);
        ASSERT_TRUE(controller) << kind.name << ": " << error;
        // A player's body runs by "Run" and holds its arm poses on the layer of its gender.
        const std::string body(kind.name);
        // Chooses the name of the running parameter just below and whether the gender layer is
        // looked for; the clip checks further down apply to avatars and creatures alike.
        const bool avatar = body == "Man" || body == "Woman";
        for (const char* parameter : {avatar ? "Run" : "IsRunning", "IsDead", "Attack"})
            EXPECT_TRUE(controller->parameters.count(parameter)) << kind.name << " lacks " << parameter;
        if (avatar) {
            const char* layer = body == "Man" ? "VellMan" : "VellGirl";
            EXPECT_TRUE(std::any_of(controller->layers.begin(), controller->layers.end(),
                                    [&](const auto& l) { return l.name == layer; }))
                << kind.name << " lacks the layer " << layer;
        }
        for (const char* clip : {"Idle", "Run", "Attack", "Death"})
            EXPECT_TRUE(controller->clips.count(clip)) << kind.name << " lacks " << clip;
        // at() throws on a missing key, whereas the count() checks above only record a failure and
        // go on, so a missing clip is first reported by name there. The length and the loop flag
        // are fixed for every row of the table: a new creature's death must last 1.0 and its
        // attack 0.9.
        EXPECT_FLOAT_EQ(controller->clips.at("Death").length, 1.0f) << kind.name;
        EXPECT_FALSE(controller->clips.at("Death").loop) << kind.name << " must stay down";
        EXPECT_NEAR(controller->clips.at("Attack").length, 0.9f, 1e-4f) << kind.name;
    }
    std::string error;
    auto chicken = engine::AnimatorController::Parse(Slurp(Models() / "Chicken.anim.json"), error);
    ASSERT_TRUE(chicken);
    EXPECT_TRUE(chicken->parameters.count("Wings")) << "the chicken flaps while it falls";
    // The creeper's attack is its lit fuse: it must swell where it stands, not lunge like a biter.
    auto creeper = engine::AnimatorController::Parse(Slurp(Models() / "Creeper.anim.json"), error);
    ASSERT_TRUE(creeper) << error;
    // The whole-body motion is looked for on the track of the part called Root. The pointer is
    // tested before use because the track may be absent.
    const engine::PartTrack* fuse = creeper->clips.at("Attack").Track("Root");
    ASSERT_TRUE(fuse);
    // No position keys at all is the condition, so even keys that hold the body at its resting
    // place would fail.
    EXPECT_TRUE(fuse->position.empty()) << "a burning creeper stays put";
    float widest = 0;
    // Takes the largest x scale among the keys; y and z are not read. Without scale keys the value
    // stays 0 and the check below fails. Keys of 1.0, 1.05 and 1.2 give 1.2, which passes the
    // limit of 1.1.
    for (const auto& key : fuse->scale) widest = std::max(widest, key.value.x);
    EXPECT_GT(widest, 1.1f) << "a burning creeper visibly swells";
}

TEST(CreatureModels, EachAvatarHasElevenSkinsAndAHeadAndAHandToHoldThings) {
    for (const char* avatar : {"Man", "Woman"}) {
        std::string error;
        auto model = engine::JointedModel::Parse(Slurp(Models() / (std::string(avatar) + ".json")), error);
        ASSERT_TRUE(model) << error;
        // Both flags gather over all the parts, so the order of the parts is free. The names are
        // compared exactly, including the lower case of hand_holder.
        bool head = false, hand = false;
        for (const auto& part : model->Parts())
            head |= part.name == "Head", hand |= part.name == "hand_holder";
        EXPECT_TRUE(head && hand) << avatar;
        // The two-digit number makes the files run from Man00.png to Man10.png. Each number needs
        // two pictures, the skin itself and its preview, and an extra skin stays unchecked until
        // this count is raised.
        for (int i = 0; i < 11; ++i) {
            char name[32];
            // The longest name built in this buffer, Woman10_preview.png, takes 19 characters and
            // the terminator, well within 32.
            std::snprintf(name, sizeof name, "%s%02d.png", avatar, i);
            auto skin = engine::LoadImageFile((Models() / name).string());
            ASSERT_TRUE(skin) << name;
            // All the skins of an avatar are worn by one model, so each must have the width that
            // model states for its texture.
            EXPECT_EQ(skin->width, model->TextureSize().x) << name;
            std::snprintf(name, sizeof name, "%s%02d_preview.png", avatar, i);
            EXPECT_TRUE(engine::LoadImageFile((Models() / name).string()))
                << name << " is the picture in the list of looks";
        }
    }
}

}  // namespace

namespace {

TEST(CreatureModels, TheArmsDigEatAndStrikeAndTheBowDrawsItsArrow) {
    std::string error;
    for (const char* arm : {"ArmMan", "ArmWoman"}) {
        auto controller =
            engine::AnimatorController::Parse(Slurp(Models() / (std::string(arm) + ".anim.json")), error);
        ASSERT_TRUE(controller) << arm << ": " << error;
        // at() throws for a missing parameter, so these three lines check that it exists as well
        // as its kind. Turning a Bool into a Trigger in the animator file fails here even though
        // the name stays.
        EXPECT_EQ(controller->parameters.at("Dig"), engine::AnimatorController::ParameterKind::Bool);
        EXPECT_EQ(controller->parameters.at("Eat"), engine::AnimatorController::ParameterKind::Bool);
        EXPECT_EQ(controller->parameters.at("Attack"), engine::AnimatorController::ParameterKind::Trigger);
        auto model = engine::JointedModel::Parse(Slurp(Models() / (std::string(arm) + ".json")), error);
        ASSERT_TRUE(model) << error;
        // The arm models must carry the same attachment name as the full avatars, hand_holder.
        EXPECT_TRUE(std::any_of(model->Parts().begin(), model->Parts().end(),
                                [](const auto& p) { return p.name == "hand_holder"; }));
    }
    auto bow = engine::JointedModel::Parse(Slurp(Models() / "Bow.json"), error);
    ASSERT_TRUE(bow) << error;
    EXPECT_TRUE(std::any_of(bow->Parts().begin(), bow->Parts().end(),
                            [](const auto& p) { return p.name == "arrow"; }));
    auto draw = engine::AnimatorController::Parse(Slurp(Models() / "Bow.anim.json"), error);
    ASSERT_TRUE(draw) << error;
    EXPECT_TRUE(draw->parameters.count("IsShooting"));
}

// Joins four materials and four pieces into sixteen stems such as ArmourLeatherHelmet, each with a
// model and a texture of its own. The pieces are measured against the Man model, which is parsed
// once before the loops.
TEST(CreatureModels, EveryArmourPieceOfEveryMaterialFitsOverTheAvatar) {
    std::string error;
    auto avatar = engine::JointedModel::Parse(Slurp(Models() / "Man.json"), error);
    ASSERT_TRUE(avatar) << error;
    for (const char* material : {"Leather", "Iron", "Gold", "Diamond"})
        for (const char* piece : {"Helmet", "Chestplate", "Leggings", "Boots"}) {
            std::string name = std::string("Armour") + material + piece;
            auto model = engine::JointedModel::Parse(Slurp(Models() / (name + ".json")), error);
            ASSERT_TRUE(model) << name << ": " << error;
            // Each armoured part is a part of the avatar, at the same pivot, so one animator moves both.
            for (const auto& part : model->Parts()) {
                // A part without boxes draws nothing and serves only as a joint, so it needs no
                // counterpart on the avatar.
                if (part.boxes.empty()) continue;
                auto same = std::find_if(avatar->Parts().begin(), avatar->Parts().end(),
                                         [&](const auto& p) { return p.name == part.name; });
                // Must stop the test here, because the next line reads through the iterator and
                // the end iterator points at no part.
                ASSERT_NE(same, avatar->Parts().end()) << name << " " << part.name;
                // The pivots are compared exactly, without a tolerance, so moving a joint of the
                // avatar by any amount means moving it in the armour models as well.
                EXPECT_EQ(same->pivot, part.pivot) << name << " " << part.name;
            }
            EXPECT_TRUE(engine::LoadImageFile((Models() / (name + ".png")).string())) << name;
        }
}

}  // namespace
