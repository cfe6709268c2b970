/*
 * Feeds hand-made SDL events through the real queue and checks what the window makes of them, then
 * checks resizing with read-back of the screen, and the pace of the frame limiter. The event test
 * polls the queue empty before pushing its own events, since a leftover one would shift the counts
 * and indexes it compares.
 */
#include <SDL.h>

#include <chrono>

#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "render/FrameLimiter.h"

using namespace rendertest;

namespace {
class WindowTest : public RenderTest {};

// SDL gives finger positions as fractions of the window from 0 to 1. SDL_PushEvent copies the
// event, so the local variable may go out of scope at once.
void pushFinger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
}
} // namespace

TEST_F(WindowTest, EventsCarryFingersKeysAndFocusInPlainTerms) {
    render::Window& w = r->window();
    w.pollEvents(); // drop whatever is pending
    pushFinger(SDL_FINGERDOWN, 11, 0.25f, 0.5f);
    pushFinger(SDL_FINGERDOWN, 12, 0.75f, 0.5f);
    pushFinger(SDL_FINGERUP, 11, 0.25f, 0.5f);
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID; // a copy of a touch: must not become a second pointer
    mouse.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&mouse);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    SDL_PushEvent(&key);
    key.key.keysym.sym = SDLK_2;
    // The struct is used again, so Alt from the first key has to be cleared.
    key.key.keysym.mod = 0;
    SDL_PushEvent(&key);

    const auto events = w.pollEvents();
    const glm::ivec2 size = w.drawableSize();
    // Six events went in and five come out, as the touch's mouse copy is dropped.
    ASSERT_EQ(events.size(), 5u);
    using T = render::Event::Type;
    EXPECT_EQ(events[0].type, T::FingerDown);
    EXPECT_EQ(events[0].fingerId, 11);
    EXPECT_FLOAT_EQ(events[0].x, 0.25f * float(size.x));
    EXPECT_FLOAT_EQ(events[0].y, 0.5f * float(size.y));
    EXPECT_EQ(events[1].type, T::FingerDown);
    EXPECT_EQ(events[1].fingerId, 12);
    EXPECT_EQ(events[2].type, T::FingerUp);
    EXPECT_EQ(events[2].fingerId, 11);
    EXPECT_EQ(events[3].type, T::KeyDown);
    EXPECT_EQ(events[3].key, render::Event::Key::Enter);
    EXPECT_TRUE(events[3].alt);
    EXPECT_EQ(events[4].key, render::Event::Key::Num2);
    EXPECT_FALSE(events[4].alt);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&focus);
    auto ev = w.pollEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, T::FocusLost);
    EXPECT_TRUE(w.focusLost());
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    ev = w.pollEvents();
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].type, T::FocusGained);
    EXPECT_FALSE(w.focusLost());
}

TEST_F(WindowTest, HeadlessScreenFollowsTheWindowSizeAndReadsBack) {
    render::Window& w = r->window();
    const glm::ivec2 old = w.drawableSize();
    w.setSize(50, 90);
    auto ev = w.pollEvents();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back().type, render::Event::Type::Resized);
    EXPECT_EQ(ev.back().width, 50);
    // With nothing in the scene, the camera's background colour fills the screen.
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, engine::Color(1.f, 0.f, 0.f));
    r->renderFrame(scene);
    const engine::RgbaImage img = r->readScreen();
    ASSERT_EQ(img.width(), 50);
    ASSERT_EQ(img.height(), 90);
    EXPECT_TRUE(near(img.pixel(25, 45), 255, 0, 0));
    r->present();

    // At half render scale the 3D picture is drawn small and stretched; the UI stays at full size.
    r->setRenderScale(0.5f);
    // A colour other than the first frame's red shows that a new picture was drawn.
    cam.backgroundColor = engine::Color(0.f, 1.f, 0.f);
    r->renderFrame(scene);
    const engine::RgbaImage half = r->readScreen();
    // Reset before the assertions, so that a fatal one cannot leave the renderer at half scale.
    r->setRenderScale(1.f);
    ASSERT_EQ(half.width(), 50);
    EXPECT_TRUE(near(half.pixel(25, 45), 0, 255, 0));
    // Without the stretch, a picture of 25 by 45 would miss at least one of these opposite
    // corners.
    EXPECT_TRUE(near(half.pixel(0, 0), 0, 255, 0));
    EXPECT_TRUE(near(half.pixel(49, 89), 0, 255, 0)) << "the small picture covers the whole screen";
    r->present();
    w.setSize(old.x, old.y);
    w.pollEvents();
}

TEST(FrameLimiterTest, HoldsFramesToTheTargetRate) {
    render::FrameLimiter limiter(100);
    // The first wait stays outside the measurement. The five after it take 10 ms each at 100 per
    // second, and the bound of 45 ms leaves some slack for timer error.
    limiter.wait();
    const auto t0 = std::chrono::steady_clock::now();
    double sum = 0.0;
    for (int i = 0; i < 5; ++i)
        sum += limiter.wait();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GE(elapsed, 0.045) << "five frames at 100 per second take at least 50 ms";
    EXPECT_NEAR(sum, elapsed, 0.005) << "wait() reports the real frame times";
}
