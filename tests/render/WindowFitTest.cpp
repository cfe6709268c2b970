// A new window lies wholly on its display: nine tenths of the usable height by default, an asked size
// kept while it fits and shrunk at its shape when it does not, centred on the usable area.

#include <gtest/gtest.h>

#include "render/WindowFit.h"

using render::WindowFit;

TEST(WindowFit, TheWindowLiesWhollyOnTheUsableAreaOfItsDisplay) {
    struct Case {
        const char* name;
        glm::ivec2 asked;
        bool given;
        WindowFit::Area usable;
        WindowFit::Result want;
    };
    const Case cases[] = {
        {"default on 1280x1024", {540, 1170}, false, {{0, 0}, {1280, 1024}}, {{425, 921}, {427, 51}, false}},
        {"default beside a panel",
         {540, 1170},
         false,
         {{0, 32}, {1920, 1048}},
         {{435, 943}, {742, 84}, false}},
        {"default on a portrait display",
         {540, 1170},
         false,
         {{0, 0}, {1080, 1920}},
         {{797, 1728}, {141, 96}, false}},
        {"default on a tiny display",
         {540, 1170},
         false,
         {{0, 0}, {300, 1000}},
         {{300, 650}, {0, 175}, false}},
        {"asked and fits", {540, 960}, true, {{0, 0}, {1280, 1024}}, {{540, 960}, {370, 32}, false}},
        {"asked taller than the display",
         {540, 1170},
         true,
         {{0, 0}, {1280, 1024}},
         {{425, 921}, {427, 51}, true}},
        {"asked landscape, too wide",
         {3840, 2160},
         true,
         {{0, 0}, {1920, 1080}},
         {{1728, 972}, {96, 54}, true}},
        {"display unknown", {540, 1170}, false, {{0, 0}, {0, 0}}, {{540, 1170}, {0, 0}, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit::Result r = WindowFit::fit(c.asked, c.given, c.usable);
        EXPECT_EQ(r.size, c.want.size);
        EXPECT_EQ(r.position, c.want.position);
        EXPECT_EQ(r.shrunk, c.want.shrunk);
        if (c.usable.size.x > 0) {
            EXPECT_GE(r.position.x, c.usable.origin.x);
            EXPECT_GE(r.position.y, c.usable.origin.y);
            EXPECT_LE(r.position.x + r.size.x, c.usable.origin.x + c.usable.size.x);
            EXPECT_LE(r.position.y + r.size.y, c.usable.origin.y + c.usable.size.y);
            // The shape stays that of the asked size, to the pixel.
            EXPECT_NEAR(float(r.size.x) / float(r.size.y), float(c.asked.x) / float(c.asked.y),
                        1.5f / float(r.size.y));
        }
    }
    const WindowFit::Area usable{{0, 0}, {1280, 1024}};
    EXPECT_EQ(WindowFit::shrunkMessage({540, 1170}, WindowFit::fit({540, 1170}, true, usable), usable),
              "window: --size 540x1170 is larger than the display's usable 1280x1024; opening 425x921, the "
              "same shape");
}
