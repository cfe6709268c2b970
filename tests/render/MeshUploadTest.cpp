#include <gtest/gtest.h>

#include "RenderFixture.h"

using namespace rendertest;

namespace {
class MeshUploadTest : public RenderTest {};
} // namespace

TEST_F(MeshUploadTest, UploadsOnlyWhenTheVersionChangesAndFreesDestroyedMeshes) {
    engine::Scene scene;
    auto& cam = addCamera(scene, {0, 0, -10}, engine::Color(0, 0, 0));
    auto mesh = quadMesh(-1, -1, 1, 1);
    engine::Node& node = addMesh(scene, "quad", mesh, "Unlit", engine::Color(1, 1, 1));
    auto target = std::make_shared<engine::RenderTexture>(32, 32);
    r->present(); // start from a clean frame

    const uint64_t before = r->meshUploadCount();
    const size_t resident = r->residentMeshCount();
    r->renderScene(scene, cam, target.get());
    EXPECT_EQ(r->meshUploadCount(), before + 1);
    EXPECT_EQ(r->residentMeshCount(), resident + 1);
    r->renderScene(scene, cam, target.get());
    r->renderScene(scene, cam, target.get());
    EXPECT_EQ(r->meshUploadCount(), before + 1) << "an unchanged mesh is not uploaded again";
    r->present();
    EXPECT_EQ(r->lastFrame().meshUploads, 1);

    // A changed mesh goes up once, and the picture shows the change.
    mesh->setVertices({{-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}});
    r->renderScene(scene, cam, target.get());
    r->renderScene(scene, cam, target.get());
    EXPECT_EQ(r->meshUploadCount(), before + 2);
    const engine::RgbaImage img = r->readPixels(*target);
    EXPECT_TRUE(near(img.pixel(10, 16), 255, 255, 255)) << "the re-uploaded quad is wider than the first";

    // Once the mesh is gone its buffers go at the end of the frame.
    node.getComponent<engine::MeshFilter>()->mesh.reset();
    mesh.reset();
    r->present();
    EXPECT_EQ(r->residentMeshCount(), resident);
}
