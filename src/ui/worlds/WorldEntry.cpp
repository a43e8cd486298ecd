/*
 * Reads a saved world's header and passes the world on to the scene that plays it, and gives the
 * windows a creative-mode question and a random seed. The functions keep no state of their own:
 * the services they use come from the registry, and each has an answer when there is none.
 * Entering returns false, the question carries on as if accepted, and the seed comes from a local
 * source.
 */
#include "ui/worlds/WorldEntry.h"

#include "core/RandomManager.h"
#include "core/services/ServiceLocator.h"
#include "engine/base/Log.h"
#include "engine/scene/Stage.h"
#include "net/multiplayer/NetworkServiceLocator.h"
#include "persistence/PathHelper.h"
#include "persistence/world/GameData.h"
#include "persistence/world/WorldSerializer.h"
#include "ui/dialogs/DialogMessageHandler.h"
#include "ui/localization/LocalizationController.h"
#include "ui/menu/LoadingScreen.h"

#include <exception>
#include <limits>
#include <memory>

namespace vm {

bool EnterSavedWorld(const std::string& worldName) {
    IServiceLocator* services = ServiceLocator::Instance();
    if (!services) return false;
    GameData data;
    HeaderRead read;
    // A thrown error becomes the Corrupted status, so the one branch below deals with both ways of
    // failing.
    try {
        WorldSerializer reader;
        read = reader.Deserialize(PathHelper::WorldPath(worldName, -1, false), worldName, data);
    } catch (const std::exception& e) {
        read = {HeaderRead::Status::Corrupted, e.what()};
    }
    if (read.status != HeaderRead::Status::Read) {
        // Back to the list the player came from, told why, rather than under a screen with no way out.
        engine::LogError("World is corrupted: {} ({})", worldName, read.error);
        if (ILoadingScreen* loading = services->LoadingScreen()) loading->Hide();
        if (auto* dialog = services->DialogMessageHandler()) dialog->ShowElement("WorldCorrupted");
        return false;
    }
    // Nothing is handed over until the header has been read, so a failed attempt leaves the
    // registry's game data and the transport as they were.
    services->GameData() = std::move(data);
    NetworkServiceLocator::I().InitTransport(std::make_unique<NetworkTransport>(false));
    services->GetStage().LoadScene("world");
    return true;
}

}  // namespace vm

namespace vm {

void AskCreativeWarning(std::function<void()> onContinue, std::function<void()> onBack) {
    IServiceLocator* services = ServiceLocator::Instance();
    DialogMessageHandler* dialog = services ? services->DialogMessageHandler() : nullptr;
    if (!dialog) {
        onContinue();
        return;
    }
    auto& texts = LocalizationController::Instance();
    dialog->Show(texts.GetDescription("LockAchievements"), texts.GetDescription("Continue"), onContinue,
                 texts.GetDescription("BackButton"), onBack);
    dialog->SetBackAction(onBack);
}

std::int32_t DrawWorldSeed() {
    IServiceLocator* services = ServiceLocator::Instance();
    RandomManager fallback;
    // A registry may exist without a random source; the local one serves then too.
    RandomManager& random = services && services->RandomManager() ? *services->RandomManager() : fallback;
    return random.Next(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
}

}  // namespace vm
