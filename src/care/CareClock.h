#pragma once
#include "core/STATE.h"

// What hunger and water share: whole points lost over time, and when their displays may refresh.
class CareClock {
public:
    // Points lost after `elapsedSeconds` when 100 points last `secondsPerHundred`, truncated toward
    // zero; a clock set back gives negative points. Saturates instead of overflowing on absurd clocks.
    static int pointsLost(double elapsedSeconds, double secondsPerHundred);
    // The periodic refresh waits while the pet is dying or dead.
    static bool refreshBlocked(STATE state) {
        return state == STATE::CANT_UPDATE_WAITING || state == STATE::DIE || state == STATE::RESET;
    }
};
