/*
 * Drives TovikInput through ProcessorFixture and direct processBlock calls, and checks its signal
 * chain against worked numbers. It covers the soft-clip curve and its vector run, filter and
 * compressor mappings, and the Trip LFO rate under host tempo, metre and free speed. It also
 * covers module-order sanitising, level-meter taps, the case knock sounds, mono layouts,
 * oversampling memory, Trip modulation targets and reported latency. Many cases read public
 * members such as filters, smoothers and atomics right after updateParameters or a run.
 */
#include "ProcessorFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// A play head with a fixed tempo and metre, or none of them.
struct TestPlayHead : juce::AudioPlayHead
{
    // Returns a full position on every call, even with a zero or non-finite tempo, so the tests
    // exercise the processor's own handling of such tempos.
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm (bpm);
        info.setTimeSignature (TimeSignature { numerator, denominator });
        info.setTimeInSeconds (0.0);
        info.setIsPlaying (false);
        return info;
    }

    double bpm = 120.0;
    int numerator = 4, denominator = 4;
};

// Measures the Trip LFO rate in Hz from its phase advance over one 512-sample block of silence, as
// advance / 512 × sampleRate / 2π. At 48 kHz, a 0.5 Hz rate advances 2π × 0.5 × 512 / 48000 ≈
// 0.0335 rad per block.
double measuredTripRate (TovikInput& processor, double sampleRate)
{
    juce::AudioBuffer<float> silence (2, 512);
    juce::MidiBuffer midi;

    // Past the rate glide, then one block's phase advance gives the rate.
    for (int i = 0; i < 10; ++i)
    {
        silence.clear();
        processor.processBlock (silence, midi);
    }

    const auto before = processor.tripLfo.getPhase();
    silence.clear();
    processor.processBlock (silence, midi);
    auto advance = processor.tripLfo.getPhase() - before;
    // A phase that wrapped past 2π during the block reads as negative, and adding 2π undoes that.
    // This holds only while the LFO makes less than one cycle per block.
    if (advance < 0.0)
        advance += juce::MathConstants<double>::twoPi;

    return advance / 512.0 * sampleRate / juce::MathConstants<double>::twoPi;
}
} // namespace

TEST (SoftClip, CurveMatchesItsWorkedValues)
{
    struct Case { float in, out, tolerance; };
    // The curve is odd and slightly above unity gain near zero, where 1e-4 gives 1.0043e-4. It
    // levels off just above 1 for large inputs.
    const Case cases[] { { 0.0f, 0.0f, 0.0f }, { 1.0f, 0.762f, 0.001f }, { 0.5f, 0.462f, 0.001f },
                         { 10.0f, 1.0003f, 0.0002f }, { -1.0f, -0.762f, 0.001f }, { 1.0e-4f, 1.0043e-4f, 1.0e-7f } };

    for (const auto& c : cases)
        EXPECT_NEAR (TovikInput::softClip (c.in), c.out, c.tolerance) << "input " << c.in;

    // Exact equality checks odd symmetry with no rounding difference.
    EXPECT_EQ (TovikInput::softClip (-0.3f), -TovikInput::softClip (0.3f));
}

TEST (SoftClip, VectorisedRunsMatchTheCurveSampleForSample)
{
    // Whichever vector width the machine chose, a run gives exactly the scalar curve's values.
    std::vector<float> run;
    // Inputs run from -14.84 to 14.84 in steps of 0.00371, plus a tiny and a huge value. The odd
    // total length also exercises a leftover tail after whole vectors.
    for (int i = -4000; i <= 4000; ++i)
        run.push_back ((float) i * 0.00371f);
    run.push_back (1.0e-30f);
    run.push_back (-1.0e6f);

    const auto input = run;
    TovikInput::softClipRun (run.data(), (int) run.size());

    for (size_t i = 0; i < run.size(); ++i)
        ASSERT_EQ (run[i], TovikInput::softClip (input[i])) << "input " << input[i];
}

TEST (ParameterMapping, FilterStagesMatchTheWorkedTable)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    // Step 4 on both filters; the expected factors, cutoffs and resonances are the worked table
    // for that step.
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 4);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 4);
    p.updateParameters();

    EXPECT_NEAR (p.highPassFactor, 0.965582f, 1.0e-5f);
    EXPECT_NEAR (p.lowPassFactor, 0.965582f, 1.0e-5f);

    struct Case { const char* name; const StateVariableFilter& filter; float cutoff, resonance; };
    const Case cases[] { { "HPF stage 1", p.highPassFilters[0], 229.81f, 0.91f },
                         { "HPF stage 2", p.highPassFilters[1], 563.90f, 0.84f },
                         { "LPF stage 1", p.lowPassFilters[0], 96.56f, 0.84f },
                         { "LPF stage 2", p.lowPassFilters[1], 225.95f, 0.942f } };

    for (const auto& c : cases)
    {
        EXPECT_NEAR (c.filter.getCutoffTarget(), c.cutoff, 0.01f) << c.name;
        EXPECT_NEAR (c.filter.getResonanceTarget(), c.resonance, 1.0e-5f) << c.name;
    }

    // A frequency step other than off turns its filter module fully on.
    EXPECT_EQ (p.highPassMix.getTargetValue(), 1.0f);
    EXPECT_EQ (p.lowPassMix.getTargetValue(), 1.0f);
}

TEST (ParameterMapping, OffStepsAndGainZeroMuteTheirModules)
{
    ProcessorFixture f;
    auto& p = *f.processor;

    // With default parameters, mix 0 mutes the PRE and HPF modules, and PRE gain is unity.
    EXPECT_EQ (p.preMix.getTargetValue(), 0.0f);
    EXPECT_EQ (p.preGain.getTargetValue(), 1.0f);
    EXPECT_EQ (p.highPassMix.getTargetValue(), 0.0f);
    EXPECT_EQ (p.highPassFilters[0].getCutoffTarget(), 1.0f); // 0.97 Hz, raised to the filter's floor
    // The LPF off step leaves stage 2 at 22000 Hz scaled by the same factor, about 21243 Hz.
    EXPECT_NEAR (p.lowPassFilters[1].getCutoffTarget(), 22000.0f * 0.965582f, 0.5f);
}

TEST (TripSync, RateFollowsHostTempoAndMetre)
{
    struct Case { const char* name; bool hasPlayHead; double bpm; int numerator, denominator; double rate; };
    // "1 BAR" lasts one bar. At 120 bpm in 4/4 that is 4 × 0.5 s = 2 s, or 0.5 Hz. In 6/8, six
    // eighths take 1.5 s, or 2/3 Hz. At 90 bpm in 4/4 a bar takes 2.67 s, or 0.375 Hz. A zero
    // tempo and a missing play head both give the 120 bpm rate.
    const Case cases[] { { "120 bpm 4/4", true, 120.0, 4, 4, 0.5 },
                         { "120 bpm 6/8", true, 120.0, 6, 8, 2.0 / 3.0 },
                         { "90 bpm 4/4", true, 90.0, 4, 4, 0.375 },
                         { "tempo 0", true, 0.0, 4, 4, 0.5 },
                         { "no play head", false, 0.0, 4, 4, 0.5 } };

    for (const auto& c : cases)
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        TestPlayHead playHead;
        playHead.bpm = c.bpm;
        playHead.numerator = c.numerator;
        playHead.denominator = c.denominator;
        p.setPlayHead (c.hasPlayHead ? &playHead : nullptr);

        // Sync and Trip are switched on before the speed is set, and 0.27 is checked to land on
        // the "1 BAR" text.
        p.tripSyncParam->setValue (1.0f);
        p.tripEnableParam->setValue (1.0f);
        p.tripSpeedParam->setValue (0.27f); // "1 BAR"
        ASSERT_EQ (p.tripSpeedParam->getCurrentValueAsText(), "1 BAR");

        EXPECT_NEAR (measuredTripRate (p, f.sampleRate), c.rate, 1.0e-3) << c.name;
    }
}

TEST (TripSync, ATempoThatIsNotFiniteCountsAsNone)
{
    // As when a host gives no tempo, the last one stays: here 90 bpm, with "1 BAR" in 4/4.
    struct Case { const char* name; double bpm; double rate; };
    // Non-finite tempos keep the last valid rate, while 0 still falls back to 120 bpm rather than
    // keeping 90.
    const Case cases[] { { "+inf", std::numeric_limits<double>::infinity(), 0.375 },
                         { "-inf", -std::numeric_limits<double>::infinity(), 0.375 },
                         { "NaN", std::numeric_limits<double>::quiet_NaN(), 0.375 },
                         { "0 is 120", 0.0, 0.5 },
                         { "120", 120.0, 0.5 } };

    for (const auto& c : cases)
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        TestPlayHead playHead;
        playHead.bpm = 90.0;
        p.setPlayHead (&playHead);
        p.tripSyncParam->setValue (1.0f);
        p.tripEnableParam->setValue (1.0f);
        p.tripSpeedParam->setValue (0.27f); // "1 BAR"
        // Makes 90 bpm the last valid tempo before the play head's tempo changes.
        ASSERT_NEAR (measuredTripRate (p, f.sampleRate), 0.375, 1.0e-3);

        playHead.bpm = c.bpm;
        EXPECT_NEAR (measuredTripRate (p, f.sampleRate), c.rate, 1.0e-3) << c.name;
    }
}

TEST (ModuleOrder, OnlyPermutationsAreRun)
{
    using Order = std::array<int, 4>;
    // Any array that is not a permutation of 0..3 becomes the identity order, whether it has a
    // duplicate, an entry out of range or a negative entry.
    const std::pair<Order, Order> cases[] { { { 3, 2, 1, 0 }, { 3, 2, 1, 0 } },
                                            { { 0, 0, 1, 2 }, { 0, 1, 2, 3 } },
                                            { { 0, 1, 2, 4 }, { 0, 1, 2, 3 } },
                                            { { -1, 1, 2, 3 }, { 0, 1, 2, 3 } } };

    for (const auto& [given, expected] : cases)
        EXPECT_EQ (TovikInput::sanitiseModuleOrder (given), expected)
            << given[0] << given[1] << given[2] << given[3];
}

TEST (ModuleOrder, AnInvalidOrderStillRunsEveryModule)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    // Step 9 on the high-pass removes the 100 Hz test tone, so a quiet second half shows that the
    // HPF ran.
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 9);
    p.setModuleOrder ({ 7, 7, 7, 7 });

    const auto out = f.run (ProcessorFixture::sine (2, 24000, f.sampleRate, 100.0, 0.5f));
    EXPECT_LT (ProcessorFixture::rms (out, 0, 12000, 12000), 0.01f);
    EXPECT_EQ (p.activeModuleOrder, (std::array<int, 4> { 0, 1, 2, 3 }));
    // After a run, the active order is the identity and the order-change flag reads false.
    EXPECT_FALSE (p.moduleOrderChanged.load());
}

TEST (LevelMeter, TapsAfterTheChosenModuleOrAtTheOutput)
{
    // A 100 Hz tone that the high-pass removes, then a quiet output level.
    struct Case { const char* name; std::array<int, 4> order; int tap; bool loud; };
    // The tap names a module, not a position. With COMP after HPF, the tap after COMP is already
    // quiet, and with HPF first, the tap after PRE is quiet too. Tap 4 is the output, after every
    // module.
    const Case cases[] { { "after PRE", { 0, 1, 2, 3 }, 0, true },
                         { "after COMP", { 0, 1, 2, 3 }, 1, true },
                         { "after HPF", { 0, 1, 2, 3 }, 2, false },
                         { "after LPF", { 0, 1, 2, 3 }, 3, false },
                         { "output", { 0, 1, 3, 2 }, 4, false },
                         { "COMP last", { 0, 2, 3, 1 }, 1, false },
                         { "HPF first, PRE tap", { 2, 0, 1, 3 }, 0, false } };

    for (const auto& c : cases)
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        ProcessorFixture::setChoice (p.highPassFrequencyParam, 9);
        p.setModuleOrder (c.order);
        p.meterMode = c.tap;

        f.run (ProcessorFixture::sine (2, 48000, f.sampleRate, 100.0, 0.5f));
        const auto level = p.levelMeter.getLevel();

        if (c.loud)
            EXPECT_GT (level, 0.4f) << c.name;
        else
            EXPECT_LT (level, 0.05f) << c.name;
    }
}

TEST (LevelMeter, OutputTapFollowsTheOutputLevel)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    // Output at its lowest, -24 dB, is a gain of 10^(-24/20) ≈ 0.0631. The expected level is the
    // 0.5 tone amplitude times that, about 0.0316.
    p.outputParam->setValue (0.0f); // -24 dB
    p.meterMode = TovikInput::outputTap;

    f.run (ProcessorFixture::sine (2, 48000, f.sampleRate, 1000.0, 0.5f));
    EXPECT_NEAR (p.levelMeter.getLevel(), 0.5f * 0.063096f, 0.01f);
}

TEST (CaseSounds, AllFiveDecodeAsMonoKnocks)
{
    TovikInput p;

    for (size_t i = 0; i < p.caseSounds.size(); ++i)
    {
        const auto& sound = p.caseSounds[i];
        EXPECT_EQ (sound.getNumChannels(), 1) << "sound " << i;
        // Each knock lasts 2.7 to 3.4 seconds at 48 kHz, that is 129600 to 163200 samples, and
        // must not be near silent.
        EXPECT_GE (sound.getNumSamples(), (int) (2.7 * 48000)) << "sound " << i;
        EXPECT_LE (sound.getNumSamples(), (int) (3.4 * 48000)) << "sound " << i;
        EXPECT_GT (sound.getMagnitude (0, sound.getNumSamples()), 0.1f) << "sound " << i;
    }
}

TEST (CaseSounds, AStreamThatDoesNotDecodeGivesAnEmptySound)
{
    juce::OggVorbisAudioFormat format;
    juce::AudioBuffer<float> buffer (1, 100);
    const char garbage[] = "OggS but not really a vorbis stream at all";

    // A stream that fails to decode, or null data, leaves the buffer resized to zero samples.
    TovikInput::decodeCaseSound (format, garbage, sizeof (garbage), buffer);
    EXPECT_EQ (buffer.getNumSamples(), 0);
    TovikInput::decodeCaseSound (format, nullptr, 0, buffer);
    EXPECT_EQ (buffer.getNumSamples(), 0);

    // Playing an empty sound ends at once.
    ProcessorFixture f;
    // Empties sound 1, the one a fresh processor's first click plays. Playback must then stop
    // within the block and add nothing.
    f.processor->caseSounds[1].setSize (1, 0);
    f.processor->triggerCaseSound();
    juce::AudioBuffer<float> silence (2, 1024);
    silence.clear();
    const auto out = f.run (silence);
    EXPECT_FALSE (f.processor->caseSoundPlaying.load());
    EXPECT_EQ (out.getMagnitude (0, 1024), 0.0f);
}

TEST (CaseSounds, ClicksCycleThroughTheFiveWithASmallRandomPitch)
{
    TovikInput p;
    std::vector<int> played;

    for (int click = 0; click < 6; ++click)
    {
        p.triggerCaseSound();
        played.push_back (p.caseSoundIndex.load());
        EXPECT_TRUE (p.caseSoundPlaying.load());
        EXPECT_EQ (p.caseSoundPosition.load(), 0.0);
        EXPECT_GE (p.caseSoundPitch.load(), 0.0);
        EXPECT_LT (p.caseSoundPitch.load(), 0.05);
    }

    // The index advances before each sound starts, so the first click plays 1 and the sixth is
    // back at 1 after wrapping to 0.
    EXPECT_EQ (played, (std::vector<int> { 1, 2, 3, 4, 0, 1 }));

    p.caseSoundPlaying = false;
    p.caseSoundEnabled = false;
    p.triggerCaseSound();
    // With the case sound disabled, a click starts nothing.
    EXPECT_FALSE (p.caseSoundPlaying.load());
}

TEST (CaseSounds, PlayThroughTheModulesAndVanishAtMixZero)
{
    struct Case { float mix; bool heard; };

    for (const auto c : { Case { 1.0f, true }, Case { 0.0f, false } })
    {
        ProcessorFixture f (44100.0, 512);
        auto& p = *f.processor;
        p.mixParam->setValue (c.mix);
        ProcessorFixture::setChoice (p.highPassFrequencyParam, 9); // the knock passes through the filters
        juce::AudioBuffer<float> settle (2, 2048);
        settle.clear();
        // Lets filters and smoothers settle before the knock starts.
        f.run (settle);
        p.triggerCaseSound();
        const auto pitch = p.caseSoundPitch.load();

        const auto length = p.caseSounds[1].getNumSamples();
        // Leaves room after the knock to see where it ends and how the filter tail fades.
        juce::AudioBuffer<float> silence (2, length + 4096);
        silence.clear();
        const auto out = f.run (silence);

        if (! c.heard)
        {
            // Mix scales the knock too, so mix 0 gives exact silence.
            EXPECT_EQ (out.getMagnitude (0, out.getNumSamples()), 0.0f);
            continue;
        }

        EXPECT_GT (out.getMagnitude (0, out.getNumSamples()), 0.01f);
        // Played at a step of 1 + pitch source samples per output sample at 44.1 kHz.
        const auto expectedEnd = (int) std::ceil ((length - 1) / (1.0 + pitch));
        EXPECT_FALSE (p.caseSoundPlaying.load());
        // From 1200 samples past expectedEnd the output must be near silent, allowing for the
        // filter tail. For example, length 144000 and pitch 0.02 give ceil(143999 / 1.02) =
        // 141176. The 19000 samples starting 20000 before that end must still hold sound.
        EXPECT_LT (out.getMagnitude (0, expectedEnd + 1200, out.getNumSamples() - expectedEnd - 1200), 1.0e-3f);
        EXPECT_GT (out.getMagnitude (0, expectedEnd - 20000, 19000), 0.0f);
    }
}

TEST (MonoLayouts, MonoReturnsTheLeftResultOfAnIdenticalPair)
{
    auto configure = [] (TovikInput& p)
    {
        // The drift oscillators start from a table drawn from the clock: hold the drift still.
        p.analogDrift.depth.setCurrentAndTargetValue (0.0f);
        ProcessorFixture::setChoice (p.gainParam, 4);
        ProcessorFixture::setChoice (p.highPassFrequencyParam, 5);
        ProcessorFixture::setChoice (p.compressorAmountParam, 4);
        p.tripEnableParam->setValue (1.0f);
        p.tripHPFreqParam->setValue (0.8f);
        p.softClipParam->setValue (1.0f);
    };

    auto stereoIn = ProcessorFixture::sine (2, 8192, 48000.0, 220.0, 0.6f);
    ProcessorFixture stereo;
    configure (*stereo.processor);
    // The stereo run is the reference that each mono run must match bit for bit.
    const auto stereoOut = stereo.run (stereoIn);

    for (const auto outputs : { 1, 2 })
    {
        // Layout first, then the same seeds and preparation as the stereo run.
        auto p = std::make_unique<TovikInput>();
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        // The layout must be accepted before the processor is prepared.
        ASSERT_TRUE (p->setBusesLayout (layout));

        ProcessorFixture mono;
        mono.processor = std::move (p);
        mono.processor->analogDrift.setSeed (1234);
        mono.processor->highPassDrift.setSeed (1244);
        mono.processor->lowPassDrift.setSeed (1254);
        mono.processor->tripLfo.setSeed (1264);
        mono.processor->prepareToPlay (48000.0, 512);
        configure (*mono.processor);

        juce::AudioBuffer<float> monoIn (outputs, 8192);
        monoIn.clear();
        // Only channel 0 carries the tone; with two outputs, the second buffer channel stays
        // silent on input.
        monoIn.copyFrom (0, 0, stereoIn, 0, 0, 8192);
        const auto monoOut = mono.run (monoIn);

        for (int ch = 0; ch < outputs; ++ch)
            for (int i = 0; i < 8192; ++i)
                ASSERT_EQ (monoOut.getSample (ch, i), stereoOut.getSample (ch, i))
                    << outputs << " outputs, channel " << ch << ", sample " << i;
    }
}

TEST (Oversampling, SwitchingRemembersTheLastActiveChoice)
{
    ProcessorFixture f;
    auto& p = *f.processor;
    p.setOversampling (2, false);
    EXPECT_EQ (p.oversamplingFactor, 4);
    p.setOversampling (0, false);
    p.setOversampling (0, false);
    // Switching off twice still keeps 2 as the last active index, so the second call with 0 must
    // not overwrite it.
    EXPECT_EQ (p.lastOversamplingIndex, 2);
    EXPECT_FALSE (p.oversamplingActive);
    EXPECT_EQ (p.oversamplingFactor, 1);
}

TEST (ParameterMapping, CompressorAmountAndFreeTripRateFollowTheirPositions)
{
    struct AmountCase { int step; float target; };
    // Amount steps 0, 3 and 6 give targets 0, 1/√2 and 1.
    for (const auto c : { AmountCase { 0, 0.0f }, AmountCase { 3, 0.70710678f }, AmountCase { 6, 1.0f } })
    {
        ProcessorFixture f;
        ProcessorFixture::setChoice (f.processor->compressorAmountParam, c.step);
        f.processor->updateParameters();
        EXPECT_NEAR (f.processor->compressor->amountSmoother.getTargetValue(), c.target, 1.0e-6f) << "amount " << c.step;
    }

    // The free rate runs 0.01 Hz to 50 Hz over the knob, whatever the text's range.
    struct RateCase { float position; double hz; };
    // The free rate is exponential over the knob, so the middle position gives the geometric mean,
    // √(0.01 × 50) ≈ 0.707 Hz. The tolerance is 0.1% of each rate.
    for (const auto c : { RateCase { 0.0f, 0.01 }, RateCase { 0.5f, std::sqrt (0.01 * 50.0) }, RateCase { 1.0f, 50.0 } })
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        p.tripEnableParam->setValue (1.0f);
        p.tripSpeedParam->setValue (c.position);
        EXPECT_NEAR (measuredTripRate (p, f.sampleRate), c.hz, 1.0e-3 * c.hz) << "speed position " << c.position;
    }
}

TEST (TripModulation, MovesOnlyTheTargetsWhoseDepthIsOffCentre)
{
    using Probe = float (*) (const TovikInput&);
    const Probe highPassStage1Cutoff = [] (const TovikInput& p) { return p.highPassFilters[0].getCutoffTarget(); };
    const Probe highPassStage2Resonance = [] (const TovikInput& p) { return p.highPassFilters[1].getResonanceTarget(); };
    const Probe lowPassStage2Cutoff = [] (const TovikInput& p) { return p.lowPassFilters[1].getCutoffTarget(); };
    const Probe lowPassStage1Resonance = [] (const TovikInput& p) { return p.lowPassFilters[0].getResonanceTarget(); };
    const Probe volume = [] (const TovikInput& p) { return p.volumeGain; };

    // What each target's stage value must be for a modulated position w (the 150 Hz step, drift off).
    using Expected = float (*) (float w);
    struct Target { Probe probe; Expected expected; float mapped; };
    // At w = 0.5, for instance, the HP stage 1 cutoff is 238 × (0.25 × 1.3 + 0.8) ≈ 267.8 Hz.
    // Volume there is 1.0, the same as its unmodulated value.
    const Target targets[] {
        { highPassStage1Cutoff, [] (float w) { return 238.0f * (w * w * 1.3f + 0.8f); }, 229.81f },
        { highPassStage2Resonance, [] (float w) { return 0.91f + (w - 0.5f) * 0.16f - 0.07f; }, 0.84f },
        { lowPassStage2Cutoff, [] (float w) { return 234.0f * (w * w * 1.3f + 0.8f); }, 225.95f },
        { lowPassStage1Resonance, [] (float w) { return 0.942f + (w - 0.5f) * 0.094f - 0.102f; }, 0.84f },
        { volume, [] (float w) { return w * 2.0f; }, 1.0f },
    };
    const char* names[] { "HP Freq", "HP Q", "LP Freq", "LP Q", "Volume" };
    // Depth +100 lifts a position by up to the Trip value (0 to 1); the multipliers start at their default.
    const float lowest[] { 0.35689062f, 0.5f, 0.35689062f, 0.5f, 0.5f };

    for (size_t target = 0; target < 5; ++target)
    {
        ProcessorFixture f;
        auto& p = *f.processor;
        ProcessorFixture::setChoice (p.highPassFrequencyParam, 4);
        ProcessorFixture::setChoice (p.lowPassFrequencyParam, 4);
        p.filterDriftParam->setValue (0.0f);
        // Trip runs at full speed, so the LFO sweeps the target many times over 100 blocks.
        p.tripEnableParam->setValue (1.0f);
        p.tripSpeedParam->setValue (1.0f);
        ondrel::OndrelParameterFloat* depths[] { p.tripHPFreqParam, p.tripHPQParam, p.tripLPFreqParam,
                                                 p.tripLPQParam, p.tripVolumeParam };
        // Only this target's depth is set to +100, and the others stay centred.
        depths[target]->setValue (1.0f);

        float low = 1.0f, high = 0.0f;
        juce::AudioBuffer<float> block (2, f.blockSize);
        juce::MidiBuffer midi;

        for (int i = 0; i < 100; ++i)
        {
            block.clear();
            p.processBlock (block, midi);
            // The test treats modulatedValues[target] as the position w that the target formulas
            // take.
            const auto w = p.modulatedValues[target].load();

            if (i > 2) // past the depth's own 10 ms ramp
            {
                low = juce::jmin (low, w);
                high = juce::jmax (high, w);
                // The stage value must follow its formula for that position within 0.2%.
                ASSERT_NEAR (targets[target].probe (p), targets[target].expected (w), 2.0e-3f * targets[target].expected (w))
                    << names[target] << ", block " << i;
            }
        }

        EXPECT_GE (low, lowest[target]) << names[target];
        EXPECT_LE (high, 1.0f) << names[target];
        // The position must swing by more than 0.2 and stay between the lowest bound and 1.
        EXPECT_GT (high - low, 0.2f) << names[target] << " barely moved";

        for (size_t other = 0; other < 5; ++other)
        {
            if (other != target)
            {
                // Untouched targets must stay at their unmodulated mapped values.
                EXPECT_NEAR (targets[other].probe (p), targets[other].mapped, 0.01f)
                    << names[other] << " moved while only " << names[target] << " was modulated";
            }
        }
    }
}

TEST (Latency, KnownToTheHostAsSoonAsPrepared)
{
    struct Case { int oversample; bool softClip; };
    for (const auto c : { Case { 0, false }, Case { 0, true }, Case { 3, false }, Case { 4, true } })
    {
        auto p = std::make_unique<TovikInput>();
        ProcessorFixture::setChoice (p->oversampleParam, c.oversample);
        p->softClipParam->setValue (c.softClip ? 1.0f : 0.0f);
        // Latency is checked straight after prepareToPlay, with no block processed.
        p->prepareToPlay (48000.0, 512);

        const auto expected = p->preLatencySamples() + (c.softClip ? p->softClipLatencySamples() : 0);
        EXPECT_EQ (p->getLatencySamples(), expected) << "oversample " << c.oversample << ", soft clip " << c.softClip;
        // Pre latency is zero only when oversampling is off, and soft clip adds its own latency on
        // top.
        EXPECT_EQ (c.oversample == 0, p->preLatencySamples() == 0) << "oversample " << c.oversample;
    }
}
