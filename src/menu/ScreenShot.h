#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Task.h"

// Captures the screen into PNG files in the app's data folder.
//
// Each capture tells its caller the path of the file it wrote, or none when it wrote none (the
// reason is logged): a caller is never handed a missing file or the picture of an earlier capture.
class ScreenShot : public Behaviour<ScreenShot> {
public:
    using Callback = std::function<void(const std::optional<std::string>& path)>;

    std::string fileNameNormal = "screenShotNormal.png";
    std::string fileNameRect = "screenShotRect.png";

    // Made on first use and kept across scenes; null only when there is no engine to make it in.
    static ScreenShot* Instance();

    // The whole frame now being built, as it is once finished; the callback comes 0.5 s later.
    void Take(Callback callback);
    // A rectangle of the frame now being built, in screen pixels from the bottom left as the
    // game's screen rectangles are; the callback comes once the file is written.
    void TakeRect(Rect rect, Callback callback);

    std::string _getNormalScreenShotPath() const;
    std::string _getRectScreenShotPath() const;

private:
    static Ref<ScreenShot>& stored();
    Task _takePicture(Callback callback);
    Task _takeRect(Rect rect, Callback callback);
    std::string inDataFolder(const std::string& fileName) const;
};
