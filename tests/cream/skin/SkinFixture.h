#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "cream/skin/CreamSkin.h"
#include "engine/MeshFilter.h"
#include "engine/Scene.h"

namespace cream::testing {

/// A strand object with a mesh holder and a skin, in a scene of its own.
struct SkinFixture {
    engine::Scene scene;
    engine::Node& node = scene.createNode("strand");
    engine::MeshFilter& holder = node.addComponent<engine::MeshFilter>();
    CreamSkin& skin = node.addComponent<CreamSkin>();
};

/// Points along x at the given coordinates.
inline std::vector<engine::Vec3> alongX(const std::vector<float>& xs) {
    std::vector<engine::Vec3> points;
    for (float x : xs)
        points.emplace_back(x, 0.f, 0.f);
    return points;
}

/// A flat circle of `count` points, `step` radians apart, around the y axis.
inline std::vector<engine::Vec3> arc(float radius, int count, float step, float y = 0.f) {
    std::vector<engine::Vec3> points;
    for (int i = 0; i < count; ++i)
        points.emplace_back(radius * std::cos(step * float(i)), y, radius * std::sin(step * float(i)));
    return points;
}

inline void expectVec(const engine::Vec3& actual, const engine::Vec3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

} // namespace cream::testing
