// The editor of the built Tovik.vst3 in a real window, driven by real pointer
// input, seen from the host's side of the module. These tests move the X
// pointer, so they take the display in turns with the other window tests.

#include "HostFixture.h"
#include "ParameterEventRecorder.h"
#include "X11Desktop.h"

#include <cstdlib>

namespace
{
bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != 0;
}

// Waits, running the host's loop, until the condition holds.
template <typename Condition>
bool pumpUntil (Condition&& condition, int timeoutMs = 20000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;
        PluginHost::pumpMessages (20);
    }
    return true;
}

// Clear of the other tests' windows, which open at the screen's top-left corner.
const juce::Point<int> editorPosition { 919, 200 };
} // namespace

struct EditorOnScreen : HostFixture
{
    void SetUp() override
    {
        if (! hasDisplay())
            GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";
        HostFixture::SetUp();
        ASSERT_TRUE (host.setLayout (2, 2));
        host.prepare (48000.0, 512);
        editor = host.openEditor();
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (editorPosition);
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing() && editor->getScreenPosition() == editorPosition; }));
        // The window's first refresh ticks and its lock synchronisation.
        PluginHost::pumpMessages (1200);
    }

    void TearDown() override
    {
        X11Desktop::setButton (1, false);
        host.closeEditor();
    }

    // A point of the window's 1000 by 750 layout on the screen.
    juce::Point<int> onScreen (int x, int y) const { return editor->getScreenPosition() + juce::Point<int> (x, y); }

    void pressAt (juce::Point<int> layout)
    {
        ASSERT_TRUE (X11Desktop::movePointer (onScreen (layout.x, layout.y)));
        PluginHost::pumpMessages (60);
        ASSERT_TRUE (X11Desktop::setButton (1, true));
        PluginHost::pumpMessages (60);
    }

    void release()
    {
        ASSERT_TRUE (X11Desktop::setButton (1, false));
        PluginHost::pumpMessages (60);
    }

    juce::AudioProcessorEditor* editor = nullptr;
};

TEST_F (EditorOnScreen, AKnobDragIsOneGestureAroundItsValues)
{
    ParameterEventRecorder side (*host.getInstance());
    auto& volume = parameter ("Volume");
    const auto before = volume.getValue();

    // From the Volume knob's middle, upwards in steps.
    const juce::Point<int> start { 194, 341 };
    pressAt (start);
    for (int dy = 8; dy <= 48; dy += 8)
    {
        ASSERT_TRUE (X11Desktop::movePointer (onScreen (start.x, start.y - dy)));
        PluginHost::pumpMessages (40);
    }
    release();
    ASSERT_TRUE (pumpUntil ([&side] { return side.events.contains ("end Volume"); })) << side.events.joinIntoString (", ");

    EXPECT_EQ (side.foldedFor ("Volume"), ParameterEventRecorder::gesture ("Volume"))
        << side.events.joinIntoString (", ");
    EXPECT_GE (side.events.strings.indexOf ("end Volume") - side.events.strings.indexOf ("begin Volume"), 3)
        << "several values inside the one gesture";
    EXPECT_GT (volume.getValue(), before + 0.1f);
}

TEST_F (EditorOnScreen, SwitchesAndTheOversamplingToggleSetTheirParameterInAGesture)
{
    ParameterEventRecorder side (*host.getInstance());

    struct Case { const char* name; juce::Point<int> at; };
    for (const auto& c : { Case { "Soft Clip", { 927, 662 } }, Case { "Compressor Enable", { 421, 461 } },
                           Case { "Oversample", { 115, 335 } } })
    {
        side.events.clear();
        auto& p = parameter (juce::String (c.name).removeCharacters (" "));
        const auto before = p.getValue();

        pressAt (c.at);
        release();
        ASSERT_TRUE (pumpUntil ([&] { return side.events.contains (juce::String ("end ") + c.name); }))
            << c.name << ": " << side.events.joinIntoString (", ");

        EXPECT_EQ (side.foldedFor (c.name), ParameterEventRecorder::gesture (c.name))
            << side.events.joinIntoString (", ");
        EXPECT_NE (p.getValue(), before) << c.name;
    }
}
