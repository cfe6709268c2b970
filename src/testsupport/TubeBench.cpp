/*
 * Reads a strand of points and an optional profile, times repeated mesh generation on a skin in a
 * throwaway scene, and reports the median and fastest build with the mesh's size. Control runs
 * through run: it loads the files, checks the repeat counts, fills the skin, builds, and then
 * dumps the last mesh if asked. Strand files pass through one pair of byte helpers in both
 * directions, so finite coordinates survive writing and reading bit for bit. The methods keep no
 * state between calls, and file or setting failures surface as TubeBenchError.
 */
#include "testsupport/TubeBench.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/Scene.h"

namespace cream {

using engine::Vec3;

namespace {

// Shifts put the value together, so the result does not depend on the host's byte order: 00 00 80
// 3f becomes 0x3f800000, which is 1.0. Each byte is widened to uint32_t first, because a top byte
// of 0x80 or more shifted by 24 would not fit a signed int.
float readFloatLE(const unsigned char* b) {
    uint32_t u = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
    return std::bit_cast<float>(u);
}

void writeFloatLE(std::ostream& out, float f) {
    const uint32_t u = std::bit_cast<uint32_t>(f);
    const char b[4] = {char(u & 0xff), char((u >> 8) & 0xff), char((u >> 16) & 0xff), char((u >> 24) & 0xff)};
    out.write(b, 4);
}

std::string name(const std::filesystem::path& file) {
    return file.string();
}

} // namespace

std::vector<Vec3> TubeBench::readPoints(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw TubeBenchError(name(file) + ": cannot open the strand file");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw TubeBenchError(name(file) + ": cannot read the strand file");
    if (bytes.empty())
        throw TubeBenchError(name(file) + ": the strand file holds no points");
    // A strand has no header or count, so its length is the only check on its shape: 36 bytes are
    // three points, while 30 leave half a point over and are refused.
    if (bytes.size() % 12 != 0)
        throw TubeBenchError(name(file) + ": " + std::to_string(bytes.size()) +
                             " bytes is not a whole number of float32 x, y, z triples (12 bytes each)");
    std::vector<Vec3> points(bytes.size() / 12);
    for (size_t i = 0; i < points.size(); ++i) {
        const unsigned char* b = bytes.data() + 12 * i;
        points[i] = Vec3(readFloatLE(b), readFloatLE(b + 4), readFloatLE(b + 8));
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y) || !std::isfinite(points[i].z))
            throw TubeBenchError(name(file) + ": point " + std::to_string(i) + " is not a finite number");
    }
    return points;
}

void TubeBench::writePoints(const std::filesystem::path& file, const std::vector<Vec3>& points) {
    std::ofstream out(file, std::ios::binary);
    for (const Vec3& p : points) {
        writeFloatLE(out, p.x);
        writeFloatLE(out, p.y);
        writeFloatLE(out, p.z);
    }
    // A stream that failed to open ignores the writes above and stays failed, so a bad path is
    // reported here too.
    if (!out)
        throw TubeBenchError(name(file) + ": cannot write the strand file");
}

std::vector<Vec3> TubeBench::readProfile(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in)
        throw TubeBenchError(name(file) + ": cannot open the profile file");
    std::vector<Vec3> vertices;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Counting \r as blank lets empty lines of a file with CRLF endings be skipped. Skipped
        // lines still raise the number, so an error names the line as an editor shows it.
        const auto first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream fields(line);
        Vec3 v;
        std::string rest;
        // Reading a further word must fail: `1 2` and `1 2 3 4` are both refused, and so is `1 2 3
        // # note`, since # starts a comment only at the front of a line.
        if (!(fields >> v.x >> v.y >> v.z) || (fields >> rest) || !std::isfinite(v.x) ||
            !std::isfinite(v.y) || !std::isfinite(v.z))
            throw TubeBenchError(name(file) + ":" + std::to_string(number) +
                                 ": expected three numbers `x y z`, got \"" + line + "\"");
        vertices.push_back(v);
    }
    if (in.bad())
        throw TubeBenchError(name(file) + ": cannot read the profile file");
    if (vertices.empty())
        throw TubeBenchError(name(file) + ": the profile has no vertices");
    return vertices;
}

TubeBenchResult TubeBench::run(const TubeBenchOptions& options) {
    std::vector<Vec3> points = readPoints(options.pointsFile);
    std::shared_ptr<engine::Mesh> profile;
    if (options.outline) {
        profile = std::make_shared<engine::Mesh>();
        profile->setVertices(readProfile(*options.outline));
    }
    // At least one timed call keeps times from being empty, which the median and times.front()
    // below rely on.
    if (options.reps < 1)
        throw TubeBenchError("--reps must be at least 1");
    if (options.warmup < 0)
        throw TubeBenchError("--warmup must not be negative");

    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    auto& holder = node.addComponent<engine::MeshFilter>();
    auto& skin = node.addComponent<CreamSkin>();
    if (options.sides)
        skin.sides = *options.sides;
    if (options.radius)
        skin.radius = *options.radius;
    if (options.resolution)
        skin.longitudinalResolution = *options.resolution;
    skin.capHead = options.capHead;
    skin.capTail = options.capTail;
    if (profile) {
        skin.RenderMode = CreamSkinRenderMode::Mesh;
        skin.OutlineMesh = profile;
    }
    if (options.outlineMultiplier)
        skin.outLineMeshRadiusMultiplier = *options.outlineMultiplier;
    // The points are moved, not copied, so the local vector must not be read after this. Each call
    // of Generate below works from these same particles.
    skin.particles = std::move(points);

    std::vector<double> times;
    times.reserve(size_t(options.reps));
    try {
        // With the default 5 and 50 this makes 55 calls, and those with i from 5 to 54 are
        // recorded.
        for (int i = 0; i < options.warmup + options.reps; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // The assignment lies inside the timed span, so the cost of replacing the previous
            // mesh counts towards the time.
            holder.mesh = skin.Generate();
            const auto t1 = std::chrono::steady_clock::now();
            if (i >= options.warmup)
                times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
    } catch (const std::exception& e) {
        throw TubeBenchError(std::string("the tube could not be built: ") + e.what());
    }

    TubeBenchResult result;
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Needs the sorted order: five times give times[2], four give the mean of times[1] and
    // times[2].
    result.medianMs = n % 2 ? times[n / 2] : 0.5 * (times[n / 2 - 1] + times[n / 2]);
    result.minMs = times.front();
    if (holder.mesh) {
        result.vertices = holder.mesh->vertices().size();
        // Only submesh 0 is counted, at four indices per quad, so 4800 indices are 1200 quads. A
        // mesh without submeshes has no index list to ask for.
        result.quads = holder.mesh->subMeshCount() ? holder.mesh->indices(0).size() / 4 : 0;
    }
    // Writing happens after the timing, so it cannot distort the figures. A missing mesh is an
    // error only here; without a dump the result simply keeps its zero counts.
    if (options.dump) {
        if (!holder.mesh)
            throw TubeBenchError("no tube was built (fewer than two skeleton points), nothing to dump");
        writeObj(*holder.mesh, *options.dump);
    }
    return result;
}

std::string TubeBench::formatResult(const TubeBenchResult& r) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(4) << "median_ms=" << r.medianMs << " min_ms=" << r.minMs
        << " vertices=" << r.vertices << " quads=" << r.quads;
    return out.str();
}

void TubeBench::writeObj(const engine::Mesh& mesh, std::ostream& out) {
    // Nine significant digits are enough to restore any float exactly. The setting stays on the
    // caller's stream afterwards.
    out << std::setprecision(9);
    for (const Vec3& v : mesh.vertices())
        out << "v " << v.x << ' ' << v.y << ' ' << v.z << '\n';
    for (const engine::Vec2& t : mesh.uv0())
        out << "vt " << t.x << ' ' << t.y << '\n';
    for (const Vec3& n : mesh.normals())
        out << "vn " << n.x << ' ' << n.y << ' ' << n.z << '\n';
    if (mesh.subMeshCount() == 0)
        return;
    const std::vector<int>& idx = mesh.indices(0);
    // One index serves position, texture and normal alike, so the arrays must run in parallel. A
    // corner is written `1`, `1/1`, `1//1` or `1/1/1`, depending on which arrays are filled.
    const bool uv = !mesh.uv0().empty(), normals = !mesh.normals().empty();
    // The bound drops an incomplete last quad: ten indices give faces at q = 0 and q = 4 only.
    for (size_t q = 0; q + 3 < idx.size(); q += 4) {
        out << 'f';
        for (size_t c = 0; c < 4; ++c) {
            const int i = idx[q + c] + 1;
            out << ' ' << i;
            if (uv || normals) {
                out << '/';
                if (uv)
                    out << i;
                if (normals)
                    out << '/' << i;
            }
        }
        out << '\n';
    }
}

void TubeBench::writeObj(const engine::Mesh& mesh, const std::filesystem::path& file) {
    std::ofstream out(file);
    if (!out)
        throw TubeBenchError(name(file) + ": cannot open the OBJ file for writing");
    writeObj(mesh, out);
    // Forces buffered text out before the check; otherwise a full disk might show only in the
    // destructor, which reports nothing.
    out.flush();
    if (!out)
        throw TubeBenchError(name(file) + ": cannot write the OBJ file");
}

std::vector<Vec3> TubeBench::conicalSpiral(int count, float spacing) {
    std::vector<Vec3> points;
    // A negative count would turn into a huge size_t and make reserve throw; clamped, it yields an
    // empty spiral.
    points.reserve(size_t(std::max(count, 0)));
    // The step is measured along the curve, and the straight distance between neighbours is
    // slightly shorter. The margin makes up for that while the spacing is small against the
    // radius.
    const double step = double(spacing) * 1.002;
    const double drop = 0.2;
    double theta = 0.0, y = 0.0;
    for (int i = 0; i < count; ++i) {
        // A single point would divide by zero; it gets t = 0 and lands at (2, 0, 0).
        const double t = count > 1 ? double(i) / double(count - 1) : 0.0;
        const double r = 2.0 + (0.6 - 2.0) * t;
        points.emplace_back(float(r * std::cos(theta)), float(y), float(r * std::sin(theta)));
        // Arc step of `step` along the helix at this radius.
        const double perRadian = std::sqrt(r * r + (drop / (2.0 * M_PI)) * (drop / (2.0 * M_PI)));
        // The angle grows as the radius shrinks, which keeps the spacing even: a step of 0.1 turns
        // about 0.05 radians at radius 2 and about 0.17 at 0.6.
        const double dTheta = step / perRadian;
        theta += dTheta;
        y -= drop * dTheta / (2.0 * M_PI);
    }
    return points;
}

} // namespace cream
