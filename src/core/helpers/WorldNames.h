#pragma once

#include <string>
#include <string_view>

namespace vm {

/// The rules every world name passes, wherever it is typed or made: the create and edit windows and
/// new random worlds. Pure functions on UTF-8 text; any thread.
namespace world_names {

/// The longest name, in characters (code points), not bytes.
constexpr int kMaxLength = 50;

/// Blanks removed at both ends, then cut to `maxCharacters` code points.
std::string TrimAndCut(std::string_view text, int maxCharacters = kMaxLength);
/// The first `maxCharacters` code points, blanks kept.
std::string Cut(std::string_view text, int maxCharacters);
/// Lower case for comparing names as the save folders do on a case-blind disk: Latin (with its
/// accented letters), Greek and Cyrillic fold; other scripts are left as they are.
std::string FoldCase(std::string_view text);
/// A name that may not be used at all: "al" or "stage" in any letter case, one holding any of
/// / \ @ < > . , * & ^ % $, one starting with "_" (the world list never shows such folders, so the
/// world would be lost), or one holding a control character.
bool IsReserved(std::string_view name);

}  // namespace world_names
}  // namespace vm
