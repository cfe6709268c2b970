/*
 * Keeps all debug lines in one list shared by the whole program.
 */
#include "engine/DebugLines.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<DebugLines::Line>& store() {
    static std::vector<DebugLines::Line> lines;
    return lines;
}
} // namespace

void DebugLines::draw(const Vec3& from, const Vec3& to, const Color& color, float duration) {
    store().push_back({from, to, color, duration});
}

void DebugLines::step(float dt) {
    auto& s = store();
    for (auto& l : s)
        l.remaining -= dt;
    // The strict test keeps a line at exactly 0, so one drawn with duration 0 lasts until a step
    // with positive dt.
    std::erase_if(s, [](const Line& l) { return l.remaining < 0.f; });
}

const std::vector<DebugLines::Line>& DebugLines::lines() {
    return store();
}

void DebugLines::clear() {
    store().clear();
}

} // namespace engine
