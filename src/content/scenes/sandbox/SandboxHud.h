#pragma once

#include <array>
#include <string>

#include "engine/Behaviour.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cream {
class CreamDispenser;
class CreamMachine;
} // namespace cream

namespace content {

/// The live parts of the sandbox screen: the stack progress bar and its caption, the tap labels that
/// sink with their buttons, and the nozzle arm that reaches from the hub to the nozzle. Runs every
/// frame.
class SandboxHud final : public engine::Behaviour {
public:
    engine::Ref<cream::CreamDispenser> dispenser; ///< scene
    engine::Ref<cream::CreamMachine> machine;     ///< scene
    engine::Ref<engine::ui::Image> progressFill;  ///< scene; filled horizontally with the laid turns
    engine::Ref<engine::ui::Text> progressText;   ///< scene; "2 / 3"
    engine::Ref<engine::Node> arm; ///< scene; its local +x is stretched from the axis to the nozzle
    std::array<engine::Ref<engine::Node>, 3> labels;  ///< scene; follow their buttons' press depth
    std::array<engine::Ref<engine::Node>, 3> buttons; ///< scene
    int turns = 0;                                    ///< scene; turns of the stack
    std::string doneText;                             ///< scene; caption once the stack is complete

    void update() override;
};

} // namespace content
