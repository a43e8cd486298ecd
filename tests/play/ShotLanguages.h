#pragma once

#include "ui/localization/LocalizationController.h"

namespace play {

/// The languages whose texts the window shots are taken in: the Latin, Cyrillic and CJK scripts.
struct Language {
    int code;
    const char* name;  // the suffix of the shot's file name
};
inline constexpr Language kLanguages[] = {
    {vm::LocalizationController::kEnglish, "en"},
    {vm::LocalizationController::kRussian, "ru"},
    {vm::LocalizationController::kChineseSimplified, "zh"},
};

}  // namespace play
