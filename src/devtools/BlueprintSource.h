#pragma once

#include "gameplay/building/Blueprint.h"

#include <filesystem>
#include <optional>
#include <string>

namespace vm {

/// A built-in blueprint as its editable text source describes it: the blueprint with its shop id,
/// display name and price, and its cells.
///
/// The source, one statement a line ('#' starts a comment line):
///   id Building_01          the shop id, also the name of the ".bytes" file
///   name Cottage            the name the list shows
///   price 150               coins; 0 is free
///   legend                  then one line a letter: "c Kind [variant [face [overlay [height [width
///   [data]]]]]]"
///                           (defaults 0 South None 15 15 0; kinds and directions by their names)
///   layer                   then the rows of one layer, bottom layer first; in each, the top row is the
///                           north side (largest z) and columns run west to east
/// Fences, walls, panes and bars take the sides they join from their neighbours in the box (kinds of
/// their family and whole blocks), so a source never spells those bits out.
/// Used by the blueprint tool and its test; any thread.
struct BlueprintSource {
    Blueprint blueprint;

    /// The blueprint of a source text, or none with the line at fault in `error`.
    static std::optional<BlueprintSource> Parse(const std::string& text, std::string& error);
    static std::optional<BlueprintSource> Read(const std::filesystem::path& file, std::string& error);
};

}  // namespace vm
