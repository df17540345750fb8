/*
 * Exercises the built plugin window as a whole: its images and their sizes, layout bounds,
 * background faces, label contrast, typefaces, the optional OpenGL context, image re-tints
 * requested by several instances, and opening and closing while audio runs. The helpers in the
 * anonymous namespace turn pixels into comparable numbers. luminance and contrast give the
 * accessibility contrast ratio, average gives the mean colour of an area, and nearlyEqual compares
 * colours per channel. The background image is stored at twice the window's 1000 x 750 logical
 * size, so logical coordinates are doubled before it is sampled.
 */
#include "EditorFixture.h"

#include "X11Desktop.h"

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// True when either the component itself or its children can receive mouse clicks. Decorative parts
// must report false for both so clicks reach what lies under them.
bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self || children;
}

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double luminance (juce::Colour c)
{
    const auto linear = [] (juce::uint8 v)
    {
        const auto x = v / 255.0;
        // Converts a 0..255 channel to linear light. Values at or below 0.03928 of full scale are
        // divided by 12.92; larger ones go through the 2.4 power curve.
        return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
}

double contrast (juce::Colour a, juce::Colour b)
{
    const auto la = luminance (a), lb = luminance (b);
    // The lighter luminance goes on top, so the ratio is at least 1 whatever the order of the
    // arguments. White on black gives (1 + 0.05) / (0 + 0.05) = 21.
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

juce::Colour average (const juce::Image& image, juce::Rectangle<int> area)
{
    int r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The sums are plain ints. For the 9 x 5 areas used below, each sum reaches at most 45
            // x 255 = 11475.
            r += p.getRed(), g += p.getGreen(), b += p.getBlue();
        }
    // An empty area counts as one pixel so the division never divides by zero, and then yields
    // black. Integer division truncates each mean channel.
    const auto n = juce::jmax (1, area.getWidth() * area.getHeight());
    return juce::Colour ((juce::uint8) (r / n), (juce::uint8) (g / n), (juce::uint8) (b / n));
}

bool nearlyEqual (juce::Colour a, juce::Colour b, int tolerance)
{
    // Alpha is not compared. Only red, green and blue must each lie within the tolerance.
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

class PluginWindow : public EditorFixture {};

TEST_F (PluginWindow, LoadsItsTwentyFourImagesAtTwiceTheShownSize)
{
    openEditor();
    auto& w = window();

    struct Case { const char* name; const juce::Image& image; int width, height; };
    const Case cases[] = {
        { "prevPresetOn", w.prevPresetOnImage, 42, 24 },        { "prevPresetOff", w.prevPresetOffImage, 42, 24 },
        { "nextPresetOn", w.nextPresetOnImage, 42, 24 },        { "nextPresetOff", w.nextPresetOffImage, 42, 24 },
        { "savePresetOn", w.savePresetOnImage, 62, 50 },        { "savePresetOff", w.savePresetOffImage, 62, 50 },
        { "deletePresetOn", w.deletePresetOnImage, 62, 50 },    { "deletePresetOff", w.deletePresetOffImage, 62, 50 },
        { "randomizerOn", w.randomizerOnImage, 62, 50 },        { "randomizerOff", w.randomizerOffImage, 62, 50 },
        { "notificationsOn", w.notificationsOnImage, 40, 40 },  { "notificationsOff", w.notificationsOffImage, 40, 40 },
        { "optionsOn", w.optionsOnImage, 40, 40 },              { "optionsOff", w.optionsOffImage, 40, 40 },
        { "bypassOn", w.bypassOnImage, 40, 40 },                { "bypassOff", w.bypassOffImage, 40, 40 },
        { "case", w.caseImage, 290, 82 },
        { "oversamplingToggleOff", w.oversamplingToggleOffImage, 36, 42 },
        { "oversamplingToggleOn", w.oversamplingToggleOnImage, 36, 42 },
        { "item OFF", w.oversamplingItemImages[0], 158, 50 },   { "item 2X", w.oversamplingItemImages[1], 158, 50 },
        { "item 4X", w.oversamplingItemImages[2], 158, 50 },    { "item 8X", w.oversamplingItemImages[3], 158, 50 },
        { "item 16X", w.oversamplingItemImages[4], 158, 50 },
    };

    // Each image must be twice its shown size. For example, the case image is 290 x 82 and the
    // case plate is laid out at 145 x 41.
    for (const auto& c : cases)
    {
        EXPECT_TRUE (c.image.isValid()) << c.name;
        EXPECT_EQ (c.image.getWidth(), c.width) << c.name;
        EXPECT_EQ (c.image.getHeight(), c.height) << c.name;
    }

    // On and off pictures differ, so a button's state can be seen.
    EXPECT_NE (w.bypassOnImage.getPixelAt (20, 6), w.bypassOffImage.getPixelAt (20, 6));
}

TEST_F (PluginWindow, IsOneOpaqueLogicalWindowWithBackgroundLogoAndName)
{
    openEditor();
    auto& w = window();

    // The window's logical size. The 2000-pixel-wide background checked below is twice its 1000
    // width.
    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 0, 1000, 750));
    EXPECT_TRUE (w.isOpaque());
    EXPECT_EQ (w.background.getBounds(), w.getLocalBounds());
    // The background must let clicks fall through to the controls placed over it.
    EXPECT_FALSE (takesClicks (w.background));
    EXPECT_EQ (w.background.getImage().getWidth(), 2000);

    ASSERT_NE (w.logo, nullptr);
    // The logo's bounds after its transform are what is drawn. The checks place its centre at
    // 22.5, 22.5 and its longer side at 35 pixels, each within half a pixel.
    const auto logoArea = w.logo->getDrawableBounds().transformedBy (w.logo->getTransform());
    EXPECT_NEAR (logoArea.getCentreX(), 22.5f, 0.5f);
    EXPECT_NEAR (logoArea.getCentreY(), 22.5f, 0.5f);
    EXPECT_LE (juce::jmax (logoArea.getWidth(), logoArea.getHeight()), 35.5f);
    EXPECT_GE (juce::jmax (logoArea.getWidth(), logoArea.getHeight()), 34.5f);

    EXPECT_EQ (w.productLabel.getText(), "TOVIK");
    EXPECT_EQ (w.productLabel.getName(), "pluginName");
    EXPECT_EQ (w.productLabel.getBounds(), juce::Rectangle<int> (40, 0, 150, 45));
    EXPECT_EQ (w.productLabel.findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
    // The window must resolve fonts to the same typeface as the processor's look and feel.
    EXPECT_EQ (w.getLookAndFeel().getTypefaceForFont (juce::Font (12.0f))->getName(),
               processor->lookAndFeel->getTypefaceForFont (juce::Font (12.0f))->getName());
}

TEST_F (PluginWindow, DriftCaptionsFaceIsTheEmbeddedTypewriter)
{
    openEditor();
    auto& laf = window().customLabelLookAndFeel;

    const auto face = TovikInputPluginWindow::CustomLabelFontLookAndFeel::getTypewriterTypeface();
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), "GNUTypewriter");
    // A bold 9-point request and, through the base LookAndFeel, a plain 10-point request both
    // resolve to this face. It therefore also stands in for the default sans-serif.
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (9.0f, juce::Font::bold)), face);
    EXPECT_EQ (laf.juce::LookAndFeel::getTypefaceForFont (juce::Font (10.0f)), face) << "also the default sans-serif face";
    // Two calls return the same pointer, so the face is created once and then shared.
    EXPECT_EQ (face, TovikInputPluginWindow::CustomLabelFontLookAndFeel::getTypewriterTypeface()) << "one per process";
}

TEST_F (PluginWindow, SeparatorsAndPlatesSitWhereTheLayoutPutsThem)
{
    openEditor();
    auto& w = window();

    struct Case { const char* name; juce::Component& component; juce::Rectangle<int> bounds; };
    // The two section separators are 3 pixels wide and end at y 603, where the vertical separator
    // starts. The case plate is half the case image's 290 x 82.
    const Case cases[] = {
        { "section separator 1", w.sectionSeparators[0], { 306, 69, 3, 534 } },
        { "section separator 2", w.sectionSeparators[1], { 532, 69, 3, 534 } },
        { "vertical separator", w.verticalSeparator, { 489, 603, 3, 123 } },
        { "case plate", w.casePlate, { 347, 520, 145, 41 } },
        { "drift plate", w.driftPlate, { 868, 173, 60, 24 } },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (c.component.getBounds(), c.bounds) << c.name;
        // Separators and plates are decoration and must not catch clicks.
        EXPECT_FALSE (takesClicks (c.component)) << c.name;
        EXPECT_TRUE (c.component.isVisible()) << c.name;
    }

    // A 3 x 10 snapshot of the first separator. Column 0 must have alpha 0xb2, which is 0.7 x 255
    // = 178.5 truncated to 178, and column 2 must be fully transparent.
    const auto snapshot = w.sectionSeparators[0].createComponentSnapshot ({ 0, 0, 3, 10 });
    EXPECT_EQ (snapshot.getPixelAt (0, 5).getAlpha(), 0xb2) << "the dark line at 0.7";
    EXPECT_EQ (snapshot.getPixelAt (2, 5).getAlpha(), 0) << "only two lines";
}

TEST_F (PluginWindow, BackgroundFacesFollowTheSections)
{
    openEditor();
    const auto background = window().background.getImage();
    ASSERT_EQ (background.getWidth(), 2000);
    // Samples the 2000-pixel background at logical coordinates by doubling both.
    const auto at = [&background] (int x, int y) { return background.getPixelAt (x * 2, y * 2); };

    // Named points of the window (logical pixels) and what lies there.
    struct Case { const char* name; int x, y; bool light; };
    const Case cases[] = {
        { "top bar", 500, 25, false },
        { "PREAMP face", 30, 300, true },
        { "the face left of the Gain knob", 112, 494, true },
        { "COMPRESSOR face", 320, 300, true },
        { "the face under the compressor switch", 420, 500, true },
        { "FILTERS face", 560, 200, true },
        { "the face between the frequency knobs", 760, 340, true },
        { "TRIP strip", 30, 730, false },
        { "the strip under the Trip knobs", 300, 700, false },
        { "MASTER strip", 500, 720, false },
        { "the strip right of Soft Clip", 970, 700, false },
    };
    // Light faces must be brighter than 0.75 and dark strips darker than 0.2.
    for (const auto& c : cases)
    {
        if (c.light)
            EXPECT_GT (at (c.x, c.y).getBrightness(), 0.75f) << c.name;
        else
            EXPECT_LT (at (c.x, c.y).getBrightness(), 0.2f) << c.name;
    }

    // The light faces break where the section separators and the dark strip begin.
    for (const auto x : { 305, 531 })
        EXPECT_LT (at (x, 300).getBrightness(), at (x - 6, 300).getBrightness() - 0.1f) << "seam at " << x;
    // Along with the loop above: columns 305 and 531 lie one pixel left of the separators at 306
    // and 532, and each must be at least 0.1 darker than 6 pixels further left. Row 602 must
    // already be dark.
    EXPECT_LT (at (200, 602).getBrightness(), 0.2f) << "seam above the dark strip";
}

TEST_F (PluginWindow, PictureCornersMatchThePlateUnderThem)
{
    // A knob, meter or switch picture stands on the background: an opaque corner must
    // carry the colour the background has there, or it shows as a square.
    openEditor();
    auto& w = window();
    const auto background = w.background.getImage();

    // Compares each picture corner, taken one pixel in from the edges, with the background pixel
    // under it. Fully transparent corners are skipped. Any other corner must be fully opaque and
    // within 6 per channel of the background.
    const auto check = [&background] (const juce::String& name, const juce::Image& picture, juce::Rectangle<int> shown)
    {
        ASSERT_TRUE (picture.isValid()) << name;
        const juce::Point<int> corners[] = { { 1, 1 }, { picture.getWidth() - 2, 1 }, { 1, picture.getHeight() - 2 },
                                             { picture.getWidth() - 2, picture.getHeight() - 2 } };
        for (const auto corner : corners)
        {
            const auto own = picture.getPixelAt (corner.x, corner.y);
            if (own.getAlpha() == 0)
                continue;
            // Maps a picture pixel onto the 2x background. For the case plate, shown at x 347 and
            // 145 wide with a 290-pixel picture, corner x 288 lands at 694 + 288 x 290 / 290 =
            // 982.
            const auto x = shown.getX() * 2 + corner.x * shown.getWidth() * 2 / picture.getWidth();
            const auto y = shown.getY() * 2 + corner.y * shown.getHeight() * 2 / picture.getHeight();
            const auto under = background.getPixelAt (x, y);
            EXPECT_EQ (own.getAlpha(), 255) << name << ": half-transparent corner";
            EXPECT_TRUE (nearlyEqual (own, under, 6))
                << name << " corner " << corner.x << "," << corner.y << " is " << own.toDisplayString (false)
                << " on a plate of " << under.toDisplayString (false);
        }
    };

    // The two meters join the knob list. They have no linked parameter, so they are named by their
    // width.
    auto strips = w.knobs;
    strips.add (&w.meterKnob, &w.smallMeterKnob);
    for (auto* knob : strips)
    {
        const auto name = knob->linkedParameter != nullptr ? knob->linkedParameter->getName (40)
                                                           : "meter " + juce::String (knob->getWidth());
        // Only the first and last film-strip frames are checked. Frame f occupies the frameHeight
        // rows starting at f x frameHeight.
        for (const auto frame : { 0, knob->frameCount - 1 })
            check (name + " frame " + juce::String (frame),
                   knob->filmStrip.getClippedImage ({ 0, frame * knob->frameHeight, knob->frameWidth, knob->frameHeight }),
                   knob->getBounds());
    }

    const std::pair<const char*, ondrel::OndrelButton*> buttons[] = {
        { "Compressor Enable", &w.compressorEnableButton }, { "Filter Drift", &w.filterDriftButton },
        { "Soft Clip", &w.softClipButton }, { "Trip Enable", &w.tripEnableButton }, { "Trip Sync", &w.tripSyncButton },
        { "oversampling toggle", &w.oversamplingToggleButton } };
    for (const auto& [name, button] : buttons)
    {
        // Both the normal and the down image are checked, since either can be shown on the same
        // spot.
        check (juce::String (name) + " off", button->getNormalImage(), button->getBounds());
        check (juce::String (name) + " on", button->getDownImage(), button->getBounds());
    }

    check ("drift plate", w.driftPlate.getImage(), w.driftPlate.getBounds());
    check ("case plate", w.casePlate.getImage(), w.casePlate.getBounds());
}

TEST_F (PluginWindow, EveryLabelStandsOutFromWhatLiesUnderIt)
{
    openEditor();
    auto& w = window();

    // What the window shows under its labels: the window drawn with them hidden.
    const auto groups = { &w.scaleLabels, &w.lightCaptions, &w.tiltedCaptions, &w.darkCaptions, &w.lightTitles, &w.darkTitles };
    for (auto* group : groups)
        for (auto* label : *group)
            label->setVisible (false);
    // Hiding every label first leaves only what lies under them. Scale 1.0 makes one snapshot
    // pixel one logical pixel, matching the label bounds used below.
    const auto under = w.createComponentSnapshot (w.getLocalBounds(), true, 1.0f);
    for (auto* group : groups)
        for (auto* label : *group)
            label->setVisible (true);

    int checked = 0, total = 0;
    for (auto* group : groups)
        total += group->size();
    for (auto* group : groups)
        for (auto* label : *group)
        {
            // A lit step label is told apart by its hue; its unlit colour is checked on its neighbours.
            const auto text = label->findColour (juce::Label::textColourId);
            if (text == juce::Colour (0xffffac5c))
                continue;
            const auto centre = label->getBounds().getCentre();
            // The plate colour is the mean of a 9 x 5 area around the label's centre.
            const auto plate = average (under, juce::Rectangle<int> (9, 5).withCentre (centre));
            // Every unlit label must reach a contrast ratio of at least 4.5.
            EXPECT_GE (contrast (text, plate), 4.5)
                << "\"" << label->getText() << "\" in " << text.toDisplayString (false) << " on " << plate.toDisplayString (false);
            // checked counts the labels actually tested. No more than six lit labels may be
            // skipped.
            ++checked;
        }
    // At most one lit label each on the four scales and the two switches.
    EXPECT_GE (checked, total - 6);
}

TEST_F (PluginWindow, OpenGLIsAttachedOnlyWhenTheMakerSettingAsksForIt)
{
    openEditor();
    // Without the maker setting, no OpenGL context targets the window.
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
    closeEditor();

    // MV-AccelerateGUI="1" in the maker's global settings file turns OpenGL on for windows opened
    // afterwards.
    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-AccelerateGUI=\"1\"/>");
    openEditor();
    EXPECT_EQ (window().openGLContext.getTargetComponent(), &window()) << "attached to the window while it is built";
    closeEditor();
}

TEST_F (PluginWindow, OpenGLDrawsTheWindowOnARealDisplay)
{
    // Needs a real X display; without one the test is skipped rather than failed.
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-AccelerateGUI=\"1\"/>");
    auto& e = openEditor();
    e.setTopLeftPosition (0, 0);
    // The editor is put on the desktop at the origin so its screen bounds give the area to
    // capture.
    e.addToDesktop (0);
    e.setVisible (true);

    // Allows up to 20000 ms for the GL context to attach.
    ASSERT_TRUE (pumpUntil ([this] { return window().openGLContext.isAttached(); }, 20000)) << "no GL context came up";

    // What the server shows: the product name's light letters on the dark top bar.
    juce::Image shown;
    const auto lightLetters = [&shown]
    {
        int light = 0;
        // Counts pixels brighter than 0.7 in x 40..189 and y 5..39, inside the product label's 40,
        // 0, 150, 45 bounds. More than 50 means its letters were drawn.
        for (int x = 40; x < 190; ++x)
            for (int y = 5; y < 40; ++y)
                light += shown.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return light;
    };
    const auto drawn = pumpUntil ([&]
    {
        // Each try runs the message loop for 100 ms before capturing the window's screen area, for
        // up to 30000 ms in all.
        pump (100);
        shown = X11Desktop::capture (e.getScreenBounds());
        return shown.isValid() && lightLetters() > 50;
    }, 30000);
    EXPECT_TRUE (drawn) << "the product name never showed";
    ASSERT_TRUE (shown.isValid());
    EXPECT_LT (shown.getPixelAt (500, 25).getBrightness(), 0.2f) << "dark top bar";

    juce::PNGImageFormat png;
    juce::FileOutputStream out (outputFolder().getChildFile ("window-opengl.png"));
    // A FileOutputStream opened on an existing file writes at its end. The position is reset and
    // the file truncated so an earlier capture is replaced.
    out.setPosition (0);
    out.truncate();
    png.writeImageToStream (shown, out);
    closeEditor();
}

TEST_F (PluginWindow, ReTintRebuildsEveryWindowThatAskedWithTheLatestImages)
{
    // Two instances with open windows ask for a re-tint at once.
    makeProcessor();
    auto second = std::make_unique<TovikInput>();
    openEditor();
    // The second instance's editor is owned here and is deleted before its processor at the end.
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
    auto& secondWindow = *dynamic_cast<TovikInputEditor&> (*secondEditor).getWindow();

    // The two processors ask for different brightness, one request right after the other.
    processor->brightness = 0.3f;
    window().rebuildImagesAsync();
    second->brightness = -0.2f;
    secondWindow.rebuildImagesAsync();

    // Each window must get exactly one rebuild. The extra 100 ms of pumping checks that no second,
    // late callback arrives.
    ASSERT_TRUE (pumpUntil ([&] { return window().imageRebuilds == 1 && secondWindow.imageRebuilds == 1; }))
        << "a window was left waiting";
    pump (100);
    EXPECT_EQ (window().imageRebuilds, 1);
    EXPECT_EQ (secondWindow.imageRebuilds, 1);

    // Both windows are expected to show the newest image set held by the first processor's
    // sharedData, sampled at pixel 400, 700.
    const auto latest = processor->sharedData->copyImages()[0];
    const juce::Point<int> at (400, 700);
    EXPECT_EQ (window().background.getImage().getPixelAt (at.x, at.y), latest.getPixelAt (at.x, at.y));
    EXPECT_EQ (secondWindow.background.getImage().getPixelAt (at.x, at.y), latest.getPixelAt (at.x, at.y));

    // The editor goes before its processor. The brightness and shared images then return to 0 so
    // later tests start untinted.
    secondEditor.reset();
    second.reset();
    processor->brightness = 0.0f;
    processor->sharedData->setBrightnessContrast (0.0f, 0.0f, {});
}

TEST_F (PluginWindow, AWindowClosedDuringItsReTintIsNeverCalledBack)
{
    for (int round = 0; round < 5; ++round)
    {
        openEditor();
        processor->brightness = 0.1f * (float) round;
        window().rebuildImagesAsync();
        closeEditor();
        // Closing right after the request must leave no pending completion, so nothing calls back
        // into the closed window.
        EXPECT_EQ (processor->sharedData->getNumPendingCompletions(), 0) << "round " << round;
    }

    // A window that stays open meanwhile still gets its own answer.
    openEditor();
    processor->brightness = 0.0f;
    window().rebuildImagesAsync();
    ASSERT_TRUE (pumpUntil ([this] { return window().imageRebuilds == 1; }));
    // Waits, with -1 as the timeout, for the shared work to finish before the fixture is torn
    // down.
    processor->sharedData->waitForThreadToExit (-1);
}

TEST_F (PluginWindow, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    auto& p = makeProcessor();
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
    // Processes noise between -0.25 and 0.25, seeded with 7, until running is cleared.
    std::thread audio ([&p, &running]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        juce::Random noise (7);
        while (running)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, noise.nextFloat() * 0.5f - 0.25f);
            p.processBlock (buffer, midi);
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        openEditor();
        // Every tenth round pumps 120 ms so timers fire while the window is open. The others pump
        // only 5 ms and close it quickly.
        pump (i % 10 == 0 ? 120 : 5);
        closeEditor();
    }

    running = false;
    // The thread is joined before the test ends so it stops using the processor first. SUCCEED
    // records that the loop finished without a crash or hang.
    audio.join();
    SUCCEED();
}
