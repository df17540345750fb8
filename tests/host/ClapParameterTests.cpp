/*
 * These tests compare the CLAP parameters extension with the VST3 module loaded into the same
 * process: the same names, ids, flags, ranges, defaults and texts. They also check text parsing
 * against a table of accepted and rejected inputs, and that unknown ids, NaN values and short text
 * buffers are handled. Flush is tested in the inactive, active and processing states. BothFormats
 * loads both modules. The final test renders the VST3 module with blocks split at each change and
 * the CLAP instance with whole blocks carrying timed events, and expects identical samples.
 */
#include "ClapTestHelpers.h"
#include "TestSignal.h"

using namespace ClapAbi;
using ClapTest::Instance;

namespace
{
struct BothFormats
{
    // loaded is true only when both modules load; a failure is recorded by EXPECT_TRUE, but each
    // test still has to assert loaded before going on.
    BothFormats()
    {
        juce::String error;
        loaded = vst3.load (juce::File (TOVIK_VST3_BUNDLE), error) && clap.loaded;
        EXPECT_TRUE (loaded) << error << clap.error;
    }

    PluginHost vst3;
    Instance clap;
    bool loaded = false;
};
} // namespace

TEST (ClapParameters, ListsTheSameTwentySevenParametersAsTheVst3Module)
{
    BothFormats both;
    ASSERT_TRUE (both.loaded);

    const auto vst3 = both.vst3.describeParameters();
    const auto clap = both.clap.host.getParamInfos();
    // The two formats are compared by index, so the CLAP list must also be in the VST3 order.
    ASSERT_EQ (clap.size(), 27u);
    ASSERT_EQ ((int) clap.size(), vst3.size());

    for (size_t i = 0; i < clap.size(); ++i)
    {
        const auto& c = clap[i];
        const auto& v = vst3.getReference ((int) i);
        SCOPED_TRACE (v.name);

        EXPECT_EQ (c.name(), v.name);
        // The same ids as the VST3 module: automation can follow a project from one format to the other.
        EXPECT_EQ (c.info.id, PluginHost::vst3IdFor (v.id));
        EXPECT_NE (c.info.flags & ParamFlag::isAutomatable, 0u);
        EXPECT_EQ (c.info.flags & (ParamFlag::isBypass | ParamFlag::isReadonly | ParamFlag::isHidden), 0u)
            << "Bypass is the plug-in's own (1 = active), not the host's bypass switch";

        const auto stepped = (c.info.flags & ParamFlag::isStepped) != 0;
        // A parameter is stepped exactly when VST3 reports 2 to 99 steps; for example, 5 steps
        // give a plain range of 0 to 4, while 100 or more steps count as continuous with range 0
        // to 1.
        EXPECT_EQ (stepped, v.numSteps >= 2 && v.numSteps < 100);
        EXPECT_EQ (c.info.minValue, 0.0);
        EXPECT_EQ (c.info.maxValue, stepped ? (double) (v.numSteps - 1) : 1.0);
        EXPECT_EQ (*both.clap.host.valueToText (c.info.id, c.info.defaultValue), v.defaultText);
        // Each freshly created instance must start every parameter at its declared default.
        EXPECT_EQ (*both.clap.host.getParamValue (c.info.id), c.info.defaultValue);
    }
}

TEST (ClapParameters, TextsRoundTripAndMatchTheVst3Module)
{
    BothFormats both;
    ASSERT_TRUE (both.loaded);
    auto& clap = both.clap.host;
    const auto vst3Params = both.vst3.getParameters();
    const auto infos = clap.getParamInfos();

    for (size_t i = 0; i < infos.size(); ++i)
    {
        const auto& c = infos[i];
        auto* v = vst3Params[(int) i];

        for (float position : { 0.0f, 0.13f, 0.5f, 0.77f, 1.0f })
        {
            SCOPED_TRACE (c.name() + " at " + juce::String (position));
            const auto plain = ClapTest::plainFor (c, position);
            const auto text = clap.valueToText (c.info.id, plain);
            ASSERT_TRUE (text.has_value());
            // The plain value is normalised for VST3's getText; for example, with a range of 0 to
            // 4, a plain 2 gives 0.5.
            EXPECT_EQ (*text, v->getText ((float) ((plain - c.info.minValue) / (c.info.maxValue - c.info.minValue)), 1024));

            // The round trip must reproduce the same text, not the same value, so rounding inside
            // a text step is allowed.
            const auto back = clap.textToValue (c.info.id, *text);
            ASSERT_TRUE (back.has_value());
            EXPECT_EQ (*clap.valueToText (c.info.id, *back), *text);
        }
    }
}

TEST (ClapParameters, TextToValueTakesOnlyTextsThatNameAValue)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;

    // Texts a user may type, with the plain values they give: a continuous parameter's position,
    // a choice's step, a switch's 0 or 1.
    struct Valid { const char* parameter; const char* text; double plain; };
    // Mix "0.5" reads as 0.5 percent, giving 0.005 through a float, while "150%" and "-20" clamp
    // to 1 and 0; Oversample names map to step numbers, for example "4X" to 2.
    const Valid valid[] = {
        { "Mix", "50%", 0.5 },       { "Mix", "50", 0.5 },            { "Mix", " 25 % ", 0.25 },
        { "Mix", "+50%", 0.5 },      { "Mix", "0.5", (double) 0.005f }, { "Mix", ".5%", (double) 0.005f },
        { "Mix", "1e1", (double) 0.1f }, { "Mix", "150%", 1.0 },      { "Mix", "-20", 0.0 },
        { "Volume", "-inf", 0.0 },   { "Volume", "0 dB", 0.5 },       { "Volume", "0", 0.5 },
        { "TripLPFreq", "off", 0.5 }, { "TripPhase", "90\xc2\xb0", 0.25 }, { "TripPhase", "90", 0.25 },
        { "Oversample", "OFF", 0.0 }, { "Oversample", "4X", 2.0 },    { "Oversample", "16X", 4.0 },
        { "SoftClip", "on", 1.0 },   { "SoftClip", "off", 0.0 },      { "SoftClip", "Enabled", 1.0 },
        { "SoftClip", "no", 0.0 },   { "SoftClip", "2", 1.0 },        { "SoftClip", " 0 ", 0.0 },
    };

    for (const auto& c : valid)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " '" + juce::String::fromUTF8 (c.text) + "'");
        const auto value = host.textToValue (host.findParam (c.parameter)->info.id, juce::String::fromUTF8 (c.text));
        ASSERT_TRUE (value.has_value());
        EXPECT_EQ (*value, c.plain);
    }

    // Texts that name no value are refused and the host's value is left alone, where the
    // parameters' parsers would read them as 0, the first choice, off or the default.
    const char* const nothing[] = { "", "abc", "0x10", "\xef\xbc\x91\xef\xbc\x92", "nan", "inf", "-inf", "1e999",
                                    "1 kg", "4x", "maybe" };

    for (const auto* parameter : { "Mix", "Oversample", "SoftClip" })
    {
        const auto id = host.findParam (parameter)->info.id;

        for (const auto* text : nothing)
        {
            SCOPED_TRACE (juce::String (parameter) + " '" + juce::String::fromUTF8 (text) + "'");
            // The sentinel shows whether the plug-in wrote to the output even though it returned
            // false.
            double value = 123.0;
            // The raw extension call is used so that no host wrapper can hide a write or a
            // conversion.
            EXPECT_FALSE (host.params->textToValue (host.getPlugin(), id, text, &value));
            EXPECT_EQ (value, 123.0);
        }
    }
}

TEST (ClapParameters, RefusesUnknownIdsAndMeaninglessValues)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    const auto* p = host.getPlugin();
    const auto gain = host.findParam ("Gain")->info;

    ParamInfo info {};
    // Index 27 is one past the last parameter.
    EXPECT_FALSE (host.params->getInfo (p, 27, &info));
    EXPECT_FALSE (host.getParamValue (12345).has_value());
    EXPECT_FALSE (host.valueToText (12345, 0.0).has_value());
    EXPECT_FALSE (host.textToValue (12345, "1").has_value());
    EXPECT_FALSE (host.valueToText (gain.id, std::nan ("")).has_value());

    char tiny[4] {};
    EXPECT_FALSE (host.params->valueToText (p, gain.id, 0.0, nullptr, 16));
    // A null buffer and a zero capacity are both refused.
    EXPECT_FALSE (host.params->valueToText (p, gain.id, 0.0, tiny, 0));
    // A short buffer gets a shortened, terminated text.
    const auto output = host.findParam ("Output")->info;
    // With capacity 4 there is room for at most three characters and the terminator, which must
    // sit in the last byte.
    EXPECT_TRUE (host.params->valueToText (p, output.id, 0.5, tiny, sizeof (tiny)));
    EXPECT_EQ (tiny[3], '\0');

    // Out-of-range and NaN values from the host: clamped, or ignored.
    ClapHost::EventList in, out;
    in.addParamValue (0, gain.id, 99.0);
    host.flush (in, out);
    // 99 is clamped to Gain's maximum of 6.
    EXPECT_EQ (*host.getParamValue (gain.id), 6.0);

    in.clear();
    in.addParamValue (0, gain.id, std::nan (""));
    in.addParamValue (0, 12345, 1.0);
    in.addParamValue (0, gain.id, 2.0, reinterpret_cast<void*> (0x10)); // a cookie that is not ours
    host.flush (in, out);
    // Of the three events, the NaN value and the unknown id are dropped, while the event with a
    // foreign cookie is still applied by id, which leaves Gain at 2.
    EXPECT_EQ (*host.getParamValue (gain.id), 2.0);
    EXPECT_EQ (out.size(), 0) << "host changes are not echoed";
}

TEST (ClapParameters, FlushAppliesValuesInactiveActiveAndBetweenProcessCalls)
{
    Instance plugin;
    ASSERT_TRUE (plugin.loaded) << plugin.error;
    auto& host = plugin.host;
    const auto mix = host.findParam ("Mix")->info;
    const auto oversample = host.findParam ("Oversample")->info;

    const auto processOneBlock = [&]
    {
        juce::AudioBuffer<float> input (2, 256), output (2, 256);
        input.clear();
        ClapHost::EventList in, out;
        return host.process (input, output, in, out) == ProcessStatus::continueProcessing;
    };

    // Inactive on the main thread; active on the audio thread; and on the audio thread after a
    // process call, as a host does that has values to hand over but no block to send.
    struct Stage { const char* name; std::function<bool()> enter; double mix, oversample; };
    const Stage stages[] = {
        { "inactive", [] { return true; }, 0.25, 1.0 },
        { "active", [&] { return host.activate (48000.0, 1, 256); }, 0.5, 2.0 },
        { "processing", [&] { return host.startProcessing() && processOneBlock(); }, 0.75, 3.0 },
    };

    for (const auto& stage : stages)
    {
        SCOPED_TRACE (stage.name);
        // The stages are cumulative: "processing" runs on the instance already activated in the
        // previous stage.
        ASSERT_TRUE (stage.enter());

        ClapHost::EventList in, out;
        // Mix is sent with its cookie and Oversample without one; both paths must apply the value.
        in.addParamValue (0, mix.id, stage.mix, mix.cookie);
        in.addParamValue (0, oversample.id, stage.oversample);
        host.flush (in, out);
        EXPECT_EQ (*host.getParamValue (mix.id), stage.mix);
        EXPECT_EQ (*host.getParamValue (oversample.id), stage.oversample);
        EXPECT_EQ (out.size(), 0) << "host changes are not echoed";
    }

}

// Events inside a block take effect at their sample: the audio must equal the VST3 module's
// with the block split at the same samples and the value set in between.
TEST (ClapParameters, EventsTakeEffectAtTheirSampleOffsets)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    struct Change { int time; const char* id; float position; };
    const Change changes[] = {
        { 100, "Output", 0.2f },
        { 300, "LowPassFrequency", 4.0f / 9.0f },
        { 300, "Mix", 0.6f },
        { 777, "Output", 0.9f }, // in the second block
        { 1500, "HighPassFrequency", 3.0f / 9.0f },
    };

    BothFormats both;
    ASSERT_TRUE (both.loaded);
    ClapTest::setPosition (both.vst3, "FilterDrift", 0.0f);
    ClapTest::setPosition (both.clap.host, "FilterDrift", 0.0f);
    both.vst3.prepare (rate, block);
    ASSERT_TRUE (both.clap.start (rate, block));

    const auto input = TestSignal::make (rate, 0.1);
    const auto total = input.getNumSamples();

    // VST3: blocks end at each change; the change is made between blocks.
    juce::AudioBuffer<float> expected (2, total);
    {
        int start = 0;
        size_t next = 0;
        while (start < total)
        {
            // A part ends at the next multiple of 512 or at the next change, whichever comes
            // first; the ends run 100, 300, 512, 777, 1024, 1500, 1536 and so on.
            auto end = juce::jmin (total, (start / block + 1) * block);
            if (next < std::size (changes) && changes[next].time < end)
                end = changes[next].time;

            juce::AudioBuffer<float> part (2, end - start);
            for (int ch = 0; ch < 2; ++ch)
                part.copyFrom (ch, 0, input, ch, start, end - start);

            const auto out = both.vst3.process (part, end - start);
            for (int ch = 0; ch < 2; ++ch)
                expected.copyFrom (ch, start, out, ch, 0, end - start);

            start = end;
            // Every change at the new start is applied, so both changes at 300 are set before the
            // part from 300 to 512.
            for (; next < std::size (changes) && changes[next].time == start; ++next)
                ClapTest::setPosition (both.vst3, changes[next].id, changes[next].position);
        }
    }

    // CLAP: whole blocks, each change an event at its offset.
    juce::AudioBuffer<float> actual (2, total);
    for (int start = 0; start < total; start += block)
    {
        const auto n = juce::jmin (block, total - start);
        ClapHost::EventList in, out;
        for (const auto& c : changes)
        {
            // Each change goes into the block that holds its time, with the offset measured from
            // that block's start: 777 lands in block 512 at offset 265.
            if (c.time >= start && c.time < start + n)
            {
                const auto p = both.clap.host.findParam (c.id);
                in.addParamValue ((std::uint32_t) (c.time - start), p->info.id, ClapTest::plainFor (*p, c.position));
            }
        }

        // Both buffers refer to the existing sample memory from start onward without copying; the
        // const_cast only satisfies the constructor's pointer type.
        const juce::AudioBuffer<float> inBlock (const_cast<float* const*> (input.getArrayOfReadPointers()), 2, start, n);
        juce::AudioBuffer<float> outBlock (actual.getArrayOfWritePointers(), 2, start, n);
        ASSERT_EQ (both.clap.host.process (inBlock, outBlock, in, out), ProcessStatus::continueProcessing);
    }

    // -1 means no sample differs between the two renders.
    EXPECT_EQ (ClapTest::firstDifference (actual, expected), -1);

    // The first change is heard from its own sample on, not from the block's start.
    Instance unchanged;
    ASSERT_TRUE (unchanged.loaded);
    ClapTest::setPosition (unchanged.host, "FilterDrift", 0.0f);
    ASSERT_TRUE (unchanged.start (rate, block));
    // An instance with no changes must match exactly up to sample 100 and differ from there on.
    EXPECT_EQ (ClapTest::firstDifference (actual, ClapTest::run (unchanged.host, input, 2, block)), changes[0].time);
}
