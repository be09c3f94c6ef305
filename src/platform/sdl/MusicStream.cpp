#include "platform/sdl/MusicStream.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/Debug.h"

namespace {

uint16_t le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) { return uint32_t(le16(p)) | uint32_t(le16(p + 2)) << 16; }

// SDL's name for a WAV sample format, or 0 for one it cannot convert.
uint16_t sdlFormat(uint16_t tag, int bits) {
    if (tag == 1 && bits == 8) return AUDIO_U8;
    if (tag == 1 && bits == 16) return AUDIO_S16LSB;
    if (tag == 1 && bits == 32) return AUDIO_S32LSB;
    if (tag == 3 && bits == 32) return AUDIO_F32LSB;
    return 0;
}

}  // namespace

std::unique_ptr<MusicStream> MusicStream::open(const std::string& path, int mixerRate, bool loop, size_t pieceBytes) {
    std::unique_ptr<MusicStream> stream(new MusicStream());
    stream->path = path;
    stream->loop = loop;
    stream->file = SDL_RWFromFile(path.c_str(), "rb");
    if (!stream->file) {
        Debug::logError("could not open music " + path + ": " + SDL_GetError());
        return nullptr;
    }
    if (!stream->readHeader()) {
        Debug::logError("could not read music " + path + ": not a PCM WAV file");
        return nullptr;
    }
    stream->pieceBytes = std::max<size_t>(pieceBytes / size_t(stream->frameBytes), 1) * size_t(stream->frameBytes);
    const bool sameFormat = stream->fileFormat == AUDIO_S16SYS && stream->fileChannels == 1 &&
                            stream->fileRate == mixerRate;
    if (!sameFormat) {
        stream->converter = SDL_NewAudioStream(stream->fileFormat, Uint8(stream->fileChannels), stream->fileRate,
                                               AUDIO_S16SYS, 1, mixerRate);
        if (!stream->converter) {
            Debug::logError("could not convert music " + path + ": " + SDL_GetError());
            return nullptr;
        }
    }
    // The first piece is read now, by the caller, rather than by the mixer in its first call.
    if (!stream->fill()) {
        Debug::logError("could not read music " + path);
        return nullptr;
    }
    return stream;
}

MusicStream::~MusicStream() {
    if (converter) SDL_FreeAudioStream(converter);
    if (file) SDL_RWclose(file);
}

bool MusicStream::readHeader() {
    uint8_t head[12];
    if (SDL_RWread(file, head, 1, sizeof head) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    const int64_t fileBytes = SDL_RWsize(file);
    bool haveFormat = false;
    for (;;) {
        uint8_t chunk[8];
        if (SDL_RWread(file, chunk, 1, sizeof chunk) != sizeof chunk) return false;
        const uint32_t size = le32(chunk + 4);
        const int64_t bodyAt = SDL_RWtell(file);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            const size_t want = std::min<size_t>(size, sizeof fmt);
            if (size < 16 || SDL_RWread(file, fmt, 1, want) != want) return false;
            uint16_t tag = le16(fmt);
            // An extensible header names the real format in the first two bytes of its sub-format.
            if (tag == 0xFFFE && size >= 40) tag = le16(fmt + 24);
            fileChannels = le16(fmt + 2);
            fileRate = int(le32(fmt + 4));
            const int bits = le16(fmt + 14);
            fileFormat = sdlFormat(tag, bits);
            frameBytes = bits / 8 * fileChannels;
            haveFormat = fileFormat != 0 && fileChannels > 0 && fileRate > 0;
            if (!haveFormat) return false;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            dataStart = bodyAt;
            // A header written before its track was complete may claim more than the file holds.
            dataBytes = std::min<int64_t>(size, fileBytes - bodyAt);
            dataBytes -= dataBytes % frameBytes;
            return dataBytes > 0;
        }
        // Chunks are padded to an even length.
        if (SDL_RWseek(file, bodyAt + size + (size & 1), RW_SEEK_SET) < 0) return false;
    }
}

bool MusicStream::readPiece(std::vector<uint8_t>& into) {
    if (dataAt == dataBytes) {
        if (!loop) return false;
        dataAt = 0;
    }
    if (dataAt == 0 && SDL_RWseek(file, dataStart, RW_SEEK_SET) < 0) return false;
    const size_t want = size_t(std::min<int64_t>(int64_t(pieceBytes), dataBytes - dataAt));
    into.resize(want);
    const size_t got = SDL_RWread(file, into.data(), 1, want);
    dataAt += int64_t(want);
    return got == want;
}

bool MusicStream::fill() {
    pieceAt = 0;
    piece.clear();
    if (!converter) {
        if (!readPiece(raw)) return false;
        piece.resize(raw.size() / 2);
        std::memcpy(piece.data(), raw.data(), piece.size() * 2);
        return true;
    }
    // The converter holds back a few samples until it has the ones after them, so a piece may
    // give nothing at first; the track's start follows its end, so a loop is converted as one
    // continuous sound.
    while (SDL_AudioStreamAvailable(converter) < int(sizeof(int16_t))) {
        if (!readPiece(raw)) {
            if (loop || flushed) return false;
            // Silence after the end carries out what SDL's flush would drop (see SoundBank).
            flushed = true;
            raw.assign(4096, fileFormat == AUDIO_U8 ? 0x80 : 0);
            if (SDL_AudioStreamPut(converter, raw.data(), int(raw.size())) != 0 || SDL_AudioStreamFlush(converter) != 0)
                return false;
            break;
        }
        if (SDL_AudioStreamPut(converter, raw.data(), int(raw.size())) != 0) return false;
    }
    piece.resize(std::min(size_t(std::max(SDL_AudioStreamAvailable(converter), 0)), pieceBytes) / 2);
    const int got = SDL_AudioStreamGet(converter, piece.data(), int(piece.size() * 2));
    piece.resize(size_t(std::max(got, 0)) / 2);
    return !piece.empty();
}

size_t MusicStream::read(int16_t* out, size_t frames) {
    size_t done = 0;
    while (done < frames && !ended) {
        if (pieceAt == piece.size() && !fill()) {
            ended = true;
            break;
        }
        const size_t n = std::min(frames - done, piece.size() - pieceAt);
        std::memcpy(out + done, piece.data() + pieceAt, n * sizeof(int16_t));
        pieceAt += n;
        done += n;
    }
    return done;
}
