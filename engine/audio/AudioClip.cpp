/*
 * Wraps finished samples in a clip and turns them into WAV bytes on request. The constructor takes
 * over the name and samples and draws an id from a process-wide atomic counter. ToWav then writes
 * a 44-byte header and two bytes per sample, low byte first, through the Put helpers.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
std::uint64_t NextClipId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}
}  // namespace

// A rate below 1 is raised to 1, which keeps GetLength from dividing by zero.
AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : _name(std::move(name)),
      _sampleRate(std::max(1, sampleRate)),
      _samples(std::move(samples)),
      _id(NextClipId()) {}

float AudioClip::GetLength() const {
    return float(_samples.size()) / float(_sampleRate);
}

std::vector<std::uint8_t> AudioClip::ToWav() const {
    const auto dataBytes = static_cast<std::uint32_t>(_samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, static_cast<std::uint32_t>(_sampleRate));
    Put32(out, static_cast<std::uint32_t>(_sampleRate) * 2);
    Put16(out, 2);
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    // Clamping comes before the cast because a louder sample would not fit in 16 bits; 1.0 gives
    // 32767 and -1.0 gives -32767.
    for (float s : _samples) {
        const auto v =
            static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        Put16(out, static_cast<std::uint16_t>(v));
    }
    return out;
}

}  // namespace Engine
