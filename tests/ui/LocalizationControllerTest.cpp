/*
 * Checks the text tables through the one shared `LocalizationController`, in two ways. Against the
 * built assets it walks the available languages and looks for gaps in menu texts, layout keys and
 * enchantment names; against small tables written to a temporary folder it pins down which entry
 * wins, what a miss returns and what is logged. A test picks a language by storing its code in the
 * settings or by calling `ChangeLanguage`, and `Configure` must run before texts are read. Because
 * the controller outlives a single test, the fixture points it back at the built assets
 * afterwards.
 */
#include "ui/localization/LocalizationController.h"

#include "core/io/FileWrite.h"
#include "core/types/GameEnums.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SettingsStore.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/LayoutFile.h"
#include "support/TempFolder.h"
#include "ui/localization/ButtonLocalization.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace vm {
namespace {

// Found from the executable's own folder, so the tests do not depend on the directory they are
// started in.
std::filesystem::path BuiltAssets() {
    return engine::ExecutableDirectory() / "assets";
}

// Gives each test a settings store in a new folder, so no language is stored until the test stores
// one.
class LocalizationTest : public ::testing::Test {
  protected:
    // The folder comes first because the settings file lies in it. `_folder` is a copy of the
    // path, so it stays readable after `_temp` is reset.
    void SetUp() override {
        _folder = _temp.emplace("vellmark-texts").Path();
        _settings = std::make_unique<engine::SettingsStore>(
            _folder / "settings.json", [](const std::filesystem::path& path, std::string_view text) {
                return WriteFileAtomically(path, text).error;
            });
    }
    void TearDown() override {
        // The controller goes on using the settings it was given, as `ChangeLanguage` writes to
        // them later. It must therefore let go of `_settings` before the fixture destroys the
        // store.
        LocalizationController::Instance().Configure(BuiltAssets(), nullptr);
        _temp.reset();
    }

    // Optional because a `TempFolder` makes its directory on construction and cannot be copied or
    // moved: `SetUp` builds it in place and `TearDown` removes it.
    std::optional<test::TempFolder> _temp;
    std::filesystem::path _folder;
    std::unique_ptr<engine::SettingsStore> _settings;
};

TEST_F(LocalizationTest, EveryLanguageHasEveryMenuText) {
    auto& texts = LocalizationController::Instance();
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        _settings->SetInt(LocalizationController::kLanguageKey, language.code);
        texts.Configure(BuiltAssets(), _settings.get());
        // Shows that the stored code took effect. A silent fallback to another language would
        // otherwise let the checks below pass on the wrong tables.
        EXPECT_EQ(texts.SystemLanguage(), language.code);
        for (const char* key : {"StartButton", "SurviveButton", "CreativeButton", "MultiplayerButton",
                                "SingleplayerButton", "Language", "NotConnectedMessage", "LoadingGenerate",
                                "GameMenu", "BackToGameButton", "ToMainMenu", "Close"}) {
            EXPECT_FALSE(texts.GetDescription(key).empty()) << language.folder << " " << key;
        }
        EXPECT_FALSE(texts.GetTip().empty()) << language.folder;
        EXPECT_FALSE(texts.GetRandomWorldName().empty()) << language.folder;
    }
}

TEST_F(LocalizationTest, EveryTextALayoutNamesExistsInEveryLanguage) {
    // A layout's "@Key" with no text shows as "![Key]" on the screen.
    std::set<std::string> keys;
    // Takes only a whole quoted value that starts with "@": from "@StartButton" with its quotes
    // the group captures StartButton, the key the tables use.
    const std::regex named("\"@([A-Za-z0-9_]+)\"");
    for (const auto& entry : std::filesystem::directory_iterator(BuiltAssets() / "ui" / "layouts")) {
        std::ifstream file(entry.path());
        // The extra parentheses round the first iterator keep this from being parsed as a function
        // declaration. The match iterators below point into `text`, so it has to outlive their
        // loop.
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (auto it = std::sregex_iterator(text.begin(), text.end(), named); it != std::sregex_iterator();
             ++it)
            keys.insert((*it)[1].str());
    }
    // Without a lower bound, a moved folder or a pattern that matches nothing would leave the set
    // nearly empty and the loops below would pass having checked nothing.
    ASSERT_GT(keys.size(), 50u);
    auto& texts = LocalizationController::Instance();
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        _settings->SetInt(LocalizationController::kLanguageKey, language.code);
        texts.Configure(BuiltAssets(), _settings.get());
        for (const std::string& key : keys)
            EXPECT_FALSE(texts.GetDescription(key).empty()) << language.folder << " " << key;
    }
}

TEST_F(LocalizationTest, EveryEnchantmentHasANameInEveryLanguage) {
    auto& texts = LocalizationController::Instance();
    for (const auto& language : LocalizationController::AvailableLanguages()) {
        _settings->SetInt(LocalizationController::kLanguageKey, language.code);
        texts.Configure(BuiltAssets(), _settings.get());
        for (const auto& row : AllValues<EnchantmentType>()) {
            if (row.value == EnchantmentType::None) continue;
            // A missing entry would read as the kind's own name, in English.
            const std::string name = texts.GetEnchantmentDescription(row.name);
            EXPECT_FALSE(name.empty()) << language.folder << " " << row.name;
            // In English a correct name may equal the kind's name, so only the other languages can
            // tell a translation from the fallback.
            if (language.code != LocalizationController::kEnglish) {
                EXPECT_NE(name, row.name) << language.folder << " " << row.name;
            }
        }
    }
    _settings->SetInt(LocalizationController::kLanguageKey, LocalizationController::kRussian);
    texts.Configure(BuiltAssets(), _settings.get());
    EXPECT_EQ(texts.GetEnchantmentDescription("FireProtection"), "Защита от огня");
    // An unknown enchantment gives back the name asked for, unlike `GetDescription`, which gives
    // an empty text for an unknown key.
    EXPECT_EQ(texts.GetEnchantmentDescription("NoSuchEnchantment"), "NoSuchEnchantment");
}

TEST_F(LocalizationTest, GameNameIsPutInAndUnknownKeysAreEmpty) {
    auto& texts = LocalizationController::Instance();
    texts.Configure(BuiltAssets(), _settings.get());
    EXPECT_EQ(texts.GetDescription("NoSuchText"), "");
    for (const char* key : {"QuitText", "RateUsHeader", "DeleteText"}) {
        EXPECT_EQ(texts.GetDescription(key).find("GAME_NAME"), std::string::npos) << key;
    }
}

TEST_F(LocalizationTest, UnofferedDeviceLanguageFallsBackToEnglishWithoutStoringIt) {
    auto& texts = LocalizationController::Instance();
    // Nothing is stored yet, so the language passed here is what the controller has to go by.
    texts.Configure(BuiltAssets(), _settings.get(), 14);  // a language with no tables
    EXPECT_EQ(texts.SystemLanguage(), LocalizationController::kEnglish);
    EXPECT_EQ(texts.GetDescription("StartButton"), "Play");
    // The fallback holds for this run of the controller only; the settings still show that no
    // language was chosen.
    EXPECT_FALSE(_settings->HasKey(LocalizationController::kLanguageKey));
}

TEST_F(LocalizationTest, ChangingLanguageStoresItAndRelabelsAtOnce) {
    auto& texts = LocalizationController::Instance();
    texts.Configure(BuiltAssets(), _settings.get());
    engine::ui::Canvas canvas;
    engine::ui::Element* root = engine::ui::LayoutFile::Parse(canvas.Root(), R"({"root": {"name": "W",
        "children": [{"name": "Play", "type": "Label", "text": "@StartButton"},
                     {"name": "Gone", "type": "Label", "text": "@NoSuchText"}]}})");
    ASSERT_NE(root, nullptr);
    // Replaces the "@Key" texts from the tables loaded now, so `Configure` has to come first. It
    // also leaves on the label the `ButtonLocalization` used below.
    LocalizeTree(*root);
    auto label = [&](const char* name) { return root->Find(name)->GetComponent<engine::ui::Text>(); };
    EXPECT_EQ(label("Play")->GetText(), "Play");
    EXPECT_EQ(label("Gone")->GetText(), "![NoSuchText]");
    // A text the table lacks shows by its name in red, and keeps the red once a later table has it.
    auto* button = root->Find("Play")->GetComponent<ButtonLocalization>();
    ASSERT_NE(button, nullptr);
    button->SetUiElement(UIElement::None);
    EXPECT_EQ(label("Play")->GetText(), "![None]");
    EXPECT_EQ(label("Play")->GetColor(), (engine::Color32{255, 0, 0, 255}));
    button->SetUiElement(UIElement::StartButton);
    EXPECT_EQ(label("Play")->GetText(), "Play");
    EXPECT_EQ(label("Play")->GetColor(), (engine::Color32{255, 0, 0, 255}));

    int raised = 0;
    // The subscription lasts as long as `connection`, which is declared after `raised` and so goes
    // before the counter its callback writes to.
    auto connection = texts.LanguageChanged.Subscribe([&] { ++raised; });
    texts.ChangeLanguage(LocalizationController::kRussian);
    EXPECT_EQ(raised, 1);
    // Written as a number, not as the constant, so that renumbering the constant, which would
    // change the meaning of settings already stored, fails here.
    EXPECT_EQ(_settings->GetInt(LocalizationController::kLanguageKey), 30);
    EXPECT_EQ(label("Play")->GetText(), "Играть");
    // Choosing the current language again raises no event, so the count stays at 1.
    texts.ChangeLanguage(LocalizationController::kRussian);
    EXPECT_EQ(raised, 1);
}

TEST_F(LocalizationTest, OnlyTheVariantMadeForThisEditionAloneIsShownAndAMissingOneIsWarned) {
    const std::filesystem::path english = _folder / "assets" / "localization" / "english";
    std::filesystem::create_directories(english);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // `Configure` reads it. Writing the same name again replaces the content.
    auto write = [&](const char* name, const std::string& text) { std::ofstream(english / name) << text; };
    // One text with the editions it is made for, separated by spaces when there are several.
    auto variant = [](const char* editions, const char* text) {
        return std::string("<DescriptionItem><CloneId>") + editions + "</CloneId><Description>" + text +
               "</Description></DescriptionItem>";
    };
    // This edition's id is Oskelmark, while the name put in for GAME_NAME is Vellmark. QuitText
    // has a variant for Oskelmark alone, StartButton has none, and BackButton has one only in its
    // second entry.
    write("uicollection",
          "<UICollection><UIElement>"
          "<UIElement GameElement=\"QuitText\"><Description>" +
              variant("Vellmark", "other") + variant("Oskelmark", "Leave GAME_NAME? GAME_NAME waits.") +
              "</Description></UIElement>"
              "<UIElement GameElement=\"StartButton\"><Description>" +
              variant("Vellmark", "Go") +
              "</Description></UIElement>"
              "<UIElement GameElement=\"BackButton\"><Description>" +
              variant("Oskelmark Vellmark", "Back") +
              "</Description></UIElement>"
              "<UIElement GameElement=\"BackButton\"><Description>" +
              variant("Oskelmark", "Later") +
              "</Description></UIElement>"
              "</UIElement></UICollection>");
    write("itemcollection",
          "<ItemCollection><Item>"
          "<Item ItemId=\"Stone\" DecorId=\"0\"><Description>" +
              variant("Oskelmark", "GAME_NAME stone") +
              "</Description></Item>"
              "<Item ItemId=\"Dirt\" DecorId=\"0\"><Description>" +
              variant("Vellmark", "Soil") +
              "</Description></Item>"
              "</Item></ItemCollection>");
    std::string log;
    // The sink writes to the local `log`, so it must be taken off before the test returns. The
    // checks below are all EXPECT, which carry on after a failure and still reach that last line.
    engine::SetLogSink([&](engine::LogLevel, std::string_view line) { log += std::string(line) + "\n"; });
    auto& texts = LocalizationController::Instance();
    texts.Configure(_folder / "assets", nullptr);
    // Drops what loading itself logged, so the comparisons below see only the lookups.
    log.clear();
    EXPECT_EQ(texts.GetDescription("QuitText"), "Leave Vellmark? Vellmark waits.");
    EXPECT_EQ(log, "");
    // The first entry of a key counts; a variant shared with other editions is not ours.
    EXPECT_EQ(texts.GetDescription("StartButton"), "");
    EXPECT_EQ(texts.GetDescription("BackButton"), "");
    EXPECT_EQ(log, "!!! StartButton\n!!! BackButton\n");
    log.clear();
    // The key None is the exception: it is empty like a missing text but brings no warning.
    EXPECT_EQ(texts.GetDescription("None"), "");
    EXPECT_EQ(log, "");
    // Item texts keep GAME_NAME as written; the name is put into interface texts only.
    EXPECT_EQ(texts.GetItemDescription("Stone", 0), "GAME_NAME stone");
    // Dirt has an entry, though only for another edition, so it reads as empty and nothing is
    // logged. Sand has no entry at all, so it reads as its own name and is logged.
    EXPECT_EQ(texts.GetItemDescription("Dirt", 0), "");
    EXPECT_EQ(log, "");
    EXPECT_EQ(texts.GetItemDescription("Sand", 0), "Sand");
    EXPECT_EQ(log, "Can't find description for Sand\n");
    log.clear();
    // A variant is its own entry: Stone 1 has none, so it reads as the kind's name.
    EXPECT_EQ(texts.GetDescription(ItemId::Stone, 0), "GAME_NAME stone");
    EXPECT_EQ(texts.GetDescription(ItemId::Stone, 1), "Stone");
    EXPECT_EQ(log, "Can't find description for Stone\n");

    // Name lists drop their empty lines, whichever line ends they use.
    write("nicknames", "Ash\r\n\r\nBirch\r\n");
    write("worlds", "Home\n\nFar\n");
    texts.Configure(_folder / "assets", nullptr);
    std::set<std::string> nicknames, worlds;
    // With two names to draw from, 64 even draws miss one of them with a chance of about 1 in
    // 2^63. A kept empty line or a stray carriage return would appear in the set as a further
    // name.
    for (int i = 0; i < 64; ++i) {
        nicknames.insert(texts.GetRandomNickName());
        worlds.insert(texts.GetRandomWorldName());
    }
    EXPECT_EQ(nicknames, (std::set<std::string>{"Ash", "Birch"}));
    EXPECT_EQ(worlds, (std::set<std::string>{"Home", "Far"}));
    EXPECT_EQ(texts.GetTip(), "");  // no tips table: nothing to draw from

    // A damaged interface table does not stop the game: it is logged, every text of it is empty (and
    // warned), and the other tables still load.
    write("uicollection", "<UICollection><UIElement><UIElement GameElement=");
    log.clear();
    EXPECT_NO_THROW(texts.Configure(_folder / "assets", nullptr));
    EXPECT_NE(log.find("texts: cannot read localization/english/uicollection"), std::string::npos) << log;
    log.clear();
    // QuitText had a text before this load, so an empty one also shows that nothing of the earlier
    // table is carried over.
    EXPECT_EQ(texts.GetDescription("QuitText"), "");
    EXPECT_EQ(log, "!!! QuitText\n");
    EXPECT_EQ(texts.GetItemDescription("Stone", 0), "GAME_NAME stone");
    engine::SetLogSink(nullptr);
}

}  // namespace
}  // namespace vm
