#pragma once

// Shared by the source files of CreamSkin only: its constants and short names.

#include <cstddef>
#include <stdexcept>
#include <string>

#include <glm/mat3x3.hpp>

#include "cream/skin/CreamSkinRenderMode.h"
#include "cream/skin/RopeLanes.h"
#include "cream/skin/RopeMath.h"
#include "engine/Mesh.h"
#include "engine/Vec.h"

namespace cream::skindetail {

using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
namespace vec = engine::vec;
namespace rm = ropemath;
using F4 = ropelanes::Float4;
using L3 = ropelanes::Vec3x4;

inline constexpr float kCapRadius = 0.001f;
inline constexpr float kDegToRad = 0.017453292f;
inline constexpr float kDebugLineLifetime = 0.05f;
inline constexpr int kMaxSides = 360;
inline constexpr size_t kRingBatch = 128;

// At sharp corners the ring centres of a bend are pulled in until the in and out centres are at most
// 0.9 of twice the shorter segment apart (see BuildRopeDescription): the squared limit is this scale
// times the shorter segment's squared length.
inline constexpr float kCornerMargin = 0.9f;
inline constexpr float kCornerLimitScale = 4.f * kCornerMargin * kCornerMargin;

/// The linear part of a world-to-local transform applied to four vectors, as glm's matrix product.
inline L3 spaceVector(const glm::mat3& m, const L3& v) {
    const auto at = [](float f) { return F4::splat(f); };
    return {at(m[0][0]) * v.x + at(m[1][0]) * v.y + at(m[2][0]) * v.z,
            at(m[0][1]) * v.x + at(m[1][1]) * v.y + at(m[2][1]) * v.z,
            at(m[0][2]) * v.x + at(m[1][2]) * v.y + at(m[2][2]) * v.z};
}

/// The error for a render mode that is neither Default nor Mesh, naming the field and its value.
inline std::out_of_range unknownRenderMode(CreamSkinRenderMode mode) {
    return std::out_of_range("cream skin RenderMode is " + std::to_string(static_cast<int>(mode)) +
                             ", expected 0 (Default) or 1 (Mesh)");
}

} // namespace cream::skindetail
