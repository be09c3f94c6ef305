/*
 * Command-line entry that renders seven sounds and saves them as WAV files in two folders under
 * the given directory. It exits with 2 for a wrong argument count, 1 when a folder or file cannot
 * be made, and 0 otherwise.
 */
#include <filesystem>
#include <iostream>
#include <string>

#include "Effects.h"
#include "Music.h"
#include "Wav.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: synth OUTDIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    const fs::path se = out / "Audio" / "SE";
    const fs::path bgm = out / "Audio" / "BGM";
    std::error_code ec;
    fs::create_directories(se, ec);
    fs::create_directories(bgm, ec);
    // Checking the result covers both calls above, so the value left in ec is not needed.
    if (!fs::is_directory(se) || !fs::is_directory(bgm)) {
        std::cerr << "synth: cannot create folders under " << out << "\n";
        return 1;
    }
    struct Job {
        fs::path path;
        // A function pointer, so each sound is rendered only when its turn comes and its buffer is
        // freed before the next.
        synth::Buffer (*make)();
        int rate;
    };
    const Job jobs[] = {
        {se / "jump12.wav", synth::pelletDrop, synth::kEffectRate},
        {se / "eat.wav", synth::crunch, synth::kEffectRate},
        {se / "sweet-eat2.wav", synth::happyChirp, synth::kEffectRate},
        {se / "shine3.wav", synth::sparkle, synth::kEffectRate},
        {bgm / "bgm1.wav", synth::daytimeTune, synth::kMusicRate},
        {bgm / "bgm2.wav", synth::playfulTune, synth::kMusicRate},
        {bgm / "bgm3.wav", synth::lullaby, synth::kMusicRate},
    };
    for (const Job& job : jobs) {
        if (!synth::writeWav(job.path, job.make(), job.rate)) {
            std::cerr << "synth: cannot write " << job.path << "\n";
            return 1;
        }
    }
    return 0;
}
