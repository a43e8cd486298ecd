/*
 * Reads the options, launches the application and runs it, returning early with an exit code when
 * the line, the scene list or the launch ends the program.
 */
#include "app/Application.h"
#include "app/Options.h"
#include "devscenes/DevScenes.h"

#include <cstdio>

int main(int argc, char** argv) {
    const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    // Answered before Launch, so listing the scenes neither takes the data folder nor opens a
    // window.
    if (parsed.options->scene == "list") {
        std::fputs(vm::dev::DevSceneList().c_str(), stdout);
        return 0;
    }
    std::string error;
    // Stays 1 unless Launch writes a more specific code.
    int exitCode = 1;
    auto application = app::Application::Launch(*parsed.options, error, &exitCode);
    if (!application) {
        std::fprintf(stderr, "vellmark: %s\n", error.c_str());
        return exitCode;
    }
    return application->Run();
}
