// Records the screen of a small headless scene, in real time, until it is killed or the given seconds have
// passed: the recording tests run it in a process of its own and kill it midway.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "render/Renderer.h"
#include "render/VideoRecorder.h"
#include "render/Window.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: record_probe FOLDER SECONDS\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const double seconds = std::atof(argv[2]);
    render::WindowOptions wo;
    wo.width = 160;
    wo.height = 284;
    wo.headless = true;
    render::Window window(wo);
    render::Renderer renderer(window);
    engine::Scene scene;
    engine::Node& canvas = scene.createNode("canvas");
    canvas.addComponent<engine::ui::Canvas>();
    canvas.addComponent<engine::ui::RectTransform>().setStretch();
    engine::Node& box = scene.createNode("box", &canvas);
    box.addComponent<engine::ui::RectTransform>().setFixed({0.5f, 0.5f}, {400.f, 400.f});
    auto& image = box.addComponent<engine::ui::Image>();
    render::VideoRecorder recorder;
    if (!recorder.start(folder).empty())
        return 1;
    const double dt = 1.0 / 60.0;
    for (int i = 0; i * dt < seconds; ++i) {
        image.color = engine::Color(float(i % 60) / 60.f, 0.5f, 1.f - float(i % 60) / 60.f);
        scene.step(float(dt));
        renderer.renderFrame(scene);
        recorder.capture(renderer.drawableSize(), dt);
        renderer.present();
        // Paced as the game is: unpaced, a fast machine would finish the whole recording before the
        // test kills it midway.
        std::this_thread::sleep_for(std::chrono::duration<double>(dt));
        if (i == 30) {
            std::printf("recording\n");
            std::fflush(stdout);
        }
    }
    recorder.stop();
    while (!recorder.takeFinished())
        ;
    return 0;
}
