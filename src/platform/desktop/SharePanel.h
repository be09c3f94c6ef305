#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Overlay.h"
#include "platform/ShareSheet.h"

class DeviceClock;

// The desktop's share sheet: an in-game panel above everything that shows the picture and the
// text, and offers what a desktop player does with them: copy the text to the clipboard, save the
// picture in the Pictures folder under a dated name, open that folder, and close (in a browser:
// copy, download the picture under that name, and close). While it is
// open it takes every pointer event; Escape closes it. Its textures belong to the backend it
// last drew with, so it must be destroyed before that backend.
class SharePanel : public ShareSheet, public Overlay {
public:
    enum class Action { Copy, Save, OpenFolder, Close };

    struct Services {
        Backend* clipboard = nullptr;                             // its setClipboardText
        const DeviceClock* clock = nullptr;                       // the date in a saved picture's name
        std::function<std::string()> picturesFolder;              // where pictures are saved
        std::function<bool(const std::string& folder)> openFolder;
        // Where the player has no folders to look in (a browser): the picture is handed over as a
        // download of this name instead of saved, and there is no folder to open.
        std::function<bool(const std::string& picture, const std::string& name)> download;
        bool japanese = false;
    };

    explicit SharePanel(Services services);
    ~SharePanel() override;
    SharePanel(const SharePanel&) = delete;
    SharePanel& operator=(const SharePanel&) = delete;

    void share(const std::string& text, const std::string& url, const std::string& imagePath) override;

    bool handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) override;
    bool handleEscape() override;
    void draw(Backend& backend) override;
    void releaseTextures() override { release(); }

    bool isOpen() const { return open; }
    // Where a drawn panel's button is, for a click to aim at; none before it is drawn.
    std::optional<Rect> buttonRect(Action action) const;
    bool enabled(Action action) const;
    void act(Action action);
    // The line under the text that says what the last action did.
    const std::string& status() const { return statusText; }
    const std::string& savedPicture() const { return savedPath; }

private:
    struct Label {
        TextureId texture = 0;
        int width = 0, height = 0;
    };
    struct Button {
        Action action;
        Rect rect;
        Label label;
    };

    std::string say(const char* english, const char* japanese) const;
    void build(Backend& backend, int screenWidth, int screenHeight);
    void release();
    Label makeLabel(Backend& backend, const std::string& text, int size, Color color, bool bold);
    void releaseLabel(Label& label);
    void setStatus(std::string text, std::string shorter = {});
    std::string datedName(const std::string& folder) const;
    void copyText();
    void savePicture();
    void downloadPicture();
    void openSavedFolder();
    int buttonAt(Vec2 point) const;

    Services services;
    bool open = false;
    std::string text;
    std::string imagePath;
    std::string statusText;
    std::string statusShort;
    std::string savedPath;
    std::string savedFolder;

    // The layout and textures drawn last, kept until the panel changes or the screen resizes.
    Backend* textureOwner = nullptr;
    bool built = false;
    bool statusBuilt = false;
    int builtWidth = 0, builtHeight = 0;
    float scale = 1;
    Rect box;
    Label title;
    TextureId picture = 0;
    Rect pictureRect;
    Label noPicture;
    Rect textRect;
    std::vector<Label> lines;
    float lineHeight = 0;
    Rect statusRect;
    Label statusLabel;
    std::vector<Button> buttons;
    int pressed = -1;
};
