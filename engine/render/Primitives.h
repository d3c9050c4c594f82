// Procedural meshes with smooth vertex normals: box, rounded box, cylinder, disc with a hole
// (a weight plate), sphere, capsule, cone, gem and plane. Every shape is centred on its origin
// and fills the box `Size` (full extents); round shapes stand on the y axis. Meshes built from
// the same description are shared (Get), so a thousand discs cost one mesh. Shared round shapes
// and rounded boxes carry coarser versions with fewer segments (Mesh::GetDetails), which the
// renderer draws where the difference stays under a pixel.
#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/EnumNames.h"
#include "engine/render/Mesh.h"

namespace Engine {

enum class PrimitiveShape { Box, RoundedBox, Cylinder, Disc, Sphere, Capsule, Cone, Gem, Plane };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::PrimitiveShape, {Engine::PrimitiveShape::Box, "Box"},
                  {Engine::PrimitiveShape::RoundedBox, "RoundedBox"},
                  {Engine::PrimitiveShape::Cylinder, "Cylinder"},
                  {Engine::PrimitiveShape::Disc, "Disc"},
                  {Engine::PrimitiveShape::Sphere, "Sphere"},
                  {Engine::PrimitiveShape::Capsule, "Capsule"},
                  {Engine::PrimitiveShape::Cone, "Cone"}, {Engine::PrimitiveShape::Gem, "Gem"},
                  {Engine::PrimitiveShape::Plane, "Plane"});

namespace Engine {

/// What to build. Data files write it as an object: {"Shape": "Disc", "Size": [1, 0.2, 1]}.
struct PrimitiveDesc {
    PrimitiveShape Shape = PrimitiveShape::Box;
    /// Full extents along x, y, z. Round shapes take their radius from x (and z, which may
    /// differ for an oval) and their height from y; a plane ignores y.
    Vector3 Size{1, 1, 1};
    /// Edge radius of a rounded box (0: a fifth of the smallest half side), edge bevel of a
    /// cylinder or disc (0: sharp). Never more than half the smallest side.
    float Rounding = 0;
    /// Radius of a disc's hole as a fraction of its outer radius (0..0.95).
    float Hole = 0.35f;
    /// Steps around the axis (round shapes), per rounded edge (rounded box) or per side
    /// (plane); 0 picks the shape's default.
    int Segments = 0;

    bool operator==(const PrimitiveDesc&) const = default;
    /// Empty when usable; otherwise what is wrong, naming the field.
    std::string Validate() const;
    static void Reflect(TypeBuilder<PrimitiveDesc>& t);
};

class Primitives {
public:
    /// A new mesh of the shape. An invalid description logs its error and gives a unit box.
    static Mesh Build(const PrimitiveDesc& desc);
    /// The shared mesh of the description (built on first use, kept while anyone holds it).
    /// An invalid description logs its error and gives an unshared unit box.
    static MeshRef Get(const PrimitiveDesc& desc);

    static MeshRef Box(const Vector3& size = {1, 1, 1});
    static MeshRef RoundedBox(const Vector3& size, float rounding);
    static MeshRef Cylinder(float diameter, float height, float bevel = 0);
    static MeshRef Disc(float diameter, float thickness, float hole, float bevel = 0);
    static MeshRef Sphere(float diameter);
    static MeshRef Capsule(float diameter, float height);
    static MeshRef Cone(float diameter, float height);
    static MeshRef Gem(const Vector3& size = {1, 1, 1});
    static MeshRef Plane(float width, float depth, int segments = 1);
    /// A 1x1 quad in the xy plane facing -z (towards a camera looking along +z).
    static MeshRef Quad();
};

}  // namespace Engine
