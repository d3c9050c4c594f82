// The OpenGL ES 3.0 API, loaded by glad from the context the window backend creates. Only the
// render layer (and the platform's window backend) include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

#include <glad/gles2.h>

namespace Engine::Gl {

/// Loads the entry points through `getProc` (SDL_GL_GetProcAddress) for the context that is
/// current. False when the context lacks OpenGL ES 3.0.
bool Load(void* (*getProc)(const char* name));
/// A context is current and loaded.
bool IsReady();
/// Grows whenever a context is created or destroyed; GPU objects made under another value
/// belong to a dead context and must not be deleted.
std::uint64_t ContextGeneration();
/// Called by the window backend when its context goes away.
void ContextLost();
/// "GL_INVALID_ENUM" etc. for glGetError's value.
const char* ErrorName(unsigned error);
/// The context rasterises on the CPU (llvmpipe, softpipe, SwiftShader): costly extras such
/// as multisampling are better left off.
bool IsSoftwareRenderer();
/// Renderer, version and shading language of the current context, for the log.
std::string Describe();

/// One vertex attribute inside an interleaved vertex struct.
struct VertexAttribute {
    GLuint Location;
    GLint Size;
    GLenum Type = GL_FLOAT;
    std::size_t Offset = 0;
    /// Integer types: read as 0..1 floats (colours).
    bool Normalized = false;
    /// Read as integers by the shader (uvec4 bone indices).
    bool Integer = false;
};

/// Enables `attributes` on the bound vertex array and points them at the bound array buffer,
/// whose vertices are `stride` bytes apart.
void SetVertexLayout(std::size_t stride, std::initializer_list<VertexAttribute> attributes);

}  // namespace Engine::Gl
