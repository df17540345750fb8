// What the processor does with input it should never get (NaN, infinity, overflowing
// levels) and what it holds on to across prepare, reset and its own bypass.

#include "ProcessorFixture.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr int tenMs = 480;

// Every module busy: driven PRE, compressor, both filters with drift, Trip, Soft Clip, a
// dry share through Mix. The analog drift is held still, so that two processors agree.
void busy (TovikInput& p, int oversample)
{
    ProcessorFixture::setChoice (p.gainParam, 4);
    ProcessorFixture::setChoice (p.oversampleParam, oversample);
    ProcessorFixture::setChoice (p.compressorAmountParam, 5);
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 3);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 7);
    p.tripEnableParam->setValue (1.0f);
    p.tripLPFreqParam->setValue (0.8f);
    p.tripVolumeParam->setValue (0.3f);
    p.softClipParam->setValue (1.0f);
    p.mixParam->setValue (0.8f);
}

// Settings applied before the block that maps them: the fixture's processor is already prepared.
ProcessorFixture prepared (int oversample, bool busyModules, int block = 512)
{
    ProcessorFixture f (rate, block);
    if (busyModules)
        busy (*f.processor, oversample);
    else
        ProcessorFixture::setChoice (f.processor->oversampleParam, oversample);
    f.processor->analogDrift.depth.setCurrentAndTargetValue (0.0f);
    return f;
}

int firstNonFinite (const juce::AudioBuffer<float>& b)
{
    for (int i = 0; i < b.getNumSamples(); ++i)
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            if (! std::isfinite (b.getSample (ch, i)))
                return i;
    return -1;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int start, int end)
{
    float largest = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = start; i < end; ++i)
            largest = std::max (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

// Silence in, and the loudest sample that comes out.
float loudestOfSilence (ProcessorFixture& f, int length)
{
    juce::AudioBuffer<float> silence (2, length);
    silence.clear();
    return f.run (silence).getMagnitude (0, length);
}

// Every part that keeps a running phase or table position: the busy modules with the
// filter drift and the compressor on as well (the analog drift always runs in PRE).
ProcessorFixture everythingMoving (double sampleRate, int oversample)
{
    ProcessorFixture f (sampleRate, 512);
    busy (*f.processor, oversample);
    f.processor->filterDriftParam->setValue (1.0f);
    f.processor->compressorEnableParam->setValue (1.0f);
    f.processor->tripHPFreqParam->setValue (0.6f);
    return f;
}

// A tempo of anything a host may put in its process context.
struct AnyTempoPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { 4, 4 });
        info.setTimeInSeconds (12.5);
        info.setIsPlaying (playing);
        return info;
    }

    double bpm = 120.0;
    bool playing = false;
};
} // namespace

TEST (NonFiniteInput, SpoilsNothingBeforeItAndNothingStaysPoisoned)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    constexpr int badAt = 24000;
    const auto input = ProcessorFixture::sine (2, 48000, rate, 330.0, 0.5f);

    for (const bool busyModules : { false, true })
    {
        for (int oversample = 0; oversample <= 4; ++oversample)
        {
            auto cleanRun = prepared (oversample, busyModules);
            const auto clean = cleanRun.run (input);
            ASSERT_EQ (firstNonFinite (clean), -1);

            for (const auto bad : { nan, infinity, -infinity })
            {
                const auto name = juce::String (busyModules ? "every module busy" : "defaults") + ", Oversample "
                                  + cleanRun.processor->oversampleParam->getCurrentValueAsText() + ", "
                                  + juce::String (bad);
                auto badInput = input;
                badInput.setSample (0, badAt, bad);
                auto f = prepared (oversample, busyModules);
                const auto output = f.run (badInput);

                EXPECT_EQ (firstNonFinite (output), -1) << name;
                EXPECT_EQ (largestDifference (output, clean, 0, badAt), 0.0f) << name << ": before the bad sample";
                // The gap it leaves dies away in the filters and the compressor's detector.
                EXPECT_LT (largestDifference (output, clean, 48000 - tenMs, 48000), 1.0e-3f) << name << ": at the end";
            }
        }
    }
}

TEST (NonFiniteInput, AWholeBlockOfItComesOutFiniteInEveryLayout)
{
    for (const auto outputs : { 1, 2 })
    {
        for (const auto inputs : { 1, 2 })
        {
            if (inputs > outputs)
                continue;

            auto p = std::make_unique<TovikInput>();
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
            layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
            ASSERT_TRUE (p->setBusesLayout (layout));
            busy (*p, 3);
            p->prepareToPlay (rate, 256);

            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block (outputs, 256);
            for (int round = 0; round < 4; ++round)
            {
                for (int ch = 0; ch < outputs; ++ch)
                    for (int i = 0; i < 256; ++i)
                        block.setSample (ch, i, round == 1 ? std::numeric_limits<float>::quiet_NaN() : 0.25f);

                p->processBlock (block, midi);
                EXPECT_EQ (firstNonFinite (block), -1) << inputs << " in, " << outputs << " out, block " << round;
            }

            // The same through the host's bypass, which holds the audio back by the latency.
            for (int round = 0; round < 2; ++round)
            {
                for (int ch = 0; ch < outputs; ++ch)
                    for (int i = 0; i < 256; ++i)
                        block.setSample (ch, i, std::numeric_limits<float>::infinity());
                p->processBlockBypassed (block, midi);
            }
            block.clear();
            p->processBlock (block, midi);
            EXPECT_EQ (firstNonFinite (block), -1) << inputs << " in, " << outputs << " out, after the host's bypass";
        }
    }
}

TEST (NonFiniteInput, LevelsThatOverflowInsideTheChainDoNotLeaveItBroken)
{
    // Finite, but far beyond what the gains can carry: somewhere inside it becomes infinite.
    const auto loud = ProcessorFixture::sine (2, 4800, rate, 200.0, 3.0e38f);
    const auto quiet = ProcessorFixture::sine (2, 4800, rate, 200.0, 0.5f);
    const auto input = ProcessorFixture::sine (2, 48000, rate, 330.0, 0.5f);

    for (int oversample : { 0, 2, 4 })
    {
        auto cleanRun = prepared (oversample, true);
        cleanRun.processor->outputParam->setValue (1.0f);
        cleanRun.run (quiet);
        const auto clean = cleanRun.run (input);

        auto f = prepared (oversample, true);
        f.processor->outputParam->setValue (1.0f);
        f.run (loud);
        const auto after = f.run (input);

        EXPECT_EQ (firstNonFinite (after), -1) << "oversample " << oversample;
        // Neither silenced nor held down by the compressor: the processed signal is back at its level.
        // (Not sample for sample: at high oversampling the saturator's DC blocker keeps a trace of any
        // disturbance below its float resolution.)
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_NEAR (after.getRMSLevel (ch, 48000 - tenMs, tenMs), clean.getRMSLevel (ch, 48000 - tenMs, tenMs),
                         0.02f * clean.getRMSLevel (ch, 48000 - tenMs, tenMs))
                << "oversample " << oversample << ", channel " << ch;
    }
}

TEST (HostExtremes, NoSampleRateCrashesOrBreaksTheOutput)
{
    // At 1 and 2 Hz the analog drift's table position once ran past its table.
    for (const auto sampleRate : { 1.0e-300, 1.0e-9, 0.5, 1.0, 2.0, 5.0, 100.0, 8000.0, 44100.0, 192000.0, 7.9e6, 1.0e9, 1.0e300, std::numeric_limits<double>::infinity() })
        for (const auto oversample : { 0, 4 })
        {
            auto f = everythingMoving (sampleRate, oversample);
            // A tone at an eighth of the rate: inside the band at any rate.
            const auto output = f.run (ProcessorFixture::sine (2, 16 * 512, sampleRate, sampleRate / 8.0, 0.5f));
            EXPECT_EQ (firstNonFinite (output), -1) << sampleRate << " Hz, oversample " << oversample;
        }
}

TEST (HostExtremes, NoTempoHangsTripSyncOrBreaksTheOutput)
{
    // +inf once kept the audio thread wrapping Trip's phase for ever; 1e12 bpm took 100 ms a block.
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    for (const auto bpm : { infinity, -infinity, std::numeric_limits<double>::quiet_NaN(), 0.0, -120.0, 1.0e12,
                            1.0e300, std::numeric_limits<double>::max(), 120.0 })
        for (const auto playing : { false, true })
        {
            auto f = everythingMoving (rate, 2);
            auto& p = *f.processor;
            AnyTempoPlayHead playHead;
            playHead.bpm = bpm;
            playHead.playing = playing;
            p.setPlayHead (&playHead);
            p.tripSyncParam->setValue (1.0f);
            p.tripSpeedParam->setValue (1.0f); // "1/32", the fastest

            const auto output = f.run (ProcessorFixture::sine (2, 8 * 512, rate, 440.0, 0.5f));
            EXPECT_EQ (firstNonFinite (output), -1) << bpm << (playing ? " bpm, playing" : " bpm, stopped");
            EXPECT_GE (p.tripLfo.getPhase(), 0.0) << bpm;
            EXPECT_LT (p.tripLfo.getPhase(), juce::MathConstants<double>::twoPi) << bpm;
        }
}

TEST (Restart, PrepareAndResetLeaveNothingOfTheOldAudio)
{
    struct Case { const char* name; void (*restart) (TovikInput&); };
    const Case cases[] {
        { "reset", [] (TovikInput& p) { p.reset(); } },
        { "prepare at the same rate", [] (TovikInput& p) { p.prepareToPlay (rate, 512); } },
        { "prepare at another rate", [] (TovikInput& p) { p.prepareToPlay (44100.0, 512); } },
        { "prepare with a smaller block", [] (TovikInput& p) { p.prepareToPlay (rate, 64); } },
    };

    for (const auto& c : cases)
    {
        for (int oversample : { 0, 2, 4 })
        {
            auto f = prepared (oversample, true);
            f.run (ProcessorFixture::sine (2, 24000, rate, 110.0, 0.9f));
            c.restart (*f.processor);
            EXPECT_EQ (loudestOfSilence (f, 9600), 0.0f) << c.name << ", oversample " << oversample;
        }
    }
}

TEST (Bypass, LeavingItPlaysNothingFromBeforeIt)
{
    for (int oversample : { 0, 2, 4 })
    {
        auto f = prepared (oversample, true);
        auto& p = *f.processor;
        f.run (ProcessorFixture::sine (2, 24000, rate, 110.0, 0.9f));

        // The fade, then a second of silence while bypassed.
        p.bypassParam->setValue (0.0f);
        loudestOfSilence (f, 48000);
        ASSERT_TRUE (p.bypassFaded);

        p.bypassParam->setValue (1.0f);
        EXPECT_EQ (loudestOfSilence (f, 9600), 0.0f) << "oversample " << oversample << ": back from bypass";
    }
}

TEST (Bypass, TheFadeEndsWithoutAJumpAndTheTimingStays)
{
    // A low tone, so that any skip or repeat of samples shows as a step far above its own.
    const auto input = ProcessorFixture::sine (2, 24000, rate, 100.0, 0.5f);
    const auto ownStep = 0.5f * (float) (juce::MathConstants<double>::twoPi * 100.0 / rate);

    for (int oversample : { 0, 2, 4 })
    {
        for (const bool softClip : { false, true })
        {
            const auto name = "oversample " + juce::String (oversample) + ", Soft Clip " + (softClip ? "on" : "off");
            auto f = prepared (oversample, false);
            auto& p = *f.processor;
            p.softClipParam->setValue (softClip ? 1.0f : 0.0f);
            f.run (input);
            const auto latency = p.getLatencySamples();
            EXPECT_EQ (latency, p.preLatencySamples() + (softClip ? p.softClipLatencySamples() : 0)) << name;

            p.bypassParam->setValue (0.0f);
            const auto output = f.run (input);
            ASSERT_TRUE (p.bypassFaded) << name;
            EXPECT_EQ (p.getLatencySamples(), latency) << name << ": the host keeps compensating the same";

            float largestStep = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 1; i < output.getNumSamples(); ++i)
                    largestStep = std::max (largestStep, std::abs (output.getSample (ch, i) - output.getSample (ch, i - 1)));
            EXPECT_LT (largestStep, ownStep * 1.05f) << name;

            // Bypassed, the input comes out exactly, held back by the latency.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 4096; i < output.getNumSamples(); ++i)
                    ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << name << ", sample " << i;
        }
    }
}
