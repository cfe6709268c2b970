#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/RgbaImage.h"

using engine::Mesh;
using engine::MeshTopology;
using engine::Vec2;
using engine::Vec3;

namespace {
Mesh quad() {
    Mesh m;
    m.setVertices({{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, {1.f, 1.f, 0.f}, {0.f, 1.f, -2.f}});
    return m;
}
} // namespace

TEST(MeshData, RejectsAttributesAndIndicesThatDoNotFit) {
    struct Case {
        const char* name;
        std::function<void(Mesh&)> call;
    };
    const Case cases[] = {
        {"normals for 3 of 4 vertices",
         [](Mesh& m) {
             m.setNormals({{0, 0, 1}, {0, 0, 1}, {0, 0, 1}});
         }},
        {"uvs for 5 of 4 vertices", [](Mesh& m) { m.setUVs(0, std::vector<Vec2>(5)); }},
        {"uv channel 1", [](Mesh& m) { m.setUVs(1, std::vector<Vec2>(4)); }},
        {"colours for 1 of 4", [](Mesh& m) { m.setColors({glm::vec4(1.f)}); }},
        {"index past the end",
         [](Mesh& m) {
             m.setIndices({0, 1, 4}, MeshTopology::Triangles);
         }},
        {"negative index",
         [](Mesh& m) {
             m.setIndices({0, 1, -1}, MeshTopology::Triangles);
         }},
        {"triangles not in threes",
         [](Mesh& m) {
             m.setIndices({0, 1, 2, 3}, MeshTopology::Triangles);
         }},
        {"quads not in fours",
         [](Mesh& m) {
             m.setIndices({0, 1, 2}, MeshTopology::Quads);
         }},
        {"sub-mesh with a gap",
         [](Mesh& m) {
             m.setIndices({0, 1, 2}, MeshTopology::Triangles, 1);
         }},
    };
    for (const Case& c : cases) {
        Mesh m = quad();
        const auto version = m.version();
        EXPECT_THROW(c.call(m), std::invalid_argument) << c.name;
        EXPECT_EQ(m.version(), version) << c.name << ": a refused change leaves the mesh as it was";
    }
}

TEST(MeshData, ChangesBumpTheVersionAndNewVerticesDropAttributesThatNoLongerFit) {
    Mesh m = quad();
    m.setNormals(std::vector<Vec3>(4, Vec3(0.f, 0.f, 1.f)));
    m.setUVs(0, std::vector<Vec2>(4));
    m.setIndices({0, 1, 2, 3}, MeshTopology::Quads);
    m.setIndices({0, 1, 2}, MeshTopology::Triangles, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.topology(0), MeshTopology::Quads);
    const auto v = m.version();

    m.setVertices(std::vector<Vec3>(4, Vec3(1.f))); // same count: attributes stay
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.normals().size(), 4u);
    m.setVertices(std::vector<Vec3>(6, Vec3(1.f)));
    EXPECT_TRUE(m.normals().empty());
    EXPECT_TRUE(m.uv0().empty());

    const auto [lo, hi] = quad().bounds();
    EXPECT_EQ(lo, Vec3(0.f, 0.f, -2.f));
    EXPECT_EQ(hi, Vec3(1.f, 1.f, 0.f));
    EXPECT_EQ(Mesh().bounds().first, Vec3(0.f));
    m.clear();
    EXPECT_EQ(m.subMeshCount(), 0);
    EXPECT_TRUE(m.vertices().empty());
}

TEST(MaterialData, NamedPropertiesWithDefaultsAndIndependentCopies) {
    engine::Material a("cream");
    EXPECT_EQ(a.color(), engine::Color::white());
    EXPECT_FALSE(a.hasColor("_Color1"));
    a.setColor("_Color1", {1.f, 0.f, 0.f, 1.f});
    a.setFloat("_Glossiness", 0.3f);
    EXPECT_EQ(a.getFloat("_Missing", 7.f), 7.f);
    engine::Material b = a;
    b.setColor("_Color1", {0.f, 1.f, 0.f, 1.f});
    EXPECT_EQ(a.getColor("_Color1"), (engine::Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(b.getFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(b.shader, "cream");
}

TEST(RgbaPicture, FlipMirrorsRowsForEvenAndOddHeights) {
    for (int h : {1, 2, 3, 4}) {
        engine::RgbaImage img(2, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2; ++x)
                img.pixel(x, y)[0] = uint8_t(y * 10 + x);
        img.flipVertically();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(img.pixel(x, y)[0], uint8_t((h - 1 - y) * 10 + x)) << h;
    }
    EXPECT_TRUE(engine::RgbaImage().empty());
}
