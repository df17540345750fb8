// The Options menu, the meter menu, the link menu and the window's own clicks
// (device case, meter, closing value-entry bubbles).

#include "TovikInputPluginWindow.h"

#include "TovikInputEditor.h"
#include "engine/TovikInput.h"
#include "ondrel/LinkLauncher.h"

#include <TovikResources.h>

namespace
{
// How soon a click in the window closes an open value-entry bubble.
constexpr int editBubbleCloseDelayMs = 100;

// The meter taps in tap order: after each module id, then the output.
constexpr std::array<const char*, 5> meterTapNames { "After PRE", "After COMP", "After HPF", "After LPF", "Output" };

struct TintStep
{
    const char* text;
    float value;
};

// The brightness and the contrast lists offer the same steps.
constexpr std::array<TintStep, 13> tintSteps { {
    { "-30%", -0.3f }, { "-25%", -0.25f }, { "-20%", -0.2f }, { "-15%", -0.15f }, { "-10%", -0.1f }, { "-5%", -0.05f },
    { "0%", 0.0f },
    { "+5%", 0.05f }, { "+10%", 0.1f }, { "+15%", 0.15f }, { "+20%", 0.2f }, { "+25%", 0.25f }, { "+30%", 0.3f },
} };

struct SizeStep
{
    const char* text;
    double scale;
    bool (*covers) (double windowSize);
};

// Together the three ranges cover every size the editor allows, each size once.
constexpr std::array<SizeStep, 3> sizeSteps { {
    { "Small (75%)", 0.75, [] (double s) { return s >= 0.5 && s < 0.99; } },
    { "Normal (100%)", 1.0, [] (double s) { return s >= 0.99 && s <= 1.01; } },
    { "Large (125%)", 1.25, [] (double s) { return s > 1.01 && s <= 2.0; } },
} };

// Strictly inside: a click on the left or top edge pixel does not count.
bool strictlyInside (juce::Rectangle<int> area, juce::Point<int> p)
{
    return p.x > area.getX() && p.x < area.getRight() && p.y > area.getY() && p.y < area.getBottom();
}

juce::PopupMenu::Item item (const juce::String& text, bool ticked, std::function<void()> action)
{
    juce::PopupMenu::Item i (text);
    i.setTicked (ticked);
    i.setAction (std::move (action));
    return i;
}
} // namespace

namespace
{
struct WebLink
{
    const char* text;
    const char* address;
    const char* svg;
    int svgSize;
};

// The maker's web presence. The first entry, the maker's site, sits above the separator.
const std::array<WebLink, 6>& webLinks()
{
    using namespace TovikResources;
    static const std::array<WebLink, 6> links { {
        { "mellorvane.example.com", "https://mellorvane.example.com/", ProductLogo_svg, ProductLogo_svgSize },
        { "Join our Discord server", "https://chat.mellorvane.example.com/join", LinkChat_svg, LinkChat_svgSize },
        { "Follow us on Instagram", "https://photos.mellorvane.example.com/", LinkPhotos_svg, LinkPhotos_svgSize },
        { "Follow us on Bluesky", "https://social.mellorvane.example.com/", LinkButterfly_svg, LinkButterfly_svgSize },
        { "Follow us on Facebook", "https://page.mellorvane.example.com/", LinkPage_svg, LinkPage_svgSize },
        { "Watch us on Youtube", "https://video.mellorvane.example.com/", LinkVideo_svg, LinkVideo_svgSize },
    } };
    return links;
}

constexpr const char* helpPageAddress = "https://mellorvane.example.com/tovik/help/";
const juce::Colour linkLogoColour { 0xff202020 };
} // namespace

void TovikInputPluginWindow::buildOptionsMenu()
{
    optionsMenu.clear();

    juce::PopupMenu meterTaps;
    for (int tap = 0; tap < (int) meterTapNames.size(); ++tap)
        meterTaps.addItem (item (meterTapNames[(size_t) tap], processor->meterMode.load() == tap, [this, tap] { setMeterMode (tap); }));
    optionsMenu.addSubMenu ("VU Meter", meterTaps);
    optionsMenu.addSeparator();

    juce::PopupMenu clipboard;
    clipboard.addItem (item ("Copy Settings", false, [this] { copyStateToClipboard(); }));
    clipboard.addItem (item ("Paste Settings", false, [this] { pasteStateFromClipboard(); }));
    optionsMenu.addSubMenu ("Clipboard", clipboard);
    optionsMenu.addSeparator();

    // Re-read, so that a switch another instance made shows in the ticks.
    globalSettings.loadGlobalSettings();
    const auto notificationsOn = globalSettings.getGlobalBool ("MV-pn1", true);
    optionsMenu.addItem (item ("Notifications", notificationsOn, [this, notificationsOn] { toggleNotifications (notificationsOn); }));
    optionsMenu.addItem (item ("Left-Handed Mouse", processor->leftHandedMouse, [this] { toggleSwapMouseButtons(); }));
    optionsMenu.addSeparator();

    // Only the tick follows the file here; attaching waits for the user's choice.
    processor->accelerateGui = globalSettings.getGlobalBool ("MV-AccelerateGUI", false);
    optionsMenu.addItem (item ("OpenGL", processor->accelerateGui, [this] { toggleOpenGL(); }));

    juce::PopupMenu brightnessList, contrastList;
    for (const auto& step : tintSteps)
    {
        const auto value = step.value;
        brightnessList.addItem (item (step.text, processor->brightness == value, [this, value] { setBrightness (value); }));
        contrastList.addItem (item (step.text, processor->contrast == value, [this, value] { setContrast (value); }));
    }
    juce::PopupMenu tint;
    tint.addSubMenu ("Brightness", brightnessList);
    tint.addSubMenu ("Contrast", contrastList);
    tint.addSeparator();
    tint.addItem (item ("Reset", false, [this] { resetBrightnessContrast(); }));
    optionsMenu.addSubMenu ("Brightness and Contrast", tint);

    juce::PopupMenu sizes;
    for (const auto& step : sizeSteps)
    {
        const auto scale = step.scale;
        sizes.addItem (item (step.text, step.covers (processor->windowSize), [this, scale] { setScale (scale); }));
    }
    optionsMenu.addSubMenu ("Window Size", sizes);
    optionsMenu.addSeparator();

    optionsMenu.addItem (item ("Help", false, [this] { openHelpPage(); }));
    optionsMenu.addItem (item ("About", false, [this] { showAbout(); }));
}

void TovikInputPluginWindow::showOptionsMenu()
{
    buildOptionsMenu();
    // A menu needs a window on screen to hang from.
    if (optionsButton.isShowing())
        optionsMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&optionsButton));
}

void TovikInputPluginWindow::setMeterMode (int tap)
{
    processor->meterMode = tap;
    processor->saveGuiSettings();
}

void TovikInputPluginWindow::copyStateToClipboard()
{
    processor->copyToClipboard();
}

void TovikInputPluginWindow::pasteStateFromClipboard()
{
    // The controls follow the new values at the next refresh.
    processor->pasteFromClipboard();
}

void TovikInputPluginWindow::toggleNotifications (bool shownValue)
{
    // Re-read first: another instance may have saved other keys since the menu was built.
    globalSettings.loadGlobalSettings();
    globalSettings.setGlobalInt ("MV-pn1", shownValue ? 0 : 1);
    globalSettings.saveGlobalSettings();
}

void TovikInputPluginWindow::toggleSwapMouseButtons()
{
    globalSettings.loadGlobalSettings();
    processor->leftHandedMouse = ! processor->leftHandedMouse;
    globalSettings.setGlobalInt ("MV-LHMouse", processor->leftHandedMouse ? 1 : 0);
    globalSettings.saveGlobalSettings();

    for (auto* knob : knobs)
        knob->setSwapMouseButtons (processor->leftHandedMouse);
    for (auto* button : buttons)
        button->setSwapMouseButtons (processor->leftHandedMouse);
}

void TovikInputPluginWindow::toggleOpenGL()
{
    processor->accelerateGui = ! processor->accelerateGui;
    globalSettings.loadGlobalSettings();
    globalSettings.setGlobalInt ("MV-AccelerateGUI", processor->accelerateGui ? 1 : 0);
    globalSettings.saveGlobalSettings();

    // Takes effect at once, on the outermost component so the whole editor draws through it.
    if (processor->accelerateGui)
    {
        juce::Component* outermost = this;
        while (auto* parent = outermost->getParentComponent())
            outermost = parent;
        openGLContext.attachTo (*outermost);
    }
    else
    {
        openGLContext.detach();
    }
}

void TovikInputPluginWindow::setBrightness (float value)
{
    processor->brightness = value;
    processor->saveGuiSettings();
    rebuildImagesAsync();
}

void TovikInputPluginWindow::setContrast (float value)
{
    processor->contrast = value;
    processor->saveGuiSettings();
    rebuildImagesAsync();
}

void TovikInputPluginWindow::resetBrightnessContrast()
{
    processor->brightness = 0.0f;
    processor->contrast = 0.0f;
    processor->saveGuiSettings();
    rebuildImagesAsync();
}

void TovikInputPluginWindow::setScale (double scale)
{
    processor->windowSize = scale;
    editor->setBounds (editor->getX(), editor->getY(), (int) (scale * width), (int) (scale * height));
    processor->saveGuiSettings();
}

void TovikInputPluginWindow::openHelpPage()
{
    ondrel::LinkLauncher::open (helpPageAddress);
}

void TovikInputPluginWindow::showAbout()
{
    aboutWindow.show();
}

void TovikInputPluginWindow::fillLinksMenu()
{
    for (size_t i = 0; i < webLinks().size(); ++i)
    {
        const auto& link = webLinks()[i];
        juce::PopupMenu::Item entry (link.text);

        if (auto image = juce::Drawable::createFromImageData (link.svg, (size_t) link.svgSize))
        {
            image->replaceColour (juce::Colour (0xff000000), linkLogoColour);
            entry.setImage (std::move (image));
        }

        const juce::String address (link.address);
        entry.setAction ([address] { ondrel::LinkLauncher::open (address); });
        linksMenu.addItem (std::move (entry));

        if (i == 0)
            linksMenu.addSeparator();
    }
}

void TovikInputPluginWindow::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.getEventRelativeTo (this).getPosition();

    if (strictlyInside (meterKnob.getBounds(), at))
    {
        meterMenu.clear();
        for (int tap = 0; tap < (int) meterTapNames.size(); ++tap)
            meterMenu.addItem (item (meterTapNames[(size_t) tap], processor->meterMode.load() == tap, [this, tap] { setMeterMode (tap); }));
        if (meterKnob.isShowing())
            meterMenu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&meterKnob));
    }

    if (processor->caseSoundEnabled.load() && strictlyInside (casePlate.getBounds(), at))
        processor->triggerCaseSound();

    // Any click in the window closes an open value-entry bubble shortly after.
    for (auto* knob : knobs)
        if (knob->editBubble != nullptr)
            knob->editBubble->startTimer (editBubbleCloseDelayMs);
}
