/*
 * Splits the build's comma-separated list of test device ids into single strings.
 */
#include "online/AdTestDevices.h"

#ifndef HAMSTER_TEST_DEVICE_IDS
// Used when the build defines no list of its own.
#define HAMSTER_TEST_DEVICE_IDS "TEST-DEVICE-0001,TEST-DEVICE-0002"
#endif

std::vector<std::string> AdTestDevices::ids() {
    // A build setting: the ids separated by ','.
    std::vector<std::string> out;
    std::string list = HAMSTER_TEST_DEVICE_IDS, id;
    // The added comma ends the last id, which would otherwise be lost. Empty pieces are skipped,
    // so "A,,B" gives two ids.
    for (char c : list + ",") {
        if (c != ',') {
            id += c;
        } else if (!id.empty()) {
            out.push_back(id);
            id.clear();
        }
    }
    return out;
}
