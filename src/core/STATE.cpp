/*
 * Finds a state's name by using its number as an index.
 */
#include "core/STATE.h"

const char* stateName(STATE s) {
    // Keep this in enum order; a new state needs an entry here and a higher bound below.
    static const char* names[] = {"NONE",    "NEW",     "NEW_WAITING",      "START",   "RESUME",
                                  "NORMAL",  "WAITING", "CANT_UPDATE_WAITING", "WATER_CHANGE", "WATER_CHANGE_END",
                                  "PICTURE", "POOL_LV_UP", "DIE",           "RESET"};
    auto i = static_cast<int32_t>(s);
    return i >= 0 && i <= 13 ? names[i] : "UNKNOWN";
}
