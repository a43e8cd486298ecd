#pragma once

#include "core/Enum.h"

#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

/// The package identifiers of one edition: its free and paid builds, and the same two on the other
/// mobile store.
struct PackageIds {
    std::string_view Free;
    std::string_view Pro;
    std::string_view StoreFree;
    std::string_view StorePro;
};
/// Each edition's package identifiers, in CloneId order.
inline constexpr PackageIds _packageIds[] = {
    {"game.oskelmark", "game.oskelmark.pro", "game.oskelmark.store", "game.oskelmark.pro.store"},
    {"game.dunskmark", "game.dunskmark.pro", "game.dunskmark.store", "game.dunskmark.pro.store"},
    {"game.ashvomark", "game.ashvomark.pro", "game.ashvomark.store", "game.ashvomark.pro.store"},
    {"game.zornikmark", "game.zornikmark.pro", "game.zornikmark.store", "game.zornikmark.pro.store"},
    {"game.vellmark", "game.vellmark.pro", "game.ferrowmark", "game.ferrowmark.pro"},
    {"game.pellumark", "game.pellumark.pro", "game.pellumark.store", "game.pellumark.pro.store"},
    {"game.brackovmark", "game.brackovmark.pro", "game.brackovmark.store", "game.brackovmark.pro.store"},
    {"game.gorvanmark", "game.gorvanmark.pro", "game.gorvanmark.store", "game.gorvanmark.pro.store"}};

// The resource files that differ from edition to edition, for whoever packs an edition.
/// The edition constants in CloneId order.
inline constexpr std::string_view _clones[] = {OSKEL_MARK, DUNSK_MARK, ASHVO_MARK,   ZORNIK_MARK,
                                               VELL_MARK,  PELLU_MARK, BRACKOV_MARK, GORVAN_MARK};
static_assert(std::size(_packageIds) == std::size(_clones), "one set of package identifiers per edition");
inline constexpr std::string_view _uiFiles[] = {"Menu_Elements_new2.png", "BG.png"};
inline constexpr std::string_view _notifIcons[] = {"large.png", "small.png"};
inline constexpr std::string_view _skinsTextures[] = {
    "Man00.png",   "Man01.png",   "Man02.png",   "Man03.png",   "Man04.png",   "Man05.png",
    "Man06.png",   "Man07.png",   "Man08.png",   "Man09.png",   "Man10.png",   "Woman00.png",
    "Woman01.png", "Woman02.png", "Woman03.png", "Woman04.png", "Woman05.png", "Woman06.png",
    "Woman07.png", "Woman08.png", "Woman09.png", "Woman10.png"};
inline constexpr std::string_view _atlases[] = {"ItemsAtlas.png", "ItemsAtlas2.png"};
}  // namespace ClonesManager

/// The edition packer's settings: which edition to pack, its version and the files and names that
/// differ per edition. Kept in the project at `FolderPath` + `FileName`; the running game never reads
/// it, and as it ships no such asset, `Instance` gives the settings of a new one.
struct BuildSettings {
    static constexpr std::string_view FolderPath = "BuildSettings/Resources/";
    static constexpr std::string_view FileName = "BuildSettings.asset";

    std::vector<std::int16_t> ItemsToShow;
    std::vector<std::string> TextureArray{
        "Assets/Resources/Art/Atlases/ItemsAtlas.png", "Assets/Resources/Art/Atlases/ItemsAtlas2.png",
        "Assets/Resources/Art/Atlases/CloudAtlas.png", "Assets/Resources/Art/Atlases/Menu_Elements_new2.png"};
    /// The store application id of each edition; the last three are not in the store.
    std::map<vm::CloneId, std::string> AppleIdList{
        {vm::CloneId::Oskelmark, "1000000001"}, {vm::CloneId::Dunskmark, "1000000002"},
        {vm::CloneId::Ashvomark, "1000000003"}, {vm::CloneId::Zornikmark, "1000000004"},
        {vm::CloneId::Vellmark, "1000000005"},  {vm::CloneId::Pellumark, "--"},
        {vm::CloneId::Brackovmark, "--"},       {vm::CloneId::Gorvanmark, "--"}};
    std::map<vm::CloneId, std::string> CloneMap{
        {vm::CloneId::Oskelmark, "OSKEL_MARK"},     {vm::CloneId::Dunskmark, "DUNSK_MARK"},
        {vm::CloneId::Ashvomark, "ASHVO_MARK"},     {vm::CloneId::Zornikmark, "ZORNIK_MARK"},
        {vm::CloneId::Vellmark, "VELL_MARK"},       {vm::CloneId::Pellumark, "PELLU_MARK"},
        {vm::CloneId::Brackovmark, "BRACKOV_MARK"}, {vm::CloneId::Gorvanmark, "GORVAN_MARK"}};
    std::map<vm::CloneId, std::string> EntityMap{
        {vm::CloneId::Oskelmark, "Oskel"},     {vm::CloneId::Dunskmark, "Dunsk"},
        {vm::CloneId::Ashvomark, "Ashvo"},     {vm::CloneId::Zornikmark, "Zornik"},
        {vm::CloneId::Vellmark, "Vell"},       {vm::CloneId::Pellumark, "Pellu"},
        {vm::CloneId::Brackovmark, "Brackov"}, {vm::CloneId::Gorvanmark, "Gorvan"}};
    vm::CloneId CloneId = vm::CloneId::Vellmark;
    std::string version;
    std::string build;
    /// The packer's named backend servers; all on this machine until a release names its own.
    std::map<std::string, std::string> ServerOrloIpList{{"local", "127.0.0.1"},
                                                        {"dev", "127.0.0.1"},
                                                        {"test", "127.0.0.1"},
                                                        {"stage", "127.0.0.1"},
                                                        {"live", "127.0.0.1"}};

    static const BuildSettings& Instance() {
        static const BuildSettings settings;
        return settings;
    }
    void UpdateVersionInfo() {}
};

/// Names a group of settings for the editor that shows them, with a prefix for its entries.
struct GroupAttribute {
    explicit GroupAttribute(std::string name) : Name(std::move(name)) {}
    std::string Name;
    std::string Prefix;
};

}  // namespace vm
