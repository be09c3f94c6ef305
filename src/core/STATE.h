/*
 * Numbers the states from 0 to 13 without gaps, because stateName uses the number as a table
 * index.
 */
#pragma once
#include <cstdint>

// The application states of AppManager.
enum class STATE : int32_t {
    NONE = 0,
    NEW = 1,
    NEW_WAITING = 2,
    START = 3,
    RESUME = 4,
    NORMAL = 5,
    WAITING = 6,
    CANT_UPDATE_WAITING = 7,
    WATER_CHANGE = 8,
    WATER_CHANGE_END = 9,
    PICTURE = 10,
    POOL_LV_UP = 11,
    DIE = 12,
    RESET = 13,
};

const char* stateName(STATE s);
