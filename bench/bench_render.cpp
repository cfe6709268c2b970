// One picture of the pour scene at 1080 x 1920 on the offscreen context: a cone on a counter in front of
// a shop wall, a stack of cream tubes (a few thousand vertices each) and the game's UI with labels.
// Counters split the frame into uploads, 3D drawing (including waiting for the GPU) and UI.
// Run: SDL_VIDEODRIVER=offscreen build/bench/bench_render
// SOFTSERVE_BENCH_SHOT=shot.png also writes the last picture.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/Camera.h"
#include "engine/Light.h"
#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshFilter.h"
#include "engine/MeshRenderer.h"
#include "engine/RenderSettings.h"
#include "engine/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "render/Pictures.h"
#include "render/Renderer.h"
#include "render/Window.h"

#include "OffscreenGpu.h"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr float kTau = 6.2831853f;

/// A tube along a soft-serve spiral: `turns` turns shrinking towards the top, `rings` rings of `sides`
/// points plus a closing seam. u runs along the tube in world units, v around it.
void spiralTube(engine::Mesh& mesh, float y0, float turns, float r0, float r1, float thickness, int rings,
                int sides, float phase) {
    std::vector<Vec3> path;
    // The centre line runs from t = 0 to exactly t = 1, so rings must be at least 2 or the
    // division by rings - 1 fails.
    for (int i = 0; i < rings; ++i) {
        const float t = float(i) / float(rings - 1);
        const float a = phase + t * turns * kTau;
        const float r = r0 + (r1 - r0) * t;
        // One full turn climbs 1.6 tube thicknesses: with a thickness of 0.13 that is 0.208 units,
        // less than the tube's full width of 0.26, so neighbouring turns press into each other.
        path.push_back({r * std::cos(a), y0 + t * turns * thickness * 1.6f, r * std::sin(a)});
    }
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    float dist = 0.f;
    for (int i = 0; i < rings; ++i) {
        // Adds up the straight distances between ring centres, so u follows the real length and a
        // texture is not stretched where the spiral is wide.
        if (i > 0)
            dist += glm::length(path[size_t(i)] - path[size_t(i - 1)]);
        // The direction comes from the neighbours on both sides. At the two ends the index is
        // clamped, so ring 0 uses path[1] - path[0].
        const Vec3 fwd =
            glm::normalize(path[size_t(std::min(i + 1, rings - 1))] - path[size_t(std::max(i - 1, 0))]);
        // Side and up span the plane of the ring. The cross product with the world's up vector
        // needs a direction that is not vertical, which holds while the spiral has a radius and
        // keeps turning.
        const Vec3 side = glm::normalize(glm::cross(fwd, Vec3(0, 1, 0)));
        const Vec3 up = glm::cross(side, fwd);
        // The ends taper so the strand starts and stops softly.
        const float t = float(i) / float(rings - 1);
        // The factor is 0.2 at both ends and reaches 1 a twelfth of the way in. With 230 rings
        // that is ring 20, and a 0.13 tube starts with a radius of 0.026.
        const float taper = std::min(1.f, std::min(t, 1.f - t) * 12.f) * 0.8f + 0.2f;
        // Runs to sides inclusive: the last point lies on the first one but carries v = 1 instead
        // of 0, so the texture does not run backwards across the last face.
        for (int k = 0; k <= sides; ++k) {
            const float a = float(k) / float(sides) * kTau;
            const Vec3 d = side * std::cos(a) + up * std::sin(a);
            v.push_back(path[size_t(i)] + d * thickness * taper);
            // d is already unit length because side and up are perpendicular unit vectors. The
            // slope of the tapered ends is not counted in the normal.
            n.push_back(d);
            uv.push_back({dist, float(k) / float(sides)});
        }
    }
    std::vector<int> q;
    for (int i = 0; i + 1 < rings; ++i)
        for (int k = 0; k < sides; ++k) {
            // Each ring holds sides + 1 points, so that is the step from a point to its partner on
            // the next ring. With 12 sides, ring 1 and k = 0 give the quad 13, 26, 27, 14.
            const int a = i * (sides + 1) + k;
            q.insert(q.end(), {a, a + sides + 1, a + sides + 2, a + 1});
        }
    mesh.setVertices(v);
    mesh.setNormals(n);
    mesh.setUVs(0, uv);
    mesh.setIndices(q, engine::MeshTopology::Quads);
}

// The tip sits at the origin and the open rim at y = height, so the cone stands on its point.
// There is no lid.
std::shared_ptr<engine::Mesh> coneMesh(float height, float radius, int sides) {
    auto m = std::make_shared<engine::Mesh>();
    std::vector<Vec3> v, n;
    std::vector<Vec2> uv;
    const float slope = radius / height;
    for (int k = 0; k <= sides; ++k) {
        const float a = float(k) / float(sides) * kTau;
        const Vec3 d(std::cos(a), 0.f, std::sin(a));
        // The wall goes out by radius while it climbs by height, so its normal tilts down by
        // radius / height. For height 1 and radius 0.42 that is d lowered by 0.42, then
        // normalised.
        const Vec3 nn = glm::normalize(d + Vec3(0, -slope, 0));
        // The tip is stored once per column, since each column needs its own normal and u there.
        v.push_back({0.f, 0.f, 0.f});
        n.push_back(nn);
        v.push_back(d * radius + Vec3(0, height, 0));
        n.push_back(nn);
        uv.push_back({float(k) / float(sides), 0.f});
        uv.push_back({float(k) / float(sides), 1.f});
    }
    std::vector<int> q;
    // Points alternate tip, rim, tip, rim. The first two corners of each quad both lie on the tip,
    // so the quad covers a triangle.
    for (int k = 0; k < sides; ++k)
        q.insert(q.end(), {2 * k, 2 * k + 2, 2 * k + 3, 2 * k + 1});
    m->setVertices(v);
    m->setNormals(n);
    m->setUVs(0, uv);
    m->setIndices(q, engine::MeshTopology::Quads);
    return m;
}

// Corners must be given in order round the edge, as the UVs and the single quad follow that order.
// The normal is taken as passed, not worked out from the corners.
std::shared_ptr<engine::Mesh> quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal) {
    auto m = std::make_shared<engine::Mesh>();
    m->setVertices({a, b, c, d});
    m->setNormals({normal, normal, normal, normal});
    m->setUVs(0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    m->setIndices({0, 1, 2, 3}, engine::MeshTopology::Quads);
    return m;
}

engine::Node& meshNode(engine::Scene& s, const char* name, std::shared_ptr<engine::Mesh> mesh,
                       const char* shader, Color color, bool shadow, engine::Node* parent = nullptr) {
    engine::Node& n = s.createNode(name, parent);
    n.addComponent<engine::MeshFilter>().mesh = std::move(mesh);
    auto& mr = n.addComponent<engine::MeshRenderer>();
    // Every node gets a material of its own, so callers can change one through the returned node
    // without recolouring the others.
    mr.material = std::make_shared<engine::Material>(shader);
    mr.material->setColor(color);
    mr.castShadows = shadow;
    return n;
}

engine::Node& uiNode(engine::Scene& s, engine::Node& parent, Vec2 anchor, Vec2 pos, Vec2 size) {
    engine::Node& n = s.createNode("ui", &parent);
    auto& rt = n.addComponent<engine::ui::RectTransform>();
    rt.setFixed(anchor, size);
    n.setLocalPosition({pos.x, pos.y, 0.f});
    return n;
}

// The scene's mesh filters and the tubes list share the same meshes, which is how rebuild()
// reaches what is drawn. The camera pointer refers to a component inside scene.
struct PourScene {
    engine::Scene scene;
    std::vector<std::shared_ptr<engine::Mesh>> tubes;
    engine::Camera* camera = nullptr;
    int tubeVertices = 0;

    explicit PourScene(int tubeCount) {
        engine::Node& camNode = scene.createNode("camera");
        const Vec3 eye(0.f, 2.3f, -4.2f), target(0.f, 1.25f, 0.f);
        const Vec3 fwd = glm::normalize(target - eye);
        // Builds a look-at rotation whose columns are right, up and forward, so local +z points at
        // the target. This order of cross products gives a proper rotation without mirroring,
        // which quat_cast needs.
        const Vec3 right = glm::normalize(glm::cross(Vec3(0, 1, 0), fwd));
        const Vec3 up = glm::cross(fwd, right);
        camNode.setLocalPosition(eye);
        camNode.setLocalRotation(glm::quat_cast(glm::mat3(right, up, fwd)));
        camera = &camNode.addComponent<engine::Camera>();
        camera->fieldOfView = 40.f;
        camera->backgroundColor = Color(0.98f, 0.86f, 0.74f);

        engine::Node& sun = scene.createNode("sun");
        const Vec3 dir = glm::normalize(Vec3(0.45f, -0.75f, 0.5f));
        const Vec3 r2 = glm::normalize(glm::cross(Vec3(0, 1, 0), dir));
        // The same construction as for the camera: local +z is turned to dir, which points down
        // and towards the wall.
        sun.setLocalRotation(glm::quat_cast(glm::mat3(r2, glm::cross(dir, r2), dir)));
        auto& light = sun.addComponent<engine::Light>();
        light.color = Color(1.f, 0.96f, 0.9f);
        light.intensity = 0.85f;
        auto& rs = scene.createNode("look").addComponent<engine::RenderSettings>();
        rs.ambientSkyColor = Color(0.62f, 0.58f, 0.6f);
        rs.ambientGroundColor = Color(0.42f, 0.33f, 0.28f);
        rs.fog = true;
        // Equal to the camera's background colour, so distant surfaces fade into the backdrop.
        rs.fogColor = Color(0.98f, 0.86f, 0.74f);
        rs.fogDensity = 0.06f;
        // The same height as the counter's surface, where the cone's tip also stands.
        rs.shadowGroundY = 0.f;

        // Shop wall with a pink stripe, and the counter.
        meshNode(scene, "wall", quad({-6, -1, 4}, {6, -1, 4}, {6, 8, 4}, {-6, 8, 4}, {0, 0, -1}), "Standard",
                 Color(0.96f, 0.8f, 0.66f), false);
        // Lies 0.1 in front of the wall so that the two surfaces do not compete for the same
        // depth.
        meshNode(scene, "stripe",
                 quad({-6, 1.6f, 3.9f}, {6, 1.6f, 3.9f}, {6, 2.1f, 3.9f}, {-6, 2.1f, 3.9f}, {0, 0, -1}),
                 "Standard", Color(0.95f, 0.55f, 0.62f), false);
        meshNode(scene, "counter", quad({-6, 0, -6}, {6, 0, -6}, {6, 0, 4}, {-6, 0, 4}, {0, 1, 0}),
                 "Standard", Color(0.82f, 0.6f, 0.45f), false);

        engine::Node& cone =
            meshNode(scene, "cone", coneMesh(1.f, 0.42f, 32), "Standard", Color(0.85f, 0.6f, 0.32f), true);
        cone.getComponent<engine::MeshRenderer>()->material->setFloat("_Glossiness", 0.1f);
        const Color flavours[3] = {Color(1.f, 0.95f, 0.85f), Color(0.98f, 0.55f, 0.65f),
                                   Color(0.5f, 0.32f, 0.22f)};
        // With tubeCount 0 the body never runs, so the divisions by tubeCount are not reached and
        // only the cone and surroundings remain.
        for (int i = 0; i < tubeCount; ++i) {
            auto mesh = std::make_shared<engine::Mesh>();
            // The stack starts at the cone's rim, y = 1, and the starts spread over 0.672 whatever
            // the count: steps of 0.084 for 8 tubes, 0.028 for 24. More tubes therefore overlap
            // more rather than making a taller stack.
            const float y0 = 1.0f + 0.42f * float(i) / float(tubeCount) * 1.6f;
            const float r0 = 0.36f * (1.f - 0.75f * float(i) / float(tubeCount));
            // Equals r0 of the next tube, so the outline narrows without jumps, from 0.36 down to
            // 0.09 at the end of the last tube.
            const float r1 = 0.36f * (1.f - 0.75f * float(i + 1) / float(tubeCount));
            // 230 rings of 13 points make 2990 vertices a tube. The phase moves on by 2 radians
            // each time, so the tapered ends do not line up.
            spiralTube(*mesh, y0, 1.f, r0, r1, 0.13f, 230, 12, float(i) * 2.f);
            tubeVertices += int(mesh->vertices().size());
            engine::Node& t = meshNode(scene, "strand", mesh, "Cream", Color(1, 1, 1), true, &cone);
            auto& mat = *t.getComponent<engine::MeshRenderer>()->material;
            mat.setColor("_Color1", flavours[i % 3]);
            mat.setColor("_Color2", flavours[(i + 1) % 3]);
            tubes.push_back(mesh);
        }

        // UI: progress bar, three tap buttons with names, a title in both scripts.
        engine::Node& canvas = scene.createNode("canvas");
        canvas.addComponent<engine::ui::Canvas>();
        auto& barBack = uiNode(scene, canvas, {0.5f, 1.f}, {0.f, -180.f}, {800.f, 60.f})
                            .addComponent<engine::ui::Image>();
        barBack.color = Color(1, 1, 1, 0.6f);
        // Half the height of 60, which rounds the ends fully; the bar inside uses 22 for its
        // height of 44 in the same way.
        barBack.cornerRadius = 30.f;
        auto& bar = uiNode(scene, canvas, {0.5f, 1.f}, {0.f, -180.f}, {780.f, 44.f})
                        .addComponent<engine::ui::Image>();
        bar.color = Color(0.96f, 0.45f, 0.55f);
        bar.cornerRadius = 22.f;
        bar.type = engine::ui::Image::Type::Filled;
        bar.setFillAmount(0.6f);
        auto& title = uiNode(scene, canvas, {0.5f, 1.f}, {0.f, -300.f}, {1000.f, 120.f})
                          .addComponent<engine::ui::Text>();
        title.text = "香草 Vanilla Swirl";
        title.fontSize = 72.f;
        title.color = Color(0.45f, 0.25f, 0.2f);
        const char* names[3] = {"香草", "Strawberry", "巧克力"};
        // Buttons sit at x = -320, 0 and 320. Being 260 wide they leave gaps of 60, while the 320
        // wide labels just meet without overlapping.
        for (int i = 0; i < 3; ++i) {
            engine::Node& b =
                uiNode(scene, canvas, {0.5f, 0.f}, {float(i - 1) * 320.f, 220.f}, {260.f, 260.f});
            auto& img = b.addComponent<engine::ui::Image>();
            img.color = flavours[i];
            img.cornerRadius = 130.f;
            auto& btn = b.addComponent<engine::ui::Button>();
            btn.targetGraphic = engine::Ref<engine::ui::Image>(&img);
            auto& label =
                uiNode(scene, b, {0.5f, 0.f}, {0.f, -40.f}, {320.f, 70.f}).addComponent<engine::ui::Text>();
            label.text = names[i];
            label.fontSize = 52.f;
            label.color = Color(0.3f, 0.18f, 0.14f);
        }
        auto& ring = uiNode(scene, canvas, {1.f, 1.f}, {-110.f, -110.f}, {140.f, 140.f})
                         .addComponent<engine::ui::Image>();
        ring.color = Color(1.f, 0.8f, 0.3f);
        ring.type = engine::ui::Image::Type::Filled;
        ring.fillMethod = engine::ui::Image::FillMethod::Radial360;
        // The corner radius of 70 is half the side, so the image is a disc, and 0.7 of the full
        // circle shows 252 degrees of it.
        ring.setFillAmount(0.7f);
        ring.cornerRadius = 70.f;
    }

    /// Moves every tube a little, as the skins rebuild their meshes during a pour.
    void rebuild(int frame) {
        for (size_t i = 0; i < tubes.size(); ++i) {
            auto& verts = tubes[i]->vertexStorage();
            // Cycles through 0, 0.0005 and 0.001, shifted by the tube's index: frame 4 and tube 1
            // give 0.001. A vertical shift leaves the normals valid, so only positions are
            // touched.
            const float wobble = 0.0005f * float((frame + int(i)) % 3);
            for (Vec3& p : verts)
                p.y += wobble;
            // The vertices were edited in place through a reference, so the mesh has to be told.
            // This also happens when the wobble is 0, which keeps the work alike from frame to
            // frame.
            tubes[i]->markChanged();
        }
    }
};

using benchgpu::Gpu;

void runFrames(benchmark::State& state, bool rebuild) {
    Gpu& gpu = Gpu::get();
    PourScene pour(int(state.range(0)));
    render::Renderer& r = *gpu.renderer;
    // The second argument is a percentage, so 50 becomes a scale of 0.5.
    r.setRenderScale(float(state.range(1)) / 100.f);
    r.renderFrame(pour.scene); // first uploads and text outside the timing
    r.present();
    double upload = 0, draw = 0, ui = 0, wait = 0;
    int frame = 0;
    for (auto _ : state) {
        // Moving the vertices counts towards the iteration's time, but it happens before
        // renderFrame.
        if (rebuild)
            pour.rebuild(frame);
        r.renderFrame(pour.scene);
        r.present();
        upload += r.lastFrame().uploadMs;
        draw += r.lastFrame().drawMs;
        ui += r.lastFrame().uiMs;
        wait += r.lastFrame().gpuWaitMs;
        ++frame;
    }
    // The sums cover only the timed frames, so dividing by their number gives means without the
    // warm-up frame.
    state.counters["upload_ms"] = upload / frame;
    state.counters["draw_ms"] = draw / frame;
    state.counters["ui_ms"] = ui / frame;
    state.counters["gpu_wait_ms"] = wait / frame;
    state.counters["tube_vertices"] = pour.tubeVertices;
    // A rate counter is divided by the measured time, which is wall-clock time because the
    // benchmarks use UseRealTime.
    state.counters["fps"] = benchmark::Counter(double(frame), benchmark::Counter::kIsRate);
    // Runs after the timed loop. The picture is drawn once more and read before present, since a
    // presented buffer need not keep its contents. Every run writes to the same path.
    if (const char* shot = std::getenv("SOFTSERVE_BENCH_SHOT")) {
        r.renderFrame(pour.scene);
        render::Pictures::writePng(shot, r.readScreen());
        r.present();
    }
    // The renderer is shared by all runs in the process, so the scale is put back for whatever
    // uses it next.
    r.setRenderScale(1.f);
}

void BM_PourFrame_Static(benchmark::State& state) {
    runFrames(state, false);
}
void BM_PourFrame_TubesRebuilt(benchmark::State& state) {
    runFrames(state, true);
}

} // namespace

// Arguments: number of tubes, render scale of the 3D picture in percent.
BENCHMARK(BM_PourFrame_Static)
    ->ArgNames({"tubes", "scale%"})
    ->Args({0, 100})
    ->Args({8, 100})
    ->Args({24, 100})
    ->Args({8, 50})
    ->Args({24, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// There is no case with 0 tubes, as nothing would be rebuilt. Real time matters here because CPU
// time would leave out the time the thread sleeps while waiting for the GPU.
BENCHMARK(BM_PourFrame_TubesRebuilt)
    ->ArgNames({"tubes", "scale%"})
    ->Args({8, 100})
    ->Args({24, 100})
    ->Args({24, 50})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
