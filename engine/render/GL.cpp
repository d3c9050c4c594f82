/*
 * Loads the OpenGL ES entry points and tracks whether a context is usable. Load and ContextLost
 * share the ready flag and the generation counter, and both raise the counter. The renderer
 * queries make no GL call until Load has succeeded, whereas SetVertexLayout checks nothing and
 * needs a loaded context with its vertex array and buffer bound.
 */
#include "engine/render/GL.h"

namespace Engine::Gl {

namespace {
bool gReady = false;
std::uint64_t gGeneration = 1;
// Glad's loader callback receives only a name, so the backend's function is kept here for LoadProc
// to reach.
void* (*gGetProc)(const char*) = nullptr;

GLADapiproc LoadProc(const char* name) {
    return reinterpret_cast<GLADapiproc>(gGetProc(name));
}
}  // namespace

bool Load(void* (*getProc)(const char* name)) {
    gGetProc = getProc;
    // Raised before the outcome is known, so objects of an earlier context count as stale even
    // when loading fails.
    ++gGeneration;
    const int version = gladLoadGLES2(LoadProc);
    gReady = version != 0 && GLAD_VERSION_MAJOR(version) >= 3;
    return gReady;
}

bool IsReady() {
    return gReady;
}

std::uint64_t ContextGeneration() {
    return gGeneration;
}

void ContextLost() {
    gReady = false;
    ++gGeneration;
}

const char* ErrorName(unsigned error) {
    switch (error) {
        case GL_NO_ERROR:
            return "GL_NO_ERROR";
        case GL_INVALID_ENUM:
            return "GL_INVALID_ENUM";
        case GL_INVALID_VALUE:
            return "GL_INVALID_VALUE";
        case GL_INVALID_OPERATION:
            return "GL_INVALID_OPERATION";
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return "GL_INVALID_FRAMEBUFFER_OPERATION";
        case GL_OUT_OF_MEMORY:
            return "GL_OUT_OF_MEMORY";
        default:
            return "unknown GL error";
    }
}

bool IsSoftwareRenderer() {
    if (!gReady) return false;
    const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString can return null, from which a std::string must not be built.
    const std::string name = r ? r : "";
    for (const char* soft : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

std::string Describe() {
    if (!gReady) return "no GL context";
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return std::string(s ? s : "?");
    };
    return str(GL_VERSION) + " on " + str(GL_RENDERER) + " (" + str(GL_SHADING_LANGUAGE_VERSION) +
           ")";
}

void SetVertexLayout(std::size_t stride, std::initializer_list<VertexAttribute> attributes) {
    for (const VertexAttribute& a : attributes) {
        glEnableVertexAttribArray(a.Location);
        // With an array buffer bound, GL takes this pointer as a byte offset into the buffer.
        const auto* offset = reinterpret_cast<const void*>(a.Offset);
        // The integer call hands the values to the shader unconverted, so Normalized has no effect
        // on this path.
        if (a.Integer)
            glVertexAttribIPointer(a.Location, a.Size, a.Type, static_cast<GLsizei>(stride),
                                   offset);
        else
            glVertexAttribPointer(a.Location, a.Size, a.Type, a.Normalized ? GL_TRUE : GL_FALSE,
                                  static_cast<GLsizei>(stride), offset);
    }
}

}  // namespace Engine::Gl
