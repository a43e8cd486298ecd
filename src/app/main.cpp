#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    CLI::App options{"Vellmark: a voxel sandbox game."};
    std::string dataDir;
    std::string size = "1280x800";
    options.add_option("--data-dir", dataDir,
                       "Folder for worlds and settings (default: the user's data folder)");
    options.add_option("--size", size, "Window size as WxH")->capture_default_str();
    CLI11_PARSE(options, argc, argv);
    std::fprintf(stderr, "vellmark: nothing to show yet\n");
    return 0;
}
