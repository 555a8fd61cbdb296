/*
 * Tests microphone capture end to end against a private sound server: synthesised speech is
 * written into the server's microphone pipe, captured in blocks, converted to 16 kHz mono and
 * compared with the source by correlation. The server and the speech file are shared by the suite,
 * while each test has its own capture object and converter. Data must be written only after the
 * recorder is attached. The capture callbacks fill a locked recording that the test thread polls.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <mutex>

#include "linux/PortAudioCapture.h"
#include "services_sound_server.h"
#include "services_threaded_scheduler.h"
#include "services_wave_file.h"

namespace dovren::desktop {
namespace {

using namespace std::chrono_literals;
using testing_support::SoundServer;
using testing_support::ThreadedScheduler;
using testing_support::WaveFile;

// What the capture delivered, gathered from the capture thread.
struct Recording {
    // Guards the fields below while the capture is running.
    std::mutex mutex;
    std::vector<float> samples;  // converted to 16 kHz mono
    // Counts as delivered by the device side, before conversion.
    std::vector<std::size_t> blockFrames;
    float loudestPeak = 0;
    std::string error;
    bool conversionFailed = false;

    // Takes the lock itself, so calling it with the mutex already held would deadlock.
    std::size_t size() {
        std::lock_guard lock(mutex);
        return samples.size();
    }
};

// The best normalised correlation of `expected` with `actual` shifted by 0..maxLag samples.
double bestCorrelation(const std::vector<float>& expected, const std::vector<float>& actual,
                       std::size_t maxLag) {
    double best = 0;
    // The second condition keeps lag + i in range: 10 expected and 12 actual samples allow lags 0
    // to 2. If actual is the shorter one, the loop never runs and the result is 0.
    for (std::size_t lag = 0; lag <= maxLag && lag + expected.size() <= actual.size(); ++lag) {
        double cross = 0, energyA = 0, energyB = 0;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            cross += double(expected[i]) * actual[lag + i];
            energyA += double(expected[i]) * expected[i];
            energyB += double(actual[lag + i]) * actual[lag + i];
        }
        // Silence would divide by zero. Dividing by both energies makes loudness irrelevant: a
        // copy at half volume gives 0.5E / sqrt(E * 0.25E) = 1.
        if (energyA > 0 && energyB > 0) {
            best = std::max(best, cross / std::sqrt(energyA * energyB));
        }
    }
    return best;
}

// Linear interpolation to 16 kHz: enough to compare shapes.
std::vector<float> toSixteenKilohertz(const WaveFile& wave) {
    const double step = double(wave.sampleRate) / 16000.0;
    std::vector<float> out;
    // At 22050 Hz the step is 1.378125, so the second output mixes about 62% of sample 1 with 38%
    // of sample 2. The bound keeps k + 1 inside the wave, and a wave of fewer than two samples
    // gives nothing.
    for (double position = 0; position + 1 < double(wave.samples.size()); position += step) {
        const auto k = std::size_t(position);
        const double f = position - double(k);
        out.push_back(float(((1 - f) * wave.samples[k] + f * wave.samples[k + 1]) / 32768.0));
    }
    return out;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Checked only after done() has failed, so the condition is tried at least once whatever
        // the time-out.
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class AudioCaptureTest : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The server comes first because the speech file is written below its root.
        server_ = new SoundServer();
        speech_ = server_->root() / "speech.wav";
        ASSERT_EQ(testing_support::runCommand(
                      {"espeak-ng", "-w", speech_.string(),
                       "Testing the microphone, one two three, the quick brown fox."}),
                  0);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }

    // Starts capturing into `recording`, converting with a fresh converter.
    std::unique_ptr<platform::AudioInput> startRecording(Recording& recording) {
        auto input = capture_.openDefaultInput();
        // EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns
        // a value.
        EXPECT_GT(input->format().sampleRate, 0);
        // Kept in a member because the callback uses it after this function has returned. A second
        // call replaces it, so the earlier input must be stopped first.
        converter_ = capture_.makeConverter(input->format());
        EXPECT_TRUE(converter_);
        // The callbacks refer to the recording, so callers declare it before the input, which is
        // then destroyed first.
        input->start(
            1024,
            [this, &recording](const platform::AudioBlock& block) {
                auto converted = converter_->convert(block);
                // Locked after the conversion, so a polling test never holds up that work.
                std::lock_guard lock(recording.mutex);
                recording.blockFrames.push_back(block.frameCount);
                recording.loudestPeak = std::max(recording.loudestPeak, block.level.peak);
                recording.conversionFailed |= converted.failed();
                recording.samples.insert(recording.samples.end(), converted.samples.begin(),
                                         converted.samples.end());
            },
            [&recording](const std::string& message) {
                std::lock_guard lock(recording.mutex);
                recording.error = message;
            });
        return input;
    }

    // Waits until the sound server sends data to the recorder (data written to the microphone
    // before that is dropped).
    static bool recorderAttached() {
        return waitUntil(
            [] {
                // An uncorked source output is one that is not paused.
                return testing_support::commandOutput({"pactl", "list", "source-outputs"}, 5s)
                           .find("Corked: no") != std::string::npos;
            },
            15s);
    }

    static void speakIntoMicrophone(const WaveFile& wave, double silenceBefore,
                                    double silenceAfter) {
        // Silence is counted in samples: 0.5 s at 22050 Hz is 11025 zeros.
        std::vector<std::int16_t> data(std::size_t(silenceBefore * wave.sampleRate), 0);
        data.insert(data.end(), wave.samples.begin(), wave.samples.end());
        data.resize(data.size() + std::size_t(silenceAfter * wave.sampleRate), 0);
        // Opening a FIFO for writing blocks until something has it open for reading.
        const int fifo = open(server_->micFifo().c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fifo, 0);
        const auto* bytes = reinterpret_cast<const char*>(data.data());
        std::size_t left = data.size() * sizeof(std::int16_t);
        while (left > 0) {
            // write may take only part of the data, so the pointer and the remaining count advance
            // by what it accepted.
            const auto n = write(fifo, bytes, left);
            ASSERT_GT(n, 0);
            bytes += n;
            left -= std::size_t(n);
        }
        close(fifo);
    }

    static SoundServer* server_;
    static std::filesystem::path speech_;
    // Declared before capture_, which is built from it.
    ThreadedScheduler scheduler_;
    PortAudioCapture capture_{scheduler_};
    std::unique_ptr<platform::AudioConverter> converter_;
};
SoundServer* AudioCaptureTest::server_ = nullptr;
std::filesystem::path AudioCaptureTest::speech_;

TEST_F(AudioCaptureTest, PermissionIsGrantedWithAnInputDevice) {
    auto task = capture_.requestPermission();
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 30s));
    EXPECT_TRUE(task.result());
}

TEST_F(AudioCaptureTest, CapturedSpeechMatchesWhatWasSpoken) {
    const auto wave = WaveFile::read(speech_);
    // The pipe receives bare samples without a header, so nothing in the data tells the rate.
    ASSERT_EQ(wave.sampleRate, 22050);
    Recording recording;
    auto input = startRecording(recording);
    ASSERT_TRUE(input->isRunning());
    ASSERT_TRUE(recorderAttached());
    speakIntoMicrophone(wave, 0.5, 1.0);

    const auto expected = toSixteenKilohertz(wave);
    // 16000 samples are one second: 8000 cover the leading silence and 8000 more come out of the
    // 16000 of trailing silence, so the wait can end before the input does.
    const std::size_t wanted = expected.size() + 16000;  // speech plus the half-second before
    ASSERT_TRUE(waitUntil([&] { return recording.size() >= wanted; }, 30s))
        << "captured " << recording.size() << " of " << wanted << " samples";
    input->stop();
    EXPECT_FALSE(input->isRunning());
    // Flushed only after stop(), because until then the capture thread is using the converter.
    auto rest = converter_->flush();

    std::lock_guard lock(recording.mutex);
    recording.samples.insert(recording.samples.end(), rest.samples.begin(), rest.samples.end());
    EXPECT_FALSE(recording.conversionFailed);
    EXPECT_TRUE(recording.error.empty()) << recording.error;
    for (auto frames : recording.blockFrames) {
        ASSERT_EQ(frames, 1024u);
    }
    EXPECT_GT(recording.loudestPeak, 0.1f);
    // A lag of 32000 samples is two seconds, which leaves room for the half second of leading
    // silence plus the delay before speech arrives.
    EXPECT_GT(bestCorrelation(expected, recording.samples, 32000), 0.95);
}

TEST_F(AudioCaptureTest, StoppingEndsDeliveryAndAllowsANewRecording) {
    Recording first;
    auto input = startRecording(first);
    input->stop();
    // Read without the lock, which relies on stop() having ended delivery.
    const auto blocksAtStop = first.blockFrames.size();
    input->stop();  // harmless twice
    EXPECT_EQ(first.blockFrames.size(), blocksAtStop);

    // A separate recording, so that a late block from the stopped input would still show up in the
    // first one.
    Recording second;
    auto again = startRecording(second);
    ASSERT_TRUE(recorderAttached());
    speakIntoMicrophone(WaveFile::read(speech_), 0.1, 0.1);
    EXPECT_TRUE(waitUntil([&] { return second.size() > 16000; }, 30s));
    again.reset();  // destroying a running input stops it
    std::lock_guard lock(first.mutex);
    // Compared again after the second capture has run for over a second, which gives stray
    // deliveries time to appear.
    EXPECT_EQ(first.blockFrames.size(), blocksAtStop);
}

// Runs last in this program: it takes the sound server away. The running capture reports it,
// and so does the check made between dictations, which opens nothing.
TEST_F(AudioCaptureTest, ZLosingTheSoundServerIsReportedAndPermissionLapses) {
    // Permission is first shown to be granted, so that the refusal at the end is a change caused
    // by losing the server.
    auto granted = capture_.requestPermission();
    ASSERT_TRUE(scheduler_.runUntil([&] { return granted.isDone(); }, 30s));
    ASSERT_TRUE(granted.result());
    EXPECT_TRUE(capture_.soundServerPresent());
    Recording recording;
    auto input = startRecording(recording);
    ASSERT_TRUE(recorderAttached());
    server_->stop();
    EXPECT_TRUE(waitUntil(
        [&] {
            std::lock_guard lock(recording.mutex);
            return !recording.error.empty();
        },
        20s))
        << "a lost device was not reported";
    // The input must have left the running state by itself, as stop() has not been called.
    EXPECT_FALSE(input->isRunning());
    input.reset();  // returns although the server is gone
    EXPECT_FALSE(capture_.soundServerPresent());

    auto task = capture_.requestPermission();
    ASSERT_TRUE(scheduler_.runUntil([&] { return task.isDone(); }, 30s));
    EXPECT_FALSE(task.result());
    // Opening stands outside the try block: it must succeed even without a server, and the failure
    // is expected from start().
    auto orphan = capture_.openDefaultInput();
    try {
        orphan->start(
            1024, [](const platform::AudioBlock&) {}, [](const std::string&) {});
        ADD_FAILURE() << "a capture without a sound server started";
    } catch (const platform::AudioCaptureError& error) {
        EXPECT_STREQ(error.what(), platform::kNoAudioInputMessage);
    }
}

}  // namespace
}  // namespace dovren::desktop
