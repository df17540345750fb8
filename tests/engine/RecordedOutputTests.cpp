// The processor's output for finite input, compared with a recording made from an
// earlier build. Guards against changes to the audio that nobody meant to make.

#include "ProcessorFixture.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr double rate = 48000.0;
constexpr int signalLength = 9600;  // 0.2 s
constexpr int stride = 6;     // every sixth frame is recorded
constexpr int recordedFrames = signalLength / stride;

struct Setting
{
    const char* name;
    int block;
    void (*configure) (TovikInput&);
};

void drivenAt4X (TovikInput& p)
{
    ProcessorFixture::setChoice (p.gainParam, 4);
    ProcessorFixture::setChoice (p.oversampleParam, 2);
    ProcessorFixture::setChoice (p.compressorAmountParam, 4);
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 4);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 7);
    p.softClipParam->setValue (1.0f);
    p.mixParam->setValue (0.7f);
}

void trippingAt16X (TovikInput& p)
{
    ProcessorFixture::setChoice (p.gainParam, 6);
    ProcessorFixture::setChoice (p.oversampleParam, 4);
    ProcessorFixture::setChoice (p.highPassFrequencyParam, 2);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 8);
    ProcessorFixture::setChoice (p.compressorAmountParam, 6);
    for (auto* trip : { p.tripHPFreqParam, p.tripLPFreqParam, p.tripHPQParam, p.tripLPQParam, p.tripVolumeParam })
        trip->setValue (0.8f);
    p.tripEnableParam->setValue (1.0f);
    p.tripSpeedParam->setValue (0.7f);
    p.volumeParam->setValue (0.6f);
    p.outputParam->setValue (0.55f);
    p.softClipParam->setValue (1.0f);
    p.setModuleOrder ({ 3, 1, 0, 2 });
}

void gentleAt2X (TovikInput& p)
{
    ProcessorFixture::setChoice (p.gainParam, 2);
    ProcessorFixture::setChoice (p.oversampleParam, 1);
    ProcessorFixture::setChoice (p.lowPassFrequencyParam, 9);
    p.compressorEnableParam->setValue (0.0f);
    p.mixParam->setValue (0.4f);
}

const Setting settings[] {
    { "defaults", 512, [] (TovikInput&) {} },
    { "driven at 4X with Soft Clip", 480, drivenAt4X },
    { "Trip on every target at 16X, reordered", 512, trippingAt16X },
    { "gentle at 2X, compressor off", 97, gentleAt2X },
};

// Tones, a sweep and clicks, different on the two channels.
juce::AudioBuffer<float> programme()
{
    juce::AudioBuffer<float> buffer (2, signalLength);
    double phase = 0.0;

    for (int i = 0; i < signalLength; ++i)
    {
        const auto t = (double) i / rate;
        phase += juce::MathConstants<double>::twoPi * (60.0 + 4000.0 * t) / rate;
        const auto tone = 0.3 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t)
                        + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 2500.0 * t);
        const auto click = i % 2400 == 100 ? 0.8 : 0.0;
        buffer.setSample (0, i, (float) (tone + 0.2 * std::sin (phase) + click));
        buffer.setSample (1, i, (float) (tone - 0.2 * std::sin (phase) - 0.5 * click));
    }

    return buffer;
}

juce::AudioBuffer<float> render (const Setting& setting)
{
    ProcessorFixture f (rate, setting.block);
    setting.configure (*f.processor);
    // The drift oscillators start from a table drawn from the clock: hold the drift still.
    f.processor->analogDrift.depth.setCurrentAndTargetValue (0.0f);
    return f.run (programme());
}

juce::File recordingFile()
{
    return juce::File (TOVIK_TEST_DATA_DIR).getChildFile ("recorded-output.f32");
}
} // namespace

TEST (RecordedOutput, FiniteInputGivesTheRecordedSamples)
{
    juce::MemoryBlock recording;
    ASSERT_TRUE (recordingFile().loadFileAsData (recording)) << recordingFile().getFullPathName();
    ASSERT_EQ (recording.getSize(), sizeof (float) * 2 * recordedFrames * std::size (settings));
    const auto* recorded = static_cast<const float*> (recording.getData());

    for (const auto& setting : settings)
    {
        const auto output = render (setting);

        // Room for float rounding only: a change of arithmetic order may move the last bits.
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < recordedFrames; ++k, ++recorded)
                ASSERT_NEAR (output.getSample (ch, k * stride), *recorded, 2.0e-5f)
                    << setting.name << ", channel " << ch << ", sample " << k * stride;
    }
}

// Writes a new recording to the file named by TOVIK_RECORD_OUTPUT. Run it by hand,
// only when the sound is meant to change.
TEST (RecordedOutput, DISABLED_Record)
{
    const auto* path = std::getenv ("TOVIK_RECORD_OUTPUT");
    if (path == nullptr)
        GTEST_SKIP() << "set TOVIK_RECORD_OUTPUT to the file to write";

    juce::MemoryBlock recording;
    for (const auto& setting : settings)
    {
        const auto output = render (setting);
        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < recordedFrames; ++k)
            {
                const auto sample = output.getSample (ch, k * stride);
                ASSERT_TRUE (std::isfinite (sample)) << setting.name;
                recording.append (&sample, sizeof (sample));
            }
    }

    ASSERT_TRUE (juce::File (juce::String::fromUTF8 (path)).replaceWithData (recording.getData(), recording.getSize()));
}
