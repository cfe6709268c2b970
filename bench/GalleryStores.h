#pragma once

// Gallery-scale stores for the benchmarks: a picture like a gallery shot, and data folders holding a given
// number of gallery entries with their pictures, made once per run in a private folder.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/Log.h"
#include "engine/RgbaImage.h"
#include "game/config/SaveKeys.h"
#include "platform/PngCodec.h"
#include "platform/SqliteSaveStore.h"

namespace benchstores {

namespace fs = std::filesystem;
using game::config::SaveKeys;
using platform::SqliteSaveStore;

/// A 1024 x 1024 picture like a gallery shot: a soft background, a shaded round shape, a little grain.
/// As PNG it takes about 0.6 MB, like the game's own pictures.
inline engine::RgbaImage galleryLikePicture(unsigned seed) {
    engine::RgbaImage image(1024, 1024);
    std::mt19937 random(seed);
    for (int y = 0; y < 1024; ++y)
        for (int x = 0; x < 1024; ++x) {
            uint8_t* p = image.pixel(x, y);
            const float d = std::hypot(float(x - 512), float(y - 560)) / 360.f;
            const int grain = int(random() % 4);
            if (d < 1.f) {
                const float light = 0.55f + 0.45f * std::cos(d * 1.4f) - 0.15f * float(x - 512) / 512.f;
                p[0] = uint8_t(std::clamp(240.f * light + float(grain), 0.f, 255.f));
                p[1] = uint8_t(std::clamp(190.f * light + float(grain), 0.f, 255.f));
                p[2] = uint8_t(std::clamp(200.f * light + float(grain), 0.f, 255.f));
            } else {
                p[0] = uint8_t(120 + y / 16 + grain / 3);
                p[1] = uint8_t(170 + y / 24 + grain / 3);
                p[2] = uint8_t(210 - y / 32 + grain / 3);
            }
            p[3] = 255;
        }
    return image;
}

/// Data folders with the given number of gallery entries (tags and picture each), made once per run.
inline const fs::path& storeWith(int entries) {
    // A private folder, removed with everything in it when the program ends.
    struct Root {
        fs::path path;
        Root() {
            std::string pattern = (fs::temp_directory_path() / "softserve-bench-store-XXXXXX").string();
            if (!::mkdtemp(pattern.data()))
                std::abort();
            path = pattern;
        }
        ~Root() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Root root;
    static std::map<int, fs::path> made;
    if (const auto found = made.find(entries); found != made.end())
        return found->second;
    const fs::path dir = root.path / ("gallery" + std::to_string(entries));
    engine::Log::setEcho(false);
    const std::vector<uint8_t> png = platform::PngCodec::encode(galleryLikePicture(1));
    {
        auto store = SqliteSaveStore::open(dir);
        store->save(SaveKeys::level, entries + 1);
        store->save(SaveKeys::money, 1234.5);
        for (int n = 0; n < entries; ++n)
            store->transaction([&] {
                store->save(SaveKeys::galleryTag(n, SaveKeys::creamID), n % 20);
                store->save(SaveKeys::galleryTag(n, SaveKeys::decorationID), n % 7);
                store->save(SaveKeys::galleryTag(n, SaveKeys::coneID), n % 36);
                // Each picture is its own file; the bytes are the same, which opening never reads.
                store->savePng(SaveKeys::galleryImage(n), png);
            });
    }
    engine::Log::setEcho(true);
    return made[entries] = dir;
}

} // namespace benchstores
