/*
 * Holds the measures of the alternative looks and plays the animation schemes that some of them
 * use in place of their kind's. `EditionReskin` copies its box and scheme from a row here, while
 * the look classes only bind references to the row's head point and cells. The rows must therefore
 * outlive the creatures built from them, which static storage provides.
 */
#include "entities/reskins/EditionReskins.h"

#include "entities/view/EntityGo.h"

namespace vm {

namespace {

// Cells are offsets from the block position, so `F + U` is the cell one ahead and one up.
constexpr Vector3i Z = Vector3i::Zero, F = Vector3i::Forward, U = Vector3i::Up;

}  // namespace

namespace reskins {

using A = ReskinAnimation;

// clang-format off
//                      box size               head point                cells
const ReskinLook Cannibal  {{0.4f, 1.9f, 0.3f}, {0, 1.0f, 0},      {Z, U}};
// A row that names no scheme gets `Kind` and keeps its kind's own animation. The rows hold vectors
// filled during static initialisation, so static initialisers in other source files cannot count
// on them.
const ReskinLook Lizy      {{0.8f, 1.6f, 0.7f}, {0, 0.2f, 0},      {Z}};
const ReskinLook Hog       {{1.0f, 1.3f, 2.0f}, {0, 0.25f, 0.9f},  {Z, F}};
const ReskinLook Turtlillo {{1.2f, 1.0f, 1.6f}, {0, 0.15f, 1.2f},  {Z, F}};
const ReskinLook Dodo      {{0.4f, 1.0f, 0.9f}, {0, 0.6f, 0.2f},   {Z}, A::Bird};
const ReskinLook Gorgly    {{0.9f, 0.7f, 0.7f}, {0, 0.25f, 0},     {Z}, A::Bird};
const ReskinLook Bizon     {{0.8f, 1.7f, 2.0f}, {0, 0.3f, 1.2f},   {Z, F}};
const ReskinLook Bovineak  {{0.8f, 1.6f, 2.0f}, {0, 0.25f, 1.45f}, {Z, F}};
const ReskinLook Ram       {{0.8f, 1.4f, 1.5f}, {0, 0.45f, 0.45f}, {Z}};
const ReskinLook Evee      {{0.7f, 1.7f, 1.6f}, {0, 0.5f, 0.4f},   {Z, U}};
const ReskinLook Weblurker {{2.0f, 0.6f, 1.8f}, {0, -0.5f, 0.5f},  {Z, F}, A::WalkOnly};
// The four cells form an upright two by two square, matching the box's height and length of 2.
const ReskinLook Arahnion  {{1.0f, 2.0f, 2.0f}, {0, 0.85f, 0.85f}, {Z, F, U, F + U}, A::Spider};
const ReskinLook Woodo     {{0.4f, 1.9f, 0.3f}, {0, 0.9f, 0},      {Z, U}};
const ReskinLook Alseeng   {{1.0f, 1.6f, 1.0f}, {0, 0.6f, 0.1f},   {Z, U}};
const ReskinLook Campu     {{1.3f, 2.0f, 0.8f}, {0, 0.25f, 0},     {Z}};
const ReskinLook Tiger     {{0.6f, 1.3f, 2.0f}, {0, 0.45f, 1.2f},  {Z, F}};
const ReskinLook Purdo     {{0.7f, 1.0f, 2.0f}, {0, 0.35f, 1.2f},  {Z, F}};
const ReskinLook Bug       {{1.6f, 0.5f, 1.6f}, {0, -0.35f, 0.45f}, {Z}};
const ReskinLook Hyronome  {{1.4f, 1.4f, 2.0f}, {0, 0.25f, 0.25f}, {Z}};
const ReskinLook BearWhite {{1.4f, 1.7f, 2.0f}, {0, 0.45f, 1.15f}, {Z, F}};
const ReskinLook Soricada  {{1.5f, 1.4f, 2.0f}, {0, 0.4f, 0.65f},  {Z, F}};
const ReskinLook BearBrown {{1.4f, 1.7f, 2.0f}, {0, 0.45f, 1.15f}, {Z, F}};
const ReskinLook Soricido  {{1.5f, 1.4f, 2.0f}, {0, 0.4f, 0.65f},  {Z, F}};
// clang-format on

}  // namespace reskins

void PlaySchemeAnimation(EntityGo* view, ReskinAnimation scheme, AnimantionType type) {
    if (view == nullptr) return;
    // The view sets "IsDead" false before "IsRunning", and "IsRunning" false before "IsDead".
    const auto move = [view](bool running) { view->SetRunning(running); };
    switch (type) {
        case AnimantionType::Walk:
            return move(true);
        case AnimantionType::Fall:
            return move(scheme != ReskinAnimation::WalkOnly);
        case AnimantionType::Dead:
            view->SetDead(true);
            return;
        case AnimantionType::Attack:
            // An attack just stops a bird's run. This is the only case in which `Bird` and
            // `Spider` differ.
            if (scheme == ReskinAnimation::Bird) return move(false);
            view->TriggerAttack();
            return;
        default:
            return move(false);
    }
}

}  // namespace vm
