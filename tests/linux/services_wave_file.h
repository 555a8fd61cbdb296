/*
 * Reads a whole WAV file into memory and walks through its chunks until it has the samples. Other
 * formats than 16-bit mono PCM throw, while a file without a data chunk gives no samples.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace dovren::testing_support {

// 16-bit PCM mono samples of a WAV file (such as espeak-ng -w writes), with their rate.
struct WaveFile {
    int sampleRate = 0;
    std::vector<std::int16_t> samples;

    static WaveFile read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // Copies the bytes instead of casting the pointer, as a chunk need not be aligned. WAV
        // numbers are little-endian, so the host must be too.
        auto u32 = [&](std::size_t at) {
            std::uint32_t v;
            std::memcpy(&v, bytes.data() + at, 4);
            return v;
        };
        auto u16 = [&](std::size_t at) {
            std::uint16_t v;
            std::memcpy(&v, bytes.data() + at, 2);
            return v;
        };
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
            std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
            throw std::runtime_error("not a WAV file: " + path.string());
        }
        WaveFile wave;
        std::size_t at = 12;
        while (at + 8 <= bytes.size()) {
            const auto size = u32(at + 4);
            if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
                if (u16(at + 8) != 1 || u16(at + 10) != 1 || u16(at + 22) != 16) {
                    throw std::runtime_error("not 16-bit mono PCM: " + path.string());
                }
                wave.sampleRate = int(u32(at + 12));
            } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
                // The stated size may exceed the file, so it is cut to what is there: with data at
                // 36, a size of 1000 and 544 bytes in all, 250 samples are read.
                const auto end = std::min<std::size_t>(bytes.size(), at + 8 + size);
                wave.samples.resize((end - at - 8) / 2);
                std::memcpy(wave.samples.data(), bytes.data() + at + 8, wave.samples.size() * 2);
                break;
            }
            // Chunks are padded to an even length: a size of 5 moves on by 14 bytes.
            at += 8 + size + (size & 1);
        }
        return wave;
    }
};

}  // namespace dovren::testing_support
