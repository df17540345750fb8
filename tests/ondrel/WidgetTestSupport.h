#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace juce
{
// The framework's own step of its message loop (no modal loops in the test build).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace widgettest
{

// Runs the message loop for a while: timers, asynchronous calls, animations.
inline void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
}

// Runs the message loop until the condition holds, for at most two seconds: a busy
// machine may hold timers back.
template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! condition() && juce::Time::getMillisecondCounter() < end)
        pumpMessages (5);
    return condition();
}

// What a component draws, alone, on a transparent image at 1:1.
inline juce::Image render (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

// Writes a picture for people to look at under the build folder.
inline void savePicture (const juce::Image& image, const juce::String& name, const juce::String& subfolder = "ondrel")
{
    const auto folder = juce::File (TOVIK_TEST_OUTPUT_DIR).getChildFile (subfolder);
    ASSERT_TRUE (folder.createDirectory().wasOk());
    const auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
    juce::PNGImageFormat().writeImageToStream (image, out);
}

inline bool takesClicks (juce::Component& component)
{
    bool onItself = false, onChildren = false;
    component.getInterceptsMouseClicks (onItself, onChildren);
    return onItself;
}

inline juce::String hex (juce::Colour colour)
{
    return juce::String::toHexString ((int) colour.getARGB()).paddedLeft ('0', 8);
}

// Stands in for a component's cached image and counts the repaints asked of it.
class RepaintProbe : public juce::CachedComponentImage
{
public:
    explicit RepaintProbe (int& counter) : repaints (counter) {}

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { ++repaints; return false; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return false; }
    void releaseResources() override {}

private:
    int& repaints;
};

// Counts change messages, delivered at once through dispatchPendingMessages.
class ChangeCounter : public juce::ChangeListener
{
public:
    explicit ChangeCounter (juce::ChangeBroadcaster& source) : broadcaster (source) { broadcaster.addChangeListener (this); }
    ~ChangeCounter() override { broadcaster.removeChangeListener (this); }

    int deliver()
    {
        broadcaster.dispatchPendingMessages();
        return count;
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    int count = 0;

private:
    juce::ChangeBroadcaster& broadcaster;
};

// A mouse press at a point of a component, as the framework would deliver it.
inline juce::MouseEvent pressOn (juce::Component& component, juce::Point<float> position,
                                 juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier))
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now, 1, false);
}

} // namespace widgettest
