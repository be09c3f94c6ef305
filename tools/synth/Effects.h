#pragma once

#include "Dsp.h"

namespace synth {

constexpr int kEffectRate = 44100;

Buffer pelletDrop();  // jump12
Buffer crunch();      // eat
Buffer happyChirp();  // sweet-eat2
Buffer sparkle();     // shine3

}  // namespace synth
