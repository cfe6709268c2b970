#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/Mesh.h"

namespace content {

/// The game's procedural mesh assets, made once per run and shared by every scene load: a builder
/// asks for a mesh by a key that names its shape and gets the one made first. The meshes are assets:
/// nothing writes into them after they are made (skins and builders that change a mesh make their own).
class MeshBank {
public:
    /// The mesh of `key`, made by `make` the first time it is asked for.
    static std::shared_ptr<engine::Mesh> get(const std::string& key,
                                             const std::function<std::shared_ptr<engine::Mesh>()>& make);
    /// Meshes held.
    static size_t size();
    /// Drops every mesh (benchmarks measure a first build with it).
    static void clear();
};

} // namespace content
