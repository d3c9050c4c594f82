/*
 * Holds the single settings object with its tags, layer names and collision matrix. The matrix is
 * one 32-bit row per layer and is kept symmetric, so either layer's row answers for a pair.
 * Mutators raise the version, which readers compare to notice changes.
 */
#include "engine/core/ProjectSettings.h"

#include <algorithm>
#include <cassert>

namespace Engine {

ProjectSettings& ProjectSettings::Get() {
    static ProjectSettings settings;
    return settings;
}

ProjectSettings::ProjectSettings() {
    Reset();
}

void ProjectSettings::Reset() {
    _tags = {"Untagged", "MainCamera", "EditorOnly"};
    _layerNames = {};
    _layerNames[0] = "Default";
    _layerNames[1] = "TransparentFX";
    _layerNames[kIgnoreRaycastLayer] = "Ignore Raycast";
    _layerNames[4] = "Water";
    _layerNames[kUILayer] = "UI";
    _collision.fill(0xFFFFFFFFu);
    ++_version;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
    return std::find(_tags.begin(), _tags.end(), tag) != _tags.end();
}

void ProjectSettings::AddTag(std::string tag) {
    if (!HasTag(tag)) _tags.push_back(std::move(tag));
    // The version also rises when the tag was already there.
    ++_version;
}

const std::string& ProjectSettings::GetLayerName(int layer) const {
    // A static string, because the method returns a reference that must outlive the call.
    static const std::string empty;
    return layer >= 0 && layer < kLayerCount ? _layerNames[layer] : empty;
}

void ProjectSettings::SetLayerName(int layer, std::string name) {
    assert(layer >= 0 && layer < kLayerCount);
    _layerNames[layer] = std::move(name);
    ++_version;
}

int ProjectSettings::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty query must give -1 and not the first unnamed
    // layer.
    for (int i = 0; i < kLayerCount; ++i)
        if (!name.empty() && _layerNames[i] == name) return i;
    return -1;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (_collision[a] >> b) & 1u;
}

void ProjectSettings::SetLayerCollision(int a, int b, bool collide) {
    assert(a >= 0 && a < kLayerCount && b >= 0 && b < kLayerCount);
    if (collide) {
        // Both rows change together: for layers 2 and 5, row 2 gets bit 5 and row 5 gets bit 2.
        _collision[a] |= 1u << b;
        _collision[b] |= 1u << a;
    } else {
        _collision[a] &= ~(1u << b);
        _collision[b] &= ~(1u << a);
    }
    ++_version;
}

std::uint32_t ProjectSettings::GetCollisionMask(int layer) const {
    return layer >= 0 && layer < kLayerCount ? _collision[layer] : 0;
}

}  // namespace Engine
