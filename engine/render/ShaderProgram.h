// ShaderProgram: a linked GLSL ES 3.00 program with its uniform locations looked up once.
// Each stage may be given in parts that are compiled as one text, so programs share code (the
// fog) without copies. Compile and link errors come back with the program's name and the
// driver's log.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/GL.h"

namespace Engine {

class ShaderProgram {
public:
    /// Null with the reason in `error`.
    static std::unique_ptr<ShaderProgram> Create(std::string name, const char* vertexSource,
                                                 const char* fragmentSource, std::string& error);
    /// The same with each stage's text in parts, joined in order.
    static std::unique_ptr<ShaderProgram> Create(std::string name,
                                                 std::initializer_list<const char*> vertexParts,
                                                 std::initializer_list<const char*> fragmentParts,
                                                 std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(_program); }
    /// The uniform's location (-1 when the program has none of that name; setting -1 is a
    /// no-op in GL).
    GLint Uniform(const char* name);
    GLuint GetId() const { return _program; }
    const std::string& GetName() const { return _name; }

private:
    ShaderProgram() = default;
    std::string _name;
    GLuint _program = 0;
    std::uint64_t _generation = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace Engine
