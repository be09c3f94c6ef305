/*
 * Turns elapsed time into whole points, keeping the conversion to int within range.
 */
#include "care/CareClock.h"

#include <algorithm>
#include <cmath>

int CareClock::pointsLost(double elapsedSeconds, double secondsPerHundred) {
    double lost = elapsedSeconds / secondsPerHundred * 100.0;
    // For example, 8640 s at 345600 s per hundred is 2.5, giving 2. Infinity and NaN give 0.
    return std::isfinite(lost) ? int(std::clamp(std::trunc(lost), -1e9, 1e9)) : 0;
}
