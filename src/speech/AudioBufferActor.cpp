#include "speech/AudioBufferActor.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dovren {

AudioBufferActor::AudioBufferActor() {
    buffer_.reserve(initialCapacity);
}

void AudioBufferActor::append(std::span<const float> samples) {
    std::lock_guard lock(mutex_);
    buffer_.insert(buffer_.end(), samples.begin(), samples.end());
    if (buffer_.size() > maxSamples) {
        const auto excess = buffer_.size() - maxSamples;
        buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(excess));
        totalSamplesRemoved_ += excess;
    }
}

void AudioBufferActor::clear() {
    std::lock_guard lock(mutex_);
    buffer_.clear();
    totalSamplesRemoved_ = 0;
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
    if (n == 0) {
        return 0;
    }
    double sumOfSquares = 0;
    for (auto it = buffer_.end() - std::ptrdiff_t(n); it != buffer_.end(); ++it) {
        sumOfSquares += double(*it) * *it;
    }
    return float(std::sqrt(sumOfSquares / double(n)));
}

std::size_t AudioBufferActor::takeTotalSamplesRemoved() {
    std::lock_guard lock(mutex_);
    return std::exchange(totalSamplesRemoved_, 0);
}

AudioBufferActor::Snapshot AudioBufferActor::takeSnapshot() {
    std::lock_guard lock(mutex_);
    return {buffer_, std::exchange(totalSamplesRemoved_, 0)};
}

std::vector<float> AudioBufferActor::takeAll() {
    std::lock_guard lock(mutex_);
    std::vector<float> samples = buffer_;
    buffer_.clear();
    totalSamplesRemoved_ = 0;
    return samples;
}

}  // namespace dovren
