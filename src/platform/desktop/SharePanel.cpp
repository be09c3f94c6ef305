/*
 * Keeps the shared text and picture path, turns them into a laid-out panel, and runs whichever
 * button the player presses. share() only stores the content and drops the old layout; the next
 * draw() calls build(), which measures the text, sizes the picture and places the buttons for the
 * current screen. Presses go through buttonAt() to act(), whose handlers report back through
 * setStatus(). Two flags tell draw() what is stale: built for the whole layout, statusBuilt for
 * the status line alone. Textures go back to the backend held in textureOwner, so release() has to
 * run while that backend is alive.
 */
#include "platform/desktop/SharePanel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "engine/Debug.h"
#include "engine/ui/LineBreaker.h"
#include "platform/DeviceClock.h"
#include "platform/desktop/FileBytes.h"
#include "platform/desktop/OverlayDrawing.h"
#include "platform/desktop/PngSize.h"

namespace {
using OverlayDrawing::drawLabel;
using OverlayDrawing::fillRounded;
using OverlayDrawing::scaled;

constexpr Color kDim{0, 0, 0, 0.55f};
constexpr Color kPanel{1, 1, 1, 1};
constexpr Color kTitle{0.1f, 0.1f, 0.1f, 1};
constexpr Color kText{0.27f, 0.27f, 0.27f, 1};
constexpr Color kTextBox{0.96f, 0.96f, 0.96f, 1};
constexpr Color kFrame{0.82f, 0.82f, 0.82f, 1};
constexpr Color kAccent{0.0f, 0.47f, 0.75f, 1};
constexpr Color kButton{0.93f, 0.95f, 0.97f, 1};
constexpr Color kPressed{0.84f, 0.88f, 0.93f, 1};
constexpr Color kDisabled{0.68f, 0.68f, 0.68f, 1};
// Lines past the eighth are left out of the panel without a mark; copying still takes the whole
// text.
constexpr size_t kMaxTextLines = 8;

// A word wider than the box (a store address) is broken between characters rather than run out of it.
template <class Measure>
std::vector<std::string> breakOverlong(const std::vector<std::string>& lines, int maxWidth, Measure measure) {
    // Each pass cuts off the longest prefix that fits. With a limit of 100 and characters 10 wide,
    // a word of 25 characters becomes pieces of 10, 10 and 5. A line that already fits passes
    // through unchanged.
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string rest = line;
        while (measure(rest) > maxWidth) {
            size_t fits = 0;
            for (size_t at = 1; at <= rest.size(); ++at) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut before one would
                // split it. For a three-byte kana at the start, cuts at 1 and 2 are skipped and 3
                // is measured.
                if (at < rest.size() && (static_cast<unsigned char>(rest[at]) & 0xC0) == 0x80) continue;
                if (measure(rest.substr(0, at)) > maxWidth) break;
                fits = at;
            }
            // Without this exit the loop would erase nothing and never end.
            if (fits == 0) break;   // not even one character fits: leave it as it is
            out.push_back(rest.substr(0, fits));
            rest.erase(0, fits);
        }
        out.push_back(rest);
    }
    return out;
}

// With HOME as /home/me, /home/me/Pictures/a.png becomes ~/Pictures/a.png. The slash in the
// comparison keeps /home/meg from matching. An unset or empty HOME, or one that is just "/",
// leaves the path as it is.
std::string homeShortened(const std::string& path) {
    const char* home = std::getenv("HOME");
    std::string h = home ? home : "";
    if (h.size() <= 1 || path.rfind(h + "/", 0) != 0) return path;
    // Appended rather than concatenated: GCC 12 warns falsely about "~" + substr at -O3.
    std::string shortened = "~";
    shortened.append(path, h.size(), std::string::npos);
    return shortened;
}
}  // namespace

SharePanel::SharePanel(Services s) : services(std::move(s)) {}

SharePanel::~SharePanel() { release(); }

std::string SharePanel::say(const char* english, const char* japanese) const {
    return services.japanese ? japanese : english;
}

// May be called while the panel is already open: the new content replaces the old, and the next
// draw() lays it out.
void SharePanel::share(const std::string& shareText, const std::string& url, const std::string& image) {
    release();
    open = true;
    text = url.empty() ? shareText : shareText + "\n" + url;
    imagePath = image;
    setStatus({});
    savedPath.clear();
    // With no saved folder, the folder button stays disabled until this picture has been saved.
    savedFolder.clear();
}

// Saving depends on there being a path, not on whether the picture could be drawn. build() fixes
// the label colours from this answer, so a change in it needs a rebuild to show.
bool SharePanel::enabled(Action action) const {
    switch (action) {
        case Action::Save: return !imagePath.empty();
        case Action::OpenFolder: return !savedFolder.empty() && !services.download;
        default: return true;
    }
}

std::optional<Rect> SharePanel::buttonRect(Action action) const {
    for (const Button& b : buttons)
        if (b.action == action) return b.rect;
    return std::nullopt;
}

// Only stores the words, since no backend is at hand here; draw() makes the texture. An empty
// shorter text means there is nothing to fall back on when the full one is too wide.
void SharePanel::setStatus(std::string status, std::string shorter) {
    statusText = std::move(status);
    statusShort = std::move(shorter);
    statusBuilt = false;
}

// Checks enabled() itself because callers can come here without a button press. The handlers rely
// on it: savePicture() gets a picture path and openSavedFolder() a folder.
void SharePanel::act(Action action) {
    if (!open || !enabled(action)) return;
    switch (action) {
        case Action::Copy: copyText(); break;
        case Action::Save: services.download ? downloadPicture() : savePicture(); break;
        case Action::OpenFolder: openSavedFolder(); break;
        case Action::Close:
            // Closing drops textures and layout but not the status or saved path, which stay
            // readable until the next share().
            release();
            open = false;
            break;
    }
}

void SharePanel::copyText() {
    if (services.clipboard && services.clipboard->setClipboardText(text))
        setStatus(say("The text is on the clipboard", "テキストをコピーしました"));
    else
        setStatus(say("There is no clipboard to copy to", "クリップボードが使えません"));
}

std::string SharePanel::datedName(const std::string& folder) const {
    int64_t utc = services.clock ? services.clock->nowUtcMicros() : 0;
    int32_t offset = services.clock ? services.clock->utcOffsetSecondsAt(utc) : 0;
    // The offset is added before gmtime_r splits the time, so the name shows the device clock's
    // local time whatever the process's time zone. UTC 0 with an offset of 32400 gives
    // hamster-1970-01-01-090000.png; if that exists, the next try ends in -2.png.
    std::time_t local = std::time_t(utc / 1000000 + offset);
    std::tm parts{};
    gmtime_r(&local, &parts);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &parts);
    // Two saves within a second get a number rather than overwriting each other.
    std::error_code ec;
    std::string name = std::string("hamster-") + stamp + ".png";
    for (int n = 2; std::filesystem::exists(folder + "/" + name, ec); ++n)
        name = std::string("hamster-") + stamp + "-" + std::to_string(n) + ".png";
    return name;
}

// One error code runs through creating the folder and copying the file, so a failure in either
// ends in the same branch. A folder that already exists is not an error.
void SharePanel::savePicture() {
    const std::string folder = services.picturesFolder ? services.picturesFolder() : std::string();
    std::error_code ec;
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    std::string path;
    if (!folder.empty() && !ec) {
        path = folder + "/" + datedName(folder);
        ec = FileBytes::copyToNew(imagePath, path);
    }
    if (folder.empty() || ec) {
        // The reason must be logged before the removal below, which overwrites ec. If the copy was
        // never reached, path is empty and there is nothing to remove.
        Debug::logError("could not save the picture in " + folder + ": " + (ec ? ec.message() : "no Pictures folder"));
        std::filesystem::remove(path, ec);
        setStatus(say("The picture could not be saved", "画像を保存できませんでした"));
        return;
    }
    Debug::log("picture saved as " + path);
    savedPath = path;
    savedFolder = folder;
    built = false;   // the folder button comes alive
    setStatus(say("Saved as ", "保存しました: ") + homeShortened(path),
              say("Saved as ", "保存しました: ") + std::filesystem::path(path).filename().string());
}

// Calls services.download without testing it, so it must be set; act() chooses this method only
// then. The folder stays empty and no button changes state, so the layout need not be rebuilt.
void SharePanel::downloadPicture() {
    const std::string name = datedName({});
    if (!services.download(imagePath, name)) {
        setStatus(say("The picture could not be downloaded", "画像をダウンロードできませんでした"));
        return;
    }
    Debug::log("picture handed over as the download " + name);
    savedPath = name;
    setStatus(say("Downloaded as ", "ダウンロードしました: ") + name);
}

void SharePanel::openSavedFolder() {
    if (!services.openFolder || !services.openFolder(savedFolder))
        setStatus(say("The folder could not be opened", "フォルダを開けませんでした"));
}

// Callers must have set textureOwner to this backend first, or the texture could not be given back
// later.
SharePanel::Label SharePanel::makeLabel(Backend& backend, const std::string& s, int size, Color color, bool bold) {
    Label l;
    l.texture = backend.renderText(s, TextStyle{size, color, bold}, l.width, l.height);
    return l;
}

void SharePanel::releaseLabel(Label& l) {
    if (l.texture && textureOwner) textureOwner->releaseTexture(l.texture);
    // Zeroing the label makes a second release of it harmless.
    l = Label{};
}

void SharePanel::release() {
    releaseLabel(title);
    releaseLabel(noPicture);
    releaseLabel(statusLabel);
    for (Label& l : lines) releaseLabel(l);
    for (Button& b : buttons) releaseLabel(b.label);
    // A picture file is cached by its path, so it must go for the next capture to be read afresh.
    if (picture && textureOwner) textureOwner->releaseTexture(picture);
    picture = 0;
    // Cleared only after the labels and picture are gone, because without an owner their textures
    // would be skipped.
    textureOwner = nullptr;
    lines.clear();
    buttons.clear();
    built = false;
    statusBuilt = false;
    pressed = -1;
}

// Sizes are settled before positions: text first, then the picture from the room left, then the
// box around both. release() clears built and textureOwner, so both are set after it.
void SharePanel::build(Backend& backend, int screenWidth, int screenHeight) {
    release();
    textureOwner = &backend;
    built = true;
    builtWidth = screenWidth;
    builtHeight = screenHeight;
    // Upright, the picture sits above the text and buttons; in a wide window, beside them.
    const bool wide = screenWidth > screenHeight;
    // The tighter side decides: a 1280 by 1080 window gives min(2, 1.33) = 1.33. A square screen
    // counts as upright.
    scale = wide ? std::min(float(screenHeight) / 540.0f, float(screenWidth) / 960.0f)
                 : std::min(float(screenHeight) / 960.0f, float(screenWidth) / 540.0f);
    const float s = scale;
    const float pad = float(scaled(24, s)), gap = float(scaled(14, s));
    const float boxWidth = std::round(wide ? std::min(float(screenWidth) * 0.94f, 900.0f * s)
                                           : std::min(float(screenWidth) * 0.92f, 500.0f * s));
    const float inner = boxWidth - 2 * pad;
    // The text column takes at most 60% of the width after the gap, leaving the picture at least
    // 40%.
    const float column = wide ? std::min(float(scaled(452, s)), (inner - gap) * 0.6f) : inner;

    title = makeLabel(backend, say("Share", "シェア"), scaled(32, s), kTitle, true);

    const int textSize = scaled(21, s);
    const float textPad = float(scaled(10, s));
    lineHeight = std::round(float(textSize) * 1.35f);
    auto measure = [&](const std::string& t) { return backend.measureText(t, textSize, false); };
    const int textWidth = int(column - 2 * textPad);
    std::vector<std::string> wrapped = breakOverlong(LineBreaker::breakLines(text, textWidth, measure), textWidth, measure);
    if (wrapped.size() > kMaxTextLines) wrapped.resize(kMaxTextLines);
    for (const std::string& line : wrapped) lines.push_back(makeLabel(backend, line, textSize, kText, false));
    const float textHeight = lineHeight * float(lines.size()) + 2 * textPad;
    const float statusHeight = std::round(float(scaled(22, s)) * 1.4f);
    const float buttonHeight = float(scaled(62, s));
    // Two button rows are reserved, enough for the three or four buttons added below; a fifth
    // would need another row here.
    const float columnHeight = textHeight + gap + statusHeight + gap + 2 * buttonHeight + gap;
    const float top = pad + float(title.height) + gap;

    // The picture keeps its shape and gives way first when the screen is short; without one the
    // panel says so in its place.
    const auto [fileWidth, fileHeight] = imagePath.empty() ? std::make_pair(0, 0) : PngSize::ofFile(imagePath).value_or(std::make_pair(0, 0));
    if (fileWidth > 0) picture = backend.loadTexture(imagePath, fileWidth, fileHeight);
    const float pictureRoom = wide ? inner - column - gap : inner;
    // Upright, this can go negative on a short screen; the floor of scaled(80) below keeps the
    // picture visible.
    const float heightRoom = wide ? std::max(columnHeight, float(screenHeight) * 0.96f - top - pad)
                                  : float(screenHeight) * 0.96f - top - gap - columnHeight - pad;
    float pictureWidth = pictureRoom, pictureHeight = float(scaled(90, s));
    if (picture) {
        const float aspect = float(fileWidth) / float(fileHeight);
        // The smallest limit wins, and the width follows from it. In a wide window with room 500
        // across and aspect 2, a height room of 300 gives 500 by 250, and one of 200 gives 400 by
        // 200.
        pictureHeight = std::min({wide ? heightRoom : float(scaled(400, s)), pictureRoom / aspect,
                                  std::max(float(scaled(80, s)), heightRoom)});
        pictureWidth = pictureHeight * aspect;
    } else {
        noPicture = makeLabel(backend, say("No picture could be taken", "画像を撮れませんでした"), scaled(22, s), kText, false);
    }

    const float contentHeight = wide ? std::max(columnHeight, pictureHeight) : pictureHeight + gap + columnHeight;
    const float boxHeight = top + contentHeight + pad;
    // A box taller than the screen starts at 0, so its title stays visible and the bottom runs
    // off.
    box = Rect(std::round((float(screenWidth) - boxWidth) / 2), std::round(std::max(0.0f, (float(screenHeight) - boxHeight) / 2)),
               boxWidth, boxHeight);
    const float contentTop = box.y + top;
    float columnX = box.x + pad, y = contentTop;
    if (wide) {
        pictureRect = Rect(std::round(box.x + pad + (pictureRoom - pictureWidth) / 2),
                           std::round(contentTop + (contentHeight - pictureHeight) / 2), std::round(pictureWidth),
                           std::round(pictureHeight));
        columnX = box.x + pad + pictureRoom + gap;
        // Beside each other, the shorter of picture and column is centred against the taller.
        y = contentTop + (contentHeight - columnHeight) / 2;
    } else {
        pictureRect = Rect(std::round(box.x + (boxWidth - pictureWidth) / 2), std::round(y), std::round(pictureWidth),
                           std::round(pictureHeight));
        y += pictureHeight + gap;
    }
    textRect = Rect(columnX, y, column, textHeight);
    y += textHeight + gap;
    statusRect = Rect(columnX, y, column, statusHeight);
    y += statusHeight + gap;

    const int labelSize = scaled(24, s);
    const float half = (column - gap) / 2;
    std::vector<std::pair<Action, std::string>> shown;
    shown.emplace_back(Action::Copy, say("Copy text", "テキストをコピー"));
    if (services.download) {
        shown.emplace_back(Action::Save, say("Download", "ダウンロード"));
    } else {
        shown.emplace_back(Action::Save, say("Save picture", "画像を保存"));
        shown.emplace_back(Action::OpenFolder, say("Open folder", "フォルダを開く"));
    }
    shown.emplace_back(Action::Close, say("Close", "閉じる"));
    for (size_t i = 0; i < shown.size(); ++i) {
        // Two a row; a last one alone takes the whole row.
        const bool alone = i + 1 == shown.size() && i % 2 == 0;
        Rect r(columnX + float(i % 2) * (half + gap), y + float(i / 2) * (buttonHeight + gap), alone ? column : half,
               buttonHeight);
        const Action a = shown[i].first;
        buttons.push_back(Button{a, r, makeLabel(backend, shown[i].second, labelSize, enabled(a) ? kAccent : kDisabled, true)});
    }
}

void SharePanel::draw(Backend& backend) {
    if (!open) return;
    // Another backend cannot use these textures, so a change of backend rebuilds everything, as a
    // resize does.
    if (!built || backend.screenWidth() != builtWidth || backend.screenHeight() != builtHeight || &backend != textureOwner)
        build(backend, backend.screenWidth(), backend.screenHeight());
    // Comes after build(), which sets the scale and statusRect used here and marks the status
    // stale. A new status alone replaces just this label.
    if (!statusBuilt) {
        releaseLabel(statusLabel);
        const int size = scaled(20, scale);
        // A long folder gives way to the file name alone; the folder button shows where it is.
        const std::string& shown =
            !statusShort.empty() && backend.measureText(statusText, size, false) > int(statusRect.width) ? statusShort : statusText;
        if (!shown.empty()) statusLabel = makeLabel(backend, shown, size, kAccent, false);
        statusBuilt = true;
    }

    const float radius = float(scaled(14, scale));
    backend.fillRect(Rect(0, 0, float(builtWidth), float(builtHeight)), kDim);
    fillRounded(backend, box, radius, kPanel);
    drawLabel(backend, title.texture, box.x + (box.width - float(title.width)) / 2, box.y + float(scaled(24, scale)), title.width,
              title.height);

    const float frame = float(scaled(2, scale));
    const Rect& p = pictureRect;
    // The frame is a larger rectangle that the picture then covers, all but its edge.
    backend.fillRect(Rect(p.x - frame, p.y - frame, p.width + 2 * frame, p.height + 2 * frame), kFrame);
    if (picture) {
        backend.drawTexture(picture, p, 0, false, false, Color::white());
    } else {
        backend.fillRect(p, kTextBox);
        drawLabel(backend, noPicture.texture, p.x + (p.width - float(noPicture.width)) / 2,
                  p.y + (p.height - float(noPicture.height)) / 2, noPicture.width, noPicture.height);
    }

    fillRounded(backend, textRect, float(scaled(8, scale)), kTextBox);
    // The padding of 10 must match textPad in build(), which sized textRect with it.
    float y = textRect.y + float(scaled(10, scale));
    for (const Label& l : lines) {
        drawLabel(backend, l.texture, textRect.x + float(scaled(10, scale)), y + (lineHeight - float(l.height)) / 2, l.width,
                  l.height);
        y += lineHeight;
    }
    drawLabel(backend, statusLabel.texture, statusRect.x + (statusRect.width - float(statusLabel.width)) / 2,
              statusRect.y + (statusRect.height - float(statusLabel.height)) / 2, statusLabel.width, statusLabel.height);

    for (size_t i = 0; i < buttons.size(); ++i) {
        const Button& b = buttons[i];
        fillRounded(backend, b.rect, float(scaled(10, scale)), int(i) == pressed ? kPressed : kButton);
        drawLabel(backend, b.label.texture, b.rect.x + (b.rect.width - float(b.label.width)) / 2,
                  b.rect.y + (b.rect.height - float(b.label.height)) / 2, b.label.width, b.label.height);
    }
}

// A disabled button counts as no button, so it neither lights up nor acts.
int SharePanel::buttonAt(Vec2 point) const {
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i].rect.contains(point) && enabled(buttons[i].action)) return int(i);
    return -1;
}

bool SharePanel::handlePointer(const PointerEvent& event, int screenWidth, int screenHeight) {
    if (!open) return false;
    // Until the panel has been drawn at this size its buttons are not known: the press only blocks.
    if (!built || screenWidth != builtWidth || screenHeight != builtHeight) return true;
    if (event.kind == PointerEvent::Kind::Down) {
        pressed = buttonAt(event.position);
    } else if (event.kind == PointerEvent::Kind::Up) {
        // A button acts only if press and release both land on it: pressing Save and letting go
        // over Close does nothing.
        int hit = buttonAt(event.position);
        // The test for hit >= 0 matters because pressing and releasing outside every button gives
        // -1 both times.
        bool same = hit >= 0 && hit == pressed;
        pressed = -1;
        // The action is passed by value, which matters because closing empties buttons during the
        // call.
        if (same) act(buttons[size_t(hit)].action);
    }
    return true;
}

bool SharePanel::handleEscape() {
    if (!open) return false;
    act(Action::Close);
    return true;
}
