#pragma once

namespace engine {
class MeshRenderer;
}

namespace game {

/// Gives a renderer a material of its own before its colours change, so that a clone never repaints its
/// template or the other clones that share the template's material.
class MaterialCopy {
public:
    /// Replaces the renderer's material by a copy of it (a new default material when it has none).
    static void own(engine::MeshRenderer& renderer);
};

} // namespace game
