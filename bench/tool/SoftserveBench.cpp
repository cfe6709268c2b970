// softserve-bench: timing tools for the costly steps of the game.
//
//   softserve-bench tube FILE [--sides N] [--radius R] [--resolution RES] [--no-cap-head]
//                   [--no-cap-tail] [--outline PROFILE.txt] [--outline-multiplier M] [--reps R]
//                   [--warmup W] [--dump OUT.obj]
//
//   softserve-bench spiral OUT [--points N] [--spacing S]
//   softserve-bench sounds DIR [--rate HZ]
//
// `tube` times Generate of a cream skin on the strand in FILE and prints
// `median_ms=... min_ms=... vertices=... quads=...`. `spiral` writes the benchmarks' conical spiral
// (3000 points 0.05 apart unless told otherwise) as a strand file. `sounds` makes every sound effect,
// writes DIR/<name>.wav and prints one line of levels and spectrum per sound and the time the whole set
// took to make. Bad files and settings exit with status 2.

#include <chrono>
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "testsupport/TubeBench.h"

#include "engine/SoundId.h"
#include "platform/audio/SoundStats.h"
#include "platform/audio/SoundSynth.h"
#include "platform/audio/WavFile.h"

namespace {

int writeSounds(const std::filesystem::path& dir, int rate) {
    try {
        std::filesystem::create_directories(dir);
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<platform::SoundClip> clips;
        for (engine::SoundId id : engine::kAllSounds)
            clips.push_back(platform::SoundSynth::make(id, rate));
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        for (engine::SoundId id : engine::kAllSounds) {
            const platform::SoundClip& clip = clips[size_t(id)];
            const std::filesystem::path file = dir / (std::string(engine::soundName(id)) + ".wav");
            platform::WavFile::write(file, clip);
            std::cout << engine::soundName(id) << (clip.loops ? " (loop)" : "") << ": "
                      << platform::SoundStats::measure(clip).format() << '\n';
        }
        std::cout << "made " << clips.size() << " sounds at " << rate << " Hz in " << ms << " ms\n";
    } catch (const std::exception& e) {
        std::cerr << "softserve-bench sounds: " << e.what() << '\n';
        return 2;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"softserve-bench: timing tools for the costly steps of the game"};
    app.require_subcommand(1);

    cream::TubeBenchOptions options;
    std::string points, outline, dump;
    int sides = 0, reps = options.reps, warmup = options.warmup;
    float radius = 0.f, resolution = 0.f, multiplier = 0.f;
    bool noCapHead = false, noCapTail = false;

    CLI::App* tube = app.add_subcommand("tube", "time one Generate of a cream skin on a strand file");
    tube->add_option("FILE", points, "strand: little-endian float32 x, y, z triples, root first")->required();
    auto* sidesOpt = tube->add_option("--sides", sides, "circle subdivision (3 to 360)");
    auto* radiusOpt = tube->add_option("--radius", radius, "tube radius");
    auto* resolutionOpt = tube->add_option("--resolution", resolution, "longitudinalResolution");
    tube->add_flag("--no-cap-head", noCapHead, "leave the root open");
    tube->add_flag("--no-cap-tail", noCapTail, "leave the tip open");
    auto* outlineOpt = tube->add_option("--outline", outline, "profile of `x y z` lines: Mesh mode");
    auto* multiplierOpt = tube->add_option("--outline-multiplier", multiplier, "extra profile scale");
    tube->add_option("--reps", reps, "timed runs")->check(CLI::PositiveNumber);
    tube->add_option("--warmup", warmup, "untimed runs first")->check(CLI::NonNegativeNumber);
    auto* dumpOpt = tube->add_option("--dump", dump, "write the built mesh as Wavefront OBJ");

    std::string spiralOut;
    int spiralPoints = 3000;
    float spiralSpacing = 0.05f;
    CLI::App* spiral = app.add_subcommand("spiral", "write the benchmarks' conical spiral as a strand file");
    spiral->add_option("OUT", spiralOut, "strand file to write")->required();
    spiral->add_option("--points", spiralPoints, "number of points")->check(CLI::Range(2, 10000000));
    spiral->add_option("--spacing", spiralSpacing, "distance between points")->check(CLI::PositiveNumber);
    std::string soundDir;
    int rate = 48000;
    CLI::App* sounds = app.add_subcommand("sounds", "write every sound effect as WAV and print its levels");
    sounds->add_option("DIR", soundDir, "folder for the WAV files")->required();
    sounds->add_option("--rate", rate, "sample rate in Hz")->check(CLI::Range(8000, 192000));

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        const int code = app.exit(e);
        return code == 0 ? 0 : 2;
    }

    if (*spiral) {
        try {
            cream::TubeBench::writePoints(spiralOut,
                                          cream::TubeBench::conicalSpiral(spiralPoints, spiralSpacing));
        } catch (const std::exception& e) {
            std::cerr << "softserve-bench spiral: " << e.what() << '\n';
            return 2;
        }
        return 0;
    }
    if (sounds->parsed())
        return writeSounds(soundDir, rate);

    options.pointsFile = points;
    if (*sidesOpt)
        options.sides = sides;
    if (*radiusOpt)
        options.radius = radius;
    if (*resolutionOpt)
        options.resolution = resolution;
    options.capHead = !noCapHead;
    options.capTail = !noCapTail;
    if (*outlineOpt)
        options.outline = outline;
    if (*multiplierOpt)
        options.outlineMultiplier = multiplier;
    options.reps = reps;
    options.warmup = warmup;
    if (*dumpOpt)
        options.dump = dump;

    try {
        const cream::TubeBenchResult result = cream::TubeBench::run(options);
        std::cout << cream::TubeBench::formatResult(result) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "softserve-bench tube: " << e.what() << '\n';
        return 2;
    }
    return 0;
}
