// Project-wide settings "authored in the editor": the tag list, the names of the 32 physics
// layers and the layer collision matrix. Loaded from the assets at start-up; the defaults
// below are those of a new project (every layer collides with every layer).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kDefaultLayer = 0;
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kUILayer = 5;

    static ProjectSettings& Get();
    /// Back to a new project's settings (tests).
    void Reset();

    bool HasTag(std::string_view tag) const;
    const std::vector<std::string>& GetTags() const { return _tags; }
    /// Adds a tag (no duplicates).
    void AddTag(std::string tag);

    const std::string& GetLayerName(int layer) const;
    void SetLayerName(int layer, std::string name);
    /// The layer of that name, or -1.
    int NameToLayer(std::string_view name) const;

    bool LayersCollide(int a, int b) const;
    /// Sets one cell of the collision matrix and its mirror.
    void SetLayerCollision(int a, int b, bool collide);
    /// Bit i of the row of `layer`: whether it collides with layer i.
    std::uint32_t GetCollisionMask(int layer) const;
    /// The default mask of ray casts: every layer but "Ignore Raycast".
    static constexpr std::uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

    /// Bumped on every change, so systems can refresh what they derived.
    std::uint64_t GetVersion() const { return _version; }

private:
    ProjectSettings();
    std::vector<std::string> _tags;
    std::array<std::string, kLayerCount> _layerNames;
    std::array<std::uint32_t, kLayerCount> _collision{};
    std::uint64_t _version = 1;
};

}  // namespace Engine
