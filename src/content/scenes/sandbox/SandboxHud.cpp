/*
 * Turns the state of the pour into what the sandbox screen shows, once per frame. It only reads
 * the dispenser and machine, then writes the bar, caption, label heights and arm in turn. Without
 * a dispenser nothing is updated; another missing part skips just its own step.
 */
#include "content/scenes/sandbox/SandboxHud.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "cream/CreamDispenser.h"
#include "cream/CreamMachine.h"
#include "engine/Node.h"

namespace content {

void SandboxHud::update() {
    if (!dispenser)
        return;
    const cream::CreamDispenser& d = *dispenser;
    const bool done = machine && machine->iceCreamCompleted;
    // With turns = 3, one full rotation and 180 degrees give 1.5 laid turns, so the bar is half
    // full.
    const float laid = done ? float(turns) : float(d.dispenserRotations) + d.coveredAngle / 360.f;
    const float fraction = turns > 0 ? std::clamp(laid / float(turns), 0.f, 1.f) : 1.f;
    if (progressFill)
        progressFill->setFillAmount(fraction);
    if (progressText) {
        // The cap keeps the caption at "3 / 3" if the count reaches 3 before the machine reports
        // completion.
        progressText->text =
            done ? doneText
                 : std::to_string(std::min(d.dispenserRotations + 1, turns)) + " / " + std::to_string(turns);
    }
    for (size_t k = 0; k < labels.size(); ++k) {
        if (!labels[k] || !buttons[k])
            continue;
        engine::Vec3 p = labels[k]->localPosition();
        p.y = buttons[k]->localPosition().y;
        labels[k]->setLocalPosition(p);
    }
    if (arm && d.creamTap) {
        // The arm hangs from the hub on the dispenser's axis and reaches out to the nozzle.
        const engine::Vec3 axis = d.node().position();
        const engine::Vec3 nozzle = d.creamTap->position();
        const engine::Vec3 out(nozzle.x - axis.x, 0.f, nozzle.z - axis.z);
        const float reach = std::sqrt(out.x * out.x + out.z * out.z);
        engine::Vec3 p = arm->position();
        arm->setPosition({axis.x, p.y, axis.z});
        // Local +x turned onto the horizontal direction of the nozzle.
        const float yaw = std::atan2(-out.z, out.x);
        arm->setRotation(glm::angleAxis(yaw, engine::Vec3(0.f, 1.f, 0.f)));
        // The floor keeps the arm from collapsing to zero scale when the nozzle is on the axis.
        arm->setLocalScale({std::max(reach, 0.01f), 1.f, 1.f});
    }
}

} // namespace content
