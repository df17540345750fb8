#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// What a host hears of a processor's parameters, in order: "begin NAME",
// "set NAME", "end NAME". Attached to our processor in process, or to the
// host's side of a loaded module.
class ParameterEventRecorder : public juce::AudioProcessorListener
{
public:
    explicit ParameterEventRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ParameterEventRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float) override { add ("set", p, index); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override { add ("begin", p, index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override { add ("end", p, index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // One parameter's events, with each run of values folded into one "set".
    juce::StringArray foldedFor (const juce::String& parameterName) const
    {
        juce::StringArray folded;
        for (const auto& e : events)
            if (e.endsWith (" " + parameterName) && ! (e.startsWith ("set") && folded.size() > 0 && folded.strings.getLast() == e))
                folded.add (e);
        return folded;
    }

    // What one gesture on a parameter looks like, its values folded.
    static juce::StringArray gesture (const juce::String& parameterName)
    {
        juce::StringArray events;
        for (const auto* what : { "begin ", "set ", "end " })
            events.add (what + parameterName);
        return events;
    }

    int count (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

    juce::StringArray events;

private:
    void add (const char* what, juce::AudioProcessor* p, int index)
    {
        events.add (juce::String (what) + " " + p->getParameters()[index]->getName (50));
    }

    juce::AudioProcessor& processor;
};
