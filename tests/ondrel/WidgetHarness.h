#pragma once

// A plain window on the X display for one widget at a time, with the pieces a
// widget test needs around it: the message loop, the real-time modifier state
// injected where a synthetic event cannot carry it, a mouse that drives the
// widget's handlers, a listener that does with the widget's notifications
// what the plug-in window does, and a host's view of the parameters.

#include "TestDisplay.h"
#include "WidgetTestSupport.h"
#include "engine/TovikInput.h"
#include "ondrel/OndrelLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace harness
{

// Runs the message loop until the condition holds; false when it never did.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 3000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMilliseconds;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }
    return true;
}

// While it lives, the real-time modifier state (mouse buttons from the X
// server, keys from the last key event) reads as the given state instead.
class ScopedRealtimeModifiers
{
public:
    explicit ScopedRealtimeModifiers (juce::ModifierKeys mods) : saved (Hook::get())
    {
        Hook::get() = [mods] { return mods; };
        juce::ModifierKeys::currentModifiers = mods;
    }

    ~ScopedRealtimeModifiers()
    {
        Hook::get() = saved;
        juce::ModifierKeys::currentModifiers = {};
    }

private:
    // The peer's static hook behind ModifierKeys::getCurrentModifiersRealtime;
    // the class only lends access to it and is never made.
    struct Hook : juce::ComponentPeer
    {
        static std::function<juce::ModifierKeys()>& get() { return getNativeRealtimeModifiers; }
    };

    std::function<juce::ModifierKeys()> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedRealtimeModifiers)
};

using Mods = juce::ModifierKeys;
constexpr int left = Mods::leftButtonModifier;
constexpr int right = Mods::rightButtonModifier;
constexpr int alt = Mods::altModifier;
constexpr int shift = Mods::shiftModifier;
constexpr int ctrl = Mods::ctrlModifier;

// Calls a component's mouse handlers as the framework would, with the
// real-time state holding the buttons and keys of the gesture: held from the
// press through the drags, released before the mouse-up.
class Mouse
{
public:
    explicit Mouse (juce::Component& c) : target (c) {}

    void press (juce::Point<float> at, int mods = left)
    {
        downPosition = at;
        downTime = next();
        held = mods;
        const ScopedRealtimeModifiers realtime { juce::ModifierKeys (mods) };
        target.mouseDown (event (at, mods, false, 1));
    }

    void drag (juce::Point<float> to)
    {
        const ScopedRealtimeModifiers realtime { juce::ModifierKeys (held) };
        target.mouseDrag (event (to, held, true, 1));
        last = to;
    }

    void release()
    {
        const auto keys = juce::ModifierKeys (held).withoutMouseButtons();
        const ScopedRealtimeModifiers realtime { keys };
        target.mouseUp (event (last.value_or (downPosition), held, last.has_value(), 1));
        held = 0;
        last.reset();
    }

    void click (juce::Point<float> at, int mods = left)
    {
        press (at, mods);
        release();
    }

    void doubleClick (juce::Point<float> at, juce::Component* eventComponent = nullptr)
    {
        const ScopedRealtimeModifiers realtime { juce::ModifierKeys (left) };
        downPosition = at;
        downTime = next();
        target.mouseDoubleClick (event (at, left, false, 2, eventComponent));
    }

    void wheel (float deltaY, float deltaX = 0.0f, bool reversed = false)
    {
        juce::MouseWheelDetails details { deltaX, deltaY, reversed, false, false };
        const ScopedRealtimeModifiers realtime { juce::ModifierKeys() };
        target.mouseWheelMove (event ({ 2.0f, 2.0f }, 0, false, 0), details);
    }

    void enter()
    {
        target.mouseEnter (event ({ 1.0f, 1.0f }, 0, false, 0));
    }

    void exit()
    {
        target.mouseExit (event ({ -1.0f, -1.0f }, 0, false, 0));
    }

private:
    juce::MouseEvent event (juce::Point<float> at, int mods, bool dragged, int clicks,
                            juce::Component* eventComponent = nullptr)
    {
        auto* source = eventComponent != nullptr ? eventComponent : &target;
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods),
                                 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, source, source, juce::Time (now),
                                 downPosition, juce::Time (downTime), clicks, dragged);
    }

    // Each press a second after the last, so no two read as a double-click.
    juce::int64 next() { return now += 1000; }

    juce::Component& target;
    juce::Point<float> downPosition;
    std::optional<juce::Point<float>> last;
    juce::int64 now = juce::Time::currentTimeMillis();
    juce::int64 downTime = 0;
    int held = 0;
};

// What a host sees of the processor's parameters, in order.
struct HostView : juce::AudioProcessorListener
{
    explicit HostView (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostView() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ({ "value", index, value });
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ "begin", index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ({ "end", index, 0.0f });
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    struct Event
    {
        juce::String kind;
        int index;
        float value;
    };

    // The kinds in order with repeats of "value" folded: "begin value end".
    juce::String shape() const
    {
        juce::StringArray kinds;
        for (const auto& e : events)
            if (kinds.isEmpty() || e.kind != "value" || kinds[kinds.size() - 1] != "value")
                kinds.add (e.kind);
        return kinds.joinIntoString (" ");
    }

    juce::AudioProcessor& processor;
    std::vector<Event> events;
};

// Does with the widgets' notifications what the plug-in window does: knob
// drags become gestures around host-notifying value changes, switch clicks
// and box picks set their parameters inside a gesture. Records every action
// message, and the lock state a probe reads at the moment one arrives.
struct WindowStandIn : juce::Slider::Listener,
                       juce::Button::Listener,
                       juce::ActionListener
{
    std::function<juce::AudioProcessorParameter*()> sliderParameter;
    std::function<juce::AudioProcessorParameter*()> buttonParameter;
    std::function<bool()> probeOnMessage;

    void sliderDragStarted (juce::Slider*) override
    {
        if (auto* p = sliderParameter ? sliderParameter() : nullptr)
            p->beginChangeGesture();
        ++dragStarts;
    }
    void sliderValueChanged (juce::Slider* slider) override
    {
        if (auto* p = sliderParameter ? sliderParameter() : nullptr)
            p->setValueNotifyingHost ((float) slider->getValue());
        ++valueChanges;
    }
    void sliderDragEnded (juce::Slider*) override
    {
        if (auto* p = sliderParameter ? sliderParameter() : nullptr)
            p->endChangeGesture();
        ++dragEnds;
    }
    void buttonClicked (juce::Button* button) override
    {
        ++clicks;
        if (auto* p = buttonParameter ? buttonParameter() : nullptr)
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (button->getToggleState() ? 1.0f : 0.0f);
            p->endChangeGesture();
        }
    }
    void actionListenerCallback (const juce::String& message) override
    {
        messages.add (message);
        if (probeOnMessage)
            probeResults.push_back (probeOnMessage());
    }

    int dragStarts = 0, valueChanges = 0, dragEnds = 0, clicks = 0;
    juce::StringArray messages;
    std::vector<bool> probeResults;
};

// The plain window the widgets sit in, in the dark grey of the product's panels.
struct HarnessWindow : juce::Component
{
    static constexpr juce::uint32 background = 0xff2b2d30;

    HarnessWindow() : juce::Component ("harness") { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (background)); }
};

// A window on the display holding the widget under test, with the product's
// look-and-feel, and the processor whose parameters the widgets bind to.
class WidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! testDisplayAvailable())
            GTEST_SKIP() << "no X display";

        processor = std::make_unique<TovikInput>();
        window = std::make_unique<HarnessWindow>();
        window->setLookAndFeel (&lookAndFeel);
        window->setBounds (0, 0, 320, 240);
        // Kept clear of the pointer (the screen's centre), so no real mouse
        // event reaches the widgets.
        window->addToDesktop (0);
        window->setVisible (true);
        // Focused, so the process counts as in front: menus close at once otherwise.
        window->toFront (true);
        pumpUntil ([] { return juce::Process::isForegroundProcess(); }, 1000);
        widgettest::pumpMessages (20);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        widgettest::pumpMessages (20);
        if (window != nullptr)
        {
            window->setLookAndFeel (nullptr);
        }
        window.reset();
        processor.reset();
    }

    // The window's pixels, at twice the size, also saved as a PNG for people to look at.
    static juce::Image render (juce::Component& component, const juce::String& name)
    {
        auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f);
        widgettest::savePicture (image, name);
        return image;
    }

    // The lock menu's items as "id:text" (submenus as "[name: ...]").
    static juce::String describe (const juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                items.add ("-");
            else if (item.subMenu != nullptr)
                items.add ("[" + item.text + ": " + describe (*item.subMenu) + "]");
            else
                items.add (juce::String (item.itemID) + ":" + item.text);
        }
        return items.joinIntoString (" ");
    }

    ondrel::OndrelLookAndFeel lookAndFeel;
    std::unique_ptr<TovikInput> processor;
    std::unique_ptr<HarnessWindow> window;
};

} // namespace harness
