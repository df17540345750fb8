#pragma once

#include "engine/GlobalSettings.h"
#include "notifications/NotificationWindow.h"
#include "ondrel/ComboboxSubmenu.h"
#include "ondrel/LoadingOverlay.h"
#include "ondrel/OndrelBox.h"
#include "ondrel/OndrelButton.h"
#include "ondrel/OndrelKnob.h"
#include "ondrel/OndrelLabel.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/OndrelTopBox.h"
#include "ondrel/OndrelTopNotificationAmount.h"
#include "ondrel/RoundedBox.h"
#include "ondrel/RoundedBoxBack.h"
#include "ondrel/RoundedBoxFront.h"
#include "ondrel/SharedData.h"
#include "AboutWindow.h"
#include "LFOBoxComponent.h"
#include "RoutingWindow.h"
#include "SectionSeparator.h"
#include "VerticalSeparator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class TovikInput;
class TovikInputEditor;

// The whole interface: one 1000 by 750 component that the editor scales. It
// owns every control, binds each to its parameter, listens to all of them and
// refreshes them from the processor on a timer.
class TovikInputPluginWindow : public juce::Component,
                               public juce::MultiTimer,
                               public juce::Slider::Listener,
                               public juce::Button::Listener,
                               public juce::ComboBox::Listener,
                               public juce::ChangeListener,
                               public juce::ActionListener,
                               public juce::OpenGLRenderer
{
public:
    TovikInputPluginWindow (TovikInput& processor, TovikInputEditor& editor);
    ~TovikInputPluginWindow() override;

    // The look-and-feel of the tilted drift captions: every font is the embedded typewriter face.
    class CustomLabelFontLookAndFeel : public ondrel::OndrelLookAndFeel
    {
    public:
        juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
        // Made once per process from the embedded font data.
        static juce::Typeface::Ptr getTypewriterTypeface();
    };

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;

    void timerCallback (int timerID) override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void comboBoxChanged (juce::ComboBox*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String& message) override;

    // The context only paints the components.
    void newOpenGLContextCreated() override {}
    void renderOpenGL() override {}
    void openGLContextClosing() override {}

    void loadImages();
    void buildTopBar();
    void buildMainPanel();
    void buildOptionsMenu();
    void fillLinksMenu();
    void showLinksMenu();

    // Re-tints the shared images in the background behind the loading overlay,
    // then rebuilds the top bar and the panel with them.
    void rebuildImagesAsync();
    // The rebuild after a re-tint, on the message thread.
    void onImagesRebuilt();

    // Top-bar actions, each the click function of its button.
    void showOptionsMenu();
    void previousPreset();
    void nextPreset();
    void savePreset();
    void deletePreset();
    // Completions of the save dialog and of the delete question; the question
    // names its file, so a later change of selection cannot redirect the delete.
    void savePresetToFile (const juce::File& chosen);
    void deletePresetConfirmed (int result, const juce::File& preset);
    void randomize();
    void openNotifications();

    // The panel's own small functions: a click on a ring or scale label sets
    // its step; the toggle beside the oversampling box switches it off and back.
    void setStep (juce::RangedAudioParameter* parameter, int step);
    void toggleOversampling();
    // Recolours the labels of the current steps; without force only what changed.
    void updateScaleLabels (bool force);

    // The refresh tick, the lock synchronisation after a build, and the lock
    // list written back from the controls.
    void refresh();
    // The large and the small VU display's values for a level meter reading.
    static std::pair<double, double> vuDisplayValues (float level);
    void applyParameterLocks();
    void storeParameterLocks();

    // The parts that sit in the window but are built on their own: the Trip box,
    // the routing strip and the About overlay.
    void placeTripBox();
    void refreshTripBox();
    void onTripBoxChanged (juce::ChangeBroadcaster* source);
    void placeRoutingStrip();
    void refreshRoutingStrip();
    void followModuleOrder();
    void placeAboutOverlay();

    bool isNotificationPanelShowing() const;
    // The unread badge and the panel's anchor at the Notifications button, part of the top bar.
    void buildNotificationBadge();
    // The badge follows the news client's unread count, which its thread may raise at any time.
    void syncNotificationBadge();

    // Options and meter menu actions.
    void setMeterMode (int tap);
    void copyStateToClipboard();
    void pasteStateFromClipboard();
    void toggleNotifications (bool shownValue);
    void toggleSwapMouseButtons();
    void toggleOpenGL();
    void setBrightness (float value);
    void setContrast (float value);
    void resetBrightnessContrast();
    void setScale (double scale);
    void openHelpPage();
    void showAbout();

    static constexpr int refreshTimerId = 0, lockSyncTimerId = 1;
    static constexpr int lockSyncDelayMs = 1000;
    static constexpr int width = 1000, height = 750;

    // Where the parts built on their own go: the routing strip on its panel,
    // the Trip box between its back plate and its front frame.
    static inline const juce::Rectangle<int> routingBoxArea { 510, 639, 224, 50 };
    static inline const juce::Rectangle<int> routingStripArea { 512, 638, 220, 50 };
    static inline const juce::Rectangle<int> tripBoxBackArea { 50, 634, 82, 54 };
    static inline const juce::Rectangle<int> tripBoxArea { 44, 631, 94, 59 };

    ondrel::LoadingOverlay loadingOverlay;
    AboutWindow aboutWindow;
    ondrel::NotificationWindow notificationWindow;
    juce::ImageComponent background;
    juce::PopupMenu linksMenu;
    juce::PopupMenu optionsMenu;

    juce::Image prevPresetOnImage, prevPresetOffImage, nextPresetOnImage, nextPresetOffImage;
    juce::Image savePresetOnImage, savePresetOffImage, deletePresetOnImage, deletePresetOffImage;
    juce::Image randomizerOnImage, randomizerOffImage, notificationsOnImage, notificationsOffImage;
    juce::Image optionsOnImage, optionsOffImage, bypassOnImage, bypassOffImage;
    juce::Image caseImage;
    juce::Image oversamplingToggleOffImage, oversamplingToggleOnImage;
    std::array<juce::Image, 5> oversamplingItemImages;

    juce::Label productLabel;
    std::unique_ptr<juce::Drawable> logo;
    ondrel::OndrelTopBox presetGroupBox, rightGroupBox;
    ondrel::OndrelTopNotificationAmount notificationBadge;
    ondrel::ComboboxSubmenu presetBox;
    ondrel::OndrelButton logoButton;
    ondrel::OndrelButton prevPresetButton, nextPresetButton, savePresetButton, deletePresetButton;
    ondrel::OndrelButton randomizerButton, notificationsButton, optionsButton, bypassButton;

    // The 18 parameter knobs, in the order the refresh, locks and randomizer walk them.
    juce::Array<ondrel::OndrelKnob*> knobs;

    ondrel::OndrelKnob gainKnob, volumeKnob, envelopeKnob, amountKnob;
    ondrel::OndrelKnob highPassFrequencyKnob, highPassMultiplierKnob, highPassResonanceKnob;
    ondrel::OndrelKnob lowPassFrequencyKnob, lowPassMultiplierKnob, lowPassResonanceKnob;
    ondrel::OndrelKnob tripSpeedKnob, tripLpFreqKnob, tripHpFreqKnob, tripLpQKnob, tripHpQKnob, tripVolumeKnob;
    ondrel::OndrelKnob mixKnob, outputKnob;
    ondrel::OndrelKnob meterKnob, smallMeterKnob;
    ondrel::OndrelButton compressorEnableButton, tripSyncButton, tripEnableButton, softClipButton;
    ondrel::OndrelButton oversamplingToggleButton, filterDriftButton;
    juce::ImageComponent casePlate;
    VerticalSeparator verticalSeparator;
    std::array<SectionSeparator, 2> sectionSeparators;
    ondrel::OndrelBox oversamplingBox;
    juce::OwnedArray<OndrelLabel> scaleLabels, lightCaptions, tiltedCaptions, darkCaptions, lightTitles, darkTitles;
    // 0-6 the Gain ring, 7-13 the Amount ring, 14-23 and 24-33 the high- and
    // low-pass scales, 34 and 35 the compressor's "OFF" and "ON", 36 the drift "ON".
    std::array<OndrelLabel*, 37> stepLabels {};
    juce::ImageComponent driftPlate;
    enum class Highlight { gain, amount, compressorEnable, highPass, lowPass, filterDrift };
    std::array<int, 6> highlightState { -1, -1, -1, -1, -1, -1 };
    ondrel::RoundedBox routingBox;
    RoutingWindow routingWindow;
    ondrel::RoundedBoxBack lfoBoxBack;
    LFOBoxComponent lfoBox;
    ondrel::RoundedBoxFront lfoBoxFront;

    // Bypass first, then the five panel switches.
    juce::Array<ondrel::OndrelButton*> buttons;
    CustomLabelFontLookAndFeel customLabelLookAndFeel;
    juce::Array<ondrel::OndrelBox*> boxes;

    juce::PopupMenu meterMenu;
    juce::Random random;
    GlobalSettings globalSettings;
    TovikInput* processor = nullptr;
    TovikInputEditor* editor = nullptr;
    juce::OpenGLContext openGLContext;
    // The save dialog runs asynchronously and must outlive the click that opened it.
    std::unique_ptr<juce::FileChooser> presetChooser;

    // Number of rebuilds after a re-tint, for whoever watches the window.
    int imageRebuilds = 0;

private:
    // The shared images as one consistent copy, taken at the start of each build.
    const juce::Image& sharedImage (SharedData::Slot slot) const { return sharedImages[(size_t) slot]; }
    std::array<juce::Image, SharedData::numSlots> sharedImages;

    void buildTopBarButtons();
    void placeTopButton (ondrel::OndrelButton&, const juce::String& name, const juce::Image& off, const juce::Image& on,
                         int x, int y, std::function<void()> action);
    void placeKnob (ondrel::OndrelKnob&, juce::AudioProcessorParameter*, SharedData::Slot strip, int frames, int x, int y);
    void placeButton (ondrel::OndrelButton&, juce::AudioProcessorParameter*, const juce::Image& off, const juce::Image& on,
                      int x, int y);
    void buildLabels();
    OndrelLabel* addLabel (juce::OwnedArray<OndrelLabel>& group, const juce::String& text, juce::Rectangle<int> bounds);

    // Ticket of the re-tint this window waits for, withdrawn when the window goes.
    int pendingRetint = 0;
    // The factor the oversampling toggle brings back: the last one the parameter
    // held other than "OFF" ("8X" until then).
    int lastOversampling = 3;
    // Knobs whose drag has opened a host gesture that is not yet ended.
    juce::Array<juce::Slider*> slidersInGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikInputPluginWindow)
};
