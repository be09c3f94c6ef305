#pragma once
#include <string>

// The second ad network: full-screen dialog ads in spots of a registered media.
class DialogAdClient {
public:
    virtual ~DialogAdClient() = default;
    virtual void RegisterFullScreenAd(const std::string& partnerId, const std::string& mediaId,
                                      const std::string& spotId) = 0;
    // Starts loading the spot's ad; a spot already started keeps what it has.
    virtual void StartSpot(const std::string& spotId) = 0;
    // Shows the spot's ad once it is loaded; a spot with nothing to show shows nothing.
    virtual void ShowSpot(const std::string& spotId) = 0;
};
