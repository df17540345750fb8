#pragma once

#include "engine/LinearSmoother.h"

#include <atomic>

// VU ballistics: a stereo peak follower fed by the audio thread at the selected
// tap and read by the editor. Only every other sample updates the followers, so
// the effective times are twice the nominal ones. The two envelopes are the
// only values shared with the editor and are published whole, lock-free.
class LevelMeter
{
public:
    LevelMeter();

    void setTimes (int sampleRate, double attackTimeMs, double releaseTimeMs, double scale);
    void setAttack (double ms);
    void setRelease (double ms);
    void setScale (float scale) { scaleSmoother.setTargetValue (scale); }

    // Audio thread.
    void process (int numSamples, const float* const* channels) noexcept;

    // Editor thread: 0 ... 1.
    float getLevel() noexcept;

    float getEnvelope (int channel) const noexcept { return publishedEnvelope[channel].load (std::memory_order_relaxed); }

private:
    double coefficient (double ms) const noexcept;

    // The followers themselves stay in double on the audio thread; the editor sees float copies.
    double envelope[2] = { 0.0, 0.0 };
    std::atomic<float> publishedEnvelope[2] { { 0.0f }, { 0.0f } };
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double attackMs = 10.0;
    double releaseMs = 10.0;
    double sampleRate = 44100.0;
    LinearSmoother scaleSmoother;
};
