/*
 * Keeps the newest samples in one vector, together with a count of samples dropped from the front
 * and a revision number. The capture side appends, while readers copy the samples out under the
 * same mutex. A reader compares revisions to learn whether the audible content changed, and uses
 * the removed count to move its own positions.
 */
#include "speech/AudioBufferActor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dovren {
namespace {

float rootMeanSquare(std::span<const float> samples) {
    if (samples.empty()) {
        return 0;
    }
    double sumOfSquares = 0;
    for (float sample : samples) {
        sumOfSquares += double(sample) * sample;
    }
    return float(std::sqrt(sumOfSquares / double(samples.size())));
}

}  // namespace

AudioBufferActor::AudioBufferActor() {
    buffer_.reserve(initialCapacity);
}

void AudioBufferActor::append(std::span<const float> samples) {
    // The level is worked out before locking, so readers are not held up by the pass over the new
    // block.
    const bool audible = rootMeanSquare(samples) > audibleLevel;
    std::lock_guard lock(mutex_);
    buffer_.insert(buffer_.end(), samples.begin(), samples.end());
    if (audible) {
        ++heardRevision_;
    }
    // With 479,000 samples held and 1,600 appended, the excess is 600: the oldest 600 go and the
    // removed count grows by 600.
    if (buffer_.size() > maxSamples) {
        const auto excess = buffer_.size() - maxSamples;
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(excess));
        totalSamplesRemoved_ += excess;
        ++heardRevision_;
    }
}

void AudioBufferActor::clear() {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    totalSamplesRemoved_ = 0;
    ++heardRevision_;
}

std::vector<float> AudioBufferActor::getBuffer() const {
    std::lock_guard lock(mutex_);
    return buffer_;
}

std::size_t AudioBufferActor::count() const {
    std::lock_guard lock(mutex_);
    return buffer_.size();
}

float AudioBufferActor::recentRMS() const {
    std::lock_guard lock(mutex_);
    const auto n = std::min(recentSamples, buffer_.size());
    // last(n) requires n to be no more than the size, hence the minimum above.
    return rootMeanSquare(std::span(buffer_).last(n));
}

float AudioBufferActor::loudestRMS() const {
    std::lock_guard lock(mutex_);
    const std::span<const float> all(buffer_);
    float loudest = 0;
    // 4,000 samples give stretches starting at 0, 1,600 and 3,200, the last one 800 long.
    for (std::size_t start = 0; start < all.size(); start += recentSamples) {
        loudest = std::max(loudest, rootMeanSquare(all.subspan(
                                        start, std::min(recentSamples, all.size() - start))));
    }
    return loudest;
}

std::uint64_t AudioBufferActor::heardRevision() const {
    std::lock_guard lock(mutex_);
    return heardRevision_;
}

std::size_t AudioBufferActor::takeTotalSamplesRemoved() {
    std::lock_guard lock(mutex_);
    return std::exchange(totalSamplesRemoved_, 0);
}

AudioBufferActor::Snapshot AudioBufferActor::takeSnapshot() {
    std::lock_guard lock(mutex_);
    return {buffer_, std::exchange(totalSamplesRemoved_, 0), heardRevision_};
}

std::vector<float> AudioBufferActor::takeAll() {
    std::lock_guard lock(mutex_);
    // A copy, not a move, so that buffer_ keeps its reserved storage for later appends.
    std::vector<float> samples = buffer_;
    buffer_.clear();
    totalSamplesRemoved_ = 0;
    ++heardRevision_;
    return samples;
}

}  // namespace dovren
