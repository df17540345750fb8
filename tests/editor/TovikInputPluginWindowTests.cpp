#include "EditorFixture.h"

#include "X11Desktop.h"

#include <atomic>
#include <thread>

namespace
{
bool takesClicks (const juce::Component& c)
{
    bool self = false, children = false;
    c.getInterceptsMouseClicks (self, children);
    return self || children;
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

    EXPECT_EQ (w.getBounds(), juce::Rectangle<int> (0, 0, 1000, 750));
    EXPECT_TRUE (w.isOpaque());
    EXPECT_EQ (w.background.getBounds(), w.getLocalBounds());
    EXPECT_FALSE (takesClicks (w.background));
    EXPECT_EQ (w.background.getImage().getWidth(), 2000);

    ASSERT_NE (w.logo, nullptr);
    const auto logoArea = w.logo->getDrawableBounds().transformedBy (w.logo->getTransform());
    EXPECT_NEAR (logoArea.getCentreX(), 22.5f, 0.5f);
    EXPECT_NEAR (logoArea.getCentreY(), 22.5f, 0.5f);
    EXPECT_LE (juce::jmax (logoArea.getWidth(), logoArea.getHeight()), 35.5f);
    EXPECT_GE (juce::jmax (logoArea.getWidth(), logoArea.getHeight()), 34.5f);

    EXPECT_EQ (w.productLabel.getText(), "TOVIK");
    EXPECT_EQ (w.productLabel.getName(), "pluginName");
    EXPECT_EQ (w.productLabel.getBounds(), juce::Rectangle<int> (40, 0, 150, 45));
    EXPECT_EQ (w.productLabel.findColour (juce::Label::textColourId), juce::Colour (0xffd2d2d2));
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
    EXPECT_EQ (laf.getTypefaceForFont (juce::Font (9.0f, juce::Font::bold)), face);
    EXPECT_EQ (laf.juce::LookAndFeel::getTypefaceForFont (juce::Font (10.0f)), face) << "also the default sans-serif face";
    EXPECT_EQ (face, TovikInputPluginWindow::CustomLabelFontLookAndFeel::getTypewriterTypeface()) << "one per process";
}

TEST_F (PluginWindow, SeparatorsAndPlatesSitWhereTheLayoutPutsThem)
{
    openEditor();
    auto& w = window();

    struct Case { const char* name; juce::Component& component; juce::Rectangle<int> bounds; };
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
        EXPECT_FALSE (takesClicks (c.component)) << c.name;
        EXPECT_TRUE (c.component.isVisible()) << c.name;
    }

    const auto snapshot = w.sectionSeparators[0].createComponentSnapshot ({ 0, 0, 3, 10 });
    EXPECT_EQ (snapshot.getPixelAt (0, 5).getAlpha(), 0xb2) << "the dark line at 0.7";
    EXPECT_EQ (snapshot.getPixelAt (2, 5).getAlpha(), 0) << "only two lines";
}

TEST_F (PluginWindow, OpenGLIsAttachedOnlyWhenTheMakerSettingAsksForIt)
{
    openEditor();
    EXPECT_EQ (window().openGLContext.getTargetComponent(), nullptr);
    closeEditor();

    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-AccelerateGUI=\"1\"/>");
    openEditor();
    EXPECT_EQ (window().openGLContext.getTargetComponent(), &window()) << "attached to the window while it is built";
    closeEditor();
}

TEST_F (PluginWindow, OpenGLDrawsTheWindowOnARealDisplay)
{
    if (! hasDisplay())
        GTEST_SKIP() << "needs an X display (run-tests.sh starts one)";

    writeFile (makerFile(), "<MELLORVANE_GLOBAL_SETTINGS MV-AccelerateGUI=\"1\"/>");
    auto& e = openEditor();
    e.setTopLeftPosition (0, 0);
    e.addToDesktop (0);
    e.setVisible (true);

    ASSERT_TRUE (pumpUntil ([this] { return window().openGLContext.isAttached(); }, 20000)) << "no GL context came up";

    // What the server shows: the product name's light letters on the dark top bar.
    juce::Image shown;
    const auto lightLetters = [&shown]
    {
        int light = 0;
        for (int x = 40; x < 190; ++x)
            for (int y = 5; y < 40; ++y)
                light += shown.getPixelAt (x, y).getBrightness() > 0.7f ? 1 : 0;
        return light;
    };
    const auto drawn = pumpUntil ([&]
    {
        pump (100);
        shown = X11Desktop::capture (e.getScreenBounds());
        return shown.isValid() && lightLetters() > 50;
    }, 30000);
    EXPECT_TRUE (drawn) << "the product name never showed";
    ASSERT_TRUE (shown.isValid());
    EXPECT_LT (shown.getPixelAt (500, 25).getBrightness(), 0.2f) << "dark top bar";

    juce::PNGImageFormat png;
    juce::FileOutputStream out (outputFolder().getChildFile ("window-opengl.png"));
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
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (second->createEditorIfNeeded());
    auto& secondWindow = *dynamic_cast<TovikInputEditor&> (*secondEditor).getWindow();

    processor->brightness = 0.3f;
    window().rebuildImagesAsync();
    second->brightness = -0.2f;
    secondWindow.rebuildImagesAsync();

    ASSERT_TRUE (pumpUntil ([&] { return window().imageRebuilds == 1 && secondWindow.imageRebuilds == 1; }))
        << "a window was left waiting";
    pump (100);
    EXPECT_EQ (window().imageRebuilds, 1);
    EXPECT_EQ (secondWindow.imageRebuilds, 1);

    const auto latest = processor->sharedData->copyImages()[0];
    const juce::Point<int> at (400, 700);
    EXPECT_EQ (window().background.getImage().getPixelAt (at.x, at.y), latest.getPixelAt (at.x, at.y));
    EXPECT_EQ (secondWindow.background.getImage().getPixelAt (at.x, at.y), latest.getPixelAt (at.x, at.y));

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
        EXPECT_EQ (processor->sharedData->getNumPendingCompletions(), 0) << "round " << round;
    }

    // A window that stays open meanwhile still gets its own answer.
    openEditor();
    processor->brightness = 0.0f;
    window().rebuildImagesAsync();
    ASSERT_TRUE (pumpUntil ([this] { return window().imageRebuilds == 1; }));
    processor->sharedData->waitForThreadToExit (-1);
}

TEST_F (PluginWindow, OpensAndClosesAHundredTimesWhileAudioRuns)
{
    auto& p = makeProcessor();
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> running { true };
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
        pump (i % 10 == 0 ? 120 : 5);
        closeEditor();
    }

    running = false;
    audio.join();
    SUCCEED();
}
