#pragma once

#include "core/ItemId.h"
#include "core/RandomManager.h"
#include "core/config/Edition.h"
#include "core/services/Texts.h"
#include "engine/base/Event.h"
#include "ui/localization/UIElement.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {
class SettingsStore;
}

namespace vm {

/// The records of the text tables, as their XML holds them; owned by the controller.
namespace localization {

/// One text of an entry, made for one edition or a set of them.
struct DescriptionItem {
    vm::CloneId CloneId = vm::CloneId::Undefined;
    std::string Description;
};

/// An interface text and its variants.
struct UIData {
    UIElement UiElement = UIElement::None;
    std::vector<localization::DescriptionItem> DescriptionItem;
};
struct UICollection {
    std::vector<UIData> UIElements;
};

/// The display name of an item kind and variant, and its variants per edition.
struct ItemData {
    vm::ItemId ItemId = vm::ItemId::Air;
    std::uint8_t DecorId = 0;
    std::vector<localization::DescriptionItem> DescriptionItem;
};
struct ItemCollection {
    std::vector<ItemData> ItemDatas;
};

/// One loading tip.
struct TipsData {
    vm::TipsElement TipsElement = vm::TipsElement::OptionsGameView;
    std::string Description;
};
struct TipsCollection {
    std::vector<TipsData> TipsElements;
};

}  // namespace localization
using localization::ItemCollection;
using localization::TipsCollection;
using localization::UICollection;

/// The interface texts of the chosen language: the interface, item, enchantment and tip tables and the
/// nickname and world-name lists built under assets/localization/<language>/, looked up when a text is shown.
/// The language is a platform language code, stored under "LANG_UI"; a code the game has no tables for reads
/// as English. One per process, configured by the menu scene with the assets folder and the stored settings;
/// main thread only.
class LocalizationController {
  public:
    static constexpr int kEnglish = 10;
    static constexpr int kPortuguese = 28;
    static constexpr int kSpanish = 34;
    static constexpr int kRussian = 30;
    static constexpr int kTurkish = 37;
    static constexpr int kChineseSimplified = 40;
    static constexpr std::string_view kLanguageKey = "LANG_UI";
    static constexpr std::string_view LANG_KEY = kLanguageKey;
    /// The placeholder in the interface texts and the product name put in its place.
    static constexpr std::string_view GAME_NAME_KEY = "GAME_NAME";
    static constexpr std::string_view GAME_NAME = ClonesManager::GAME_NAME;
    // The resource names of the three tables.
    static constexpr std::string_view UIELEMENTS = "UiCollection";
    static constexpr std::string_view ITEMS = "ItemCollection";
    static constexpr std::string_view TIPSELEMENTS = "TipsCollection";

    struct Language {
        int code;
        std::string_view folder;  // its name in resource paths, before lower-casing
    };
    /// The offered languages in the order the language window lists them.
    static const std::array<Language, 6>& AvailableLanguages();

    static LocalizationController& Instance();

    /// Points the controller at the built assets and the player's settings (either may change between
    /// tests) and loads the tables of the stored language, or of `deviceLanguage` when none is stored.
    void Configure(std::filesystem::path assetsRoot, engine::SettingsStore* settings,
                   int deviceLanguage = kEnglish);
    /// Chooses the language and reloads every table; leaves the stored settings alone.
    void Init();

    int SystemLanguage() const { return _systemLanguage; }
    /// The interface text `uiElement`, with the game's name put in; empty when the table has no such
    /// text, and warned when its entry has no variant for this edition or no table could be read.
    std::string GetDescription(UIElement uiElement) const;
    /// The same by the element's name ("StartButton"), as layouts name their texts; a name that is no
    /// element reads as a text the table lacks.
    std::string GetDescription(std::string_view key) const;
    /// The display name of an item kind and variant; the kind's name when the table has none.
    std::string GetDescription(ItemId itemId, std::uint8_t decorId) const;
    /// The same by the kind's name ("Stone"); a name that is no kind is returned as it stands.
    std::string GetItemDescription(std::string_view itemName, int decorId = 0) const;
    /// The display name of an enchantment kind ("FireProtection"); the kind's name when there is none.
    std::string GetEnchantmentDescription(std::string_view enchantmentName) const;
    std::string GetTip() const;
    std::string GetRandomNickName() const;
    std::string GetRandomWorldName() const;

    /// Stores the new language, reloads the tables and raises LanguageChanged; nothing when it is the
    /// language in use.
    void ChangeLanguage(int language);
    /// Raised after a change of language, once the new tables are loaded.
    engine::Event<> LanguageChanged;

    /// The resource path of one of the current language's files ("UiCollection" ->
    /// "localization/english/uicollection"); falls back to English for a language with no tables.
    std::string GetFileLocation(std::string_view fileName);
    /// Reads one table of the current language; none when it is missing or cannot be parsed.
    template <class Collection>
    std::optional<Collection> Deserialize(std::string_view fileName);

    std::string SurviveDescription() const { return GetDescription(UIElement::SurviveDescription); }
    std::string CreativeDescription() const { return GetDescription(UIElement::CreativeDescription); }
    std::string CraftNotEnoughIngredients() const {
        return GetDescription(UIElement::CraftNotEnoughIngridients);
    }
    std::string LoadingHeightmap() const { return GetDescription(UIElement::LoadingHeightmap); }
    std::string LoadingTemperaturemap() const { return GetDescription(UIElement::LoadingTemperatureMap); }
    std::string LoadingMoisturemap() const { return GetDescription(UIElement::LoadingMoistureMap); }
    std::string LoadingGenerate() const { return GetDescription(UIElement::LoadingGenerate); }
    std::string LoadingBuild() const { return GetDescription(UIElement::LoadingBuild); }
    std::string LoadingSave() const { return GetDescription(UIElement::LoadingSave); }
    std::string LoadingGenerateRivers() const { return GetDescription(UIElement::LoadingGenerateRivers); }
    std::string LoadingAdjustSurface() const { return GetDescription(UIElement::LoadingAdjustSurface); }

  private:
    /// An enchantment's text for our edition; none when the entry carries no variant for it.
    using Texts = std::unordered_map<std::string, std::optional<std::string>>;
    /// Reads the enchantment table; false when it cannot be read.
    bool LoadTexts(std::string_view fileName, std::string_view listName, std::string_view entryName,
                   std::string_view keyAttribute, Texts& into);
    std::vector<std::string> LoadLines(std::string_view fileName);

    std::filesystem::path _assetsRoot;
    engine::SettingsStore* _settings = nullptr;
    int _deviceLanguage = kEnglish;
    int _systemLanguage = kEnglish;
    std::optional<UICollection> _uiCollection;
    std::optional<ItemCollection> _itemCollection;
    std::optional<TipsCollection> _tipsCollection;
    Texts _enchantmentTexts;
    std::vector<std::string> _nickNames;
    std::vector<std::string> _worldNames;
    mutable RandomManager _random;
};

}  // namespace vm
