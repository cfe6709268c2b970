#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/Color.h"
#include "engine/Vec.h"

using engine::Color;
using engine::Quat;
using engine::Vec3;
namespace vec = engine::vec;

namespace {

// Same rotation: q and -q turn vectors alike.
void expectSameRotation(const Quat& a, const Quat& b, float tol = 1e-5f) {
    const float d = std::abs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    EXPECT_NEAR(d, 1.f, tol) << "quaternions differ";
}

void expectVecNear(const Vec3& a, const Vec3& b, float tol = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(VecRules, UnitCutsOffAtOneHundredThousandth) {
    struct Case {
        Vec3 in;
        Vec3 out;
    };
    const Case cases[] = {
        {{3.f, 0.f, 4.f}, {0.6f, 0.f, 0.8f}},
        {{0.f, -2e-5f, 0.f}, {0.f, -1.f, 0.f}},  // just above the cut: still a direction
        {{0.f, 0.99e-5f, 0.f}, {0.f, 0.f, 0.f}}, // below it: no direction
        {{1e-5f, 0.f, 0.f}, {0.f, 0.f, 0.f}},    // exactly at it: no direction (strictly greater wins)
        {{0.f, 0.f, 0.f}, {0.f, 0.f, 0.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectVecNear(vec::unit(c.in), c.out);
    }
}

TEST(VecRules, EqualitySquaredDistanceBelowThreshold) {
    // 1e-5 apart on one axis: the squared distance is about 1e-10, just above 9.99999944e-11.
    EXPECT_FALSE(vec::equal({0.f, 0.f, 0.f}, {2e-5f, 0.f, 0.f}));
    EXPECT_TRUE(vec::equal({0.f, 0.f, 0.f}, {9e-6f, 0.f, 0.f}));
    EXPECT_TRUE(vec::equal({1.f, 2.f, 3.f}, {1.f, 2.f, 3.f}));
    // The distance is what counts, not each axis: 6e-6 on every axis gives 1.08e-10 squared.
    EXPECT_FALSE(vec::equal({0.f, 0.f, 0.f}, {6e-6f, 6e-6f, 6e-6f}));
    EXPECT_TRUE(vec::equal({0.f, 0.f, 0.f}, {5e-6f, 5e-6f, 5e-6f}));
}

TEST(VecRules, AngleInDegreesWithGuardForTinyVectors) {
    struct Case {
        Vec3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}, 90.f},
        {{1.f, 0.f, 0.f}, {-3.f, 0.f, 0.f}, 180.f},
        {{2.f, 0.f, 0.f}, {5.f, 0.f, 0.f}, 0.f},
        {{1.f, 1.f, 0.f}, {1.f, 0.f, 0.f}, 45.f},
        {{0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}, 0.f},
        // |a||b| = 1e-16 is under the 1e-15 guard: no angle, not a NaN.
        {{1e-8f, 0.f, 0.f}, {0.f, 1e-8f, 0.f}, 0.f},
        // |a||b| = 1e-14 is over it: a true right angle between two very short vectors.
        {{1e-7f, 0.f, 0.f}, {0.f, 1e-7f, 0.f}, 90.f},
    };
    for (const Case& c : cases) {
        const float a = vec::angle(c.a, c.b);
        EXPECT_FALSE(std::isnan(a));
        EXPECT_NEAR(a, c.degrees, 1e-3f) << c.a.x << " " << c.b.y;
    }
}

TEST(VecRules, CrossIsRightHanded) {
    expectVecNear(vec::cross(vec::right, vec::up), vec::forward);
    expectVecNear(vec::cross(vec::up, vec::forward), vec::right);
    expectVecNear(vec::cross({1.f, 2.f, 3.f}, {4.f, 5.f, 6.f}), {-3.f, 6.f, -3.f});
}

TEST(VecRules, FromToTurnsTheFirstDirectionOntoTheSecond) {
    struct Case {
        Vec3 a, b;
    };
    const Case cases[] = {
        {{1.f, 0.f, 0.f}, {0.f, 1.f, 0.f}},
        {{0.f, 0.f, 2.f}, {0.f, 3.f, 3.f}},
        {{1.f, 2.f, 3.f}, {-2.f, 0.5f, 1.f}},
        {{1.f, 0.f, 0.f}, {1.f, 1e-4f, 0.f}},
        {{1.f, 0.f, 0.f}, {-1.f, 0.f, 0.f}}, // opposite along the x axis (the first fallback axis fails)
        {{0.f, 1.f, 0.f}, {0.f, -5.f, 0.f}},
        {{1.f, 0.f, 0.f}, {-1.f, 1e-3f, 0.f}}, // almost opposite: still onto b, not onto -a
        {{0.f, 0.f, 1.f}, {2e-4f, 3e-4f, -1.f}},
        {{1.f, 0.f, 0.f}, {1.f, 1e-6f, 0.f}}, // almost the same  {{1.f, 2.f, 3.f}, {-1.f, -2.f, -3.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.a.x << "," << c.a.y << "," << c.a.z);
        const Quat q = vec::fromTo(c.a, c.b);
        EXPECT_NEAR(glm::length(q), 1.f, 1e-5f);
        expectVecNear(vec::rotate(q, vec::unit(c.a)), vec::unit(c.b), 1e-4f);
        // Shortest arc: the turn angle equals the angle between the vectors.
        const float turn = glm::degrees(2.f * std::acos(std::min(1.f, std::abs(q.w))));
        EXPECT_NEAR(turn, vec::angle(c.a, c.b), 0.05f);
    }
    // No direction on either side: no turn.
    expectSameRotation(vec::fromTo({0.f, 0.f, 0.f}, {1.f, 0.f, 0.f}), Quat(1.f, 0.f, 0.f, 0.f));
    expectSameRotation(vec::fromTo({1.f, 0.f, 0.f}, {0.f, 1e-6f, 0.f}), Quat(1.f, 0.f, 0.f, 0.f));
}

TEST(VecRules, RotateAndAngleAxisFollowTheRightHandRule) {
    // A quarter turn about +y takes +z to +x, about +z takes +x to +y.
    expectVecNear(vec::rotate(vec::angleAxis(90.f, vec::up), vec::forward), vec::right);
    expectVecNear(vec::rotate(vec::angleAxis(90.f, vec::forward), vec::right), vec::up);
    // The axis need not be of unit length; the length of the vector is kept.
    expectVecNear(vec::rotate(vec::angleAxis(180.f, {0.f, 0.f, 7.f}), {2.f, 0.f, 0.f}), {-2.f, 0.f, 0.f});
}

TEST(VecRules, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {
        {0.f, 0.f, 0.f},    {30.f, 0.f, 0.f},    {0.f, 45.f, 0.f},       {0.f, 0.f, 60.f},
        {10.f, 20.f, 30.f}, {350.f, 1.f, 2.f},   {80.f, 200.f, 300.f},   {300.f, 100.f, 250.f},
        {89.9f, 10.f, 0.f}, {89.9f, 10.f, 30.f}, {89.999f, 200.f, 70.f}, {270.001f, 20.f, 50.f},
    };
    for (const Vec3& e : cases) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        const Vec3 back = vec::eulerAngles(vec::euler(e));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        expectSameRotation(vec::euler(back), vec::euler(e));
        if (e.x < 89.f)
            expectVecNear(back, e, 2e-3f);
    }
    // Order z, then x, then y: the z turn acts on the vector first.
    const Vec3 v = vec::rotate(vec::euler({90.f, 90.f, 0.f}), vec::forward);
    expectVecNear(v, vec::rotate(vec::angleAxis(90.f, vec::up),
                                 vec::rotate(vec::angleAxis(90.f, vec::right), vec::forward)));
    // Straight up or down (gimbal lock) still gives a rotation that matches.
    for (const Vec3& e : {Vec3{90.f, 30.f, 40.f}, Vec3{270.f, 30.f, 40.f}, Vec3{-90.f, 0.f, 15.f}})
        expectSameRotation(vec::euler(vec::eulerAngles(vec::euler(e))), vec::euler(e), 1e-4f);
    // Negative input comes back in [0, 360).
    expectVecNear(vec::eulerAngles(vec::euler({0.f, -90.f, 0.f})), {0.f, 270.f, 0.f}, 2e-3f);
}

TEST(ColorKey, EightBitUpperCaseRoundedAndClamped) {
    struct Case {
        Color c;
        const char* key;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {{1.f, 0.5f, 0.f, 1.f}, "FF8000FF"}, // 127.5 rounds up
        {{0.f, 0.f, 0.f, 0.f}, "00000000"},
        {{0.498f / 255.f, 1.502f / 255.f, 1.f, 1.f}, "0002FFFF"}, // nearest byte, not truncation
        {{2.f, -1.f, 1.5f, -0.2f}, "FF00FF00"},                   // out of range clamps
        {{0.0392157f, 0.670588f, 0.937255f, 0.5f}, "0AABEF80"},
        {{nan, 0.f, nan, 1.f}, "000000FF"}, // a NaN channel reads as 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.c.toHexKey(), c.key);
}

TEST(ColorKey, FromHexAcceptsTheKeyFormsAndRejectsTheRest) {
    const auto orange = Color::fromHex("#FF8000");
    ASSERT_TRUE(orange);
    EXPECT_FLOAT_EQ(orange->r, 1.f);
    EXPECT_FLOAT_EQ(orange->g, 128.f / 255.f);
    EXPECT_FLOAT_EQ(orange->a, 1.f);
    const auto lower = Color::fromHex("0aabef80");
    ASSERT_TRUE(lower);
    EXPECT_EQ(lower->toHexKey(), "0AABEF80");
    // Every byte round-trips through the key.
    for (int b = 0; b < 256; ++b) {
        char text[9];
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X", b, 255 - b, b / 2, b);
        const auto c = Color::fromHex(text);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->toHexKey(), text);
    }
    for (const char* bad : {"", "#", "FF80", "#FF800", "FF8000F", "FF8000FF00", "GG0000", "#FF 000",
                            "0xFF0000", "##FF0000", "-F0000"})
        EXPECT_FALSE(Color::fromHex(bad)) << '"' << bad << '"';
}
