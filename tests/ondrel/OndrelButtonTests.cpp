/*
 * Tests OndrelButton in its two roles through the widget harness. An action button, placed with
 * setImagesAndListener, fires on mouse-down and shows its on picture until a release timer ends. A
 * parameter switch, placed with setup, flips on each press, writes its parameter inside one host
 * gesture and follows the parameter back. Solid-colour pictures let shown() read the state from
 * one centre pixel. Further cases cover mouse routing, the wheel, image scaling, lock icon
 * placement, keys and the product's own switch images.
 */
#include "WidgetHarness.h"

#include "ondrel/OndrelButton.h"
#include "ondrel/SharedData.h"

namespace
{
using harness::Mouse;
using ondrel::OndrelButton;

const juce::Colour offColour (0xff3050a0);
const juce::Colour onColour (0xffff8a1f);

// The default 80 by 88 picture becomes a 40 by 44 button at image scale 2, as the bounds check on
// the action button expects.
juce::Image picture (juce::Colour colour, int w = 80, int h = 88)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics (image).fillAll (colour);
    return image;
}

class ButtonTest : public harness::WidgetTest
{
protected:
    // A parameter switch as the window makes one.
    void placeSwitch (juce::AudioProcessorParameter* parameter)
    {
        window->addAndMakeVisible (button);
        button.setup (parameter, picture (offColour), picture (onColour), 40, 40);
        button.addListeners (&listener, &listener);
        button.setImageScale (2);
        listener.buttonParameter = [this] { return button.linkedParameter; };
    }

    // An action button of the top bar.
    void placeAction()
    {
        window->addAndMakeVisible (button);
        button.setImagesAndListener (picture (offColour), picture (onColour), 40, 40, &listener);
        button.setImageScale (2);
    }

    juce::Colour shown()
    {
        const auto image = button.createComponentSnapshot (button.getLocalBounds(), true, 1.0f);
        return image.getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
    }

    juce::Point<float> middle() const { return button.getLocalBounds().getCentre().toFloat(); }

    OndrelButton button;
    harness::WindowStandIn listener;
};
} // namespace

TEST_F (ButtonTest, ActionButtonShowsItsOnPictureUntilShortlyAfterRelease)
{
    placeAction();
    // The 80 by 88 picture divided by the scale of 2 gives 40 by 44 at the position given to
    // setImagesAndListener.
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (40, 40, 40, 44));
    EXPECT_EQ (shown(), offColour);

    Mouse mouse (button);
    mouse.press (middle());
    EXPECT_EQ (listener.clicks, 1) << "fires on mouse-down";
    EXPECT_EQ (shown(), onColour);
    render (*window, "button-action-pressed");

    // Held: the picture stays on, no timer runs.
    widgettest::pumpMessages (150);
    EXPECT_EQ (shown(), onColour);

    mouse.release();
    // Only the release starts the timer, with interval momentaryReleaseMs, and the on picture
    // stays until it fires.
    EXPECT_EQ (button.getTimerInterval(), OndrelButton::momentaryReleaseMs);
    EXPECT_EQ (shown(), onColour);
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! button.getToggleState(); }, 1000));
    EXPECT_EQ (shown(), offColour);
    EXPECT_EQ (listener.clicks, 1);
}

TEST_F (ButtonTest, SecondPressWithinTheReleaseTimeFiresButThePendingTimerStillTurnsThePictureOff)
{
    placeAction();
    Mouse mouse (button);
    mouse.click (middle());
    // The click's release already started the timer. This second press fires again but does not
    // stop that timer, so the picture turns off while the mouse is still held, and the final
    // release starts the timer anew.
    mouse.press (middle());
    EXPECT_EQ (listener.clicks, 2);
    ASSERT_TRUE (harness::pumpUntil ([this] { return ! button.getToggleState(); }, 1000)) << "held, yet turned off";
    mouse.release();
    EXPECT_TRUE (button.isTimerRunning());
}

TEST_F (ButtonTest, SwitchFlipsOnEachPressAndSetsItsParameterInOneGesture)
{
    placeSwitch (processor->softClipParam);
    ASSERT_FALSE (button.getToggleState());
    harness::HostView host (*processor);

    Mouse mouse (button);
    mouse.click (middle());
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (processor->softClipParam->getValue(), 1.0f);
    // HostView records one gesture: begin, a value change, end.
    EXPECT_EQ (host.shape(), "begin value end");
    EXPECT_FALSE (button.isTimerRunning()) << "a switch ignores the release timer";
    EXPECT_EQ (shown(), onColour);
    render (*window, "button-switch-on");

    mouse.click (middle());
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (processor->softClipParam->getValue(), 0.0f);
}

TEST_F (ButtonTest, PressRoutesByButtonsAndCtrlWithLeftHandedSwap)
{
    using namespace harness;
    // mods combines the harness's button and modifier flags. flips is whether the toggle ends up
    // on, and menu is whether a popup menu was left open.
    struct Case { const char* name; bool withParameter; bool leftHanded; int mods; bool flips; bool menu; };
    const Case cases[] = {
        { "left flips", true, false, left, true, false },
        { "right opens the lock menu", true, false, right, false, true },
        { "Ctrl-click opens the lock menu without switching", true, false, left | ctrl, false, true },
        { "without parameter Ctrl-click does nothing", false, false, left | ctrl, false, false },
        { "without parameter right-click does nothing", false, false, right, false, false },
        { "left-handed: right flips", true, true, right, true, false },
        { "left-handed: left opens the lock menu", true, true, left, false, true },
        { "left-handed without parameter: left does nothing", false, true, left, false, false },
    };

    for (const auto& c : cases)
    {
        OndrelButton b;
        window->addAndMakeVisible (b);
        b.setup (c.withParameter ? processor->tripSyncParam : nullptr, picture (offColour, 40, 40),
                 picture (onColour, 40, 40), 150, 40);
        b.setSwapMouseButtons (c.leftHanded);

        // Each case builds a fresh button, so the toggle always starts off and one case cannot
        // leak into the next.
        Mouse (b).click ({ 5.0f, 5.0f }, c.mods);
        EXPECT_EQ (b.getToggleState(), c.flips) << c.name;
        // dismissAllActiveMenus returns true only when a menu was open, and it also closes it. The
        // short pump lets the close finish before the next case.
        EXPECT_EQ (juce::PopupMenu::dismissAllActiveMenus(), c.menu) << c.name;
        widgettest::pumpMessages (10);
    }
}

TEST_F (ButtonTest, WheelSwitchesOncePerChangeOfState)
{
    placeSwitch (processor->softClipParam);
    Mouse mouse (button);

    struct Step { float deltaY, deltaX; bool on; int clicks; };
    // Positive deltaY or negative deltaX counts as up, meaning on, and the reverse as down. A
    // movement below the threshold, or one that would not change the state, fires no click.
    const Step steps[] = {
        { 0.2f, 0.0f, true, 1 },     // up: on, its click sets the parameter
        { 0.2f, 0.0f, true, 1 },     // further up does nothing
        { 0.005f, 0.0f, true, 1 },   // below the threshold
        { 0.0f, 0.3f, false, 2 },    // right counts as down
        { 0.0f, -0.3f, true, 3 },    // left counts as up
        { -0.2f, 0.0f, false, 4 },
    };

    for (const auto& s : steps)
    {
        mouse.wheel (s.deltaY, s.deltaX);
        EXPECT_EQ (button.getToggleState(), s.on) << s.deltaY << "," << s.deltaX;
        EXPECT_EQ (listener.clicks, s.clicks) << s.deltaY << "," << s.deltaX;
        // Each click from the wheel also writes the parameter, so the value follows the toggle: 1
        // when on, 0 when off.
        EXPECT_EQ (processor->softClipParam->getValue(), s.on ? 1.0f : 0.0f);
    }
}

TEST_F (ButtonTest, WheelOverAnActionButtonFiresOnUpAndAgainOnDown)
{
    placeAction();
    Mouse mouse (button);
    mouse.wheel (0.2f);
    EXPECT_EQ (listener.clicks, 1);
    widgettest::pumpMessages (200);
    // Unlike a mouse release, a wheel movement starts no timer. The on picture stays until a
    // downward notch turns it off with a second click.
    EXPECT_EQ (shown(), onColour) << "no timer after a wheel movement";
    mouse.wheel (-0.2f);
    EXPECT_EQ (listener.clicks, 2);
    EXPECT_EQ (shown(), offColour);
}

TEST_F (ButtonTest, ShowsOnExactlyWhereTheEngineCountsTheSwitchOn)
{
    placeSwitch (processor->softClipParam);

    struct Case { float value; bool on; };
    // 0.5 and above count as on and 0.49 as off, the same rule as isOn. Both syncFromParameter and
    // setup on a fresh button must apply it.
    for (const auto c : { Case { 0.0f, false }, Case { 0.49f, false }, Case { 0.5f, true }, Case { 1.0f, true } })
    {
        processor->softClipParam->setValue (c.value);
        button.syncFromParameter();
        EXPECT_EQ (button.getToggleState(), c.on) << c.value;
        EXPECT_EQ (button.getToggleState(), processor->softClipParam->isOn()) << c.value;

        OndrelButton fresh;
        fresh.setup (processor->softClipParam, picture (offColour), picture (onColour), 0, 0);
        EXPECT_EQ (fresh.getToggleState(), c.on) << "setup at " << c.value;
    }
}

TEST_F (ButtonTest, ImageScaleAcceptsOnlyOneToThreeAndPlacesTheLockIcon)
{
    placeSwitch (processor->softClipParam);

    struct Case { int divisor, width, height; };
    // Integer division gives 80 / 3 = 26 and 88 / 3 = 29. A divisor of 4 or 0 leaves the size at
    // 80 by 88.
    for (const auto c : { Case { 2, 40, 44 }, Case { 3, 26, 29 }, Case { 1, 80, 88 }, Case { 4, 80, 88 }, Case { 0, 80, 88 } })
    {
        button.setImageScale (c.divisor);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (40, 40, c.width, c.height)) << "divisor " << c.divisor;
        // The 13-pixel icon sits 2 pixels in from the button's corner in window coordinates,
        // because the window is its parent. This holds at every scale.
        EXPECT_EQ (button.lockIcon.getBounds(), juce::Rectangle<int> (42, 42, 13, 13));
        EXPECT_EQ (button.lockIcon.getParentComponent(), window.get());
        EXPECT_FALSE (button.lockIcon.isVisible()) << "placing does not show it";
    }

    // An invalid "off" picture leaves nothing to show.
    OndrelButton empty;
    // With an invalid off picture the button takes the given position at zero size.
    empty.setup (nullptr, {}, {}, 5, 5);
    EXPECT_EQ (empty.getBounds(), juce::Rectangle<int> (5, 5, 0, 0));
}

TEST_F (ButtonTest, KeysGoOnToTheParent)
{
    placeSwitch (processor->softClipParam);
    // keyPressed returns false, so the key goes on to the parent, and neither key toggles the
    // switch.
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_FALSE (button.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_FALSE (button.getToggleState());
}

TEST_F (ButtonTest, ProductPicturesShowAtHalfSizeAndFollowTheParameter)
{
    const auto& images = *processor->sharedData;
    struct Case { juce::AudioProcessorParameter* parameter; juce::Image off, on; juce::Rectangle<int> bounds; };
    const Case cases[] = {
        { processor->compressorEnableParam, images.leverOffImage, images.leverOnImage, { 10, 10, 90, 42 } },
        { processor->filterDriftParam, images.toggleOffImage, images.toggleOnImage, { 120, 10, 42, 42 } },
        { processor->softClipParam, images.softClipOffImage, images.softClipOnImage, { 180, 10, 40, 44 } },
        { processor->tripSyncParam, images.syncOffImage, images.syncOnImage, { 240, 10, 20, 20 } },
    };

    std::vector<std::unique_ptr<OndrelButton>> switches;
    for (const auto& c : cases)
    {
        auto& b = *switches.emplace_back (std::make_unique<OndrelButton>());
        window->addAndMakeVisible (b);
        b.setup (c.parameter, c.off, c.on, c.bounds.getX(), c.bounds.getY());
        b.setImageScale (2);
        EXPECT_EQ (b.getBounds(), c.bounds);

        c.parameter->setValue (0.0f);
        b.syncFromParameter();
        const auto off = b.createComponentSnapshot (b.getLocalBounds());
        c.parameter->setValue (1.0f);
        b.syncFromParameter();
        const auto on = b.createComponentSnapshot (b.getLocalBounds());

        auto differing = 0;
        for (int y = 0; y < on.getHeight(); ++y)
            for (int x = 0; x < on.getWidth(); ++x)
                differing += on.getPixelAt (x, y) != off.getPixelAt (x, y) ? 1 : 0;
        // More than a twentieth of the pixels must differ between the off and on snapshots, so
        // each real picture pair is told apart at half size.
        EXPECT_GT (differing, on.getWidth() * on.getHeight() / 20) << c.parameter->getName (50);
    }

    // Locking the second switch makes the saved picture include a lock icon.
    switches[1]->lockMenuResult (OndrelButton::firstLockItemId);
    render (*window, "button-product-switches-on");
}
