/*
 * Configure and ChangeLanguage both call Init, which settles the language and replaces the loaded
 * tables; the lookups afterwards read only memory. The XML tables are parsed with pugixml.
 * Interface and item records keep the variants of other editions and the right one is picked at
 * lookup, while for enchantments it is picked during loading. When a table can't be read, the
 * lookups fall back to an empty text or to the name they were asked for.
 */
#include "ui/localization/LocalizationController.h"

#include "core/config/Edition.h"
#include "engine/base/Log.h"
#include "engine/platform/Resources.h"
#include "engine/platform/SettingsStore.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

namespace vm {

using localization::DescriptionItem;
using localization::TipsData;
using localization::UIData;

namespace {

std::string Lower(std::string text) {
    // std::tolower is undefined for a negative char, so each byte is taken as unsigned first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

/// The editions of a variant, written as flag names between blanks; a name we do not know makes the
/// variant no edition's.
CloneId ParseEditions(std::string_view text) {
    std::uint32_t flags = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        std::size_t end = text.find_first_of(" \t\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        CloneId flag{};
        // One unknown name throws away the flags gathered so far. Two known names have their bits
        // joined, however many blanks stand between them.
        if (!ParseName(text.substr(start, end - start), flag)) return CloneId::Undefined;
        flags |= std::uint32_t(flag);
        at = end;
    }
    return CloneId(flags);
}

std::vector<DescriptionItem> ReadVariants(const pugi::xml_node& entry) {
    std::vector<DescriptionItem> variants;
    // In pugixml a missing node gives an empty range and child_value gives an empty string, so an
    // incomplete entry needs no check here.
    for (const pugi::xml_node item : entry.child("Description").children("DescriptionItem")) {
        variants.push_back({ParseEditions(item.child_value("CloneId")), item.child_value("Description")});
    }
    return variants;
}

/// The first variant made for our edition alone; an entry may carry variants for others.
const DescriptionItem* OurVariant(const std::vector<DescriptionItem>& variants) {
    const auto found = std::find_if(variants.begin(), variants.end(), [](const DescriptionItem& item) {
        return item.CloneId == CloneId::Oskelmark;
    });
    return found == variants.end() ? nullptr : &*found;
}

// How each table's XML names its list and entries; an entry whose key is no known name is skipped.
void Read(const pugi::xml_node& root, UICollection& into) {
    for (const pugi::xml_node entry : root.child("UIElement").children("UIElement")) {
        UIData data;
        if (!ParseName(entry.attribute("GameElement").value(), data.UiElement)) continue;
        data.DescriptionItem = ReadVariants(entry);
        into.UIElements.push_back(std::move(data));
    }
}
void Read(const pugi::xml_node& root, ItemCollection& into) {
    for (const pugi::xml_node entry : root.child("Item").children("Item")) {
        localization::ItemData data;
        if (!ParseName(entry.attribute("ItemId").value(), data.ItemId)) continue;
        // A missing attribute reads as 0, which is also the decorId that GetItemDescription takes
        // by default.
        data.DecorId = std::uint8_t(entry.attribute("DecorId").as_uint());
        data.DescriptionItem = ReadVariants(entry);
        into.ItemDatas.push_back(std::move(data));
    }
}
void Read(const pugi::xml_node& root, TipsCollection& into) {
    for (const pugi::xml_node entry : root.child("TipsElement").children("TipsElement")) {
        TipsData data;
        if (!ParseName(entry.attribute("TipsElement").value(), data.TipsElement)) continue;
        data.Description = entry.attribute("Description").value();
        into.TipsElements.push_back(std::move(data));
    }
}
// The pointer only selects the overload and is never read; Deserialize passes the collection it is
// about to fill.
const char* RootName(const UICollection*) {
    return "UICollection";
}
const char* RootName(const ItemCollection*) {
    return "ItemCollection";
}
const char* RootName(const TipsCollection*) {
    return "TipsCollection";
}

/// Every placeholder of an interface text replaced by the product name.
std::string PutInGameName(std::string text) {
    const std::string_view key = LocalizationController::GAME_NAME_KEY;
    const std::string_view name = LocalizationController::GAME_NAME;
    // The search resumes behind the inserted name, so a name that held the placeholder itself
    // could not keep the loop going for ever. In "Play GAME_NAME" the key is found at 5, its 9
    // characters give way to the name, and the search goes on at 5 plus the name's length.
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + name.size())) {
        text.replace(at, key.size(), name);
    }
    return text;
}

}  // namespace

const std::array<LocalizationController::Language, 6>& LocalizationController::AvailableLanguages() {
    // English must stay first: GetFileLocation falls back to the first element.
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

// LanguageChanged is not raised here, so labels filled earlier keep their text until something
// fills them again. The settings are held as a plain pointer and must outlive their use; with null
// the device language applies.
void LocalizationController::Configure(std::filesystem::path assetsRoot, engine::SettingsStore* settings,
                                       int deviceLanguage) {
    _assetsRoot = std::move(assetsRoot);
    _settings = settings;
    _deviceLanguage = deviceLanguage;
    Init();
}

void LocalizationController::Init() {
    // The language comes first because the loaders below build their paths from it. A stored code
    // wins over the device's.
    _systemLanguage =
        _settings && _settings->HasKey(LANG_KEY) ? _settings->GetInt(LANG_KEY, kEnglish) : _deviceLanguage;
    // Assigning the result also drops the old table when the new one can't be read, so texts of
    // two languages don't mix.
    _uiCollection = Deserialize<UICollection>(UIELEMENTS);
    _itemCollection = Deserialize<ItemCollection>(ITEMS);
    _tipsCollection = Deserialize<TipsCollection>(TIPSELEMENTS);
    LoadTexts("EnchantmentCollection", "Enchantment", "Enchantment", "EnchantmentType", _enchantmentTexts);
    _nickNames = LoadLines("Nicknames");
    _worldNames = LoadLines("Worlds");
}

std::string LocalizationController::GetFileLocation(std::string_view fileName) {
    const auto& languages = AvailableLanguages();
    auto found = std::find_if(languages.begin(), languages.end(),
                              [&](const Language& l) { return l.code == _systemLanguage; });
    // An unknown code is corrected in the member itself, which is why this method isn't const:
    // code 99 becomes 10 at the first file loaded, and SystemLanguage() then reports English. The
    // stored setting keeps its value.
    if (found == languages.end()) {
        _systemLanguage = kEnglish;
        found = languages.begin();
    }
    // "Localization/{language}/{file}", looked up lower-cased.
    constexpr std::string_view Localization = "Localization";
    return Lower(std::string(Localization) + "/" + std::string(found->folder) + "/" + std::string(fileName));
}

template <class Collection>
std::optional<Collection> LocalizationController::Deserialize(std::string_view fileName) {
    const std::string path = GetFileLocation(fileName);
    const engine::Resources resources(_assetsRoot);
    const auto text = resources.ReadText(path);
    pugi::xml_document document;
    if (!text || !document.load_string(text->c_str())) {
        engine::LogWarning("texts: cannot read {}", path);
        return std::nullopt;
    }
    Collection collection;
    // If the root tag is absent, Read loops over nothing and the result is an empty collection,
    // not nullopt; GetDescription tells the two apart when it decides whether to warn.
    Read(document.child(RootName(&collection)), collection);
    return collection;
}
// The template's body stands only in this file, so the types that other files may use are
// instantiated here.
template std::optional<UICollection> LocalizationController::Deserialize<UICollection>(std::string_view);
template std::optional<ItemCollection> LocalizationController::Deserialize<ItemCollection>(std::string_view);
template std::optional<TipsCollection> LocalizationController::Deserialize<TipsCollection>(std::string_view);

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
        // Kept in a named vector because `ours` points into it until the text is copied below.
        const std::vector<DescriptionItem> variants = ReadVariants(entry);
        const DescriptionItem* ours = OurVariant(variants);
        // The first entry of a key is the one looked up, whether or not it has our variant.
        into.try_emplace(entry.attribute(keyName.c_str()).value(),
                         ours ? std::optional<std::string>(ours->Description) : std::nullopt);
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
        // Either character ends a line and empty lines are dropped, so "One\r\nTwo" gives two
        // entries and not three.
        if (c == '\r' || c == '\n') {
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has no promised content, so it is cleared before the next line.
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

std::string LocalizationController::GetDescription(UIElement uiElement) const {
    if (_uiCollection) {
        const auto& entries = _uiCollection->UIElements;
        const auto entry = std::find_if(entries.begin(), entries.end(),
                                        [&](const UIData& data) { return data.UiElement == uiElement; });
        if (entry == entries.end()) return {};
        if (const DescriptionItem* ours = OurVariant(entry->DescriptionItem)) {
            return PutInGameName(ours->Description);
        }
    }
    engine::LogWarning("!!! {}", ToString(uiElement));
    return {};
}

std::string LocalizationController::GetDescription(std::string_view key) const {
    UIElement uiElement{};
    if (!ParseName(key, uiElement)) {
        // With the table loaded, an unknown name is answered in silence; the warning is for a
        // table that could not be read.
        if (_uiCollection) return {};
        engine::LogWarning("!!! {}", key);
        return {};
    }
    return GetDescription(uiElement);
}

std::string LocalizationController::GetDescription(ItemId itemId, std::uint8_t decorId) const {
    if (_itemCollection) {
        const auto& entries = _itemCollection->ItemDatas;
        const auto entry =
            std::find_if(entries.begin(), entries.end(), [&](const localization::ItemData& data) {
                return data.ItemId == itemId && data.DecorId == decorId;
            });
        if (entry != entries.end()) {
            const DescriptionItem* ours = OurVariant(entry->DescriptionItem);
            // An entry without our variant reads as empty and isn't logged; only a missing entry
            // or table falls through to the kind's name.
            return ours ? ours->Description : std::string();
        }
    }
    engine::LogError("Can't find description for {}", ToString(itemId));
    return std::string(ToString(itemId));
}

std::string LocalizationController::GetItemDescription(std::string_view itemName, int decorId) const {
    ItemId itemId{};
    // The range check keeps the cast below exact; 256 would otherwise turn into 0 and name another
    // variant.
    if (!ParseName(itemName, itemId) || decorId < 0 || decorId > 255) {
        engine::LogError("Can't find description for {}", itemName);
        return std::string(itemName);
    }
    return GetDescription(itemId, std::uint8_t(decorId));
}

std::string LocalizationController::GetEnchantmentDescription(std::string_view enchantmentName) const {
    const auto found = _enchantmentTexts.find(std::string(enchantmentName));
    // A key whose entry had no variant for us is stored as nullopt and treated like an unknown
    // key.
    if (found != _enchantmentTexts.end() && found->second) return *found->second;
    engine::LogError("Can't find description for {}", enchantmentName);
    return std::string(enchantmentName);
}

namespace {
std::string Pick(const std::vector<std::string>& from, RandomManager& random) {
    if (from.empty()) return {};
    // The index is valid only as long as Next leaves out its upper bound. An empty list has no
    // valid index and is answered above.
    return from[std::size_t(random.Next(0, std::int32_t(from.size())))];
}
}  // namespace

std::string LocalizationController::GetTip() const {
    if (!_tipsCollection || _tipsCollection->TipsElements.empty()) return {};
    const auto& tips = _tipsCollection->TipsElements;
    return tips[std::size_t(_random.Next(0, std::int32_t(tips.size())))].Description;
}
std::string LocalizationController::GetRandomNickName() const {
    return Pick(_nickNames, _random);
}
std::string LocalizationController::GetRandomWorldName() const {
    return Pick(_worldNames, _random);
}

void LocalizationController::ChangeLanguage(int language) {
    if (language == _systemLanguage) return;
    // Stored before Init runs, since Init reads the code back from the settings.
    if (_settings) _settings->SetInt(LANG_KEY, language);
    Init();
    // Listeners such as ButtonLocalization look up their text at once, so this has to follow Init.
    LanguageChanged.Raise();
}

}  // namespace vm
