/*
 * Poses a skinned mesh on the transforms of a model and hands out the mesh, bone weights and
 * matrices needed to draw it, along with world bounds and a baked copy. Methods that depend on the
 * bones or weights first go through EnsureBound, which rebuilds the cached state when the mesh or
 * the model root differs from the last call. Blend shapes change a private copy of the bind mesh
 * before the bones move it, so the shared mesh stays as loaded. The caches are mutable, so even
 * const calls here can write to the component.
 */
#include "engine/animation/SkinnedMeshRenderer.h"

#include <algorithm>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Log.h"

namespace Engine {

namespace {

// The longest of the three basis columns is the largest stretch along an axis: a matrix scaling by
// (1, 2, 1) gives 2.
float MaxAxisScale(const Matrix4& m) {
    return std::max(
        {glm::length(Vector3(m[0])), glm::length(Vector3(m[1])), glm::length(Vector3(m[2]))});
}

}  // namespace

Transform& SkinnedMeshRenderer::Root() const {
    if (Transform* r = ModelRoot.Get()) return *r;
    if (Transform* p = GetTransform().GetParent()) return *p;
    return GetTransform();
}

// Only the mesh and the root are compared, so bones added, renamed or reparented below the same
// root go unnoticed until Rebind.
void SkinnedMeshRenderer::EnsureBound() const {
    Transform& root = Root();
    if (_bound == SharedMesh && _boundRoot == &root) return;
    _bound = SharedMesh;
    _boundRoot = &root;
    _bones.clear();
    _blended.reset();
    _applied.clear();
    if (!_bound) return;
    // Resizing keeps weights set before binding and pads with zeros: [0, 100] on a mesh with three
    // shapes becomes [0, 100, 0].
    _weights.resize(_bound->GetBlendShapeCount(), 0.0f);
    for (const SkinnedMesh::Bone& b : _bound->GetBones()) {
        Transform* t = root.Find(b.Path);
        if (!t && _warned.insert(static_cast<int>(std::hash<std::string>{}(b.Path))).second)
            Log::Warning(
                "{}: no bone \"{}\" below {}; that part of the mesh stays in its bind pose",
                Describe(), b.Path, root.GetGameObject().GetPath());
        // Missing bones are added as null, because _bones must match the mesh's bone list index
        // for index in GetSkinMatrices.
        _bones.emplace_back(t);
    }
    _matrices.resize(_bones.size());
}

void SkinnedMeshRenderer::Rebind() {
    // Dropping the held mesh makes the comparison in EnsureBound fail, which forces a new search
    // for the bones.
    _bound = nullptr;
    EnsureBound();
}

int SkinnedMeshRenderer::GetBlendShapeCount() const {
    return SharedMesh ? static_cast<int>(SharedMesh->GetBlendShapeCount()) : 0;
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    return SharedMesh ? SharedMesh->GetBlendShapeIndex(name) : -1;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float weight) {
    // Binding first sizes _weights to the current mesh, so the range check below also holds for
    // the vector.
    EnsureBound();
    if (index < 0 || index >= GetBlendShapeCount()) {
        Log::Error("{}: blend shape index {} is out of range (the mesh has {})", Describe(), index,
                   GetBlendShapeCount());
        return;
    }
    _weights[index] = weight;
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    EnsureBound();
    if (index < 0 || index >= GetBlendShapeCount()) return 0;
    return _weights[index];
}

const std::vector<Ref<Transform>>& SkinnedMeshRenderer::GetBones() const {
    EnsureBound();
    return _bones;
}

std::shared_ptr<const Mesh> SkinnedMeshRenderer::GetSkinMesh() const {
    EnsureBound();
    if (!_bound) return nullptr;
    const bool shaped =
        std::any_of(_weights.begin(), _weights.end(), [](float w) { return w != 0; });
    if (!shaped) return _bound->GetBindMesh();
    // A rebind discards the copy. With _applied empty and at least one non-zero weight, the
    // comparison below differs and the fresh copy gets shaped.
    if (!_blended) {
        _blended = std::make_shared<Mesh>(*_bound->GetBindMesh());
        _applied.clear();
    }
    if (_applied != _weights) {
        std::vector<Vector3> positions, normals;
        _bound->ApplyBlendShapes(_weights, positions, normals);
        _blended->Set(std::move(positions), std::move(normals), _blended->GetUvs(),
                      _blended->GetIndices(), _blended->GetColors());
        _applied = _weights;
    }
    return _blended;
}

const std::vector<BoneWeights>& SkinnedMeshRenderer::GetBoneWeights() const {
    static const std::vector<BoneWeights> kNone;
    EnsureBound();
    return _bound ? _bound->GetWeights() : kNone;
}

const std::vector<Matrix4>& SkinnedMeshRenderer::GetSkinMatrices() const {
    EnsureBound();
    if (!_bound) {
        _matrices.clear();
        return _matrices;
    }
    const Matrix4& root = Root().GetLocalToWorldMatrix();
    const auto& bones = _bound->GetBones();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        // Read from right to left, the product takes a bind-pose point into the bone's space, then
        // to where the bone is now in the world.
        const Transform* t = _bones[i].Get();
        // A missing bone keeps its part of the mesh where the bind pose has it.
        _matrices[i] = t ? t->GetLocalToWorldMatrix() * bones[i].BindPose : root;
    }
    return _matrices;
}

Bounds SkinnedMeshRenderer::GetWorldBounds() const {
    EnsureBound();
    if (!_bound) {
        const Vector3 p = GetTransform().GetPosition();
        return {p, p};
    }
    const std::vector<Matrix4>& m = GetSkinMatrices();
    const auto& bones = _bound->GetBones();
    Bounds b = Bounds::Empty();
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].Reach <= 0) continue;
        // The bone's world position is its skinning matrix applied to its rest position.
        const Vector3 c = Vector3(m[i] * Vector4(bones[i].RestPosition, 1));
        // Each bone counts as a sphere, widened by the largest scale so that it still covers a
        // stretched part: a reach of 0.5 under scale (1, 2, 1) gives a radius of 1.
        const float r = bones[i].Reach * MaxAxisScale(m[i]);
        b.Encapsulate(c - Vector3(r));
        b.Encapsulate(c + Vector3(r));
    }
    if (b.IsEmpty()) {
        const Vector3 p = GetTransform().GetPosition();
        return {p, p};
    }
    return b;
}

void SkinnedMeshRenderer::BakeMesh(Mesh& out) const {
    const std::shared_ptr<const Mesh> mesh = GetSkinMesh();
    if (!mesh) {
        out.Set({}, {}, {}, {});
        return;
    }
    const std::vector<Matrix4>& m = GetSkinMatrices();
    const std::vector<BoneWeights>& w = GetBoneWeights();
    const auto& pos = mesh->GetPositions();
    const auto& nor = mesh->GetNormals();
    std::vector<Vector3> p(pos.size()), n(pos.size());
    for (std::size_t v = 0; v < pos.size(); ++v) {
        Matrix4 skin(0.0f);
        // Blends up to four bone matrices by weight: with weights 0.75 and 0.25, a bone at rest
        // and one moved by 4 along x shift the vertex by 1.
        for (int k = 0; k < 4; ++k)
            if (w[v].Weight[k] > 0) skin += m[w[v].Index[k]] * w[v].Weight[k];
        p[v] = Vector3(skin * Vector4(pos[v], 1));
        const Vector3 nn = glm::mat3(skin) * (nor.empty() ? Vector3{0, 1, 0} : nor[v]);
        // A blend of different rotations shortens the normal, so it is normalized again; one too
        // short to divide by becomes straight up.
        const float len = glm::length(nn);
        n[v] = len > 1e-6f ? nn / len : Vector3{0, 1, 0};
    }
    out.Set(std::move(p), std::move(n), mesh->GetUvs(), mesh->GetIndices(), mesh->GetColors());
}

void SkinnedMeshRenderer::Awake() {
    EnsureBound();
}

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
    t.Field("Mesh", &SkinnedMeshRenderer::SharedMesh)
        .Field("Material", &SkinnedMeshRenderer::SharedMaterial)
        .Field("SortOrder", &SkinnedMeshRenderer::SortOrder)
        .Field("ModelRoot", &SkinnedMeshRenderer::ModelRoot)
        .Field("BlendShapeWeights", &SkinnedMeshRenderer::_weights);
}

}  // namespace Engine
