// Turns the text tables under assets/localization/ (one row per text, one column per language,
// tab-separated) into each language's resource files in the layout the game reads:
// localization/<language>/{uicollection, itemcollection, tipscollection, enchantmentcollection,
// nicknames, worlds}.
// Usage: vellmark-texts <assets source folder> <output folder>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <pugixml.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

// The languages, in the order of the table columns after the key.
const char* kLanguages[] = {"English", "Portuguese", "Spanish", "Russian", "Turkish", "ChineseSimplified"};
// Must equal the number of names in kLanguages: main uses one index both for the folder name and
// for the cell of each row, and ReadTable rejects rows of other widths.
constexpr int kLanguageCount = 6;
// The edition whose variant the game reads.
constexpr const char* kEdition = "Oskelmark";

// One table line: texts[i] belongs to kLanguages[i], and ReadTable lets a row out only with
// kLanguageCount non-empty texts, so main indexes texts without a check.
struct Row {
    std::string key;
    std::vector<std::string> texts;
};

// Returns the rows in file order, which main keeps in its output. A file that can't be opened or a
// malformed row throws, so no partial table is returned.
std::vector<Row> ReadTable(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::vector<Row> rows;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in an editor.
        ++lineNo;
        // Drops the carriage return of a CRLF file first; otherwise it would stick to the last
        // language's text, and a blank line would not count as empty.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0) continue;
        Row row;
        std::stringstream cells(line);
        std::string cell;
        std::getline(cells, row.key, '\t');
        while (std::getline(cells, cell, '\t')) row.texts.push_back(cell);
        // getline yields no cell after a trailing tab, so a row whose last text is empty fails
        // here with 5 texts instead of 6; an empty cell further left reaches the check below.
        if (static_cast<int>(row.texts.size()) != kLanguageCount)
            throw std::runtime_error(path.string() + ":" + std::to_string(lineNo) + ": " + row.key + " has " +
                                     std::to_string(row.texts.size()) + " texts, not " +
                                     std::to_string(kLanguageCount));
        for (auto& t : row.texts) {
            // "\n" in a cell is a line break in the text.
            for (size_t at; (at = t.find("\\n")) != std::string::npos;) t.replace(at, 2, "\n");
            if (t.empty())
                throw std::runtime_error(path.string() + ":" + std::to_string(lineNo) + ": " + row.key +
                                         " has an empty text");
        }
        rows.push_back(row);
    }
    return rows;
}

// The node is a light handle, so passing it by value still changes the caller's document. pugixml
// copies the strings and escapes markup characters when saving.
void Variant(pugi::xml_node description, const std::string& text) {
    pugi::xml_node item = description.append_child("DescriptionItem");
    item.append_child("CloneId").text().set(kEdition);
    item.append_child("Description").text().set(text.c_str());
}

void Save(const pugi::xml_document& doc, const std::filesystem::path& path) {
    if (!doc.save_file(path.string().c_str(), "  ", pugi::format_default, pugi::encoding_utf8))
        throw std::runtime_error("cannot write " + path.string());
}

// Turns a language name into its folder name, e.g. "ChineseSimplified" into "chinesesimplified".
// The unsigned char parameter matters: std::tolower is undefined for negative values.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a failed read or write, 0 on success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: vellmark-texts <assets source folder> <output folder>\n";
        return 2;
    }
    try {
        // All input is read before the first folder is created, so a bad table stops the run with
        // the output untouched. A failed write later leaves the languages already done in place.
        std::filesystem::path src = std::filesystem::path(argv[1]) / "localization";
        std::vector<Row> ui = ReadTable(src / "ui.tsv");
        std::vector<Row> items = ReadTable(src / "items.tsv");
        std::vector<Row> tips = ReadTable(src / "tips.tsv");
        std::vector<Row> enchantments = ReadTable(src / "enchantments.tsv");
        std::vector<Row> worlds = ReadTable(src / "worlds.tsv");
        std::ifstream nickFile(src / "nicknames.txt");
        if (!nickFile) throw std::runtime_error("cannot read nicknames.txt");
        std::stringstream nicknames;
        // An empty file sets the fail bit of nicknames, but str() still returns an empty string,
        // so an empty list is written.
        nicknames << nickFile.rdbuf();
        for (int lang = 0; lang < kLanguageCount; ++lang) {
            std::filesystem::path out =
                std::filesystem::path(argv[2]) / "localization" / Lower(kLanguages[lang]);
            std::filesystem::create_directories(out);

            pugi::xml_document uiDoc;
            // The entries sit two levels deep, inside a wrapper that bears the same element name
            // as they do; the other three collections repeat this shape.
            pugi::xml_node uiList = uiDoc.append_child("UICollection").append_child("UIElement");
            for (const Row& r : ui) {
                pugi::xml_node e = uiList.append_child("UIElement");
                e.append_attribute("GameElement") = r.key.c_str();
                Variant(e.append_child("Description"), r.texts[lang]);
            }
            Save(uiDoc, out / "uicollection");

            pugi::xml_document itemDoc;
            pugi::xml_node itemList = itemDoc.append_child("ItemCollection").append_child("Item");
            for (const Row& r : items) {
                // The key is the item's name, with ":variant" for a variant other than 0.
                std::string id = r.key, decor = "0";
                // Splits at the first colon: "sword:2" gives id "sword" and decor "2", while
                // "sword" keeps decor "0". The suffix must be copied before resize cuts it off.
                if (auto colon = id.find(':'); colon != std::string::npos)
                    decor = id.substr(colon + 1), id.resize(colon);
                pugi::xml_node e = itemList.append_child("Item");
                e.append_attribute("ItemId") = id.c_str();
                e.append_attribute("DecorId") = decor.c_str();
                Variant(e.append_child("Description"), r.texts[lang]);
            }
            Save(itemDoc, out / "itemcollection");

            pugi::xml_document tipDoc;
            pugi::xml_node tipList = tipDoc.append_child("TipsCollection").append_child("TipsElement");
            for (const Row& r : tips) {
                pugi::xml_node e = tipList.append_child("TipsElement");
                e.append_attribute("TipsElement") = r.key.c_str();
                // Tips carry their text in an attribute, not in the nested variant the other
                // collections get from Variant.
                e.append_attribute("Description") = r.texts[lang].c_str();
            }
            Save(tipDoc, out / "tipscollection");

            // The display names of the enchantment kinds, keyed by the kind's name.
            pugi::xml_document enchantDoc;
            pugi::xml_node enchantList =
                enchantDoc.append_child("EnchantmentCollection").append_child("Enchantment");
            for (const Row& r : enchantments) {
                pugi::xml_node e = enchantList.append_child("Enchantment");
                e.append_attribute("EnchantmentType") = r.key.c_str();
                Variant(e.append_child("Description"), r.texts[lang]);
            }
            Save(enchantDoc, out / "enchantmentcollection");

            std::ofstream w(out / "worlds");
            // Keys are not written here, so a world is identified only by its position: reordering
            // rows in worlds.tsv changes the output's meaning.
            for (const Row& r : worlds) w << r.texts[lang] << "\n";
            std::ofstream n(out / "nicknames");
            // Nicknames aren't translated; every language folder gets the same text.
            n << nicknames.str();
            // A failed open also sets the stream's fail state and turns the writes after it into
            // no-ops, so testing here covers opening too.
            if (!w || !n)
                throw std::runtime_error("cannot write the name lists of " + std::string(kLanguages[lang]));
        }
    } catch (const std::exception& e) {
        std::cerr << "vellmark-texts: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
