/*
 * Polls the colour of each key's face and, when it has changed, recolours the key's side and the
 * outline of its name to match.
 */
#include "content/panels/TapKeyTint.h"

#include "content/kit/SceneKit.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace content {

void TapKeyTint::watch(const TapButtonPanel::Handles& bar) {
    for (size_t k = 0; k < keys.size(); ++k) {
        keys[k].panel = bar.keys[k].panel;
        keys[k].image = bar.keys[k].image;
        keys[k].label = bar.keys[k].label;
    }
}

void TapKeyTint::update() {
    for (size_t k = 0; k < keys.size(); ++k) {
        const Key& key = keys[k];
        // A key with no image node or no Image component is skipped, and the panel and label are
        // tested separately, so a partly built bar still works.
        const auto* face = key.image ? key.image->getComponent<engine::ui::Image>() : nullptr;
        if (!face || face->color == _seen[k])
            continue;
        // Stored before the parts are coloured, so each new tint is applied once and later frames
        // stop at the comparison.
        _seen[k] = face->color;
        if (auto* side = key.panel ? key.panel->getComponent<engine::ui::Image>() : nullptr)
            side->color = SceneKit::scaled(face->color, 0.68f);
        if (auto* name = key.label ? key.label->getComponent<engine::ui::Text>() : nullptr) {
            const engine::Color ink = SceneKit::scaled(face->color, 0.42f);
            name->outlineColor = engine::Color(ink.r, ink.g, ink.b, 0.9f);
        }
    }
}

} // namespace content
