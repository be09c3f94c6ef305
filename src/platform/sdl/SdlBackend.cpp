#include "platform/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <alsa/asoundlib.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <cctype>
#include <cmath>
#include <vector>

#include "engine/Debug.h"
#include "platform/sdl/DrawPath.h"
#include "platform/sdl/FileReader.h"
#include "platform/sdl/BlendFill.h"
#include "platform/sdl/FontSubset.h"
#include "platform/sdl/RasterCache.h"
#include "platform/sdl/SdlImageLibrary.h"

namespace {

void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

Uint8 toByte(float channel) { return Uint8(std::lround(clamp01(channel) * 255.0f)); }

// The effects are made at 44.1 kHz mono and keep their highest notes only at that rate; the music,
// at half of it, is converted as it streams, a piece at a time.
constexpr int kMixerRate = 44100;

std::string sdlError(const std::string& what) { return what + ": " + SDL_GetError(); }

bool endsWithSvg(const std::string& path) {
    if (path.size() < 4)
        return false;
    std::string ext = path.substr(path.size() - 4);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".svg";
}

// Asks fontconfig for the best face matching the pattern; accepted only if it covers Japanese.
std::optional<std::pair<std::string, int>> matchJapaneseFace(const char* pattern, int* weight) {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (!pat)
        return std::nullopt;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return std::nullopt;
    std::optional<std::pair<std::string, int>> face;
    FcChar8* file = nullptr;
    FcLangSet* langs = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetLangSet(match, FC_LANG, 0, &langs) == FcResultMatch &&
        FcLangSetHasLang(langs, reinterpret_cast<const FcChar8*>("ja")) == FcLangEqual) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (weight && FcPatternGetInteger(match, FC_WEIGHT, 0, weight) != FcResultMatch)
            *weight = FC_WEIGHT_REGULAR;
        face = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    }
    FcPatternDestroy(match);
    return face;
}

// Any installed face that covers Japanese, for machines whose sans-serif alias points elsewhere.
std::optional<std::pair<std::string, int>> anyJapaneseFace() {
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(":lang=ja"));
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet* set = (pat && objects) ? FcFontList(nullptr, pat, objects) : nullptr;
    std::optional<std::pair<std::string, int>> face;
    if (set) {
        // Sorted so that the choice does not depend on the order of fontconfig's caches.
        std::vector<std::pair<std::string, int>> found;
        for (int i = 0; i < set->nfont; ++i) {
            FcChar8* file = nullptr;
            int index = 0;
            if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
                continue;
            FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
            found.emplace_back(reinterpret_cast<const char*>(file), index);
        }
        if (!found.empty())
            face = *std::min_element(found.begin(), found.end());
        FcFontSetDestroy(set);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pat)
        FcPatternDestroy(pat);
    return face;
}

// True when every pixel of rows of 32-bit pixels has the whole of alphaMask set. A row is looked
// at whole (an AND of its pixels, which the compiler does many at a time), not pixel by pixel.
bool rowsOpaque(const void* pixels, int pitch, int width, int rows, Uint32 alphaMask) {
    for (int y = 0; y < rows; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + std::ptrdiff_t(y) * pitch);
        Uint32 all = alphaMask;
        for (int x = 0; x < width; ++x)
            all &= row[x];
        if (all != alphaMask)
            return false;
    }
    return true;
}

// True when every pixel of a 32-bit picture with alpha is opaque (or it has no alpha at all).
bool allOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->Amask == 0)
        return true;
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface))
        return false;
    return rowsOpaque(surface->pixels, surface->pitch, surface->w, surface->h, f->Amask);
}

// A texture of a cached picture, filled a band of rows at a time: a large picture (the cage is
// 2 MB) is then never in memory twice, which was the peak of a launch. Null when the entry
// cannot be read to its end.
SDL_Texture* textureFromEntry(SDL_Renderer* renderer, RasterCache::Reader& entry, int width, int height, bool& opaque) {
    int bits = 0;
    Uint32 r = 0, g = 0, b = 0, alpha = 0;
    if (!SDL_PixelFormatEnumToMasks(entry.format(), &bits, &r, &g, &b, &alpha))
        return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer, entry.format(), SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture)
        return nullptr;
    // Bands of about 64 KiB: few reads, and little memory beside the texture.
    const int bandRows = std::max(1, 16384 / std::max(width, 1));
    std::vector<Uint32> band(size_t(width) * size_t(bandRows));
    opaque = true;
    for (int y = 0; y < height; y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        const SDL_Rect rect{0, y, width, rows};
        if (!entry.readRows(band.data(), width * 4, rows) || SDL_UpdateTexture(texture, &rect, band.data(), width * 4) != 0) {
            SDL_DestroyTexture(texture);
            return nullptr;
        }
        opaque = opaque && (alpha == 0 || rowsOpaque(band.data(), width * 4, width, rows, alpha));
    }
    return texture;
}

// The next character of a UTF-8 text, from pos on; a malformed byte reads as U+FFFD.
Uint32 nextCodepoint(const std::string& text, size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos++]);
    int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return 0xFFFD;
    Uint32 cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (; extra > 0; --extra) {
        if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    }
    return cp;
}

// True when the font has a glyph of its own for every character of the text.
bool hasEveryGlyph(TTF_Font* font, const std::string& text) {
    for (size_t pos = 0; pos < text.size();)
        if (!TTF_GlyphIsProvided32(font, nextCodepoint(text, pos)))
            return false;
    return true;
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlOptions& options) {
    std::unique_ptr<SdlBackend> backend(new SdlBackend());
    if (!backend->open(options))
        return nullptr;   // the destructor undoes whatever was set up
    return backend;
}

std::unique_ptr<Backend> SdlBackend::createOffscreen(int width, int height) {
    SdlOptions options;
    options.offscreen = true;
    options.width = width;
    options.height = height;
    return create(options);
}

bool SdlBackend::openOffscreen(const SdlOptions& options) {
    offscreenTarget = SDL_CreateRGBSurfaceWithFormat(0, options.width, options.height, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = offscreenTarget ? SDL_CreateSoftwareRenderer(offscreenTarget) : nullptr;
    if (!renderer) {
        Debug::logError(sdlError("the offscreen renderer could not be created"));
        return false;
    }
    keepsPicture = true;
    refreshOutputSize();
    initPicturesAndText();
    return true;
}

void SdlBackend::initPicturesAndText() {
    if (ttfInit) return;
    if (TTF_Init() != 0)
        Debug::logError(std::string("SDL_ttf initialisation failed: ") + TTF_GetError());
    else
        ttfInit = true;
}

bool SdlBackend::open(const SdlOptions& options) {
    fontCache = options.fontCache;
    if (options.offscreen) return openOffscreen(options);
    // Asked first: the probe, if one is needed, runs while everything else opens.
    DrawPath drawPath(options.softwareRenderer, options.drawPathFile);
    // Kept with the font copies, not the pictures: new or cleared pictures leave the fonts as they were.
    if (!options.fontCache.empty()) fontChoiceFile = options.fontCache + "/choice.txt";
    const bool facesKnown = readFontChoice();
    // A first launch asks fontconfig for the faces, which takes long enough to start it at once.
    if (!facesKnown)
        fontLookup = std::async(std::launch::async, &SdlBackend::lookupFonts);
    // An input method's composition arrives whole (not cut at 32 bytes) and is drawn by the field.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::logError(sdlError("SDL video initialisation failed"));
        return false;
    }
    videoInit = true;
    // Workers start only now: the X input method's start reads its compose table a character at
    // a time through stdio, which takes a lock on every character once the process has a second
    // thread (about 2 ms more here). The window, the renderer and the first frame's building
    // still leave them the time they need.
    if (facesKnown)
        openLightFacesAside();
    if (options.besideWindow)
        options.besideWindow();
    if (!options.pictureCache.empty() || !options.shippedPictures.empty() || !options.bakePictures.empty()) {
        pictures = std::make_unique<RasterCache>(options.pictureCache, options.shippedPictures);
        if (!options.bakePictures.empty()) pictures->bakeInto(options.bakePictures);
    }

    // Sprites are drawn scaled and rotated; nearest sampling would make them jagged.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              options.width, options.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window) {
        Debug::logError(sdlError("SDL window could not be created"));
        return false;
    }
    renderer = drawPath.createRenderer(window);
    if (!renderer) {
        Debug::logError(sdlError("SDL renderer could not be created"));
        return false;
    }
    SDL_RendererInfo info;
    std::string name = SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
    const char* framebuffer = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    if (name == "software" && framebuffer && std::string(framebuffer) == "0") name += " into the window's surface";
    Debug::log("SDL renderer: " + name + ", as " + drawPath.reason());
    // The software renderer draws into a surface that keeps its pixels from frame to frame, so a
    // frame need only redraw what changed; a GPU's back buffer holds nothing after a present.
    keepsPicture = std::string(info.name) == "software";
    drawsIntoWindowSurface = keepsPicture && framebuffer && std::string(framebuffer) == "0";

    // A new window's map sequence comes as hide and show events; none of it is a focus change.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_WINDOWEVENT);
    refreshOutputSize();

    // SDL turns text input on by default; an input method should show only for an input field.
    SDL_StopTextInput();

    initPicturesAndText();

    // Sounds are mixed from the start; the device they sound on opens later (openAudio).
    audio = std::make_unique<AudioDevice>(kMixerRate, kChannels);
    sounds.setMixerRate(audio->rate());
    return true;
}

void SdlBackend::openAudio() {
    if (!audio || audioInit) return;
    // Sound is optional: a machine without an audio device still runs the game, silently, and
    // says so in one line. ALSA would print its own search for a device on stderr otherwise.
    snd_lib_error_set_handler(quietAlsa);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Debug::log(sdlError("no sound device, playing silently"));
        audio.reset();
        return;
    }
    audioInit = true;
    std::string error;
    if (!audio->open(error)) {
        Debug::log("no sound device, playing silently: " + error);
        audio.reset();
        return;
    }
    audioOpen = true;
}

std::pair<void*, std::size_t> SdlBackend::windowSurfaceMemory() {
    SDL_Surface* surface = drawsIntoWindowSurface ? SDL_GetWindowSurface(window) : nullptr;
    if (!surface) return {nullptr, 0};
    return {surface->pixels, std::size_t(surface->pitch) * std::size_t(surface->h)};
}

void SdlBackend::finishWrites() {
    // A light copy being written is finished, so that the next launch has it.
    if (lightFacesWriting.valid())
        lightFacesWriting.wait();
}

SdlBackend::~SdlBackend() {
    // The window goes first, so that it is gone the moment the player closes it.
    for (auto& [id, t] : textures)
        SDL_DestroyTexture(t.texture);
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (offscreenTarget)
        SDL_FreeSurface(offscreenTarget);
    if (window)
        SDL_DestroyWindow(window);
    if (videoInit)
        SDL_PumpEvents();   // hands the window's end to the display server now
    // Silenced, but not closed: closing waits for the device to drain (SDL's ALSA driver sleeps
    // two buffers, 46 ms), and the process that ends next closes it at once.
    audio.reset();
    takeFacesOpenedAside();
    finishWrites();
    for (auto& [key, f] : fonts)
        if (f.font)
            TTF_CloseFont(f.font);
    if (ttfInit)
        TTF_Quit();
    if (imageInit)
        SdlImageLibrary::load(imageError)->quit();
    if (audioInit && !audioOpen)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // SDL_Quit would close the sound device; with it left open, only the rest is shut.
    if (videoInit && !audioOpen)
        SDL_Quit();
    else if (videoInit)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void SdlBackend::refreshOutputSize() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) == 0 && w > 0 && h > 0) {
        outputWidth = w;
        outputHeight = h;
    }
}

Vec2 SdlBackend::windowToOutput(float x, float y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0)
        return {x, y};
    return {x * float(outputWidth) / float(w), y * float(outputHeight) / float(h)};
}

void SdlBackend::pollInput(InputEvents& out) {
    const bool wasLost = focusLost;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            out.quitRequested = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive as finger events too; their mouse copies would double every tap.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                break;
            out.pointer.push_back({e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up,
                                   windowToOutput(float(e.button.x), float(e.button.y))});
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            out.pointer.push_back({PointerEvent::Kind::Move, windowToOutput(float(e.motion.x), float(e.motion.y))});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // One pointer only: further fingers are ignored until the first lifts.
            Vec2 at(e.tfinger.x * float(outputWidth), e.tfinger.y * float(outputHeight));
            std::int64_t finger = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN && !activeFinger) {
                activeFinger = finger;
                out.pointer.push_back({PointerEvent::Kind::Down, at});
            } else if (activeFinger && *activeFinger == finger) {
                if (e.type == SDL_FINGERUP) {
                    activeFinger.reset();
                    out.pointer.push_back({PointerEvent::Kind::Up, at});
                } else if (e.type == SDL_FINGERMOTION) {
                    out.pointer.push_back({PointerEvent::Kind::Move, at});
                }
            }
            break;
        }
        case SDL_TEXTINPUT:
            out.typed(e.text.text);
            break;
        case SDL_TEXTEDITING:
            out.composition = e.edit.text;
            break;
        case SDL_TEXTEDITING_EXT:
            out.composition = e.editExt.text ? e.editExt.text : "";
            SDL_free(e.editExt.text);
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_BACKSPACE: out.erased(); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: out.entered(); break;
            case SDLK_ESCAPE:
            case SDLK_AC_BACK: out.escape = true; break;
            case SDLK_v:
            case SDLK_INSERT: pasteInto(out, e.key.keysym); break;
            default: break;
            }
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
                refreshOutputSize();
                out.pictureLost = true;
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                // Only changed frames are presented, so an uncovered window is drawn again.
                out.pictureLost = true;
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                focusLost = true;
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
                focusLost = false;
                break;
            default: break;
            }
            break;
        default: break;
        }
    }
    // Only the net change is reported: a hide and show within one frame (X11 does that while
    // mapping a new window) is no trip to the background.
    out.focusLost = !wasLost && focusLost;
    out.focusGained = wasLost && !focusLost;
}

void SdlBackend::pasteInto(InputEvents& out, const SDL_Keysym& key) {
    bool ctrlV = key.sym == SDLK_v && (key.mod & KMOD_CTRL);
    bool shiftInsert = key.sym == SDLK_INSERT && (key.mod & KMOD_SHIFT);
    if ((!ctrlV && !shiftInsert) || !SDL_IsTextInputActive() || !SDL_HasClipboardText()) return;
    // A pasted text arrives as typed text, line breaks included; the field decides what they mean.
    if (char* text = SDL_GetClipboardText()) {
        out.typed(text);
        SDL_free(text);
    }
}

void SdlBackend::startTextInput() { SDL_StartTextInput(); }

void SdlBackend::setTextInputArea(const Rect& area) {
    SDL_Rect r{int(area.x), int(area.y), int(area.width), int(area.height)};
    SDL_SetTextInputRect(&r);
}
void SdlBackend::stopTextInput() { SDL_StopTextInput(); }

TextureId SdlBackend::addTexture(SDL_Texture* texture, std::string cacheKey, bool opaque) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    TextureId id = nextTextureId++;
    textures[id] = Texture{texture, std::move(cacheKey), opaque};
    return id;
}

SdlBackend::Texture* SdlBackend::lookupEntry(TextureId id) {
    if (id == 0)
        return nullptr;
    auto it = textures.find(id);
    if (it == textures.end()) {
        if (reportedBadTextures.insert(id).second)
            Debug::logError("draw with unknown texture " + std::to_string(id));
        return nullptr;
    }
    return &it->second;
}

SDL_Texture* SdlBackend::lookupTexture(TextureId id) {
    Texture* t = lookupEntry(id);
    return t ? t->texture : nullptr;
}

// Loaded the first time a picture is not in the cache, or one is written.
const SdlImageLibrary* SdlBackend::images() {
    const SdlImageLibrary* image = SdlImageLibrary::load(imageError);
    if (!image) {
        if (!imageErrorLogged) Debug::logError("pictures cannot be rasterised, read or written: " + imageError);
        imageErrorLogged = true;
        return nullptr;
    }
    if (!imageInit) {
        const int flags = IMG_INIT_PNG;
        if ((image->init(flags) & flags) != flags)
            Debug::logError(std::string("SDL_image PNG support missing: ") + IMG_GetError());
        imageInit = true;
    }
    return image;
}

TextureId SdlBackend::loadTexture(const std::string& path, int pixelWidth, int pixelHeight) {
    bool svg = endsWithSvg(path);
    // Only an SVG depends on the size asked for; a bitmap is one texture whatever the size.
    auto key = std::make_tuple(path, svg ? std::max(pixelWidth, 0) : 0, svg ? std::max(pixelHeight, 0) : 0);
    if (auto it = textureCache.find(key); it != textureCache.end())
        return it->second;

    if (svg && pictures) {
        if (std::optional<RasterCache::Reader> entry = pictures->open(path, std::get<1>(key), std::get<2>(key))) {
            bool opaque = true;
            if (SDL_Texture* texture = textureFromEntry(renderer, *entry, std::get<1>(key), std::get<2>(key), opaque))
                return addCachedTexture(key, texture, opaque);
        }
    }
    std::shared_ptr<SDL_Surface> surface;
    const bool cached = svg && pictures && (surface = pictures->load(path, std::get<1>(key), std::get<2>(key)));
    const SdlImageLibrary* image = cached ? nullptr : images();
    const auto owned = [](SDL_Surface* s) { return std::shared_ptr<SDL_Surface>(s, SDL_FreeSurface); };
    if (svg && image) {
        const int w = std::get<1>(key), h = std::get<2>(key);
        SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
        if (file) {
            if (SDL_Surface* drawn = image->loadSizedSvg(file, w, h)) surface = owned(drawn);
            SDL_RWclose(file);
        }
        if (surface && pictures) pictures->store(path, w, h, surface.get());
    } else if (image) {
        if (SDL_Surface* read = image->loadFile(path.c_str())) surface = owned(read);
    }
    if (!surface) {
        Debug::logError("could not load picture " + path + ": " + (cached || image ? std::string(IMG_GetError()) : imageError));
        return 0;
    }
    const bool opaque = allOpaque(surface.get());
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface.get());
    surface.reset();
    if (!texture) {
        Debug::logError(sdlError("could not make a texture of " + path));
        return 0;
    }
    return addCachedTexture(key, texture, opaque);
}

TextureId SdlBackend::addCachedTexture(const std::tuple<std::string, int, int>& key, SDL_Texture* texture, bool opaque) {
    const auto& [path, width, height] = key;
    TextureId id = addTexture(texture, path + '\n' + std::to_string(width) + 'x' + std::to_string(height), opaque);
    textureCache[key] = id;
    return id;
}

void SdlBackend::releaseTexture(TextureId id) {
    auto it = textures.find(id);
    if (it == textures.end())
        return;
    if (!it->second.cacheKey.empty())
        std::erase_if(textureCache, [id](const auto& entry) { return entry.second == id; });
    if (id == circle)
        circle = 0;
    SDL_DestroyTexture(it->second.texture);
    textures.erase(it);
}

std::optional<SdlBackend::FontChoice> SdlBackend::lookupFonts() {
    auto regular = matchJapaneseFace("sans-serif:lang=ja", nullptr);
    if (!regular)
        regular = anyJapaneseFace();
    if (!regular)
        return std::nullopt;
    FontChoice choice;
    choice.regular = FontFace{regular->first, regular->second, false, {}};
    choice.bold = choice.regular;
    int weight = FC_WEIGHT_REGULAR;
    if (auto bold = matchJapaneseFace("sans-serif:lang=ja:weight=bold", &weight); bold && weight >= FC_WEIGHT_BOLD)
        choice.bold = FontFace{bold->first, bold->second, true, {}};
    return choice;
}

bool SdlBackend::resolveFonts() {
    if (fontsResolved)
        return *fontsResolved;
    fontsResolved = false;
    if (readFontChoice()) {
        findLightFaces();
        fontsResolved = true;
        return true;
    }
    auto choice = fontLookup.valid() ? fontLookup.get() : lookupFonts();
    if (!choice) {
        Debug::logError("no font with Japanese glyphs found through fontconfig; texts will not show");
        return false;
    }
    regularFace = choice->regular;
    boldFace = choice->bold;
    Debug::log("text font: " + regularFace.file + " face " + std::to_string(regularFace.index) +
               ", bold: " + boldFace.file + " face " + std::to_string(boldFace.index));
    writeFontChoice();
    findLightFaces();
    fontsResolved = true;
    return true;
}

void SdlBackend::findLightFaces() {
    if (fontCache.empty()) return;
    std::vector<std::pair<FontFace, std::string>> missing;
    for (FontFace* face : {&regularFace, &boldFace}) {
        std::string entry = FontSubset::entryFor(fontCache, face->file, face->index);
        std::error_code ec;
        if (entry.empty()) continue;
        if (std::filesystem::is_regular_file(entry, ec))
            face->light = entry;
        else if (std::none_of(missing.begin(), missing.end(), [&](const auto& m) { return m.second == entry; }))
            missing.emplace_back(*face, entry);
    }
    if (missing.empty()) return;
    // Copying a face reads much of its file, so it is left to a worker; this launch draws with
    // the whole faces, which give the same pixels.
    lightFacesWriting = std::async(std::launch::async, [missing = std::move(missing)] {
        for (const auto& [face, entry] : missing)
            if (!FontSubset::write(face.file, face.index, entry))
                Debug::log("no light copy of the font " + face.file + " could be written; the whole face is used");
    });
}

void SdlBackend::openLightFacesAside() {
    if (fontCache.empty()) return;
    initPicturesAndText();
    if (!ttfInit) return;
    // Only copies written by an earlier launch; writing the missing ones waits for the first text.
    std::vector<std::string> files;
    for (const FontFace* face : {&regularFace, &boldFace}) {
        std::string entry = FontSubset::entryFor(fontCache, face->file, face->index);
        std::error_code ec;
        if (!entry.empty() && std::filesystem::is_regular_file(entry, ec) &&
            std::find(files.begin(), files.end(), entry) == files.end())
            files.push_back(entry);
    }
    if (files.empty()) return;
    // FreeType is used by nothing else until the first text, which waits for this.
    facesOpening = std::async(std::launch::async, [files] {
        // Any size: each use sets its own.
        constexpr int kOpeningSize = 16;
        std::vector<std::pair<std::string, OpenFont>> opened;
        for (const std::string& file : files)
            if (TTF_Font* font = openFace(file, 0, kOpeningSize)) opened.push_back({file, OpenFont{font, kOpeningSize, 0}});
        return opened;
    });
}

void SdlBackend::takeFacesOpenedAside() {
    if (!facesOpening.valid()) return;
    // One that failed is opened again when first needed, which says why.
    for (auto& [file, opened] : facesOpening.get()) fonts.emplace(std::make_pair(file, 0), opened);
}

TTF_Font* SdlBackend::openFace(const std::string& file, int index, int size) {
    // Through our own reader: from SDL's stdio stream, FreeType's many small reads cost a system
    // call or two each.
    SDL_RWops* source = FileReader::open(file);
    return source ? TTF_OpenFontIndexRW(source, 1, size, index) : nullptr;
}

bool SdlBackend::readFontChoice() {
    if (fontChoiceFile.empty()) return false;
    std::ifstream in(fontChoiceFile);
    FontFace regular, bold;
    if (!(std::getline(in, regular.file) && in >> regular.index >> std::ws && std::getline(in, bold.file) &&
          in >> bold.index >> bold.realBold))
        return false;
    std::error_code ec;
    // A font removed or moved since is looked up again.
    if (!std::filesystem::is_regular_file(regular.file, ec) || !std::filesystem::is_regular_file(bold.file, ec))
        return false;
    regularFace = regular;
    boldFace = bold;
    return true;
}

void SdlBackend::writeFontChoice() const {
    if (fontChoiceFile.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(fontChoiceFile).parent_path(), ec);
    std::string temp = fontChoiceFile + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << regularFace.file << '\n' << regularFace.index << '\n' << boldFace.file << '\n' << boldFace.index << ' '
            << boldFace.realBold << '\n';
        if (!out) return;
    }
    std::filesystem::rename(temp, fontChoiceFile, ec);
}

TTF_Font* SdlBackend::font(int size, bool bold, const std::string& text) {
    if (!ttfInit || size <= 0 || !resolveFonts())
        return nullptr;
    const FontFace& face = bold ? boldFace : regularFace;
    const bool synthesiseBold = bold && !face.realBold;
    if (!face.light.empty()) {
        TTF_Font* light = sizedFont(face.light, 0, size, synthesiseBold);
        if (light && hasEveryGlyph(light, text))
            return light;
    }
    return sizedFont(face.file, face.index, size, synthesiseBold);
}

TTF_Font* SdlBackend::sizedFont(const std::string& file, int index, int size, bool synthesiseBold) {
    // One open font a face, its size and style set for each use: a CJK face opened at every size
    // costs megabytes of FreeType memory each.
    takeFacesOpenedAside();
    auto key = std::make_pair(file, index);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        OpenFont opened;
        opened.font = openFace(file, index, size);
        opened.size = size;
        if (!opened.font)
            Debug::logError("could not open font " + file + ": " + TTF_GetError());
        // A failed open is remembered too, so that it is logged once rather than every frame.
        it = fonts.emplace(key, opened).first;
    }
    OpenFont& f = it->second;
    if (!f.font)
        return nullptr;
    // Both calls empty the glyph cache, so they are made only on a change.
    if (f.size != size && TTF_SetFontSize(f.font, size) == 0)
        f.size = size;
    const int style = synthesiseBold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
    if (f.style != style) {
        TTF_SetFontStyle(f.font, style);
        f.style = style;
    }
    return f.size == size ? f.font : nullptr;
}

TextureId SdlBackend::renderText(const std::string& utf8, const TextStyle& style, int& width, int& height) {
    width = 0;
    height = 0;
    TTF_Font* f = font(style.fontSize, style.bold, utf8);
    if (!f)
        return 0;
    // An empty line still occupies a line's height in a layout.
    height = TTF_FontHeight(f);
    if (utf8.empty())
        return 0;
    SDL_Color color{toByte(style.color.r), toByte(style.color.g), toByte(style.color.b), toByte(style.color.a)};
    SDL_Surface* surface = TTF_RenderUTF8_Blended(f, utf8.c_str(), color);
    if (!surface) {
        Debug::logError(std::string("could not render text: ") + TTF_GetError());
        return 0;
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    width = surface->w;
    height = surface->h;
    SDL_FreeSurface(surface);
    if (!texture) {
        width = 0;
        Debug::logError(sdlError("could not make a texture of a text"));
        return 0;
    }
    return addTexture(texture, {});
}

int SdlBackend::measureText(const std::string& utf8, int fontSize, bool bold) {
    if (utf8.empty())
        return 0;
    TTF_Font* f = font(fontSize, bold, utf8);
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0)
        return 0;
    return w;
}

void SdlBackend::setDamage(const Rect& pixels) {
    int x0 = std::max(int(std::floor(pixels.x)), 0);
    int y0 = std::max(int(std::floor(pixels.y)), 0);
    int x1 = std::min(int(std::ceil(pixels.x + pixels.width)), outputWidth);
    int y1 = std::min(int(std::ceil(pixels.y + pixels.height)), outputHeight);
    const bool whole = x0 == 0 && y0 == 0 && x1 == outputWidth && y1 == outputHeight;
    partialFrame = keepsPicture && !whole;
    damage = SDL_Rect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
}

void SdlBackend::beginFrame() {
    if (partialFrame) {
        // Only the damaged part is drawn again; the rest of the surface still shows the last frame.
        clipEmpty = damage.w == 0 || damage.h == 0;
        if (clipEmpty) return;
        SDL_RenderSetClipRect(renderer, &damage);
        frameArea = damage;
    } else {
        SDL_RenderSetClipRect(renderer, nullptr);
        clipEmpty = false;
        frameArea = SDL_Rect{0, 0, outputWidth, outputHeight};
    }
    // The frame starts black, and a camera's clear fills its viewport, but a clear is drawn only
    // once something needs it: the next clear or an opaque picture covering it (the cage's, as a
    // rule) would paint over it at once.
    clearPending = true;
    pendingClear = frameArea;
    pendingColour = SDL_Color{0, 0, 0, 255};
}

std::optional<SDL_Rect> SdlBackend::clipRect() const {
    if (!SDL_RenderIsClipEnabled(renderer)) return std::nullopt;
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    return clip;
}

bool SdlBackend::clipCovers(const SDL_Rect& area) const {
    const std::optional<SDL_Rect> c = clipRect();
    if (!c) return true;
    const SDL_Rect& clip = *c;
    return clip.x <= area.x && clip.y <= area.y && clip.x + clip.w >= area.x + area.w && clip.y + clip.h >= area.y + area.h;
}

void SdlBackend::drawPendingClear() {
    if (!clearPending) return;
    clearPending = false;
    const std::optional<SDL_Rect> clip = clipRect();
    // A clear replaces what is there; SDL_RenderClear would ignore the clip rectangle.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, pendingColour.r, pendingColour.g, pendingColour.b, pendingColour.a);
    SDL_RenderSetClipRect(renderer, &pendingClear);
    SDL_RenderFillRect(renderer, nullptr);
    SDL_RenderSetClipRect(renderer, clip ? &*clip : nullptr);
}

bool SdlBackend::coversPendingClear(const Rect& dst) const {
    const SDL_Rect& a = pendingClear;
    // The renderer cuts a picture's edges to whole pixels: whole ones are exact, others need a
    // pixel to spare on each side.
    const bool whole = dst.x == std::floor(dst.x) && dst.y == std::floor(dst.y) && dst.width == std::floor(dst.width) &&
                       dst.height == std::floor(dst.height);
    const float spare = whole ? 0.0f : 1.0f;
    return dst.x <= float(a.x) - spare && dst.y <= float(a.y) - spare && dst.x + dst.width >= float(a.x + a.w) + spare &&
           dst.y + dst.height >= float(a.y + a.h) + spare && clipCovers(a);
}

void SdlBackend::setViewport(const Rect& pixels) {
    // Edges are rounded separately so that neighbouring viewports share their border exactly.
    int x0 = int(std::lround(pixels.x));
    int y0 = int(std::lround(pixels.y));
    int x1 = int(std::lround(pixels.x + pixels.width));
    int y1 = int(std::lround(pixels.y + pixels.height));
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, outputWidth);
    y1 = std::min(y1, outputHeight);
    if (partialFrame) {
        x0 = std::max(x0, damage.x);
        y0 = std::max(y0, damage.y);
        x1 = std::min(x1, damage.x + damage.w);
        y1 = std::min(y1, damage.y + damage.h);
    }
    // Renderers disagree on what an empty clip rectangle means, so an empty one is ours to enforce.
    clipEmpty = x1 <= x0 || y1 <= y0;
    if (clipEmpty)
        return;
    SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
    SDL_RenderSetClipRect(renderer, &clip);
}

void SdlBackend::clear(Color color) {
    if (clipEmpty)
        return;
    // A clear that covers the one still to be drawn leaves nothing of it to see.
    if (clearPending && !clipCovers(pendingClear))
        drawPendingClear();
    clearPending = true;
    pendingClear = clipRect().value_or(SDL_Rect{0, 0, outputWidth, outputHeight});
    pendingColour = SDL_Color{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
}

void SdlBackend::drawTexture(TextureId id, const Rect& dst, float angleDeg, bool flipX, bool flipY, Color tint) {
    if (clipEmpty)
        return;
    Texture* entry = lookupEntry(id);
    if (!entry) {
        drawPendingClear();
        return;
    }
    SDL_Texture* texture = entry->texture;
    // An opaque picture at full opacity blends to its own pixels; a copy gets there without the
    // per-pixel blend, which is most of a frame's cost in the software renderer.
    const bool copy = entry->opaque && toByte(tint.a) == 255;
    // Copied unturned over all of the clear still to be drawn, it replaces every pixel of it.
    if (clearPending && copy && angleDeg == 0 && !flipX && !flipY && coversPendingClear(dst))
        clearPending = false;
    drawPendingClear();
    SDL_SetTextureColorMod(texture, toByte(tint.r), toByte(tint.g), toByte(tint.b));
    SDL_SetTextureAlphaMod(texture, toByte(tint.a));
    SDL_SetTextureBlendMode(texture, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_FRect rect{dst.x, dst.y, dst.width, dst.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // Unturned and unmirrored, the plain copy spares the software renderer a scratch surface.
    if (angleDeg == 0 && flip == 0)
        SDL_RenderCopyF(renderer, texture, nullptr, &rect);
    else
        SDL_RenderCopyExF(renderer, texture, nullptr, &rect, double(angleDeg), nullptr, SDL_RendererFlip(flip));
}

void SdlBackend::fillRect(const Rect& dst, Color color) {
    if (clipEmpty)
        return;
    drawPendingClear();
    const SDL_Color c{toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
    if (blendIntoSurface(dst, c))
        return;
    // Blended at full alpha a colour is its own pixels: the plain fill gets there without the blend.
    SDL_SetRenderDrawBlendMode(renderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_FRect rect{dst.x, dst.y, dst.width, dst.height};
    SDL_RenderFillRectF(renderer, &rect);
}

bool SdlBackend::blendIntoSurface(const Rect& dst, SDL_Color colour) {
    if (!keepsPicture || colour.a == 0 || colour.a == 255 || !(dst.width >= 1) || !(dst.height >= 1))
        return false;
    // The rectangle SDL's software renderer would fill: each edge cut to a whole pixel, then clipped.
    SDL_Rect area{int(dst.x), int(dst.y), int(dst.width), int(dst.height)};
    if (const std::optional<SDL_Rect> clip = clipRect(); clip && !SDL_IntersectRect(&area, &*clip, &area))
        return true;
    // What was queued before lands first; what comes after is drawn over the blend.
    SDL_RenderFlush(renderer);
    SDL_Surface* surface = offscreenTarget ? offscreenTarget : SDL_GetWindowSurface(window);
    return surface && BlendFill::apply(surface, area, colour);
}

SDL_Texture* SdlBackend::circleTexture() {
    if (circle)
        return textures[circle].texture;
    constexpr int size = 64;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        Debug::logError(sdlError("could not make the circle picture"));
        return nullptr;
    }
    // White with a one-pixel soft rim, so that tinted circles have smooth edges.
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < size; ++x) {
            float dx = float(x) + 0.5f - r, dy = float(y) + 0.5f - r;
            float coverage = clamp01(r - std::sqrt(dx * dx + dy * dy) + 0.5f);
            row[x] = (Uint32(std::lround(coverage * 255.0f)) << 24) | 0x00FFFFFFu;
        }
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        Debug::logError(sdlError("could not make the circle texture"));
        return nullptr;
    }
    circle = addTexture(texture, {});
    return texture;
}

void SdlBackend::drawCircle(Vec2 center, float radius, Color color) {
    if (clipEmpty || radius <= 0 || !circleTexture())
        return;
    drawTexture(circle, Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), 0, false, false, color);
}

void SdlBackend::endFrame() {
    if (!clipEmpty)
        drawPendingClear();
    clearPending = false;
    if (!partialFrame) {
        SDL_RenderPresent(renderer);
        return;
    }
    partialFrame = false;
    if (damage.w == 0 || damage.h == 0) return;
    // What SDL_RenderPresent does for the software renderer, for the damaged part alone: the
    // queued draws are carried out, then only that part of the surface goes to the screen.
    SDL_RenderFlush(renderer);
    if (window && !offscreenTarget) SDL_UpdateWindowSurfaceRects(window, &damage, 1);
}

bool SdlBackend::savePng(const std::string& path) { return writePng(path, 0, 0, outputWidth, outputHeight); }

bool SdlBackend::savePngRect(const std::string& path, const Rect& pixels) {
    // Whole pixels inside the frame; what lies outside it was never drawn.
    int x0 = std::max(0, int(std::floor(pixels.x))), y0 = std::max(0, int(std::floor(pixels.y)));
    int x1 = std::min(outputWidth, x0 + int(pixels.width)), y1 = std::min(outputHeight, y0 + int(pixels.height));
    if (x1 <= x0 || y1 <= y0) {
        Debug::logError("nothing of the frame lies in the rectangle to capture");
        return false;
    }
    return writePng(path, x0, y0, x1 - x0, y1 - y0);
}

bool SdlBackend::writePng(const std::string& path, int x, int y, int width, int height) {
    if (!clipEmpty)
        drawPendingClear();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        Debug::logError(sdlError("could not make the capture surface"));
        return false;
    }
    // Opaque RGB, since the window's alpha channel holds nothing meaningful.
    SDL_Rect area{x, y, width, height};
    bool ok = SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) == 0;
    if (!ok)
        Debug::logError(sdlError("could not read the frame back"));
    else if (const SdlImageLibrary* image = images(); !image || image->savePng(surface, path.c_str()) != 0) {
        Debug::logError("could not write " + path + ": " + (image ? std::string(IMG_GetError()) : imageError));
        ok = false;
    }
    SDL_FreeSurface(surface);
    return ok;
}

bool SdlBackend::setClipboardText(const std::string& utf8) {
    if (!window) return false;
    if (SDL_SetClipboardText(utf8.c_str()) != 0) {
        Debug::logError(sdlError("could not put the text on the clipboard"));
        return false;
    }
    return true;
}

ClipId SdlBackend::loadClip(const std::string& path) { return sounds.add(path); }

int SdlBackend::liveChannel(ChannelId channel) const {
    if (channel < 0)
        return -1;
    int index = channel % kChannels;
    return channelOwner[size_t(index)] == channel ? index : -1;
}

ChannelId SdlBackend::startOnFreeChannel(ClipId clip, float volume, bool loop) {
    if (!sounds.known(clip))
        return -1;
    int index = -1;
    if (audio) {
        index = freeVoice(clip, volume, loop);
        if (index < 0)
            return -1;
    } else {
        index = nextSilentChannel;
        nextSilentChannel = (nextSilentChannel + 1) % kChannels;
    }
    // The id carries a play count, so that an old id no longer controls a reused channel.
    if (nextPlay > (1 << 26))
        nextPlay = 1;
    ChannelId id = nextPlay++ * kChannels + index;
    channelOwner[size_t(index)] = id;
    return id;
}

int SdlBackend::freeVoice(ClipId clip, float volume, bool loop) {
    // The file is opened, or the effect decoded, before the device's thread is held up.
    std::unique_ptr<MusicStream> stream = sounds.streamed(clip) ? sounds.stream(clip, loop) : nullptr;
    std::span<const int16_t> samples = stream ? std::span<const int16_t>() : sounds.samples(clip);
    if (!stream && samples.empty())
        return -1;
    const int index = audio->withMixer([&](Mixer& mixer) {
        for (int i = 0; i < mixer.voices(); ++i) {
            if (mixer.playing(i))
                continue;
            if (stream)
                mixer.play(i, std::move(stream), volume);
            else
                mixer.play(i, samples, volume, loop);
            return i;
        }
        return -1;
    });
    if (index < 0)
        Debug::log("all sound channels busy; a sound was dropped");
    return index;
}

ChannelId SdlBackend::playClip(ClipId clip, float volume, bool loop) { return startOnFreeChannel(clip, volume, loop); }

void SdlBackend::playOneShot(ClipId clip, float volume) { startOnFreeChannel(clip, volume, false); }

void SdlBackend::setChannelVolume(ChannelId channel, float volume) {
    int index = liveChannel(channel);
    if (audio && index >= 0)
        audio->withMixer([&](Mixer& mixer) { mixer.setVolume(index, volume); });
}

void SdlBackend::stopChannel(ChannelId channel) {
    int index = liveChannel(channel);
    if (index < 0)
        return;
    channelOwner[size_t(index)] = 0;
    if (audio)
        audio->withMixer([&](Mixer& mixer) { mixer.stop(index); });
}
