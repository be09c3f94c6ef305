#pragma once

#include "Dsp.h"

namespace synth {

constexpr int kMusicRate = 44100;

// Each tune is a whole number of bars that loops without a seam.
Buffer daytimeTune();  // bgm1
Buffer playfulTune();  // bgm2
Buffer lullaby();      // bgm3

}  // namespace synth
