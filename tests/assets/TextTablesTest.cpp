#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>

#include "core/ItemId.h"
#include "core/types/GameEnums.h"
#include "engine/platform/Paths.h"
#include "engine/render/text/FontLibrary.h"

namespace {

const char* kLanguages[] = {"english", "portuguese", "spanish", "russian", "turkish", "chinesesimplified"};

std::filesystem::path Folder(const char* language) {
    return engine::ExecutableDirectory() / "assets" / "localization" / language;
}

// Every text of the UI table of one language, by its element name.
std::map<std::string, std::string> UiTexts(const char* language) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Folder(language) / "uicollection").string().c_str())) << language;
    std::map<std::string, std::string> texts;
    for (auto e : doc.child("UICollection").child("UIElement").children("UIElement")) {
        auto variant = e.child("Description").child("DescriptionItem");
        EXPECT_STREQ(variant.child_value("CloneId"), "Oskelmark");
        texts[e.attribute("GameElement").value()] = variant.child_value("Description");
    }
    return texts;
}

std::map<std::string, std::string> ItemNames(const char* language) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Folder(language) / "itemcollection").string().c_str())) << language;
    std::map<std::string, std::string> names;
    for (auto e : doc.child("ItemCollection").child("Item").children("Item"))
        names[std::string(e.attribute("ItemId").value()) + ":" + e.attribute("DecorId").value()] =
            e.child("Description").child("DescriptionItem").child_value("Description");
    return names;
}

std::map<std::string, std::string> EnchantmentNames(const char* language) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Folder(language) / "enchantmentcollection").string().c_str())) << language;
    std::map<std::string, std::string> names;
    for (auto e : doc.child("EnchantmentCollection").child("Enchantment").children("Enchantment"))
        names[e.attribute("EnchantmentType").value()] =
            e.child("Description").child("DescriptionItem").child_value("Description");
    return names;
}

std::map<std::string, std::string> Tips(const char* language) {
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file((Folder(language) / "tipscollection").string().c_str())) << language;
    std::map<std::string, std::string> tips;
    for (auto e : doc.child("TipsCollection").child("TipsElement").children("TipsElement"))
        tips[e.attribute("TipsElement").value()] = e.attribute("Description").value();
    return tips;
}

std::set<std::string> Placeholders(const std::string& text) {
    std::set<std::string> found;
    static const std::regex kSlot(R"(\{\d\}|GAME_NAME)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kSlot); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

TEST(TextTables, EveryInterfaceTextIsWrittenInEveryLanguageWithTheSamePlaceholders) {
    auto english = UiTexts("english");
    // The interface's own texts, plus three the world list and the create window add, the furnace
    // window's three slot captions, six texts of the enchanting table and the anvil, eight of the
    // blueprint controls and list, the names of the three camera positions, two of the list of a
    // local-network host's worlds, the empty list of online worlds, the lost host's panel and its word
    // for a player the host sent away for standing still, the four
    // captions of the advert placeholder, five of the coin shop, twenty-eight of the game services'
    // buttons and screens and of the quest window, three of a local-network host's refusals, the
    // online world's copy button, the refusal of a world file too large to share, that of a dig beyond
    // reach, the three reasons a host gives for turning a join down, and fourteen that say a world is
    // not being saved and why, what leaving it then loses, and that a host stopped.
    EXPECT_EQ(english.size(), 427u) << "every interface text but None";
    for (const char* language : kLanguages) {
        auto texts = UiTexts(language);
        for (const auto& [key, text] : english) {
            ASSERT_TRUE(texts.count(key)) << language << " lacks " << key;
            EXPECT_FALSE(texts[key].empty()) << language << " " << key;
            EXPECT_EQ(Placeholders(texts[key]), Placeholders(text)) << language << " " << key;
        }
        EXPECT_EQ(texts.size(), english.size()) << language;
    }
}

// Families whose variants each have a name: the item and its variant count.
struct Family {
    vm::ItemId id;
    int count;
};
constexpr Family kFamilies[] = {
    {vm::ItemId::Stone, 7},         {vm::ItemId::Dirt, 3},
    {vm::ItemId::Wooden_Planks, 6}, {vm::ItemId::Sapling, 6},
    {vm::ItemId::Sand, 2},          {vm::ItemId::Wood, 6},
    {vm::ItemId::Leaves, 6},        {vm::ItemId::Sandstone, 3},
    {vm::ItemId::Shrub, 3},         {vm::ItemId::Wool, 16},
    {vm::ItemId::Flower, 9},        {vm::ItemId::Stone_Slab, 8},
    {vm::ItemId::Oak_Fence, 6},     {vm::ItemId::Pumpkin, 2},
    {vm::ItemId::Stone_Bricks, 4},  {vm::ItemId::Cobblestone_Wall, 2},
    {vm::ItemId::Wood_Slab, 6},     {vm::ItemId::Stained_Clay, 16},
    {vm::ItemId::Carpet, 16},       {vm::ItemId::Sunflower, 6},
    {vm::ItemId::Dye, 16},          {vm::ItemId::Coal, 2},
    {vm::ItemId::Spawn_Egg, 12},    {vm::ItemId::Block_of_Quartz, 3},
    {vm::ItemId::Anvil, 3},
};

TEST(TextTables, EveryItemAndVariantHasANameInEveryLanguage) {
    for (const char* language : kLanguages) {
        auto names = ItemNames(language);
        for (const auto& row : vm::EnumRows(vm::ItemId{})) {
            if (row.value == vm::ItemId::Air) continue;
            std::string key = std::string(row.name) + ":0";
            EXPECT_TRUE(names.count(key) && !names[key].empty()) << language << " has no name for " << key;
        }
        for (const Family& f : kFamilies)
            for (int v = 1; v < f.count; ++v) {
                std::string key = std::string(vm::ToString(f.id)) + ":" + std::to_string(v);
                EXPECT_TRUE(names.count(key)) << language << " has no name for " << key;
            }
    }
    // A name that only repeats the English one is an untranslated text (a few are the same word).
    auto english = ItemNames("english");
    for (const char* language : {"russian", "chinesesimplified"}) {
        auto names = ItemNames(language);
        int same = 0;
        for (const auto& [key, name] : english) same += names[key] == name;
        EXPECT_EQ(same, 0) << language;
    }
}

TEST(TextTables, EveryEnchantmentKindHasANameInEveryLanguage) {
    auto english = EnchantmentNames("english");
    for (const char* language : kLanguages) {
        auto names = EnchantmentNames(language);
        for (const auto& row : vm::EnumRows(vm::EnchantmentType{})) {
            if (row.value == vm::EnchantmentType::None) continue;
            std::string key(row.name);
            ASSERT_TRUE(names.count(key) && !names[key].empty()) << language << " has no name for " << key;
            if (std::string(language) == "russian" || std::string(language) == "chinesesimplified") {
                EXPECT_NE(names[key], english[key]) << language << " " << key << " is left in English";
            }
        }
        EXPECT_EQ(names.size(), 29u) << language << " names a kind that does not exist";
    }
}

TEST(TextTables, TipsAndNameListsAreFullAndWorldNamesAreAccepted) {
    for (const char* language : kLanguages) {
        pugi::xml_document doc;
        ASSERT_TRUE(doc.load_file((Folder(language) / "tipscollection").string().c_str()));
        int tips = 0;
        for (auto e : doc.child("TipsCollection").child("TipsElement").children("TipsElement"))
            tips += std::string(e.attribute("Description").value()).size() > 10;
        EXPECT_EQ(tips, 31) << language;
        for (const char* list : {"worlds", "nicknames"}) {
            std::ifstream in(Folder(language) / list);
            std::string line;
            int count = 0;
            while (std::getline(in, line)) {
                if (line.empty()) continue;
                ++count;
                if (std::string(list) == "worlds") {
                    EXPECT_EQ(line.find_first_of("/\\@<>.,*&^%$"), std::string::npos)
                        << language << ": " << line;
                    EXPECT_LE(line.size(), 50u) << line;
                }
            }
            EXPECT_GE(count, 20) << language << " " << list;
        }
    }
}

// Decodes UTF-8; the tables are written by our own tool, so a bad sequence is a fault.
std::vector<char32_t> CodePoints(const std::string& s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (s[i + k] & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

TEST(TextTables, EveryCharacterOfEveryTextHasAGlyphInTheGamesFonts) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::vector<FT_Face> faces;
    for (const auto& path : engine::FontLibrary::DefaultFacePaths()) {
        FT_Face face;
        if (FT_New_Face(library, path.c_str(), 0, &face) == 0) faces.push_back(face);
    }
    ASSERT_FALSE(faces.empty());
    std::set<char32_t> missing;
    auto check = [&](const std::string& text) {
        for (char32_t cp : CodePoints(text)) {
            if (cp == '\n') continue;
            bool found = std::any_of(faces.begin(), faces.end(),
                                     [&](FT_Face f) { return FT_Get_Char_Index(f, cp) != 0; });
            if (!found) missing.insert(cp);
        }
    };
    for (const char* language : kLanguages) {
        for (const auto& [key, text] : UiTexts(language)) check(text);
        for (const auto& [key, text] : ItemNames(language)) check(text);
        for (const auto& [key, text] : EnchantmentNames(language)) check(text);
        for (const auto& [key, text] : Tips(language)) check(text);
        for (const char* list : {"worlds", "nicknames"}) {
            std::ifstream in(Folder(language) / list);
            for (std::string line; std::getline(in, line);) check(line);
        }
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " characters have no glyph, the first U+" << std::hex
                                 << static_cast<unsigned>(missing.empty() ? 0 : *missing.begin());
    for (FT_Face f : faces) FT_Done_Face(f);
    FT_Done_FreeType(library);
}

}  // namespace
