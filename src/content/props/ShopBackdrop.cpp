/*
 * Assembles the static scenery from simple meshes, all parented to one root node, working from the
 * back wall at z = 9 forward to the counter front near z = -2. The wall's stripe texture is
 * computed pixel by pixel first and laid over a vertex-coloured gradient. Wall, wainscot, rail and
 * shelves stand at fixed heights, while the counter pieces are placed relative to the height
 * passed in, so changing that height moves the counter alone.
 */
#include "content/props/ShopBackdrop.h"

#include <algorithm>
#include <cmath>

#include "content/kit/MeshShapes.h"
#include "content/kit/SceneKit.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"
#include "engine/Texture.h"

namespace content {

using engine::Color;
using engine::Node;

namespace {

/// Soft wallpaper stripes: cream and blush bands with a soft edge, tinted by the wall's gradient.
std::shared_ptr<engine::Texture> wallpaper() {
    // Four rows are enough because the colour varies with x alone.
    const int w = 256, h = 4;
    engine::RgbaImage img(w, h);
    for (int x = 0; x < w; ++x) {
        const float u = float(x) / float(w);
        // The cosine runs through four whole periods, one per 64 columns, so the last column leads
        // back into the first without a seam if the picture repeats.
        const float band = 0.5f + 0.5f * std::cos(u * 2.f * 3.14159265f * 4.f);
        // Scaling and clamping flattens the wave into bands: k is 0 up to band 0.35 and 1 from
        // about 0.68, with the soft edge between. Column 0 has band 1, so k = 1 and the bytes are
        // 255, 224, 209; column 32 has band 0, so k = 0 and they are 255, 237, 224.
        const float k = std::clamp((band - 0.35f) * 3.f, 0.f, 1.f);
        const float r = 1.f, g = 0.93f - 0.05f * k, b = 0.88f - 0.06f * k;
        for (int y = 0; y < h; ++y) {
            uint8_t* p = img.pixel(x, y);
            p[0] = uint8_t(255.f * r);
            p[1] = uint8_t(255.f * g);
            p[2] = uint8_t(255.f * b);
            p[3] = 255;
        }
    }
    return std::make_shared<engine::Texture>(std::move(img));
}

} // namespace

ShopBackdrop::Handles ShopBackdrop::build(engine::Scene& s, float counterTop) {
    Node& shop = s.createNode("shop");
    // The wall: a warm gradient, light pooling towards the top, with soft wallpaper stripes.
    auto wallMat = SceneKit::material("unlit", Color::white());
    wallMat->setTexture("_MainTex", wallpaper());
    SceneKit::meshNode(s, "wall", &shop,
                       MeshShapes::gradientQuad({40.f, 30.f}, SceneKit::rgb(0.93f, 0.62f, 0.5f),
                                                SceneKit::rgb(1.f, 0.86f, 0.74f), 12),
                       wallMat, {0.f, 4.f, 9.f});
    // A wainscot band and a rail at counter height along the wall.
    SceneKit::meshNode(s, "wainscot", &shop,
                       MeshShapes::box({40.f, 4.2f, 0.2f}, SceneKit::rgb(0.62f, 0.82f, 0.76f)),
                       SceneKit::material("standard", Color::white(), 0.2f), {0.f, -2.9f, 8.8f});
    // The rail spans y -0.84 to -0.66 and so covers the wainscot's upper edge at -0.8; move the
    // two together.
    SceneKit::meshNode(s, "rail", &shop,
                       MeshShapes::box({40.f, 0.18f, 0.35f}, SceneKit::rgb(0.98f, 0.95f, 0.9f)),
                       SceneKit::material("standard", Color::white(), 0.5f), {0.f, -0.75f, 8.7f});
    // Shelves with jars of toppings behind the machine.
    auto shelfMat = SceneKit::material("standard", Color(0.78f, 0.54f, 0.36f, 1.f), 0.25f);
    const Color jarColors[] = {{0.95f, 0.45f, 0.55f, 1.f}, {0.55f, 0.8f, 0.95f, 1.f},
                               {0.98f, 0.8f, 0.35f, 1.f},  {0.6f, 0.85f, 0.5f, 1.f},
                               {0.9f, 0.6f, 0.85f, 1.f},   {0.98f, 0.62f, 0.35f, 1.f}};
    // The lower shelf goes to the +x side and the upper one to the -x side, leaving the middle
    // free.
    for (int row = 0; row < 2; ++row) {
        const float y = row == 0 ? 0.9f : 2.2f;
        const float side = row == 0 ? 1.f : -1.f;
        SceneKit::meshNode(s, "shelf", &shop,
                           MeshShapes::box({4.f, 0.16f, 1.f}, SceneKit::rgb(1.f, 1.f, 1.f)), shelfMat,
                           {side * 4.2f, y, 8.2f});
        for (int j = 0; j < 3; ++j) {
            // Jars stand at 2.9, 4.1 and 5.3 from the centre, within the shelf's 2.2 to 6.2. At
            // 0.48 their widest radius leaves a gap of 0.24 between neighbours.
            const float x = side * (2.9f + 1.2f * float(j));
            // Row 0 takes colours 0, 1, 2 and row 1 takes 4, 5, 0; the modulo wraps that last
            // index, 6, back into the six-entry array.
            const Color c = jarColors[(row * 4 + j) % 6];
            SceneKit::meshNode(s, "jar", &shop,
                               MeshShapes::lathe({{0.001f, 0.f},
                                                  {0.42f, 0.f},
                                                  {0.48f, 0.12f},
                                                  {0.48f, 0.8f},
                                                  {0.36f, 0.95f},
                                                  {0.38f, 1.1f},
                                                  {0.001f, 1.12f}},
                                                 28),
                               SceneKit::material("standard", c, 0.7f), {x, y + 0.08f, 8.1f});
        }
    }
    // The counter: a marble top over a pastel front with panels.
    Node& top = SceneKit::meshNode(s, "counterTop", &shop,
                                   MeshShapes::box({30.f, 0.3f, 7.f}, SceneKit::rgb(0.92f, 0.86f, 0.82f)),
                                   SceneKit::material("standard", Color(0.86f, 0.8f, 0.76f, 1.f), 0.55f),
                                   {0.f, counterTop - 0.15f, 1.5f});
    // The strip overlaps the slab's bottom by 0.03 and ends at counterTop - 0.45, exactly where
    // the front board begins, so no gap shows between them.
    SceneKit::meshNode(
        s, "counterEdge", &shop, MeshShapes::box({30.f, 0.18f, 0.25f}, SceneKit::rgb(0.95f, 0.55f, 0.62f)),
        SceneKit::material("standard", Color::white(), 0.4f), {0.f, counterTop - 0.36f, -2.05f});
    SceneKit::meshNode(
        s, "counterFront", &shop, MeshShapes::box({30.f, 6.f, 0.2f}, SceneKit::rgb(0.99f, 0.8f, 0.82f)),
        SceneKit::material("standard", Color::white(), 0.2f), {0.f, counterTop - 3.45f, -1.9f});
    // Nine panels, 2.2 wide at a pitch of 2.8, leave 0.6 between them. Their faces lie at z =
    // -2.08, which is 0.08 proud of the front board; level faces would flicker.
    for (int j = -4; j <= 4; ++j)
        SceneKit::meshNode(s, "counterPanel", &shop,
                           MeshShapes::box({2.2f, 4.6f, 0.12f}, SceneKit::rgb(0.97f, 0.72f, 0.75f)),
                           SceneKit::material("standard", Color::white(), 0.2f),
                           {float(j) * 2.8f, counterTop - 3.3f, -2.02f});
    return {&shop, top.getComponent<engine::MeshRenderer>()};
}

} // namespace content
