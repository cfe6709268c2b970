/*
 * Pins down the rules of the data a renderer draws from: meshes, materials and pixel images.
 * Meshes and materials carry a version number that tells a reader whether something was written
 * since it last looked, so the tests check that writes move it and that refused changes and reads
 * do not. Mesh changes are validated against the current vertex count, which means vertices have
 * to be set before attributes and indices. The last test follows one material shared by several
 * renderers and shows when a write goes to a private copy.
 */
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

#include <gtest/gtest.h>

#include "engine/Material.h"
#include "engine/Mesh.h"
#include "engine/MeshRenderer.h"
#include "engine/Node.h"
#include "engine/RgbaImage.h"
#include "engine/Scene.h"

using engine::Mesh;
using engine::MeshTopology;
using engine::Vec2;
using engine::Vec3;

namespace {
// Four vertices with no attributes or indices, so valid indices are 0 to 3. The last corner is
// pushed to z = -2 to give the bounds some depth.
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
             // 4 is the first index out of range for four vertices, so this catches a check that
             // is off by one.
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
             // Sub-meshes must be filled in order: number 1 is refused while number 0 does not
             // exist.
             m.setIndices({0, 1, 2}, MeshTopology::Triangles, 1);
         }},
    };
    for (const Case& c : cases) {
        // A fresh mesh for each case, so one call cannot affect the next.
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
    // Sub-mesh 0 is already set, so number 1 is accepted here, and it may use a different
    // topology.
    m.setIndices({0, 1, 2}, MeshTopology::Triangles, 1);
    EXPECT_EQ(m.subMeshCount(), 2);
    EXPECT_EQ(m.topology(0), MeshTopology::Quads);
    const auto v = m.version();

    m.setVertices(std::vector<Vec3>(4, Vec3(1.f))); // same count: attributes stay
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.normals().size(), 4u);
    // Going from 4 to 6 vertices leaves the normals and UVs with the wrong length, so they are
    // dropped rather than padded.
    m.setVertices(std::vector<Vec3>(6, Vec3(1.f)));
    EXPECT_TRUE(m.normals().empty());
    EXPECT_TRUE(m.uv0().empty());

    // Taken from a new quad because m now holds other vertices. The bounds combine the extremes of
    // each axis, so a corner of them need not be a vertex.
    const auto [lo, hi] = quad().bounds();
    EXPECT_EQ(lo, Vec3(0.f, 0.f, -2.f));
    EXPECT_EQ(hi, Vec3(1.f, 1.f, 0.f));
    // With no vertices the bounds fall back to zero instead of an inverted or infinite range.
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
    // A missing property yields the caller's fallback and is not an error.
    EXPECT_EQ(a.getFloat("_Missing", 7.f), 7.f);
    engine::Material b = a;
    // Writing to the copy must not reach back into a, so the property tables cannot be shared.
    b.setColor("_Color1", {0.f, 1.f, 0.f, 1.f});
    EXPECT_EQ(a.getColor("_Color1"), (engine::Color{1.f, 0.f, 0.f, 1.f}));
    EXPECT_EQ(b.getFloat("_Glossiness"), 0.3f);
    EXPECT_EQ(b.shader, "cream");
}

TEST(RgbaPicture, FlipMirrorsRowsForEvenAndOddHeights) {
    // Height 1 must stay as it is, and an odd height keeps its middle row: for height 3 the first
    // pixels 0, 10, 20 become 20, 10, 0.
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

TEST(MaterialData, EveryWriteGivesANewVersionThatNoOtherMaterialHas) {
    engine::Material a("cream");
    engine::Material b("cream");
    // The two materials have equal contents, so the version identifies the material as well as its
    // state.
    EXPECT_NE(a.version(), b.version());
    std::set<uint64_t> seen{a.version(), b.version()};
    // insert reports false for a number already in the set, so this both records the version and
    // proves that it is new.
    const auto changed = [&](const engine::Material& m) { return seen.insert(m.version()).second; };
    a.setColor("_Color1", engine::Color::white()); // even the same value again counts as a write
    EXPECT_TRUE(changed(a));
    a.setFloat("_Glossiness", 0.5f);
    EXPECT_TRUE(changed(a));
    a.setTexture("_MainTex", nullptr);
    EXPECT_TRUE(changed(a));
    const engine::Material copy = a;
    EXPECT_TRUE(changed(copy)) << "a copy is a material of its own";
    // Assignment does not carry over a's version; b gets a number of its own although the contents
    // now match.
    b = a;
    EXPECT_TRUE(changed(b));
    const uint64_t still = a.version();
    (void)a.getColor("_Color1");
    (void)a.getFloat("_Glossiness");
    EXPECT_EQ(a.version(), still) << "reading changes nothing";
}

// Clones share their template's material; a write through ownMaterial() repaints only the renderer that
// wrote, whether a clone, the template or a sibling that shared the material from its builder.
TEST(MaterialData, OwnMaterialRepaintsOnlyItsRenderer) {
    engine::Scene scene;
    engine::Node& tpl = scene.createTemplate("sprinkle");
    auto shared = std::make_shared<engine::Material>("standard");
    shared->setColor(engine::Color(1.f, 1.f, 1.f, 1.f));
    tpl.addComponent<engine::MeshRenderer>().material = shared;
    engine::Node& a = scene.instantiate(tpl);
    engine::Node& b = scene.instantiate(tpl);
    auto* ra = a.getComponent<engine::MeshRenderer>();
    auto* rb = b.getComponent<engine::MeshRenderer>();
    auto* rt = tpl.getComponent<engine::MeshRenderer>();
    // Compares pointers: the clones hold the very same material object, not an equal one.
    ASSERT_EQ(ra->material, shared);

    const engine::Color red(1.f, 0.f, 0.f, 1.f), blue(0.f, 0.f, 1.f, 1.f);
    ra->ownMaterial().setColor(red);
    EXPECT_EQ(ra->material->color(), red);
    EXPECT_EQ(rt->material->color(), engine::Color::white()) << "the template keeps its colour";
    EXPECT_EQ(rb->material->color(), engine::Color::white()) << "the other clone keeps its colour";
    EXPECT_EQ(rb->material, shared);

    // A material the renderer alone holds is written in place, again and again.
    const engine::Material* own = ra->material.get();
    ra->ownMaterial().setColor(blue);
    // own is a raw pointer on purpose. Another shared_ptr would count as a second holder, and the
    // write would go to a new copy.
    EXPECT_EQ(ra->material.get(), own);
    EXPECT_EQ(ra->material->color(), blue);

    // The template writes to a copy too while the builder's handle and a clone still share its one.
    rt->ownMaterial().setColor(blue);
    // Still white because the template, one of several holders, moved to its own copy before
    // writing.
    EXPECT_EQ(shared->color(), engine::Color::white());
    EXPECT_EQ(rb->material->color(), engine::Color::white());

    // With no material, a new one.
    engine::MeshRenderer& bare = scene.createNode("bare").addComponent<engine::MeshRenderer>();
    bare.ownMaterial().setColor(red);
    ASSERT_TRUE(bare.material);
    EXPECT_EQ(bare.material->color(), red);
}
