#pragma once

#include <memory>
#include <set>
#include <string>

#include "render/GlProgram.h"

namespace render {

/// The programs the renderer draws with: "cream" (two flavours twisted along the strand, soft and
/// glossy), "standard" (lit), "unlit", "ui" and the soft contact shadow. Material shader names are
/// matched without regard to case; an unknown name draws as standard and is logged once.
class ShaderLibrary {
public:
    enum class Kind { Standard, Unlit, Cream, Ui, Shadow };

    /// Compiles every program; throws RenderError when one does not build.
    ShaderLibrary();

    GlProgram& get(Kind kind);
    /// The kind that draws a material of the given shader name.
    Kind kindFor(const std::string& shaderName);

private:
    std::unique_ptr<GlProgram> _standard, _unlit, _cream, _ui, _shadow;
    std::set<std::string> _warned;
};

} // namespace render
