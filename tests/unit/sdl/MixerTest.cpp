/*
 * Feeds known samples through SoundBank, MusicStream and Mixer and compares what comes out, mostly
 * sample by sample. The fixture writes small WAV files into a temporary folder; short effects are
 * then played from spans of samples held by the bank, and music from streams handed over to the
 * mixer. The tests cover summing and clipping, ends and loops, rate conversion, the choice between
 * decoding and streaming, and files that must be refused.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/Mixer.h"
#include "platform/sdl/MusicStream.h"
#include "platform/sdl/SoundBank.h"

namespace {

constexpr int kRate = 44100;

// WAV numbers are little-endian, so the lowest byte goes first: 44100, which is hex AC44, is
// written in four bytes as 44 AC 00 00.
void put(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}

// A mono 16-bit PCM WAV file, with a chunk the reader must step over before the samples.
void writeWav(const std::filesystem::path& path, const std::vector<int16_t>& samples, int rate) {
    const uint32_t data = uint32_t(samples.size() * 2);
    std::string out = "RIFF";
    // The RIFF size counts everything after itself: 4 for "WAVE", 24 for the format chunk, 10 for
    // the LIST chunk with its pad byte, and 8 before the samples, which makes 46 plus the data.
    put(out, 36 + 10 + data, 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    put(out, 1, 2);
    put(out, 1, 2);
    put(out, uint32_t(rate), 4);
    // Bytes per second: one channel of two-byte samples.
    put(out, uint32_t(rate * 2), 4);
    put(out, 2, 2);
    put(out, 16, 2);
    out += "LIST";
    put(out, 1, 4);
    out += "x";
    out.push_back('\0');   // the odd chunk's pad byte
    out += "data";
    put(out, data, 4);
    for (int16_t s : samples) put(out, uint16_t(s), 2);
    std::ofstream(path, std::ios::binary) << out;
}

// Neighbouring samples differ by 7 and no value repeats at the lengths used here, so a skipped,
// doubled or shifted sample shows up at once.
std::vector<int16_t> ramp(size_t n) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = int16_t(int(i) * 7 - 3000);
    return v;
}

std::vector<int16_t> mixed(Mixer& mixer, size_t frames, size_t call = 300) {
    std::vector<int16_t> out(frames);
    // Called in uneven amounts, as the device asks for whatever its buffer holds.
    for (size_t at = 0; at < frames; at += call) mixer.mix(out.data() + at, std::min(call, frames - at));
    return out;
}

class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("hamster-mixer-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The bank learns the mixer's rate before any clip is added, as clips of other rates are
        // expected to come out at this one.
        bank.setMixerRate(kRate);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string wav(const std::string& name, const std::vector<int16_t>& samples, int rate = kRate) {
        const auto path = dir / (name + ".wav");
        writeWav(path, samples, rate);
        return path.string();
    }
    std::span<const int16_t> effect(const std::string& name, const std::vector<int16_t>& samples) {
        // The span points at samples that the bank keeps, so it may be used only while the bank
        // lives.
        return bank.samples(bank.add(wav(name, samples)));
    }

    std::filesystem::path dir;
    SoundBank bank;
};

TEST_F(MixerTest, SumsVoicesAtTheirVolumesAndClipsTheSum) {
    struct Case {
        int16_t a;
        float volumeA;
        int16_t b;
        float volumeB;
        int16_t expected;
    };
    // In the third case 10000 - 4000 * 0.5 gives 8000. In the fifth the sum is 40000, which must
    // stop at 32767; wrapped to 16 bits it would turn into -25536.
    const Case cases[] = {
        {1000, 1.0f, 0, 0.0f, 1000},         {1000, 0.5f, 0, 0.0f, 500},
        {10000, 1.0f, -4000, 0.5f, 8000},    {1000, 0.0f, 0, 0.0f, 0},
        {20000, 1.0f, 20000, 1.0f, 32767},   {-20000, 1.0f, -20000, 1.0f, -32768},
        {30000, 2.0f, 0, 0.0f, 30000},       // a volume beyond full is full
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " at " + std::to_string(c.volumeA) + " + " + std::to_string(c.b) + " at " +
                     std::to_string(c.volumeB));
        Mixer mixer(16);
        auto a = effect("a" + std::to_string(c.a), std::vector<int16_t>(2000, c.a));
        auto b = effect("b" + std::to_string(c.b), std::vector<int16_t>(2000, c.b));
        mixer.play(0, a, c.volumeA, false);
        mixer.play(5, b, c.volumeB, false);
        for (int16_t s : mixed(mixer, 2000)) ASSERT_EQ(s, c.expected);
    }
}

TEST_F(MixerTest, AnEffectEndsOrLoopsAndItsVolumeAndStopTakeHold) {
    Mixer mixer(2);
    auto clip = effect("ramp", ramp(700));
    mixer.play(0, clip, 1.0f, false);
    mixer.play(1, clip, 1.0f, true);
    // The looping voice is muted but keeps playing, so the first run hears the one-shot effect
    // alone.
    mixer.setVolume(1, 0.0f);
    auto once = mixed(mixer, 1000);
    for (size_t i = 0; i < 1000; ++i) ASSERT_EQ(once[i], i < 700 ? clip[i] : 0) << i;
    EXPECT_FALSE(mixer.playing(0));
    EXPECT_TRUE(mixer.playing(1));

    mixer.setVolume(1, 1.0f);
    auto looped = mixed(mixer, 1500);
    // The muted voice has moved on by 1000 samples, one full round of 700 and 300 more, so it is
    // heard again from sample 300.
    for (size_t i = 0; i < 1500; ++i) ASSERT_EQ(looped[i], clip[(1000 + i) % 700]) << i;
    mixer.stop(1);
    EXPECT_FALSE(mixer.playing(1));
    for (int16_t s : mixed(mixer, 500)) ASSERT_EQ(s, 0);
}

TEST_F(MixerTest, MusicLoopsSeamlesslyAcrossTheStreamsPieces) {
    // 1000 samples in pieces of 128: the track's end falls inside a piece and a mix call.
    const auto track = ramp(1000);
    auto stream = MusicStream::open(wav("track", track), kRate, true, 256);
    ASSERT_NE(stream, nullptr);
    Mixer mixer(16);
    mixer.play(3, std::move(stream), 1.0f);
    auto out = mixed(mixer, 3500);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], track[i % track.size()]) << i;

    auto single = MusicStream::open(wav("track", track), kRate, false, 256);
    // Playing on voice 3 again replaces the looping track, whose samples must not be heard any
    // more.
    mixer.play(3, std::move(single), 0.5f);
    out = mixed(mixer, 1500);
    // Half volume rounds down and not toward zero: the second sample, -2993, halves to -1496.5 and
    // is expected as -1497.
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i < 1000 ? int(std::floor(track[i] / 2.0)) : 0) << i;
    EXPECT_FALSE(mixer.playing(3));
}

TEST_F(MixerTest, MusicAtHalfTheRateIsConvertedAsItStreamsWithoutAGapAtTheLoop) {
    // A steady level shows any gap or click at the seam as a sample far from it.
    const size_t frames = 5000;
    auto stream = MusicStream::open(wav("slow", std::vector<int16_t>(frames, 8000), kRate / 2), kRate, true, 1024);
    ASSERT_NE(stream, nullptr);
    // Each pass of 5000 frames doubles to 10000 at the mixer's rate, so three passes contain two
    // seams.
    std::vector<int16_t> out(frames * 2 * 3);
    ASSERT_EQ(stream->read(out.data(), out.size()), out.size());
    for (size_t i = 64; i < out.size(); ++i) ASSERT_NEAR(out[i], 8000, 160) << i;
}

TEST_F(MixerTest, ShortSoundsAreDecodedInTheMixersFormatAndLongOnesStreamed) {
    const ClipId slow = bank.add(wav("slow-effect", std::vector<int16_t>(1000, 1200), kRate / 2));
    EXPECT_FALSE(bank.streamed(slow));
    auto samples = bank.samples(slow);
    EXPECT_NEAR(double(samples.size()), 2000.0, 8.0);
    EXPECT_NEAR(samples[samples.size() / 2], 1200, 24);

    // This many samples take twice as many bytes, so the file is above the streaming limit
    // whatever its value.
    const ClipId music = bank.add(wav("long", std::vector<int16_t>(SoundBank::kStreamAboveBytes, 0)));
    EXPECT_TRUE(bank.streamed(music));
    EXPECT_TRUE(bank.samples(music).empty());
    EXPECT_NE(bank.stream(music, true), nullptr);
    // The two ways exclude each other: a streamed clip has no samples in memory, and a decoded one
    // gives no stream.
    EXPECT_EQ(bank.stream(slow, true), nullptr);
}

TEST_F(MixerTest, AFileWithoutPcmSamplesIsRefused) {
    const auto path = dir / "bad.wav";
    const std::string contents[] = {"", "RIFF\x04\0\0\0WAVE", "not a sound file at all, only text",
                                    std::string("RIFF\x24\0\0\0WAVEdata\x04\0\0\0\1\0\1\0", 20)};
    for (const std::string& bytes : contents) {
        // Each case overwrites the same file, and the temporary stream closes it before open reads
        // it.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        EXPECT_EQ(MusicStream::open(path.string(), kRate, true), nullptr) << bytes;
    }
    EXPECT_EQ(MusicStream::open((dir / "missing.wav").string(), kRate, true), nullptr);
}

}  // namespace
