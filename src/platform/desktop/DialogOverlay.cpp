/*
 * Turns the oldest dialog of a queue into a box of wrapped text with one or two buttons, draws it
 * above a dimmed screen and hands the chosen answer back to the queue. draw() calls build() when
 * the dialog, the screen size or the backend differs from what was last built, so texts are
 * rendered once per layout. handlePointer() works on the rectangles build() left behind, so a
 * dialog has to be drawn before its buttons can be pressed. release() ends a layout by freeing its
 * textures and setting builtId to 0, which stands for nothing built.
 */
#include "platform/desktop/DialogOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/LineBreaker.h"
#include "platform/desktop/OverlayDrawing.h"

namespace {
using OverlayDrawing::drawLabel;
using OverlayDrawing::fillRounded;
using OverlayDrawing::scaled;

constexpr Color kDim{0, 0, 0, 0.5f};
constexpr Color kPanel{1, 1, 1, 1};
constexpr Color kTitle{0.1f, 0.1f, 0.1f, 1};
constexpr Color kMessage{0.27f, 0.27f, 0.27f, 1};
constexpr Color kAccent{0.0f, 0.47f, 0.75f, 1};
constexpr Color kDivider{0.85f, 0.85f, 0.85f, 1};
constexpr Color kPressed{0.92f, 0.92f, 0.92f, 1};

// The layout is designed on a 540x960 screen and scaled as the game's interface is: by the
// smaller of the two ratios, so a narrow window gets small enough texts and a wide one a box
// by the cage instead of one across the whole window.
constexpr float kDesignWidth = 540, kDesignHeight = 960;
constexpr float kMaxBoxWidth = 600;   // design units: a little wider than the cage on a wide screen

// Returns a reference to one of its arguments, so all three must outlive the use of the result.
const std::string& firstNonEmpty(const std::string& a, const std::string& b, const std::string& fallback) {
    return !a.empty() ? a : !b.empty() ? b : fallback;
}
}  // namespace

DialogOverlay::DialogOverlay(DialogQueue& queue) : dialogs(queue) {}

DialogOverlay::~DialogOverlay() { release(); }

// Textures can only be given back to the backend that made them, hence the remembered owner. With
// no owner there is nothing to free, so calling this twice in a row does no harm.
void DialogOverlay::release() {
    if (textureOwner) {
        for (const Label& l : titleLines)
            if (l.texture) textureOwner->releaseTexture(l.texture);
        for (const Label& l : lines)
            if (l.texture) textureOwner->releaseTexture(l.texture);
        for (const Button& b : buttons)
            if (b.label.texture) textureOwner->releaseTexture(b.label.texture);
    }
    textureOwner = nullptr;
    titleLines.clear();
    lines.clear();
    buttons.clear();
    builtId = 0;
    pressed = -1;
}

void DialogOverlay::build(Backend& backend, const DialogQueue::Dialog& dialog, int screenWidth, int screenHeight) {
    release();
    textureOwner = &backend;
    builtId = dialog.id;
    builtWidth = screenWidth;
    builtHeight = screenHeight;
    // On 540x960 the scale is 1 and the box is min(432, 600) = 432 wide; on 1080x960 the scale
    // stays 1 by the height and the box stops at 600.
    scale = std::min(float(screenWidth) / kDesignWidth, float(screenHeight) / kDesignHeight);

    const float boxWidth = std::round(std::min(float(screenWidth) * 0.8f, kMaxBoxWidth * scale));
    const float padding = float(scaled(28, scale));
    // Sizes shared with the screen's own texts, so a launch opens as few font sizes as it can.
    const int titleSize = scaled(34, scale), messageSize = scaled(26, scale), buttonSize = scaled(28, scale);
    const float buttonBar = float(scaled(84, scale));
    lineHeight = std::round(float(messageSize) * 1.4f);

    float textHeight = 0;
    // The padding comes off both sides: a box of 432 with a padding of 28 leaves 376 for the text.
    const int textWidth = int(boxWidth - 2 * padding);
    if (dialog.title) {
        // A long title wraps like the message, so it never runs out of the box.
        for (const std::string& text : LineBreaker::breakLines(*dialog.title, textWidth, [&backend, titleSize](const std::string& s) {
                 return backend.measureText(s, titleSize, true);
             })) {
            Label l;
            l.texture = backend.renderText(text, TextStyle{titleSize, kTitle, true}, l.width, l.height);
            textHeight += float(l.height);
            titleLines.push_back(l);
        }
        textHeight += float(scaled(16, scale));
    }
    std::vector<std::string> texts = LineBreaker::breakLines(
        dialog.message, textWidth, [&backend, messageSize](const std::string& s) { return backend.measureText(s, messageSize, false); });
    // A message too long for the screen is cut rather than pushing the buttons off it.
    const float room = float(screenHeight) * 0.9f - 2 * padding - buttonBar - textHeight;
    // At 960 high with padding 28, a bar of 84, line height 36 and no title, the room is 864 - 56
    // - 84 = 724, which fits 20 lines. The lower bound of 1 is applied before the cast, because a
    // negative room could not be turned into a size_t.
    size_t fits = size_t(std::max(1.0f, std::floor(room / lineHeight)));
    if (texts.size() > fits) texts.resize(fits);
    for (const std::string& text : texts) {
        Label l;
        l.texture = backend.renderText(text, TextStyle{messageSize, kMessage, false}, l.width, l.height);
        lines.push_back(l);
    }
    // Message lines count with the fixed line height, not their texture's, and draw() steps by the
    // same amount.
    textHeight += lineHeight * float(lines.size());

    // The box can be placed only now, since its height follows from the wrapped text; the button
    // rectangles in turn need the box.
    const float boxHeight = padding * 2 + textHeight + buttonBar;
    box = Rect(std::round((float(screenWidth) - boxWidth) / 2), std::round((float(screenHeight) - boxHeight) / 2), boxWidth,
               boxHeight);
    textOrigin = {box.x + padding, box.y + padding};

    static const std::string ok = "OK", cancel = "Cancel";
    const float barTop = box.y + box.height - buttonBar;
    auto addButton = [&](const Rect& rect, DialogQueue::Answer answer, const std::string& text) {
        Button b{rect, answer, {}};
        b.label.texture = backend.renderText(text, TextStyle{buttonSize, kAccent, true}, b.label.width, b.label.height);
        buttons.push_back(b);
    };
    if (dialog.kind == DialogQueue::Kind::Message) {
        // A message's one button carries the positive label ("OK"), as phones show it.
        addButton(Rect(box.x, barTop, box.width, buttonBar), DialogQueue::Answer::Positive,
                  firstNonEmpty(dialog.labels[0], dialog.labels[2], ok));
    } else {
        // The right button takes what the left one leaves, so the two fill the box after rounding:
        // a width of 433 splits into 217 and 216. The negative button goes in first, which is the
        // order buttonRects() hands out.
        float half = std::round(box.width / 2);
        addButton(Rect(box.x, barTop, half, buttonBar), DialogQueue::Answer::Negative,
                  firstNonEmpty(dialog.labels[1], dialog.labels[2], cancel));
        // labels[2] can stand in for the left button alone, so the two buttons of a choice cannot
        // both fall back to it.
        addButton(Rect(box.x + half, barTop, box.width - half, buttonBar), DialogQueue::Answer::Positive,
                  firstNonEmpty(dialog.labels[0], ok, ok));
    }
}

void DialogOverlay::draw(Backend& backend) {
    const DialogQueue::Dialog* dialog = dialogs.oldest();
    if (!dialog) {
        // The dialog may have been answered by other means than this overlay, so its leftover
        // textures are freed here.
        if (builtId) release();
        return;
    }
    // When the backend has changed, build() first frees the old textures through the old one,
    // which must still exist at that point.
    if (dialog->id != builtId || backend.screenWidth() != builtWidth || backend.screenHeight() != builtHeight ||
        &backend != textureOwner)
        build(backend, *dialog, backend.screenWidth(), backend.screenHeight());

    backend.fillRect(Rect(0, 0, float(builtWidth), float(builtHeight)), kDim);
    fillRounded(backend, box, float(scaled(14, scale)), kPanel);

    float y = textOrigin.y;
    for (const Label& l : titleLines) {
        drawLabel(backend, l.texture, textOrigin.x, y, l.width, l.height);
        y += float(l.height);
    }
    // Has to match the gap build() adds after the title, or the message would shift against the
    // box measured for it.
    if (!titleLines.empty()) y += float(scaled(16, scale));
    for (const Label& l : lines) {
        // Centres the label in its line: a texture 30 high in a line of 36 gets 3 above it.
        drawLabel(backend, l.texture, textOrigin.x, y + (lineHeight - float(l.height)) / 2, l.width, l.height);
        y += lineHeight;
    }

    const float line = float(scaled(1.5f, scale));
    // There is a first button here because build() adds at least one for each kind of dialog.
    const Button& first = buttons.front();
    backend.fillRect(Rect(box.x, first.rect.y, box.width, line), kDivider);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        // The highlight stays on the button that was pressed until the release, even if the
        // pointer moves off it.
        if (int(i) == pressed) {
            float inset = float(scaled(6, scale));
            backend.fillRect(Rect(b.rect.x + inset, b.rect.y + inset, b.rect.width - 2 * inset, b.rect.height - 2 * inset),
                             kPressed);
        }
        if (i > 0) backend.fillRect(Rect(b.rect.x, b.rect.y, line, b.rect.height), kDivider);
        drawLabel(backend, b.label.texture, b.rect.x + (b.rect.width - float(b.label.width)) / 2,
                  b.rect.y + (b.rect.height - float(b.label.height)) / 2, b.label.width, b.label.height);
    }
}

int DialogOverlay::buttonAt(Vec2 point) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].rect.contains(point)) return int(i);
    return -1;
}

// The id is copied first because release() sets builtId to 0. The answer comes by value, so it
// survives the clearing of the buttons it was read from.
void DialogOverlay::answer(DialogQueue::Answer answer) {
    int id = builtId;
    release();
    dialogs.answer(id, answer);
}

// Returns true whenever a dialog is open, also for a point outside the box, so nothing beneath
// gets the event.
bool DialogOverlay::handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) {
    const DialogQueue::Dialog* dialog = dialogs.oldest();
    if (!dialog) {
        pressed = -1;
        return false;
    }
    // Buttons are known once the dialog has been drawn at this size; until then the press only blocks.
    if (dialog->id != builtId || screenWidth != builtWidth || screenHeight != builtHeight) return true;
    switch (event.kind) {
        case PointerEvent::Kind::Down:
            pressed = buttonAt(event.position);
            break;
        case PointerEvent::Kind::Move:
            break;
        case PointerEvent::Kind::Up: {
            // The place of the release picks the answer; pressed serves just the highlight.
            int hit = buttonAt(event.position);
            pressed = -1;
            // answer() empties the button list, so no button may be used after this call.
            if (hit >= 0) answer(buttons[size_t(hit)].answer);
            break;
        }
    }
    return true;
}

// Empty until a dialog has been drawn, and again once its layout is released.
std::vector<Rect> DialogOverlay::buttonRects() const {
    std::vector<Rect> out;
    for (const Button& b : buttons) out.push_back(b.rect);
    return out;
}

// Works on a dialog that has not been drawn yet, so it takes the id from the queue instead of
// builtId. The layout is dropped only if it belongs to that same dialog.
bool DialogOverlay::handleEscape() {
    const DialogQueue::Dialog* dialog = dialogs.oldest();
    if (!dialog) return false;
    int id = dialog->id;
    if (id == builtId) release();
    dialogs.answer(id, DialogQueue::Answer::Close);
    return true;
}
