// RenderWorld: the scene's live render components (cameras, mesh renderers, skinned renderers,
// lights, particle systems, trails, shadows, 3D text labels), each listed from OnEnable to
// OnDisable. It draws nothing and needs no GL context: the renderer of a window reads it, and so do
// camera look-ups in headless runs.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Scene.h"

namespace Engine {

class Camera;
class MeshRenderer;
class SkinnedRendererBase;
class Light;
class RenderSettings;
class BlobShadow;
class ParticleSystem;
class TrailRenderer;
class TextMesh;
class RawImage;

class RenderWorld : public SceneSystem {
public:
    /// The scene's render world, created on first use.
    static RenderWorld& Of(Scene& scene) { return scene.GetOrAddSystem<RenderWorld>(); }

    template <typename T>
    class List {
    public:
        void Add(T* item) {
            if (std::find(_items.begin(), _items.end(), item) == _items.end())
                _items.push_back(item);
        }
        void Remove(T* item) { std::erase(_items, item); }
        const std::vector<T*>& Items() const { return _items; }

    private:
        std::vector<T*> _items;
    };

    List<Camera> Cameras;
    List<MeshRenderer> Renderers;
    List<SkinnedRendererBase> Skinned;
    List<Light> Lights;
    List<RenderSettings> Settings;
    List<BlobShadow> Shadows;
    List<ParticleSystem> Particles;
    List<TrailRenderer> Trails;
    List<TextMesh> Labels;
    List<RawImage> RawImages;
};

}  // namespace Engine
