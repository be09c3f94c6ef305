#pragma once

#include <filesystem>
#include <vector>

namespace synth {

// Writes samples in [-1, 1] as a 16-bit PCM mono WAV file; returns false on an I/O error.
bool writeWav(const std::filesystem::path& path, const std::vector<double>& samples, int sampleRate);

}  // namespace synth
