#pragma once

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

namespace render {

/// A linked GL shader program with a cache of uniform locations. Sources are written once in the
/// common subset of GLSL 3.30 and GLSL ES 3.00; the version line is chosen for the running context.
class GlProgram {
public:
    /// Vertex attribute slots shared by every program.
    enum Attribute : GLuint { Position = 0, Normal = 1, TexCoord = 2, VertexColor = 3 };

    /// Compiles and links; throws RenderError with the driver's log naming `name` on failure.
    GlProgram(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    void use() const { glUseProgram(_program); }
    /// Location of a uniform (-1 when the program has none of that name, which GL ignores).
    GLint location(const char* name);

    void set(const char* name, float v) { glUniform1f(location(name), v); }
    void set(const char* name, int v) { glUniform1i(location(name), v); }
    void set(const char* name, const glm::vec2& v) { glUniform2f(location(name), v.x, v.y); }
    void set(const char* name, const glm::vec3& v) { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, const glm::vec4& v) { glUniform4f(location(name), v.x, v.y, v.z, v.w); }
    void set(const char* name, const glm::mat3& m) {
        glUniformMatrix3fv(location(name), 1, GL_FALSE, &m[0][0]);
    }
    void set(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(location(name), 1, GL_FALSE, &m[0][0]);
    }

    const std::string& name() const { return _name; }

private:
    std::string _name;
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _locations;
};

} // namespace render
