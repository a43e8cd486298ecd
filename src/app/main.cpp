#include "app/Application.h"
#include "app/Options.h"

#include <cstdio>

int main(int argc, char** argv) {
    const app::ParsedOptions parsed = app::ParseOptions(argc, argv);
    if (!parsed.options) return parsed.exitCode;
    std::string error;
    auto application = app::Application::Launch(*parsed.options, error);
    if (!application) {
        std::fprintf(stderr, "vellmark: %s\n", error.c_str());
        return 1;
    }
    return application->Run();
}
