/*
 * Turns GLSL text into linked GL programs and remembers uniform locations by name. Create compiles
 * the vertex stage, then the fragment stage, then links; the first failure releases the GL objects
 * made so far, fills the error and returns null. A finished program records its context
 * generation, which the destructor checks before freeing it.
 */
#include "engine/render/ShaderProgram.h"

#include <vector>

namespace Engine {

namespace {

std::string ShaderLog(GLuint shader) {
    GLint len = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &len);
    // GL reports length 0 when there is no log; the one zero byte then still makes a valid empty
    // string.
    std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
    glGetShaderInfoLog(shader, len, nullptr, log.data());
    return std::string(log.data());
}

GLuint Compile(GLenum kind, std::initializer_list<const char*> parts, const std::string& name,
               std::string& error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, static_cast<GLsizei>(parts.size()), parts.begin(), nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = "shader " + name + " (" + (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                ") does not compile: " + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::unique_ptr<ShaderProgram> ShaderProgram::Create(std::string name, const char* vs,
                                                     const char* fs, std::string& error) {
    // The braces select the overload taking lists, since C++ prefers an initializer_list for a
    // braced argument; plain vs and fs would make this function call itself.
    return Create(std::move(name), {vs}, {fs}, error);
}

std::unique_ptr<ShaderProgram> ShaderProgram::Create(std::string name,
                                                     std::initializer_list<const char*> vs,
                                                     std::initializer_list<const char*> fs,
                                                     std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, name, error);
    if (!v) return nullptr;
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, name, error);
    if (!f) {
        glDeleteShader(v);
        return nullptr;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    // An attached shader is just flagged for deletion here and goes away with the program, so the
    // exits below have no shaders to release.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<std::size_t>(std::max(len, 1)));
        glGetProgramInfoLog(program, len, nullptr, log.data());
        error = "shader " + name + " does not link: " + std::string(log.data());
        glDeleteProgram(program);
        return nullptr;
    }
    auto p = std::unique_ptr<ShaderProgram>(new ShaderProgram());
    p->_name = std::move(name);
    p->_program = program;
    p->_generation = Gl::ContextGeneration();
    return p;
}

ShaderProgram::~ShaderProgram() {
    // After a context change the same number may name another program, so an id from an older
    // generation must not be deleted.
    if (_program && Gl::IsReady() && _generation == Gl::ContextGeneration())
        glDeleteProgram(_program);
}

GLint ShaderProgram::Uniform(const char* name) {
    auto it = _uniforms.find(name);
    // Misses are cached too: -1 is stored like a real location, so the driver isn't asked again.
    if (it != _uniforms.end()) return it->second;
    const GLint loc = glGetUniformLocation(_program, name);
    _uniforms.emplace(name, loc);
    return loc;
}

}  // namespace Engine
