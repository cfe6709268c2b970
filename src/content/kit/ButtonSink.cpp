/*
 * Polls a button each frame to colour its lip and, when the pressed state changes, moves the added
 * nodes down by depth or back to the rest positions stored in add().
 */
#include "content/kit/ButtonSink.h"

#include "engine/Node.h"

namespace content {

void ButtonSink::add(engine::Node& node) {
    moved.emplace_back(node);
    _rest.push_back(node.localPosition());
}

void ButtonSink::update() {
    if (!button)
        return;
    if (lip)
        lip->color = button->interactable ? lipColor : lipDisabled;
    const bool down = button->pressed();
    if (down == _down)
        return;
    _down = down;
    for (size_t k = 0; k < moved.size() && k < _rest.size(); ++k)
        if (moved[k]) {
            // Starting from the rest keeps repeated presses from adding up.
            engine::Vec3 p = _rest[k];
            if (down)
                p.y -= depth;
            moved[k]->setLocalPosition(p);
        }
}

} // namespace content
