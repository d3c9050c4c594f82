/*
 * Turns the JSON description of a clip into checked key lists and samples them into bone poses.
 * FromJson reads the data into plain descriptor structs, checks each curve and then copies its
 * keys into the runtime form, with Euler angles converted to quaternions. It returns a clip only
 * when no error was added, so sampling can rely on key times that rise strictly and lie within the
 * clip. A caller maps its play position to clip seconds with TimeAt and passes the result to
 * Sample, which finds the surrounding keys through Bracket.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/AssetDatabase.h"

namespace Engine {

namespace {

// One curve as the data file writes it, rotations still in Euler degrees; it lives only until
// FromJson has converted it.
struct CurveDesc {
    std::string Path;
    std::vector<ClipKey> Position;
    std::vector<ClipKey> Rotation;
    std::vector<ClipKey> Scale;
    static void Reflect(TypeBuilder<CurveDesc>& t) {
        t.Field("Path", &CurveDesc::Path)
            .Field("Position", &CurveDesc::Position)
            .Field("Rotation", &CurveDesc::Rotation)
            .Field("Scale", &CurveDesc::Scale);
    }
};

// Length starts at 0, which FromJson rejects, so an omitted length cannot pass for a real one.
struct ClipDesc {
    float Length = 0;
    bool Loop = true;
    std::vector<CurveDesc> Curves;
    static void Reflect(TypeBuilder<ClipDesc>& t) {
        t.Field("Length", &ClipDesc::Length)
            .Field("Loop", &ClipDesc::Loop)
            .Field("Curves", &ClipDesc::Curves);
    }
};

// Keys must rise strictly in time and lie within the clip.
bool CheckKeys(const std::vector<ClipKey>& keys, float length, ReadContext& ctx) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        // The finite test is needed because NaN fails both comparisons and would slip through. The
        // small tolerance admits a key at the very end whose time was rounded slightly past the
        // length.
        if (!std::isfinite(keys[i].Time) || keys[i].Time < 0 || keys[i].Time > length + 1e-4f) {
            ctx.Error("key time " + std::to_string(keys[i].Time) + " is outside the clip (0.." +
                      std::to_string(length) + " s)");
            return false;
        }
        // Equal times are refused too: they would leave a pair of keys with no span to interpolate
        // over.
        if (i > 0 && keys[i].Time <= keys[i - 1].Time) {
            ctx.Error("key times must rise: " + std::to_string(keys[i].Time) + " follows " +
                      std::to_string(keys[i - 1].Time));
            return false;
        }
    }
    return true;
}

// Index of the key pair around `time`, and the blend factor between them. Looping clips
// interpolate from the last key into the first one of the next play.
template <typename Key>
void Bracket(const std::vector<Key>& keys, float time, float length, bool loop, std::size_t& a,
             std::size_t& b, float& t) {
    // The list must hold at least one key, as n - 1 would wrap around on an empty one; Sample
    // tests this before each call.
    const std::size_t n = keys.size();
    // Finds the first key later than the time, so a time exactly on a key makes that key the start
    // of the pair, with a factor of 0.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float v, const Key& k) { return v < k.Time; });
    if (next == keys.begin() || next == keys.end()) {
        a = n - 1;
        b = 0;
        if (!loop || n == 1) {
            a = b = (next == keys.begin() ? 0 : n - 1);
            t = 0;
            return;
        }
        // From the last key (possibly one play earlier) to the first (possibly one later).
        const float from = keys[a].Time - (next == keys.begin() ? length : 0);
        // With keys at 0 and 0.35 s in a looping 0.7 s clip, time 0.525 lies past the last key:
        // from is 0.35, to is 0 + 0.7, and t is 0.5. Keys at both 0 and 0.7 leave no gap, which
        // the test below turns into 0 instead of a division by zero.
        const float to = keys[b].Time + (next == keys.end() ? length : 0);
        t = to - from > 1e-6f ? (time - from) / (to - from) : 0;
        return;
    }
    b = static_cast<std::size_t>(next - keys.begin());
    a = b - 1;
    const float span = keys[b].Time - keys[a].Time;
    t = span > 0 ? (time - keys[a].Time) / span : 0;
}

}  // namespace

bool FieldCodec<ClipKey>::Read(const nlohmann::json& j, ClipKey& out, ReadContext& ctx) {
    if (!j.is_array() || j.size() != 4) {
        ctx.Error("expected a key [time, x, y, z], got " + Detail::JsonKind(j));
        return false;
    }
    float v[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!j[i].is_number()) {
            ctx.Error("expected a key [time, x, y, z]: element " + std::to_string(i) + " is " +
                      Detail::JsonKind(j[i]));
            return false;
        }
        v[i] = j[i].get<float>();
    }
    // Written only after all four elements proved to be numbers, so a failed read leaves the
    // output as it was.
    out = {v[0], {v[1], v[2], v[3]}};
    return true;
}

float AnimationClip::TimeAt(double normalizedTime, bool loop) const {
    if (loop) {
        // Subtracting the floor keeps negative times in range as well: -0.25 becomes 0.75. An
        // exact 1 wraps to the start of the clip.
        const double f = normalizedTime - std::floor(normalizedTime);
        return static_cast<float>(f * _length);
    }
    return static_cast<float>(std::clamp(normalizedTime, 0.0, 1.0) * _length);
}

BonePose AnimationClip::Sample(std::size_t index, float time, bool loop) const {
    // The index is not checked; it must be below the number of curves.
    const Curve& c = _curves[index];
    BonePose pose;
    std::size_t a = 0, b = 0;
    float t = 0;
    if (!c.Position.empty()) {
        Bracket(c.Position, time, _length, loop, a, b, t);
        pose.Position = Math::Lerp(c.Position[a].Value, c.Position[b].Value, t);
        pose.Mask |= kPosePosition;
    }
    if (!c.Rotation.empty()) {
        Bracket(c.Rotation, time, _length, loop, a, b, t);
        pose.Rotation = Math::Slerp(c.Rotation[a].Value, c.Rotation[b].Value, t);
        pose.Mask |= kPoseRotation;
    }
    if (!c.Scale.empty()) {
        Bracket(c.Scale, time, _length, loop, a, b, t);
        pose.Scale = Math::Lerp(c.Scale[a].Value, c.Scale[b].Value, t);
        pose.Mask |= kPoseScale;
    }
    return pose;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& json,
                                                       const std::string& name,
                                                       LoadErrors& errors) {
    // Also usable before the loaders are registered (tests, generated clips).
    if (!TypeRegistry::Get().FindByType<CurveDesc>())
        TypeRegistry::Get().RegisterRecord<CurveDesc>("AnimationCurve");
    // The list may already hold errors from elsewhere, so success is judged by whether it has
    // grown, not by whether it is empty.
    const std::size_t before = errors.size();
    ReadContext ctx;
    ctx.File = name;
    ctx.Errors = &errors;
    ClipDesc desc;
    TypeInfo info;
    info.Name = "AnimationClip";
    TypeBuilder<ClipDesc> builder(info);
    ClipDesc::Reflect(builder);
    if (!info.ReadObject(&desc, json, ctx, {"type"})) return nullptr;
    if (!json.contains("Length")) ctx.Error("missing \"Length\" (seconds)");
    // Written as a negated comparison so that NaN is rejected together with zero and negative
    // lengths.
    if (!(desc.Length > 0) || !std::isfinite(desc.Length)) {
        ReadContext::Scope s(ctx, "Length");
        ctx.Error("the length must be a positive number of seconds");
    }
    // Stops here because the key checks below need a valid length to compare against.
    if (errors.size() != before) return nullptr;

    auto clip = std::make_shared<AnimationClip>();
    clip->_name = name;
    clip->_length = desc.Length;
    clip->_loop = desc.Loop;
    std::set<std::string> paths;
    ReadContext::Scope curvesScope(ctx, "Curves");
    // A bad curve is reported and skipped, so one load can name faults in several curves; the
    // count test after the loop still rejects the whole clip.
    for (std::size_t i = 0; i < desc.Curves.size(); ++i) {
        ReadContext::Scope s(ctx, i);
        const CurveDesc& cd = desc.Curves[i];
        if (cd.Path.empty()) {
            ctx.Error("a curve needs the \"Path\" of its bone");
            continue;
        }
        if (!paths.insert(cd.Path).second) {
            ctx.Error("a second curve for \"" + cd.Path + "\"");
            continue;
        }
        if (cd.Position.empty() && cd.Rotation.empty() && cd.Scale.empty()) {
            ctx.Error("the curve of \"" + cd.Path + "\" has no keys");
            continue;
        }
        Curve c;
        c.Path = cd.Path;
        {
            // The scope closes before the next channel is checked, so an error names the right
            // one. An empty channel passes.
            ReadContext::Scope p(ctx, "Position");
            if (!CheckKeys(cd.Position, desc.Length, ctx)) continue;
        }
        {
            ReadContext::Scope p(ctx, "Rotation");
            if (!CheckKeys(cd.Rotation, desc.Length, ctx)) continue;
        }
        {
            ReadContext::Scope p(ctx, "Scale");
            if (!CheckKeys(cd.Scale, desc.Length, ctx)) continue;
        }
        for (const ClipKey& k : cd.Position)
            c.Position.push_back({k.Time, k.Value});
        // Converted once at load, so that Sample can blend quaternions directly.
        for (const ClipKey& k : cd.Rotation)
            c.Rotation.push_back({k.Time, Math::Euler(k.Value)});
        for (const ClipKey& k : cd.Scale)
            c.Scale.push_back({k.Time, k.Value});
        clip->_curves.push_back(std::move(c));
    }
    if (errors.size() != before) return nullptr;
    return clip;
}

void AnimationClip::RegisterLoader() {
    TypeRegistry::Get().RegisterRecord<CurveDesc>("AnimationCurve");
    AssetDatabase::RegisterLoader<AnimationClip>(
        "AnimationClip",
        [](const AssetSource& src, LoadErrors& errors) -> std::shared_ptr<AnimationClip> {
            return FromJson(src.Json, src.AssetPath, errors);
        });
}

}  // namespace Engine
