#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_RWops;
struct _SDL_AudioStream;

// A long PCM WAV track read from its file a piece at a time, as the mixer's mono 16-bit samples at
// the mixer's rate: a track in another format is converted piece by piece on the way. Only a
// piece of the file is ever in memory, where the whole converted track would be megabytes.
class MusicStream {
public:
    static constexpr size_t kPieceBytes = 4 * 1024;

    // Null (and logged) when the file cannot be read or holds no PCM samples.
    static std::unique_ptr<MusicStream> open(const std::string& path, int mixerRate, bool loop,
                                             size_t pieceBytes = kPieceBytes);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    // Writes up to `frames` samples; a looping track goes on from its start after its end, with no
    // gap. Fewer only at the end of a single play or when the file fails.
    size_t read(int16_t* out, size_t frames);

private:
    MusicStream() = default;
    bool readHeader();
    bool fill();
    bool readPiece(std::vector<uint8_t>& into);

    std::string path;
    SDL_RWops* file = nullptr;
    _SDL_AudioStream* converter = nullptr;   // null when the track is already in the mixer's format
    int64_t dataStart = 0;
    int64_t dataBytes = 0;
    int64_t dataAt = 0;   // bytes of the data chunk read so far
    uint16_t fileFormat = 0;
    int fileChannels = 0;
    int fileRate = 0;
    int frameBytes = 0;
    size_t pieceBytes = kPieceBytes;
    bool loop = false;
    bool ended = false;
    bool flushed = false;
    std::vector<uint8_t> raw;      // the piece as read from the file
    std::vector<int16_t> piece;    // the piece in the mixer's format
    size_t pieceAt = 0;
};
