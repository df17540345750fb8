#pragma once

#include "engine/GlobalSettings.h"
#include "notifications/NotificationWindow.h"
#include "ondrel/ComboboxSubmenu.h"
#include "ondrel/OndrelLookAndFeel.h"
#include "ondrel/OndrelTopNotificationAmount.h"
#include "ondrel/SharedData.h"
#include "SectionSeparator.h"
#include "VerticalSeparator.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>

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

    // The unread badge and the panel's anchor at the Notifications button, part of the top bar.
    void buildNotificationBadge();
    // The badge follows the news client's unread count, which its thread may raise at any time.
    void syncNotificationBadge();

    static constexpr int refreshTimerId = 0, lockSyncTimerId = 1;
    static constexpr int width = 1000, height = 750;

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
    ondrel::OndrelTopNotificationAmount notificationBadge;
    ondrel::ComboboxSubmenu presetBox;

    juce::ImageComponent casePlate;
    VerticalSeparator verticalSeparator;
    std::array<SectionSeparator, 2> sectionSeparators;
    juce::ImageComponent driftPlate;

    CustomLabelFontLookAndFeel customLabelLookAndFeel;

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

    // Ticket of the re-tint this window waits for, withdrawn when the window goes.
    int pendingRetint = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovikInputPluginWindow)
};
