#include "app/Autoplay.h"

namespace app {

std::vector<Autoplay::Step> Autoplay::defaultPlan() {
    return {
        {0.25, true, 0},  // one tap
        {1.30, true, 1},  // two taps: a swirl of the first two flavours
        {3.00, false, 0}, // the second flavour alone
        {3.45, true, 2},  // a swirl of the second and third, held until the stack is complete
    };
}

namespace {
render::Event finger(bool down, int slot, engine::Vec2 at) {
    return render::Event::finger(down ? render::Event::Type::FingerDown : render::Event::Type::FingerUp,
                                 Autoplay::fingerFor(slot), at.x, at.y);
}
} // namespace

std::vector<render::Event> Autoplay::due(double time, const std::array<engine::Vec2, 3>& centres) {
    std::vector<render::Event> out;
    while (_next < _plan.size() && _plan[_next].time <= time + 1e-9) {
        const Step& s = _plan[_next++];
        if (s.slot < 0 || s.slot > 2 || _down[size_t(s.slot)] == s.press)
            continue;
        _down[size_t(s.slot)] = s.press;
        out.push_back(finger(s.press, s.slot, centres[size_t(s.slot)]));
    }
    return out;
}

std::vector<render::Event> Autoplay::liftAll(const std::array<engine::Vec2, 3>& centres) {
    std::vector<render::Event> out;
    for (int k = 0; k < 3; ++k) {
        if (_down[size_t(k)]) {
            _down[size_t(k)] = false;
            out.push_back(finger(false, k, centres[size_t(k)]));
        }
    }
    _next = _plan.size();
    return out;
}

} // namespace app
