#include "menu/ScreenShot.h"

#include <filesystem>

#include "engine/Debug.h"
#include "engine/Engine.h"
#include "engine/SingleInstance.h"
#include "platform/Platform.h"

namespace {
// An earlier capture's file must not pass for this one's, so it goes before the new one is written.
bool removeEarlier(const std::string& path) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (ec) Debug::logError("could not remove the earlier capture " + path + ": " + ec.message());
    return !ec;
}

bool isWritten(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 0 && !ec;
}

// Writes through the backend and checks that the file is there; on failure nothing is left behind.
template <class Write>
std::optional<std::string> capture(const std::string& path, Write write) {
    if (!removeEarlier(path)) return std::nullopt;
    if (write() && isWritten(path)) return path;
    Debug::logError("the screenshot " + path + " could not be written");
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return std::nullopt;
}
}  // namespace

Ref<ScreenShot>& ScreenShot::stored() {
    static Ref<ScreenShot> instance;
    return instance;
}

ScreenShot* ScreenShot::Instance() { return singleInstance(stored(), "ScreenShot"); }

std::string ScreenShot::inDataFolder(const std::string& fileName) const { return platform().dataDir + "/" + fileName; }
std::string ScreenShot::_getNormalScreenShotPath() const { return inDataFolder(fileNameNormal); }
std::string ScreenShot::_getRectScreenShotPath() const { return inDataFolder(fileNameRect); }

void ScreenShot::Take(Callback callback) {
    // Asked for now, so that a backend which does not draw every frame draws this one.
    engine().backend().requestCapture();
    startTask(_takePicture(std::move(callback)));
}

Task ScreenShot::_takePicture(Callback callback) {
    const std::string path = _getNormalScreenShotPath();
    co_await endOfFrame();
    Backend& backend = engine().backend();
    std::optional<std::string> written = capture(path, [&] { return backend.savePng(path); });
    co_await waitSeconds(0.5);
    if (callback) callback(written);
}

void ScreenShot::TakeRect(Rect rect, Callback callback) {
    engine().backend().requestCapture();
    Callback logged = [callback = std::move(callback)](const std::optional<std::string>& path) {
        if (path) Debug::log("path:" + *path);
        if (callback) callback(path);
    };
    startTask(_takeRect(rect, std::move(logged)));
}

Task ScreenShot::_takeRect(Rect rect, Callback callback) {
    co_await endOfFrame();
    const std::string path = _getRectScreenShotPath();
    Backend& backend = engine().backend();
    // Whole pixels, as a texture of the rectangle's size would have; the backend counts from the top.
    Rect pixels(rect.x, float(backend.screenHeight()) - rect.y - float(int(rect.height)), float(int(rect.width)),
                float(int(rect.height)));
    std::optional<std::string> written = capture(path, [&] { return backend.savePngRect(path, pixels); });
    if (callback) callback(written);
}
