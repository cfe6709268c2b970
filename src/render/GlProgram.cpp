/*
 * Builds a linked program from two GLSL bodies and answers uniform lookups from a cache. The
 * constructor sends each body through compile(), which puts header() in front, then links the
 * pair; a failed step deletes the GL objects made so far and throws with the text infoLog() reads.
 * All of it needs a current GL context, and the set() overloads write to the program in use, so
 * use() comes first.
 */
#include "render/GlProgram.h"

#include <vector>

#include "render/RenderError.h"

namespace render {
namespace {

std::string header() {
    // Desktop GL 3.3 core and GLES 3.0 read the same bodies.
    if (epoxy_is_desktop_gl())
        return "#version 330 core\n";
    // GLSL ES gives fragment shaders no default float precision; a body that declares none would
    // not compile without these lines.
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

// The info log of a shader or program, read through the matching pair of GL getters.
std::string infoLog(GLuint object, void (*getiv)(GLuint, GLenum, GLint*),
                    void (*getLog)(GLuint, GLsizei, GLsizei*, GLchar*)) {
    GLint len = 0;
    getiv(object, GL_INFO_LOG_LENGTH, &len);
    // At least one zeroed byte, so a missing log reads as an empty string.
    std::vector<char> log(size_t(std::max(len, 1)));
    getLog(object, len, nullptr, log.data());
    return log.data();
}

GLuint compile(const std::string& name, GLenum type, const std::string& body) {
    const std::string src = header() + body;
    const char* text = src.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        throw RenderError("shader '" + name + "' (" + (type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          ") does not compile: " + log);
    }
    return s;
}

} // namespace

GlProgram::GlProgram(const std::string& name, const std::string& vertexSource,
                     const std::string& fragmentSource)
    : _name(name) {
    GLuint vs = compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = 0;
    try {
        fs = compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    } catch (...) {
        // The destructor does not run when the constructor throws, so the vertex shader is freed
        // here.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    // Slots bound by name take effect only at the next link, so this must precede glLinkProgram.
    glBindAttribLocation(_program, Position, "aPosition");
    glBindAttribLocation(_program, Normal, "aNormal");
    glBindAttribLocation(_program, TexCoord, "aTexCoord");
    glBindAttribLocation(_program, VertexColor, "aColor");
    glLinkProgram(_program);
    // Attached shaders are only marked for deletion; GL frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (!ok) {
        const std::string log = infoLog(_program, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(_program);
        throw RenderError("shader '" + name + "' does not link: " + log);
    }
}

GlProgram::~GlProgram() {
    if (_program)
        glDeleteProgram(_program);
}

GLint GlProgram::location(const char* name) {
    auto it = _locations.find(name);
    if (it != _locations.end())
        return it->second;
    const GLint loc = glGetUniformLocation(_program, name);
    // A -1 is cached as well, so an absent name costs one driver query, not one per frame.
    _locations.emplace(name, loc);
    return loc;
}

} // namespace render
