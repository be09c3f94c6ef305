#pragma once
#include <vector>

#include "engine/Overlay.h"
#include "platform/DialogQueue.h"

// Draws the oldest open dialog as a phone's own dialog would look, above everything, and takes
// every pointer event while one is open. Its text textures belong to the backend it last drew
// with, so it must be destroyed before that backend.
class DialogOverlay : public Overlay {
public:
    explicit DialogOverlay(DialogQueue& dialogs);
    ~DialogOverlay() override;
    DialogOverlay(const DialogOverlay&) = delete;
    DialogOverlay& operator=(const DialogOverlay&) = delete;

    bool handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) override;
    bool handleEscape() override;
    void draw(Backend& backend) override;
    void releaseTextures() override { release(); }
    // Where the drawn dialog's buttons are (negative first on a choice), for a click to aim at.
    std::vector<Rect> buttonRects() const;

private:
    struct Label {
        TextureId texture = 0;
        int width = 0, height = 0;
    };
    struct Button {
        Rect rect;
        DialogQueue::Answer answer = DialogQueue::Answer::Positive;
        Label label;
    };

    void build(Backend& backend, const DialogQueue::Dialog& dialog, int screenWidth, int screenHeight);
    void release();
    int buttonAt(Vec2 point) const;
    void answer(DialogQueue::Answer answer);

    DialogQueue& dialogs;
    Backend* textureOwner = nullptr;
    // The layout and textures of the dialog drawn last, kept until it closes or the screen resizes.
    int builtId = 0;
    int builtWidth = 0, builtHeight = 0;
    float scale = 1;
    Rect box;
    std::vector<Label> titleLines;
    std::vector<Label> lines;
    float lineHeight = 0;
    Vec2 textOrigin;
    std::vector<Button> buttons;
    int pressed = -1;
};
