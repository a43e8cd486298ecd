#include "services/GameAnalyticsController.h"

#include "engine/base/Log.h"

#include <fmt/format.h>

namespace vm {

GameAnalyticsController& GameAnalyticsController::Instance() {
    static GameAnalyticsController instance;
    return instance;
}

void GameAnalyticsController::Send(const std::string& text) {
    engine::LogInfo("Design event: {}", text);
    DesignEventSent.Raise(text);
}

void GameAnalyticsController::SengBigButtonClicked(BigButtonType type) {
    Send(fmt::format("Big button : Clicked: {}", ToString(type)));
}

void GameAnalyticsController::SendAccessRequestAfterFind() {
    Send("Multiplayer: Access request : Find world window");
}

void GameAnalyticsController::SendFindWorldById() {
    Send("Multiplayer: Find world : by id");
}

void GameAnalyticsController::SendFindWorldByName() {
    Send("Multiplayer: Find world :  by name");
}

}  // namespace vm
