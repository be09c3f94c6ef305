#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

// What one ad load asks of the ad network: the test devices to treat as such, and extras for
// the partner networks that the main network mediates.
struct AdRequest {
    // A small record for one mediated partner network.
    struct MediationExtras {
        std::string network;
        std::map<std::string, std::string> values;
    };

    std::vector<std::string> testDevices;
    std::vector<MediationExtras> mediationExtras;

    class Builder;
};

// Starts empty; each call adds to the request, Build gives it.
class AdRequest::Builder {
public:
    Builder& AddTestDevice(const std::string& device) {
        request.testDevices.push_back(device);
        return *this;
    }
    Builder& AddMediationExtras(MediationExtras extras) {
        request.mediationExtras.push_back(std::move(extras));
        return *this;
    }
    AdRequest Build() const { return request; }

private:
    AdRequest request;
};
