// AudioClip: a mono sound as float samples (-1..1) at a sample rate. The game's clips are
// made by the synthesiser from text assets ("type": "AudioClip", see SoundSynth.h), so no
// recorded sound files ship with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
public:
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);

    const std::string& GetName() const { return _name; }
    int GetSampleRate() const { return _sampleRate; }
    const std::vector<float>& GetSamples() const { return _samples; }
    /// Seconds.
    float GetLength() const;
    /// Unique per clip for the program's life (backends cache converted sound by it).
    std::uint64_t GetId() const { return _id; }

    /// The clip as a 16-bit mono PCM WAV file in memory.
    std::vector<std::uint8_t> ToWav() const;

    /// Registers the "AudioClip" asset loader (synthesised from parameters).
    static void RegisterLoader();

private:
    std::string _name;
    int _sampleRate;
    std::vector<float> _samples;
    std::uint64_t _id;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace Engine
