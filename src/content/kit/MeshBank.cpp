/*
 * Looks meshes up in one static map and runs the builder on a miss.
 */
#include "content/kit/MeshBank.h"

#include <unordered_map>

namespace content {

namespace {

std::unordered_map<std::string, std::shared_ptr<engine::Mesh>>& bank() {
    static std::unordered_map<std::string, std::shared_ptr<engine::Mesh>> meshes;
    return meshes;
}

} // namespace

std::shared_ptr<engine::Mesh> MeshBank::get(const std::string& key,
                                            const std::function<std::shared_ptr<engine::Mesh>()>& make) {
    auto& meshes = bank();
    const auto it = meshes.find(key);
    if (it != meshes.end())
        return it->second;
    // `make` may itself call get(), as the iterator is not used afterwards. A null result is kept
    // too, so `make` is not retried.
    auto mesh = make();
    if (mesh && mesh->name.empty())
        mesh->name = key;
    meshes.emplace(key, mesh);
    return mesh;
}

size_t MeshBank::size() {
    return bank().size();
}

void MeshBank::clear() {
    bank().clear();
}

} // namespace content
