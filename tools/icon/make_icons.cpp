// softserve-icons OUT: writes the icons of both editions, OUT/hicolor/NxN/apps/{softserve,softserve-cn}.png
// for N = 64, 128, 256 and 512, as the build installs them under share/icons.

#include <exception>
#include <filesystem>
#include <iostream>

#include "icon/ConeIcon.h"
#include "platform/PngCodec.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: softserve-icons OUT_FOLDER\n";
        // Status 2 means wrong arguments; a failure while writing gives 1.
        return 2;
    }
    try {
        const std::filesystem::path out = argv[1];
        // The first member becomes the file name without its extension, the second the colours it
        // is painted in.
        const std::pair<const char*, tools::ConeIcon::Palette> editions[] = {
            {"softserve", tools::ConeIcon::global()}, {"softserve-cn", tools::ConeIcon::chinese()}};
        // Every size is painted from the shapes anew, not scaled from a larger picture.
        for (const int size : {64, 128, 256, 512}) {
            const std::string side = std::to_string(size);
            const auto folder = out / "hicolor" / (side + "x" + side) / "apps";
            // Creates the missing parents too and accepts folders that already exist, so a second
            // run into the same place works.
            std::filesystem::create_directories(folder);
            for (const auto& [name, palette] : editions)
                platform::PngCodec::writeFile(folder / (std::string(name) + ".png"),
                                              tools::ConeIcon::paint(size, palette));
        }
    } catch (const std::exception& e) {
        std::cerr << "softserve-icons: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
