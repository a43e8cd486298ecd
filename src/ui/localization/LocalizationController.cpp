#include "ui/localization/LocalizationController.h"

#include "core/config/Edition.h"
#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace vm {

namespace {

constexpr std::string_view kGameNameKey = "GAME_NAME";
constexpr std::string_view kOurEdition = "Oskelmark";

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/// The text of the entry's variant made for our edition alone; an entry may carry variants for others.
std::optional<std::string> OurVariant(const pugi::xml_node& entry) {
    for (const pugi::xml_node item : entry.child("Description").children("DescriptionItem")) {
        std::string editions = item.child_value("CloneId");
        const std::size_t first = editions.find_first_not_of(" \t\r\n");
        const std::size_t last = editions.find_last_not_of(" \t\r\n");
        editions = first == std::string::npos ? std::string() : editions.substr(first, last - first + 1);
        if (editions == kOurEdition) return std::string(item.child_value("Description"));
    }
    return std::nullopt;
}

}  // namespace

const std::array<LocalizationController::Language, 6>& LocalizationController::AvailableLanguages() {
    static constexpr std::array<Language, 6> languages = {{
        {kEnglish, "English"},
        {kPortuguese, "Portuguese"},
        {kSpanish, "Spanish"},
        {kRussian, "Russian"},
        {kTurkish, "Turkish"},
        {kChineseSimplified, "ChineseSimplified"},
    }};
    return languages;
}

LocalizationController& LocalizationController::Instance() {
    static LocalizationController controller;
    return controller;
}

void LocalizationController::Configure(std::filesystem::path assetsRoot, engine::SettingsStore* settings,
                                       int deviceLanguage) {
    _assetsRoot = std::move(assetsRoot);
    _settings = settings;
    _deviceLanguage = deviceLanguage;
    Init();
}

void LocalizationController::Init() {
    _systemLanguage = _settings && _settings->HasKey(kLanguageKey) ? _settings->GetInt(kLanguageKey, kEnglish)
                                                                   : _deviceLanguage;
    _uiLoaded = LoadTexts("UiCollection", "UIElement", "UIElement", "GameElement", _uiTexts);
    LoadTexts("ItemCollection", "Item", "Item", "ItemId", _itemTexts);
    LoadTexts("EnchantmentCollection", "Enchantment", "Enchantment", "EnchantmentType", _enchantmentTexts);
    _tips.clear();
    {
        pugi::xml_document document;
        const engine::Resources resources(_assetsRoot);
        if (auto text = resources.ReadText(GetFileLocation("TipsCollection"));
            text && document.load_string(text->c_str())) {
            for (const pugi::xml_node tip :
                 document.child("TipsCollection").child("TipsElement").children("TipsElement")) {
                _tips.emplace_back(tip.attribute("Description").value());
            }
        }
    }
    _nickNames = LoadLines("Nicknames");
    _worldNames = LoadLines("Worlds");
}

std::string LocalizationController::GetFileLocation(std::string_view fileName) {
    const auto& languages = AvailableLanguages();
    auto found = std::find_if(languages.begin(), languages.end(),
                              [&](const Language& l) { return l.code == _systemLanguage; });
    if (found == languages.end()) {
        _systemLanguage = kEnglish;
        found = languages.begin();
    }
    return Lower("localization/" + std::string(found->folder) + "/" + std::string(fileName));
}

bool LocalizationController::LoadTexts(std::string_view fileName, std::string_view listName,
                                       std::string_view entryName, std::string_view keyAttribute,
                                       Texts& into) {
    into.clear();
    const std::string path = GetFileLocation(fileName);
    const engine::Resources resources(_assetsRoot);
    const auto text = resources.ReadText(path);
    pugi::xml_document document;
    if (!text || !document.load_string(text->c_str())) {
        engine::LogWarning("texts: cannot read {}", path);
        return false;
    }
    // pugixml's named ranges keep the name's pointer, so the names must outlive the loop.
    const std::string list(listName), entryTag(entryName), keyName(keyAttribute);
    for (const pugi::xml_node entry : document.first_child().child(list.c_str()).children(entryTag.c_str())) {
        std::string key = entry.attribute(keyName.c_str()).value();
        if (const pugi::xml_attribute decor = entry.attribute("DecorId"); decor && decor.as_int() != 0) {
            key += ":" + std::to_string(decor.as_int());
        }
        // The first entry of a key is the one looked up, whether or not it has our variant.
        into.try_emplace(std::move(key), OurVariant(entry));
    }
    return true;
}

std::vector<std::string> LocalizationController::LoadLines(std::string_view fileName) {
    std::vector<std::string> lines;
    const engine::Resources resources(_assetsRoot);
    const auto text = resources.ReadText(GetFileLocation(fileName));
    if (!text) return lines;
    std::string line;
    for (const char c : *text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(std::move(line));
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string LocalizationController::GetDescription(std::string_view key) const {
    const auto found = _uiTexts.find(std::string(key));
    if (found == _uiTexts.end() && _uiLoaded) return {};
    if (found == _uiTexts.end() || !found->second) {
        engine::LogWarning("!!! {}", key);
        return {};
    }
    std::string text = *found->second;
    for (std::size_t at = text.find(kGameNameKey); at != std::string::npos;
         at = text.find(kGameNameKey, at + ClonesManager::GAME_NAME.size())) {
        text.replace(at, kGameNameKey.size(), ClonesManager::GAME_NAME);
    }
    return text;
}

std::string LocalizationController::GetItemDescription(std::string_view itemName, int decorId) const {
    std::string key(itemName);
    if (decorId != 0) key += ":" + std::to_string(decorId);
    const auto found = _itemTexts.find(key);
    if (found != _itemTexts.end()) return found->second.value_or(std::string());
    engine::LogError("Can't find description for {}", itemName);
    return std::string(itemName);
}

std::string LocalizationController::GetEnchantmentDescription(std::string_view enchantmentName) const {
    const auto found = _enchantmentTexts.find(std::string(enchantmentName));
    if (found != _enchantmentTexts.end() && found->second) return *found->second;
    engine::LogError("Can't find description for {}", enchantmentName);
    return std::string(enchantmentName);
}

namespace {
std::string Pick(const std::vector<std::string>& from, RandomManager& random) {
    if (from.empty()) return {};
    return from[std::size_t(random.Next(0, std::int32_t(from.size())))];
}
}  // namespace

std::string LocalizationController::GetTip() const {
    return Pick(_tips, _random);
}
std::string LocalizationController::GetRandomNickName() const {
    return Pick(_nickNames, _random);
}
std::string LocalizationController::GetRandomWorldName() const {
    return Pick(_worldNames, _random);
}

void LocalizationController::ChangeLanguage(int language) {
    if (language == _systemLanguage) return;
    if (_settings) _settings->SetInt(kLanguageKey, language);
    Init();
    LanguageChanged.Raise();
}

}  // namespace vm
