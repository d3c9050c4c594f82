// Any sound description: it is read and checked, or refused with a reason naming the field; a
// description that passes makes a clip of finite samples within -1..1 and at most the longest
// clip allowed.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Log::SetConsole(false);
    AudioClip::RegisterLoader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto json = nlohmann::json::parse(data, data + size, nullptr, false);
    if (json.is_discarded()) return 0;
    LoadErrors errors;
    ReadContext ctx;
    ctx.File = "Fuzz";
    ctx.Errors = &errors;
    SynthDesc desc;
    const TypeInfo* info = TypeRegistry::Get().FindByType<SynthDesc>();
    if (!info->ReadObject(&desc, json, ctx, {"type"})) {
        if (errors.empty()) __builtin_trap();
        return 0;
    }
    const std::string why = desc.Validate();
    const auto clip = SoundSynth::Make(desc, "Fuzz");
    if (!why.empty()) {
        if (clip) __builtin_trap();
        return 0;
    }
    if (!clip) __builtin_trap();
    const auto& samples = clip->GetSamples();
    if (samples.empty() || clip->GetLength() > SoundSynth::kMaxLength + 0.01f) __builtin_trap();
    for (float s : samples)
        if (!std::isfinite(s) || s < -1 || s > 1) __builtin_trap();
    if (clip->ToWav().size() != 44 + 2 * samples.size()) __builtin_trap();
    return 0;
}
