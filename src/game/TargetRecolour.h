#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Ref.h"

namespace engine {
class MeshRenderer;
class Node;
} // namespace engine

namespace game {

namespace config {
struct flavorConfig;
}

/// Repaints a target model made for one set of flavours in another: every cream colour of a template
/// flavour (tap slot i of `from`) becomes the cream colour of the flavour drawn for the same slot (slot i
/// of `to`). Colours are recognised by their 8-bit RGBA key text ("_Color1" and "_Color2" of cream
/// materials, "_Color" of the others). Every change is collected against the model as it stands before
/// any is made, so flavours that swap or rotate (A, B, C drawn as B, C, A) come out right; each renderer
/// then gets its own material, so the template and other clones keep their colours.
class TargetRecolour {
public:
    /// One colour to write.
    struct Change {
        engine::Ref<engine::MeshRenderer> renderer;
        std::string property; ///< "_Color1", "_Color2" or "_Color"
        engine::Color color;
    };

    /// The changes for the model under `root` (itself and every descendant, shown or not), renderer by
    /// renderer and slot by slot; flavour indexes outside the table are skipped.
    static std::vector<Change> collect(const engine::Node& root, std::span<const int> from,
                                       std::span<const int> to, const config::flavorConfig& flavors);
    /// Writes the changes in order, each renderer into a copy of its material made before its first write.
    static void apply(const std::vector<Change>& changes);
    /// collect then apply; returns the number of colours written.
    static size_t recolour(const engine::Node& root, std::span<const int> from, std::span<const int> to,
                           const config::flavorConfig& flavors);
};

} // namespace game
