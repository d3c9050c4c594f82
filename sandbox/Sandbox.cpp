/*
 * Builds a demo scene entirely in code and runs it as an application. RunSandbox parses the
 * command line, seeds the random numbers, sets the asset root, registers the engine's types, loads
 * the project settings and then hands BuildSandbox to App::Run as the function that fills the
 * scene. BuildSandbox loads the templates first, then lays out track, scenery and items, and
 * passes the gems to the runner and the runner to the cameras. The helpers share the track's
 * dimensions and two layer numbers, by which the cameras choose what they draw and how far.
 */
#include "sandbox/Sandbox.h"

#include <cmath>
#include <random>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ProjectSettingsAsset.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/App.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/EngineTypeRegistration.h"
#include "engine/platform/Paths.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "sandbox/SandboxComponents.h"

namespace Sandbox {

using namespace Engine;

namespace {

// Carried by the islands, trunks and crowns. The main camera gives this layer a longer cull
// distance than the others, and the front camera leaves it out.
constexpr int kBackgroundLayer = 13;
// The board's screen, which the front camera whose picture it shows leaves out: a camera
// cannot show the texture it is drawing into.
constexpr int kScreenLayer = 14;
constexpr float kTrackLength = 220;
constexpr float kTrackWidth = 6;

// Splits 0xRRGGBB into channels from 0 to 1; alpha comes separately. 0xFF7A45 gives red 255/255 =
// 1, green 122/255 = 0.478 and blue 69/255 = 0.271.
Color Hex(unsigned rgb, float a = 1) {
    return {float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
            float(rgb & 0xFF) / 255.0f, a};
}

// Each call makes a new material, so callers keep the result and hand it to many shapes: a later
// change to it then shows on all of them.
MaterialRef Paint(Color color, float smoothness = 0.25f, Color emission = Color::Black()) {
    auto m = std::make_shared<Material>();
    m->BaseColor = color;
    m->Smoothness = smoothness;
    m->Emission = emission;
    return m;
}

// Position and angles are local to the parent. The object gets a renderer but no collider and no
// layer; a caller that needs either adds it to the returned object.
GameObject& Shape(Scene& scene, const std::string& name, Transform* parent, const MeshRef& mesh,
                  const MaterialRef& material, const Vector3& position,
                  const Vector3& euler = {0, 0, 0}) {
    GameObject& go = scene.CreateGameObject(name, parent);
    go.GetTransform().SetLocalPosition(position);
    go.GetTransform().SetLocalEulerAngles(euler);
    auto& r = go.AddComponent<MeshRenderer>();
    r.SharedMesh = mesh;
    r.SharedMaterial = material;
    return go;
}

void BuildTrack(Scene& scene) {
    GameObject& track = scene.CreateGameObject("Track");
    const MaterialRef light = Paint(Hex(0xBCCBDA), 0.1f), dark = Paint(Hex(0xAEBFD0), 0.1f);
    const MaterialRef edge = Paint(Hex(0xFF7A45), 0.3f), stripe = Paint(Hex(0xFFFFFF), 0.1f);
    const float piece = 10;
    const MeshRef slab = Primitives::RoundedBox({kTrackWidth, 0.6f, piece}, 0.12f);
    const MeshRef rail = Primitives::RoundedBox({0.35f, 0.5f, piece}, 0.12f);
    const MeshRef dash = Primitives::Box({0.12f, 0.02f, 2.5f});
    // Runs while i * 10 is below 260, so i goes from 0 to 25. The centres lie at i * 10 - 5, from
    // -5 to 245, and the 10 long pieces join into a deck from z = -10 to 250. The deck thus starts
    // behind the runner's origin and goes on past kTrackLength.
    for (int i = 0; float(i) * piece < kTrackLength + 40; ++i) {
        const float z = float(i) * piece + piece / 2 - 10;
        // The slab is 0.6 thick and centred at -0.3, which puts its top at y = 0, the ground
        // height the other placements count from.
        Shape(scene, "Slab", &track.GetTransform(), slab, i % 2 ? light : dark, {0, -0.3f, z});
        // Centred at 3.1 on either side and 0.35 wide, a rail reaches in to 2.925 and so overlaps
        // the slab's edge at 3, leaving no gap.
        for (float side : {-1.0f, 1.0f})
            Shape(scene, "Rail", &track.GetTransform(), rail, edge,
                  {side * (kTrackWidth / 2 + 0.1f), 0.05f, z});
        // Lines at x = -1 and 1 divide the 6 wide deck into three lanes of 2. The dash is 0.02
        // high and centred at 0.01, so its top stands clear of the slab and the two surfaces do
        // not flicker.
        for (float lane : {-1.0f, 1.0f})
            Shape(scene, "Stripe", &track.GetTransform(), dash, stripe, {lane, 0.01f, z});
    }
    // What ragdolls land on.
    GameObject& floor = scene.CreateGameObject("Floor", &track.GetTransform());
    // The slabs have no colliders, so this one box stands in for all of them. Its top is at y = 0
    // like theirs, and with a length of 280 around z = 110 it spans -30 to 250. Change it together
    // with the slab loop.
    floor.GetTransform().SetPosition({0, -0.3f, kTrackLength / 2});
    floor.AddComponent<BoxCollider>().SetSize({kTrackWidth, 0.6f, kTrackLength + 60});
    GameObject& water = scene.CreateGameObject("Water");
    water.GetTransform().SetPosition({0, -4, kTrackLength / 2});
    auto& wr = water.AddComponent<MeshRenderer>();
    wr.SharedMesh = Primitives::Plane(400, 600, 1);
    wr.SharedMaterial = Paint(Hex(0x5EC8F2), 0.8f);
}

void BuildScenery(Scene& scene) {
    GameObject& scenery = scene.CreateGameObject("Scenery");
    scenery.SetLayer(kBackgroundLayer);
    const MaterialRef islandMat = Paint(Hex(0x8BD37A), 0.05f);
    const MaterialRef trunkMat = Paint(Hex(0xB07A4F), 0.05f);
    const MaterialRef leafMat = Paint(Hex(0x4DB36B), 0.15f);
    for (int i = 0; i < 14; ++i) {
        for (float side : {-1.0f, 1.0f}) {
            // The right side is shifted by half the spacing of 18, so the islands alternate: left
            // at 0, 18, 36 and right at 9, 27, 45.
            const float z = float(i) * 18 + (side > 0 ? 9 : 0);
            // The sine moves each pair between 10 and 22 from the centre line without random
            // numbers, so the scenery is the same in every run.
            const float x = side * (16 + 6 * std::sin(float(i) * 1.7f));
            GameObject& island = Shape(scene, "Island", &scenery.GetTransform(),
                                       Primitives::Cylinder(9, 2, 0.8f), islandMat, {x, -3.6f, z});
            island.SetLayer(kBackgroundLayer);
            GameObject& trunk = Shape(scene, "Trunk", &scenery.GetTransform(),
                                      Primitives::Cylinder(0.6f, 3), trunkMat, {x, -1.4f, z});
            trunk.SetLayer(kBackgroundLayer);
            GameObject& crown = Shape(scene, "Crown", &scenery.GetTransform(),
                                      Primitives::Cone(3.4f, 5), leafMat, {x, 2.4f, z});
            crown.SetLayer(kBackgroundLayer);
        }
    }
}

// Fills 18 rows, 11 apart from z = 14 to 201, in a repeating order of discs, crate and gems. Only
// the gems are returned, for the runner; six gem rows of three make 18 of them.
std::vector<Ref<GameObject>> BuildItems(Scene& scene) {
    GameObject& items = scene.CreateGameObject("Items");
    const MeshRef disc = Primitives::Disc(1.1f, 0.22f, 0.28f, 0.05f);
    const MaterialRef discBlue = Paint(Hex(0x3B82F6), 0.55f), discRed = Paint(Hex(0xEF4444), 0.55f);
    const MeshRef crate = Primitives::RoundedBox({1.4f, 1.4f, 1.4f}, 0.18f);
    const MaterialRef crateMat = Paint(Hex(0xFFB020), 0.35f);
    const MeshRef gem = Primitives::Gem({0.9f, 1.1f, 0.9f});
    const MaterialRef gemMat = Paint(Hex(0x2EE59D), 0.9f, Hex(0x0A4030));
    std::vector<Ref<GameObject>> gems;
    for (int row = 0; row < 18; ++row) {
        const float z = 14 + float(row) * 11;
        switch (row % 3) {
            case 0:
                for (int k = -1; k <= 1; ++k) {
                    // Three abreast at x = -1.8, 0 and 1.8 with the red one in the middle; the 90
                    // degrees about z tip each disc on its side.
                    GameObject& d =
                        Shape(scene, "Disc", &items.GetTransform(), disc,
                              k == 0 ? discRed : discBlue, {float(k) * 1.8f, 0.56f, z}, {0, 0, 90});
                    d.AddComponent<SandboxSpinner>().Speed = 70;
                    d.AddComponent<BlobShadow>().Radius = 0.5f;
                }
                break;
            case 1: {
                // Crate rows are 1, 4, 7 and so on, alternately odd and even, so the crates change
                // sides: row 1 stands at -1.6 and row 4 at 1.6.
                const float x = (row % 2 ? -1.0f : 1.0f) * 1.6f;
                GameObject& c = Shape(scene, "Crate", &items.GetTransform(), crate, crateMat,
                                      {x, 0.7f, z}, {0, 15.0f * float(row), 0});
                c.AddComponent<BlobShadow>().Radius = 1.0f;
                break;
            }
            default:
                for (int k = 0; k < 3; ++k) {
                    // The three gems follow each other 2 apart along a sine curve. Row 2 puts them
                    // at z = 36, 38 and 40 with x about 1.64, 0.25 and -1.36. The factor of 1.8
                    // keeps them within the 2.4 the runner is given as HalfWidth.
                    GameObject& g = Shape(scene, "Gem", &items.GetTransform(), gem, gemMat,
                                          {std::sin(float(row + k)) * 1.8f, 0.9f, z + float(k) * 2},
                                          {0, 30.0f * float(k), 0});
                    g.AddComponent<SandboxSpinner>().Speed = 120;
                    g.AddComponent<BlobShadow>().Radius = 0.4f;
                    gems.emplace_back(&g);
                }
                break;
        }
    }
    return gems;
}

// Synthesised from one voice, so the sound needs no asset file. The ratio of 1.5 is a musical
// fifth: 988 * 1.5 = 1482.
AudioClipRef PickupClip() {
    SynthDesc d;
    SynthVoice v;
    v.Wave = Waveform::Square;
    v.Duty = 0.3f;
    v.Frequency = 988;
    v.ArpeggioTime = 0.06f;
    v.ArpeggioRatio = 1.5f;
    v.Attack = 0.002f;
    v.Decay = 0.04f;
    v.Sustain = 0.5f;
    v.Hold = 0.08f;
    v.Release = 0.12f;
    v.Volume = 0.35f;
    v.LowPass = 5000;
    d.Voices.push_back(v);
    return SoundSynth::Make(d, "sandbox pickup");
}

struct RunnerAssets {
    TemplateRef Body;
    TemplateRef Barbell;
    std::vector<TemplateRef> Discs;
    std::vector<TemplateRef> Skins;
};

// Tries every template even after a failure, but keeps only the first message. The result is
// judged by the message alone, so error must be empty on entry. A failed load still adds a null
// entry to the lists, so use out only when this returns true.
bool LoadRunnerAssets(RunnerAssets& out, std::string& error) {
    LoadErrors errors;
    auto load = [&](const std::string& path) {
        TemplateRef t = AssetDatabase::Load<Template>(path, &errors);
        // A load can fail without recording an error; the message then falls back to the path.
        if (!t && error.empty())
            error =
                "sandbox: " + (errors.empty() ? path + " did not load" : errors.front().ToString());
        return t;
    };
    for (int i = 1; i <= 6; ++i)
        out.Skins.push_back(load("Prefabs/BodySkins/BodySkin" + std::to_string(i)));
    // The runner wears the first skin. front() has an element even when that load failed, because
    // the loop above stores null results too.
    out.Body = out.Skins.front();
    out.Barbell = load("Prefabs/Barbell");
    for (int i = 1; i <= 8; ++i)
        out.Discs.push_back(load("Prefabs/DiscSkins/DiscSkin" + std::to_string(i)));
    return error.empty();
}

GameObject& BuildRunner(Scene& scene, std::vector<Ref<GameObject>> gems, const RunnerAssets& a) {
    GameObject& runner = scene.CreateGameObject("Runner");
    Transform* root = &runner.GetTransform();
    GameObject* model = Instantiate(a.Body, root, false);
    model->AddComponent<SandboxShowcase>();
    auto& sr = runner.AddComponent<SandboxRunner>();
    // 220 - 20 = 200 keeps the end of the run short of the deck's end at 250, and 3 - 0.6 = 2.4
    // holds the runner's centre away from the rails.
    sr.TrackLength = kTrackLength - 20;
    sr.HalfWidth = kTrackWidth / 2 - 0.6f;
    sr.Gems = std::move(gems);

    // The barbell rides the hand-prop bone, its disc slots along the bar; a few discs of
    // every skin on it, and a trail from each end.
    GameObject& holder = scene.CreateGameObject("BarbellHolder", root);
    holder.AddComponent<SandboxPropFollow>().Target =
        model->GetTransform().Find("Bip001/Bip001 Prop1");
    GameObject* bar = Instantiate(a.Barbell, &holder.GetTransform(), false);
    bar->GetTransform().SetLocalEulerAngles({0, -90, 0});
    for (float side : {-1.0f, 1.0f}) {
        for (int k = 0; k < 4; ++k) {
            // Left takes indices 0, 2, 4, 6 and right 1, 3, 5, 7, so each of the eight skins
            // appears once. The modulo keeps the index in range if fewer are loaded.
            const TemplateRef& disc = a.Discs[std::size_t(k * 2 + (side > 0)) % a.Discs.size()];
            GameObject* d = Instantiate(disc, &bar->GetTransform(), false);
            // Discs are stacked outwards 0.08 apart, from 0.75 to 0.99 along the bar; the trail
            // ends at 1.15 lie just beyond the last one.
            d->GetTransform().SetLocalPosition({side * (0.75f + 0.08f * float(k)), 0, 0});
        }
        GameObject& end = scene.CreateGameObject("TrailEnd", &bar->GetTransform());
        end.GetTransform().SetLocalPosition({side * 1.15f, 0, 0});
        auto& trail = end.AddComponent<TrailRenderer>();
        trail.Time = 0.35f;
        trail.StartWidth = 0.45f;
        trail.StartColor = Hex(0xFFFFFF, 0.75f);
        trail.EndColor = Hex(0x9AD0FF, 0);
        sr.Trails.emplace_back(&trail);
    }
    auto& shadow = runner.AddComponent<BlobShadow>();
    shadow.Radius = 1.0f;
    shadow.Opacity = 0.4f;

    GameObject& burst = scene.CreateGameObject("Sparkles");
    auto& ps = burst.AddComponent<ParticleSystem>();
    // Without play on awake, looping or a rate, the system emits nothing by itself; it is handed
    // to SandboxRunner as Burst. World space lets sparkles already in the air stay behind when the
    // emitter moves.
    ps.PlayOnAwake = false;
    ps.Looping = false;
    ps.RateOverTime = 0;
    ps.SimulationSpace = ParticleSpace::World;
    ps.Shape = ParticleShape::Sphere;
    ps.Radius = 0.3f;
    ps.StartSpeed = {2.5f, 6};
    ps.StartLifetime = {0.35f, 0.8f};
    ps.StartSize = {0.15f, 0.4f};
    ps.GravityModifier = 0.8f;
    ps.Drag = 1.5f;
    ps.Blend = ParticleBlend::Additive;
    ps.SizeOverLifetime = {1, 0.2f};
    ps.ColorOverLifetime.Keys = {{0, Hex(0xFFFFFF)}, {0.3f, Hex(0x7CFFCB)}, {1, Hex(0x2EE59D, 0)}};
    sr.Burst = &ps;

    auto& sound = runner.AddComponent<AudioSource>();
    sound.Clip = PickupClip();
    sound.Volume = 0.7f;
    sr.PickupSound = &sound;

    // Ragdolls of every body skin drop by the track ahead of it and land on the floor.
    GameObject& dropper = scene.CreateGameObject("RagdollDropper");
    auto& drops = dropper.AddComponent<SandboxRagdollDropper>();
    drops.Skins = a.Skins;
    drops.Runner = root;
    return runner;
}

void BuildCameras(Scene& scene, GameObject& runner) {
    const Color sky = Hex(0x8FD3FF);
    GameObject& camObj = scene.CreateGameObject("MainCamera");
    camObj.SetTag("MainCamera");
    // The same offset as follow.Offset below, so the camera starts where the follower wants it
    // instead of sliding there at first. Change both together.
    camObj.GetTransform().SetPosition(runner.GetTransform().GetPosition() + Vector3{0, 7, -9});
    camObj.GetTransform().SetEulerAngles({27, 0, 0});
    auto& cam = camObj.AddComponent<Camera>();
    cam.BackgroundColor = sky;
    cam.FieldOfView = 60;
    cam.FarClipPlane = 400;
    // Ordinary layers are dropped beyond 110. The background's 1000 exceeds the far plane at 400,
    // so for the scenery the far plane is the limit.
    cam.LayerCullDistances.fill(110);
    cam.LayerCullDistances[kBackgroundLayer] = 1000;
    auto& follow = camObj.AddComponent<SandboxFollowCamera>();
    follow.Target = &runner.GetTransform();
    follow.Offset = {0, 7, -9};

    // A board by the track shows the runner from the front, through a second camera.
    auto target = Texture::CreateRenderTarget(256, 256);
    GameObject& front = scene.CreateGameObject("FrontCamera", &runner.GetTransform());
    // As a child of the runner the camera travels along 6 ahead of it, and the half turn about y
    // makes it look back at the runner.
    front.GetTransform().SetLocalPosition({0, 2.2f, 6});
    front.GetTransform().SetLocalEulerAngles({8, 180, 0});
    auto& fc = front.AddComponent<Camera>();
    fc.TargetTexture = target;
    fc.BackgroundColor = Hex(0xFFE4F1);
    fc.FieldOfView = 40;
    fc.FarClipPlane = 60;
    fc.CullingMask.Remove(kBackgroundLayer);
    fc.CullingMask.Remove(kScreenLayer);

    GameObject& board = scene.CreateGameObject("Board");
    board.GetTransform().SetPosition({-kTrackWidth / 2 - 3.2f, 3, 70});
    board.GetTransform().SetEulerAngles({0, -35, 0});
    // The frame is 0.3 deep and centred at z = 0.2, so its near face is at 0.05, just behind the
    // screen at 0; flush surfaces would flicker.
    Shape(scene, "Frame", &board.GetTransform(), Primitives::RoundedBox({4.6f, 4.6f, 0.3f}, 0.15f),
          Paint(Hex(0x334155), 0.4f), {0, 0, 0.2f});
    Shape(scene, "Post", &board.GetTransform(), Primitives::Cylinder(0.3f, 7), Paint(Hex(0x334155)),
          {0, -3.5f, 0.3f});
    auto screen = std::make_shared<Material>();
    screen->MainTexture = target;
    screen->Unlit = true;
    GameObject& shown =
        Shape(scene, "Screen", &board.GetTransform(), Primitives::Quad(), screen, {0, 0, 0});
    shown.SetLayer(kScreenLayer);
    shown.GetTransform().SetLocalScale({4, 4, 1});
}

}  // namespace

bool BuildSandbox(Scene& scene, std::string& error) {
    RunnerAssets assets;
    // Loading comes before any object is created, so a failure leaves the scene as it was, with
    // the reason in error.
    if (!LoadRunnerAssets(assets, error)) return false;
    GameObject& env = scene.CreateGameObject("Environment");
    auto& settings = env.AddComponent<RenderSettings>();
    settings.AmbientSky = Hex(0x8A9BB0);
    settings.AmbientGround = Hex(0x6E625A);
    settings.Fog = true;
    // The same colour as the main camera's background, so distant objects fade into the sky; keep
    // the two equal.
    settings.FogColor = Hex(0x8FD3FF);
    settings.FogStart = 45;
    settings.FogEnd = 150;
    GameObject& sun = scene.CreateGameObject("Sun");
    sun.GetTransform().SetEulerAngles({50, -35, 0});
    auto& light = sun.AddComponent<Light>();
    light.Color = Hex(0xFFF4E0);
    light.Intensity = 0.72f;

    BuildTrack(scene);
    BuildScenery(scene);
    std::vector<Ref<GameObject>> gems = BuildItems(scene);
    GameObject& runner = BuildRunner(scene, std::move(gems), assets);
    BuildCameras(scene, runner);
    return true;
}

int RunSandbox(int argc, char** argv) {
    AppInfo info;
    info.Name = "Engine sandbox";
    info.Version = "0.1";
    info.Description = "the engine's renderer, animation, physics and sound at work.";
    // Adjacent string literals are joined at compile time, so the macro has to expand to a quoted
    // string.
    info.SourceAssets = BRAWNLANE_SOURCE_DIR "/assets";
    AppOptions options;
    // A result of 0 or more is an exit code and ends the program here; a negative one means carry
    // on.
    if (int rc = ParseCommandLine(argc, argv, info, options); rc >= 0) return rc;

    // A seed from the command line makes the random sequence repeatable; without one each run
    // draws its own.
    Random::InitState(options.Seed ? *options.Seed : std::random_device{}());
    std::string error;
    const auto root = Paths::FindAssetRoot(options.AssetsDir, info.SourceAssets, error);
    if (root.empty()) {
        Log::Error("{}", error);
        return 1;
    }
    // The root and the types have to be in place before the first load: the project settings come
    // next, and the templates follow when App calls BuildSandbox.
    AssetDatabase::SetRoot(root);
    RegisterEngineTypes();
    LoadErrors errors;
    if (!LoadProjectSettings(errors)) {
        Log::Error("project settings: {}",
                   errors.empty() ? std::string("cannot load") : errors.front().ToString());
        return 1;
    }
    App app(options, info);
    return app.Run(BuildSandbox);
}

}  // namespace Sandbox
