#pragma once

#include "app/Application.h"
#include "app/Options.h"
#include "engine/Engine.h"

#include "net/transport/TransportTestSupport.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace vm::test {

/// A developer scene run headless, as "vellmark --scene NAME --headless" runs it, on the manual clock
/// and the null back ends, with its log captured.
struct DevSceneRun {
    explicit DevSceneRun(const std::string& scene, std::vector<std::string> presses = {},
                         std::vector<std::string> values = {}, std::filesystem::path out = {})
        : application(MakeOptions(scene, std::move(presses), std::move(values), std::move(out), data.Path()),
                      engine::Backends::Null()) {
        application.Start();
    }

    /// Frames until the scene leaves, at most `frames`; true when it left.
    bool RunToEnd(int frames = 3000) {
        for (int i = 0; i < frames; ++i) {
            if (!application.GetEngine().RunFrame()) return true;
            application.GetEngine().Pace();
        }
        return false;
    }
    int ExitCode() const { return application.DevSceneExitCode(); }

    static app::Options MakeOptions(const std::string& scene, std::vector<std::string> presses,
                                    std::vector<std::string> values, std::filesystem::path out,
                                    const std::filesystem::path& dataDir) {
        app::Options options;
        options.dataDir = dataDir;
        options.scene = scene;
        options.scenePresses = std::move(presses);
        options.sceneValues = std::move(values);
        options.sceneOut = std::move(out);
        options.sceneHeadless = true;
        return options;
    }

    LogCapture log;
    TempFolder data{"vellmark-devscene"};
    app::Application application;
};

}  // namespace vm::test
