#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace cream {

/// A bad input of the tube timing tool: an unreadable or malformed file, or a setting the skin
/// refuses. The message names the file and what was wrong.
class TubeBenchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Settings of one timing run; unset values keep the skin's defaults.
struct TubeBenchOptions {
    std::filesystem::path pointsFile; ///< float32 x, y, z triples, little-endian, root first
    std::optional<int> sides;
    std::optional<float> radius;
    std::optional<float> resolution; ///< longitudinalResolution
    bool capHead = true;
    bool capTail = true;
    std::optional<std::filesystem::path> outline; ///< profile of `x y z` lines: switches to Mesh mode
    std::optional<float> outlineMultiplier;
    int reps = 50;
    int warmup = 5;
    std::optional<std::filesystem::path> dump; ///< OBJ file of the built mesh
};

/// What a timing run measured.
struct TubeBenchResult {
    double medianMs = 0.0;
    double minMs = 0.0;
    size_t vertices = 0;
    size_t quads = 0;
};

/// The tube timing tool's work: reading strands and profiles, timing Generate on a skin at the origin,
/// and writing the built mesh as Wavefront OBJ.
class TubeBench {
public:
    /// Reads a strand file of little-endian float32 triples; throws TubeBenchError.
    static std::vector<engine::Vec3> readPoints(const std::filesystem::path& file);
    /// Writes points as a strand file.
    static void writePoints(const std::filesystem::path& file, const std::vector<engine::Vec3>& points);
    /// Reads a profile of `x y z` lines (blank lines and lines starting with # are skipped); throws
    /// TubeBenchError.
    static std::vector<engine::Vec3> readProfile(const std::filesystem::path& file);
    /// Times `reps` calls of Generate after `warmup` untimed ones; throws TubeBenchError.
    static TubeBenchResult run(const TubeBenchOptions& options);
    /// The result line the tool prints.
    static std::string formatResult(const TubeBenchResult& result);
    /// Writes v, vt and vn lines in vertex order and one f line of four 1-based indices per quad.
    static void writeObj(const engine::Mesh& mesh, std::ostream& out);
    static void writeObj(const engine::Mesh& mesh, const std::filesystem::path& file);

    /// A conical spiral of `count` points, each `spacing` (plus a hair, so that thinning at
    /// `spacing` keeps every point) from the one before: radius 2 narrowing to 0.6, 0.2 lower per turn.
    static std::vector<engine::Vec3> conicalSpiral(int count, float spacing);
};

} // namespace cream
