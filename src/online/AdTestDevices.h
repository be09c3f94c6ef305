#pragma once
#include <string>
#include <vector>

// The devices a development build tells the ad client to treat as test devices.
class AdTestDevices {
public:
    static std::vector<std::string> ids();
};
