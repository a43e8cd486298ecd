#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <string_view>

namespace vm {

/// The sibling editions built from this code, as flags.
#define VM_CLONE_IDS(X) \
    X(Undefined, 0)     \
    X(Oskelmark, 1)     \
    X(Dunskmark, 2)     \
    X(Ashvomark, 4)     \
    X(Zornikmark, 8)    \
    X(Vellmark, 16)     \
    X(Pellumark, 32)    \
    X(Brackovmark, 64)  \
    X(Gorvanmark, 128)  \
    X(All, 4294967295u)
VM_ENUM(CloneId, std::uint32_t, VM_CLONE_IDS)

/// The names of this edition and of its sibling editions.
namespace ClonesManager {
/// The product name; interface texts say "GAME_NAME" where it belongs.
inline constexpr std::string_view GAME_NAME = "Vellmark";
inline constexpr std::string_view GAME_NAME_PRO = "Vellmark Pro";

// Each edition's constant, product name and paid product name.
inline constexpr std::string_view OSKEL_MARK = "OSKEL_MARK";
inline constexpr std::string_view OSKEL_MARK_NAME = "Oskelmark";
inline constexpr std::string_view OSKEL_MARK_PRO_NAME = "Oskelmark Pro";
inline constexpr std::string_view DUNSK_MARK = "DUNSK_MARK";
inline constexpr std::string_view DUNSK_MARK_NAME = "Dunskmark";
inline constexpr std::string_view DUNSK_MARK_PRO_NAME = "Dunskmark Pro";
inline constexpr std::string_view ASHVO_MARK = "ASHVO_MARK";
inline constexpr std::string_view ASHVO_MARK_NAME = "Ashvomark";
inline constexpr std::string_view ASHVO_MARK_PRO_NAME = "Ashvomark Pro";
inline constexpr std::string_view ZORNIK_MARK = "ZORNIK_MARK";
inline constexpr std::string_view ZORNIK_MARK_NAME = "Zornikmark";
inline constexpr std::string_view ZORNIK_MARK_PRO_NAME = "Zornikmark Pro";
inline constexpr std::string_view VELL_MARK = "VELL_MARK";
inline constexpr std::string_view VELL_MARK_NAME = "Vellmark";
inline constexpr std::string_view VELL_MARK_PRO_NAME = "Vellmark Pro";
// On the second mobile store this edition goes by another name.
inline constexpr std::string_view VELL_MARK_NAME_IOS = "Ferrowmark";
inline constexpr std::string_view VELL_MARK_PRO_NAME_IOS = "Ferrowmark Pro";
inline constexpr std::string_view PELLU_MARK = "PELLU_MARK";
inline constexpr std::string_view PELLU_MARK_NAME = "Pellumark";
inline constexpr std::string_view PELLU_MARK_PRO_NAME = "Pellumark Pro";
inline constexpr std::string_view BRACKOV_MARK = "BRACKOV_MARK";
inline constexpr std::string_view BRACKOV_MARK_NAME = "Brackovmark";
inline constexpr std::string_view BRACKOV_MARK_PRO_NAME = "Brackovmark Pro";
inline constexpr std::string_view GORVAN_MARK = "GORVAN_MARK";
inline constexpr std::string_view GORVAN_MARK_NAME = "Gorvanmark";
inline constexpr std::string_view GORVAN_MARK_PRO_NAME = "Gorvanmark Pro";

// The keys of the build variants.
inline constexpr std::string_view RELEASE_KEY = "RELEASE";
inline constexpr std::string_view PRO_VERSION_KEY = "PRO_VERSION";
inline constexpr std::string_view AMAZON_FREE_KEY = "AMAZON_FREE";
inline constexpr std::string_view AMAZON_PAID_KEY = "AMAZON_PAID";
inline constexpr std::string_view AMAZON_COMMON_KEY = "AMAZON_COMMON";
inline constexpr std::string_view EXTRA_FEATURES_KEY = "EXTRA_FEATURES";
inline constexpr std::string_view MULTIPLAYER = "MULTIPLAYER";
/// The resource that carries an edition's game-services identifiers.
inline constexpr std::string_view GOOGLE_PLAY_SERVICES_IDS_FILE_NAME = "ids.xml";

// The resource files that differ from edition to edition, for whoever packs an edition.
/// The edition constants in CloneId order.
inline constexpr std::string_view _clones[] = {OSKEL_MARK, DUNSK_MARK, ASHVO_MARK,   ZORNIK_MARK,
                                               VELL_MARK,  PELLU_MARK, BRACKOV_MARK, GORVAN_MARK};
inline constexpr std::string_view _uiFiles[] = {"Menu_Elements_new2.png", "BG.png"};
inline constexpr std::string_view _notifIcons[] = {"large.png", "small.png"};
inline constexpr std::string_view _skinsTextures[] = {
    "Man00.png",   "Man01.png",   "Man02.png",   "Man03.png",   "Man04.png",   "Man05.png",
    "Man06.png",   "Man07.png",   "Man08.png",   "Man09.png",   "Man10.png",   "Woman00.png",
    "Woman01.png", "Woman02.png", "Woman03.png", "Woman04.png", "Woman05.png", "Woman06.png",
    "Woman07.png", "Woman08.png", "Woman09.png", "Woman10.png"};
inline constexpr std::string_view _atlases[] = {"ItemsAtlas.png", "ItemsAtlas2.png"};
}  // namespace ClonesManager

}  // namespace vm
