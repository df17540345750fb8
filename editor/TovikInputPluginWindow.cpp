/*
 * Builds the plug-in window: decodes the embedded button images, builds the top bar and main panel
 * from one copy of the processor's shared images, and places the overlays in front. A re-tint of
 * those images runs on a worker: rebuildImagesAsync requests it and keeps a ticket, the worker's
 * completion is posted to the message thread, and onImagesRebuilt then rebuilds the top bar and
 * panel with the new images. The destructor withdraws an outstanding ticket, so no completion
 * reaches a destroyed window.
 */
#include "TovikInputPluginWindow.h"

#include "TovikInputEditor.h"
#include "engine/TovikInput.h"

#include <TovikResources.h>

TovikInputPluginWindow::TovikInputPluginWindow (TovikInput& p, TovikInputEditor& e)
    : processor (&p), editor (&e)
{
    // Seeded per window, so two windows do not draw the same sequence.
    random.setSeedRandomly();

    openGLContext.setRenderer (this);
    openGLContext.setMultisamplingEnabled (true);
    // Sample buffers need a sample count: the default of none gives Mesa a visual it shows black.
    juce::OpenGLPixelFormat pixelFormat;
    pixelFormat.multisamplingLevel = 4;
    openGLContext.setPixelFormat (pixelFormat);
    // Attached only when the global acceleration setting is on; otherwise the components paint
    // without the context.
    if (globalSettings.getGlobalBool ("MV-AccelerateGUI", false))
        openGLContext.attachTo (*this);

    customLabelLookAndFeel.setDefaultSansSerifTypeface (CustomLabelFontLookAndFeel::getTypewriterTypeface());

    setSize (width, height);
    setOpaque (true);

    // Images first, since the builds that follow use them.
    loadImages();
    buildTopBar();
    buildMainPanel();
    buildOptionsMenu();

    for (auto* menu : { &optionsMenu, &linksMenu, &meterMenu })
        menu->setLookAndFeel (p.lookAndFeel.get());

    // The refresh interval is the processor's.
    startTimer (refreshTimerId, p.uiRefreshIntervalMs);

    // Added last, so they lie in front of every control; the veil frontmost.
    placeAboutOverlay();
    addChildComponent (notificationWindow);
    notificationWindow.setBounds (getLocalBounds());
    addChildComponent (loadingOverlay);
    loadingOverlay.setBounds (getLocalBounds());
    loadingOverlay.setAlwaysOnTop (true);

    // Set last, once every child exists, so that the change reaches all of them.
    setLookAndFeel (p.lookAndFeel.get());
}

TovikInputPluginWindow::~TovikInputPluginWindow()
{
    // A re-tint still running must not answer a window that is gone.
    processor->sharedData->withdrawCompletion (pendingRetint);

    setLookAndFeel (nullptr);
    for (auto* menu : { &optionsMenu, &linksMenu, &meterMenu })
        menu->setLookAndFeel (nullptr);
    // Their look-and-feel is a member that goes before them.
    for (auto* label : tiltedCaptions)
        label->setLookAndFeel (nullptr);

    // Closes any popup still on screen before the menus it was shown from go with the window.
    juce::PopupMenu::dismissAllActiveMenus();
    // Detached explicitly while the component it renders still exists.
    openGLContext.detach();
}

juce::Typeface::Ptr TovikInputPluginWindow::CustomLabelFontLookAndFeel::getTypefaceForFont (const juce::Font&)
{
    return getTypewriterTypeface();
}

juce::Typeface::Ptr TovikInputPluginWindow::CustomLabelFontLookAndFeel::getTypewriterTypeface()
{
    // A function-local static: built on the first call, then shared by every window in the
    // process.
    static const auto typeface = juce::Typeface::createSystemTypefaceFor (TovikResources::GNUTypewriter_ttf,
                                                                        (size_t) TovikResources::GNUTypewriter_ttfSize);
    return typeface;
}

void TovikInputPluginWindow::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void TovikInputPluginWindow::loadImages()
{
    // ImageCache keeps each decoded image, so a second window reuses it rather than decoding
    // again.
    const auto png = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    using namespace TovikResources;

    prevPresetOnImage = png (PrevPresetOn_png, PrevPresetOn_pngSize);
    prevPresetOffImage = png (PrevPresetOff_png, PrevPresetOff_pngSize);
    nextPresetOnImage = png (NextPresetOn_png, NextPresetOn_pngSize);
    nextPresetOffImage = png (NextPresetOff_png, NextPresetOff_pngSize);
    savePresetOnImage = png (SavePresetOn_png, SavePresetOn_pngSize);
    savePresetOffImage = png (SavePresetOff_png, SavePresetOff_pngSize);
    deletePresetOnImage = png (DeletePresetOn_png, DeletePresetOn_pngSize);
    deletePresetOffImage = png (DeletePresetOff_png, DeletePresetOff_pngSize);
    randomizerOnImage = png (RandomizerOn_png, RandomizerOn_pngSize);
    randomizerOffImage = png (RandomizerOff_png, RandomizerOff_pngSize);
    notificationsOnImage = png (NotificationsOn_png, NotificationsOn_pngSize);
    notificationsOffImage = png (NotificationsOff_png, NotificationsOff_pngSize);
    optionsOnImage = png (OptionsOn_png, OptionsOn_pngSize);
    optionsOffImage = png (OptionsOff_png, OptionsOff_pngSize);
    bypassOnImage = png (BypassOn_png, BypassOn_pngSize);
    bypassOffImage = png (BypassOff_png, BypassOff_pngSize);
    caseImage = png (CaseImage_png, CaseImage_pngSize);
    oversamplingToggleOffImage = png (OversamplingToggleOff_png, OversamplingToggleOff_pngSize);
    oversamplingToggleOnImage = png (OversamplingToggleOn_png, OversamplingToggleOn_pngSize);
    // Indexed by the oversampling choice: 0 OFF, 1 2X, 2 4X, 3 8X, 4 16X, so lastOversampling 3
    // stands for 8X.
    oversamplingItemImages = { png (OversamplingItemOff_png, OversamplingItemOff_pngSize),
                               png (OversamplingItem2X_png, OversamplingItem2X_pngSize),
                               png (OversamplingItem4X_png, OversamplingItem4X_pngSize),
                               png (OversamplingItem8X_png, OversamplingItem8X_pngSize),
                               png (OversamplingItem16X_png, OversamplingItem16X_pngSize) };
}

void TovikInputPluginWindow::buildTopBar()
{
    // The controls stay; the panel fills the lists again.
    knobs.clear();
    buttons.clear();
    boxes.clear();

    // One consistent copy: another window's re-tint may publish new images meanwhile.
    sharedImages = processor->sharedData->copyImages();

    addAndMakeVisible (background);
    // Stretched over the whole window, whatever the image's own size.
    background.setImage (sharedImage (SharedData::Slot::backgroundImage), juce::RectanglePlacement::stretchToFit);
    background.setBounds (0, 0, getWidth(), getHeight());
    background.setInterceptsMouseClicks (false, false);

    logo = juce::Drawable::createFromImageData (TovikResources::ProductLogo_svg, (size_t) TovikResources::ProductLogo_svgSize);
    if (logo != nullptr)
    {
        addAndMakeVisible (*logo);
        // Fitted into the 35-pixel square at (5, 5), with its black recoloured to the product
        // label's grey.
        logo->setTransformToFit ({ 5.0f, 5.0f, 35.0f, 35.0f }, juce::RectanglePlacement::centred);
        logo->replaceColour (juce::Colour (0xff000000), juce::Colour (0xffd2d2d2));
    }

    addAndMakeVisible (productLabel);
    productLabel.setName (ondrel::OndrelLookAndFeel::pluginNameLabel);
    productLabel.setBounds (40, 0, 150, 45);
    productLabel.setJustificationType (juce::Justification::centredLeft);
    productLabel.setInterceptsMouseClicks (false, false);
    productLabel.setText (juce::String (JucePlugin_Name).toUpperCase(), juce::dontSendNotification);
    productLabel.setColour (juce::Label::textColourId, juce::Colour (0xffd2d2d2));

    buildTopBarButtons();

    // Cleared first, so a rebuild lists each link once rather than adding it again.
    linksMenu.clear();
    fillLinksMenu();
}

void TovikInputPluginWindow::showLinksMenu()
{
    linksMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&logoButton).withStandardItemHeight (24));
}

void TovikInputPluginWindow::rebuildImagesAsync()
{
    // The worker calls back on its own thread; the rebuild runs on the message
    // thread and only while this window still exists, so neither side waits on the other.
    loadingOverlay.setVisible (true);
    loadingOverlay.startTimer (350);

    // An earlier re-tint still pending is withdrawn, so only the latest one calls back.
    processor->sharedData->withdrawCompletion (pendingRetint);
    const SafePointer<TovikInputPluginWindow> safeThis (this);

    pendingRetint = processor->sharedData->setBrightnessContrast (processor->brightness, processor->contrast, [safeThis]
    {
        juce::MessageManager::callAsync ([safeThis]
        {
            // The SafePointer is empty once the window is deleted, and the rebuild is then
            // skipped.
            if (auto* window = safeThis.getComponent())
                window->onImagesRebuilt();
        });
    });
}

void TovikInputPluginWindow::onImagesRebuilt()
{
    // The ticket has called back, so the destructor has nothing left to withdraw.
    pendingRetint = 0;
    // buildTopBar takes a fresh copy of the re-tinted shared images, so it runs before the panel.
    buildTopBar();
    buildMainPanel();
    loadingOverlay.stopTimer();
    loadingOverlay.setVisible (false);
    // Counted only after both builds have finished.
    ++imageRebuilds;
}
