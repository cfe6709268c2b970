#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Mesh.h"

namespace engine {

/// The mesh holder of a node: the mesh its renderer draws. Cloning a node shares the mesh, as a
/// template's mesh asset is shared by its clones until someone installs another.
class MeshFilter final : public Component {
public:
    std::shared_ptr<Mesh> mesh; ///< the mesh to draw, or none
};

} // namespace engine
