/*
 * Draws every cone into one picture and then measures the picture itself, so that cones too alike
 * or too pale are caught without anyone looking. The grid function places the cones and cards and,
 * through the camera's matrices, later finds each cell's pixels again. Every cell is boiled down
 * to a spread of colours and a rough outline, and all pairs of these are compared. The camera must
 * therefore stay as it was for the shot until the cells are measured.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <glm/mat4x4.hpp>

#include "PictureFixture.h"
#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "content/props/ConeCatalog.h"
#include "content/props/ConeLineup.h"
#include "content/props/ServingLayout.h"

using content::ServingLayout;
using engine::Vec3;

namespace {

class ConePictures : public picturetest::PictureTest {};

} // namespace

// All 36 cones in a 6 x 6 grid, a tier in each quarter (tier 0 top left, 1 top right, 2 bottom left,
// 3 bottom right), each tier on a card of its own colour. Every cone must stand out from its card and
// look unlike every other cone.
TEST_F(ConePictures, TheThirtySixConesLookUnlikeEachOther) {
    // Fog and shadows would tint the cards, and the pixel test below takes whatever differs from
    // the plain card colour for cone.
    settings->fog = false;
    settings->contactShadows = false;
    camera->backgroundColor = engine::Color(1.f, 0.93f, 0.86f, 1.f);
    const float dx = 3.25f, dy = 5.0f;
    const auto cellCentre = [&](int id) {
        // Cone 13 is tier 1, k = 4: column 3 + 1 = 4, row 0 + 1 = 1, so its centre is at x = 1.5 *
        // 3.25 = 4.875 and y = 1.5 * 5 = 7.5.
        const int tier = id / 9, k = id % 9;
        const int col = (tier % 2) * 3 + k % 3, row = (tier / 2) * 3 + k / 3;
        return Vec3((float(col) - 2.5f) * dx, (2.5f - float(row)) * dy, 0.f);
    };
    const engine::Color cards[4] = {{1.f, 0.86f, 0.72f, 1.f},
                                    {0.86f, 0.93f, 1.f, 1.f},
                                    {1.f, 0.84f, 0.88f, 1.f},
                                    {0.92f, 0.86f, 1.f, 1.f}};
    for (int tier = 0; tier < 4; ++tier) {
        // The first and last cells of a tier are opposite corners of its quarter, so their
        // midpoint is the card's centre.
        const Vec3 c = (cellCentre(tier * 9) + cellCentre(tier * 9 + 8)) * 0.5f;
        content::SceneKit::meshNode(
            scene, "card", nullptr, content::MeshShapes::box({3.f * dx - 0.3f, 3.f * dy - 0.3f, 0.1f}),
            content::SceneKit::material("unlit", cards[tier]), c + Vec3(0.f, 0.f, 3.f));
    }
    const auto settingsForGrid = ServingLayout::coneSettings();
    for (int id = 0; id < 36; ++id) {
        auto cone = content::ConeLineup::buildCone(scene, id, nullptr, settingsForGrid);
        cone.root->setPosition(cellCentre(id) + Vec3(0.f, 1.45f, 0.f));
        cone.root->setEulerAngles({-8.f, 0.f, 0.f});
    }
    aim({0.f, 0.f, -150.f}, {0.f, 0.f, 0.f}, 14.f);
    const engine::RgbaImage img = shoot("cones.png");

    // Each cone's look: the colours of its pixels (those that differ from its card) and its outline (the
    // share of cone pixels in each eighth of its cell, top to bottom).
    const glm::mat4 viewProj =
        camera->projectionMatrix(float(kWidth) / float(kHeight)) * camera->viewMatrix();
    // Takes a world point to pixels; y is flipped because image rows count downwards.
    const auto toScreen = [&](Vec3 p) {
        const glm::vec4 c = viewProj * glm::vec4(p, 1.f);
        return glm::vec2((c.x / c.w * 0.5f + 0.5f) * float(kWidth),
                         (0.5f - c.y / c.w * 0.5f) * float(kHeight));
    };
    struct Look {
        std::array<float, 64> colours{};
        std::array<float, 8> outline{};
        float share = 0.f;
    };
    std::vector<Look> looks(36);
    for (int id = 0; id < 36; ++id) {
        // Leaves out 0.2 units at each side of the cell, to keep clear of the neighbours.
        const glm::vec2 a = toScreen(cellCentre(id) + Vec3(-dx * 0.5f + 0.2f, dy * 0.5f - 0.2f, 0.f));
        const glm::vec2 b = toScreen(cellCentre(id) + Vec3(dx * 0.5f - 0.2f, -dy * 0.5f + 0.2f, 0.f));
        const engine::Color card = cards[id / 9];
        Look& look = looks[size_t(id)];
        int total = 0, cone = 0;
        std::array<int, 8> rows{}, rowTotals{};
        for (int y = int(a.y); y < int(b.y); ++y) {
            for (int x = int(a.x); x < int(b.x); ++x) {
                const uint8_t* px = img.pixel(x, y);
                // The band is the eighth of the cell's height: in a cell 200 pixels high, row 60
                // falls in band 2. The max keeps a cell of no height from dividing by zero.
                const int band = std::min(7, (y - int(a.y)) * 8 / std::max(1, int(b.y) - int(a.y)));
                ++total;
                ++rowTotals[size_t(band)];
                // Summed over the three channels; a difference under 40 still counts as card,
                // which absorbs slight shading.
                const int diff = std::abs(px[0] - int(card.r * 255.f)) +
                                 std::abs(px[1] - int(card.g * 255.f)) +
                                 std::abs(px[2] - int(card.b * 255.f));
                if (diff < 40)
                    continue;
                ++cone;
                ++rows[size_t(band)];
                // Four steps per channel make 64 bins: a pixel of 200, 130, 70 goes to 3 * 16 + 2
                // * 4 + 1 = 57.
                look.colours[size_t((px[0] / 64) * 16 + (px[1] / 64) * 4 + px[2] / 64)] += 1.f;
            }
        }
        ASSERT_GT(total, 0);
        look.share = float(cone) / float(total);
        // Shares instead of counts, so that a large and a small cone compare by colour alone.
        for (float& c : look.colours)
            c /= std::max(cone, 1);
        for (size_t r = 0; r < 8; ++r)
            look.outline[r] = float(rows[r]) / float(std::max(rowTotals[r], 1));
        EXPECT_GT(look.share, 0.12f) << content::ConeCatalog::all()[size_t(id)].name
                                     << " hardly shows on its card";
    }
    for (int i = 0; i < 36; ++i) {
        for (int j = i + 1; j < 36; ++j) {
            // Moving 15 % of a cone's pixels to other bins changes the colour sum by 0.3, just the
            // limit; the outline adds to it at half weight.
            float d = 0.f;
            for (size_t k = 0; k < 64; ++k)
                d += std::abs(looks[size_t(i)].colours[k] - looks[size_t(j)].colours[k]);
            for (size_t k = 0; k < 8; ++k)
                d += 0.5f * std::abs(looks[size_t(i)].outline[k] - looks[size_t(j)].outline[k]);
            EXPECT_GT(d, 0.3f) << content::ConeCatalog::all()[size_t(i)].name << " and "
                               << content::ConeCatalog::all()[size_t(j)].name << " look alike (" << d << ")";
        }
    }
}
