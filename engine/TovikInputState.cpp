// TovikInput's state: what a host saves and restores, preset files, the clipboard and the
// interface settings kept beside them.

#include "TovikInput.h"

#include "AtomicFileWriter.h"
#include "GuardedXmlReader.h"
#include "HiddenText.h"
#include "ondrel/SharedData.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cmath>

using ondrel::OndrelParameterBool;
using ondrel::OndrelParameterChoice;
using ondrel::OndrelParameterFloat;

namespace
{
// Every written preset holds its root tag near the top: that is what a file must show to load as one.
constexpr HiddenText presetSignature { "<Tovik_SETTINGS" };
constexpr HiddenText presetSaveFailure { "The preset could not be saved. Check that the folder is writable." };
constexpr int presetSignatureWindow = 4096;

// Without a display the system clipboard has nothing to talk to.
bool clipboardAvailable()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

void TovikInput::tintSharedImages (float newBrightness, float newContrast)
{
    // Runs the pass here and now: no window is open during construction.
    sharedData->setBrightnessContrast (newBrightness, newContrast, {});
}

void TovikInput::loadGuiSettings()
{
    settings.loadGlobalSettings();
    leftHandedMouse = settings.getGlobalBool ("MV-LHMouse", false);
    accelerateGui = settings.getGlobalBool ("MV-AccelerateGUI", false);

    settings.loadProductSettings();
    windowSize = juce::jlimit (0.5, 2.0, settings.getProductDouble ("WindowSize", 1.0));
    brightness = (float) juce::jlimit (-0.5, 0.5, settings.getProductDouble ("Brightness", 0.0));
    contrast = (float) juce::jlimit (-0.5, 0.5, settings.getProductDouble ("Contrast", 0.0));

    if (brightness != 0.0f || contrast != 0.0f)
        tintSharedImages (brightness, contrast);

    caseSoundEnabled = settings.getProductBool ("CaseSound");
    meterMode = settings.getProductInt ("Meter");
}

void TovikInput::saveGuiSettings()
{
    // Re-read first, so keys other instances saved meanwhile survive this save.
    settings.loadProductSettings();
    settings.setProductDouble ("WindowSize", juce::jlimit (0.5, 2.0, windowSize));
    settings.setProductDouble ("Brightness", (double) brightness);
    settings.setProductDouble ("Contrast", (double) contrast);
    settings.setProductInt ("CaseSound", caseSoundEnabled ? 1 : 0);
    settings.setProductInt ("Meter", meterMode);
    settings.saveProductSettings();
}

juce::String TovikInput::getStateTag() const
{
    return settings.productName + "_SETTINGS";
}

std::unique_ptr<juce::XmlElement> TovikInput::toXml()
{
    const juce::ScopedLock lock (getCallbackLock());

    auto state = std::make_unique<juce::XmlElement> (getStateTag());

    for (auto* p : getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();

        if (auto* choice = dynamic_cast<OndrelParameterChoice*> (p))
            state->setAttribute (id, choice->choices[choice->getIndex()]);
        else
            state->setAttribute (id, (double) p->getValue());
    }

    state->setAttribute ("Version", JucePlugin_VersionString);

    const auto order = getModuleOrder();
    for (size_t i = 0; i < order.size(); ++i)
        state->setAttribute ("Module" + juce::String (i), order[i]);

    return state;
}

void TovikInput::loadFromXml (const juce::XmlElement* state, bool fromPreset)
{
    suspendProcessing (true);

    if (state != nullptr && state->getTagName().equalsIgnoreCase (getStateTag()))
    {
        const juce::ScopedLock lock (getCallbackLock());

        for (auto* p : getParameters())
        {
            const auto id = dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID();

            if (fromPreset && (id == "Bypass" || lockedParameters.contains (p->getName (50))))
                continue;

            float value = p->getDefaultValue();

            if (auto* choice = dynamic_cast<OndrelParameterChoice*> (p))
            {
                value = choice->getValueForText (state->getStringAttribute (id));
            }
            else if (state->hasAttribute (id))
            {
                // A position outside 0 to 1 would reach the host as it stands; NaN and infinity mean nothing.
                const auto read = GuardedXmlReader::readDouble (state->getStringAttribute (id));
                if (std::isfinite (read))
                    value = (float) juce::jlimit (0.0, 1.0, read);
            }

            p->beginChangeGesture();
            p->setValueNotifyingHost (value);
            p->endChangeGesture();
        }

        std::array<int, 4> order {};

        for (size_t i = 0; i < order.size(); ++i)
        {
            const auto key = "Module" + juce::String (i);
            order[i] = state->hasAttribute (key) ? GuardedXmlReader::readInt (state->getStringAttribute (key)) : (int) i;
        }

        // Anything but a permutation gives the plain order; a loaded order resets nothing.
        setModuleOrder (sanitiseModuleOrder (order), false);
    }

    suspendProcessing (false);
}

void TovikInput::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = toXml();
    state->setAttribute ("Preset", presetName);
    {
        // The editor rewrites the lock list on the message thread; the host may ask from another.
        const juce::ScopedLock lock (getCallbackLock());
        state->setAttribute ("ParameterLock", parameterLockText);
    }
    copyXmlToBinary (*state, destData);
}

void TovikInput::setStateInformation (const void* data, int sizeInBytes)
{
    const auto state = GuardedXmlReader::parseBinary (data, sizeInBytes > 0 ? (size_t) sizeInBytes : 0);

    if (state == nullptr)
        return;

    // Only our own state may name the preset and the locks: a foreign one must not wipe the user's locks.
    if (state->getTagName().equalsIgnoreCase (getStateTag()))
    {
        presetName = state->getStringAttribute ("Preset");
        const juce::ScopedLock lock (getCallbackLock());
        parameterLockText = state->getStringAttribute ("ParameterLock");
        lockedParameters.clear();
        lockedParameters.addTokens (parameterLockText, "|", "");
    }

    loadFromXml (state.get(), false);
}

bool TovikInput::hasPresetSignature (const juce::File& file)
{
    if (! file.existsAsFile() || file.getSize() <= 0)
        return false;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return false;

    juce::HeapBlock<char> head (presetSignatureWindow);
    const auto numRead = in.read (head.get(), presetSignatureWindow);
    if (numRead <= 0)
        return false;

    const auto signature = presetSignature.reveal();
    const auto* sigBegin = signature.toRawUTF8();
    const auto* sigEnd = sigBegin + signature.getNumBytesAsUTF8();

    return std::search (head.get(), head.get() + numRead, sigBegin, sigEnd) != head.get() + numRead;
}

juce::String TovikInput::savePresetFile (const juce::File& file)
{
    const auto text = getStateText();

    // Written beside the file and renamed over it: a failed save leaves the old preset whole.
    if (AtomicFileWriter::replaceWithText (file, text) && hasPresetSignature (file))
        return {};

    return presetSaveFailure.reveal();
}

void TovikInput::loadPresetFile (const juce::File& file)
{
    presetName = file.getFullPathName();

    if (! hasPresetSignature (file))
        return;

    if (const auto state = GuardedXmlReader::parseFile (file))
        loadFromXml (state.get(), true);
}

void TovikInput::loadInitPreset()
{
    const juce::File initFile (settings.getPresetsFolder().getFullPathName() + "/Init.mvp");

    if (! initFile.existsAsFile())
    {
        for (auto* p : getParameters())
            p->setValueNotifyingHost (p->getDefaultValue());

        return;
    }

    loadPresetFile (initFile);

    // From now on "reset to default" returns to the Init preset's values.
    for (auto* p : getParameters())
    {
        if (auto* f = dynamic_cast<OndrelParameterFloat*> (p))
            f->defaultValue = f->value.load();
        else if (auto* b = dynamic_cast<OndrelParameterBool*> (p))
            b->defaultValue = b->value.load();
        else if (auto* c = dynamic_cast<OndrelParameterChoice*> (p))
            c->defaultValue = (float) c->getIndex();
    }
}

juce::String TovikInput::getStateText()
{
    // The preset text format: XML declaration, lines wrapped at 60, CR LF.
    return toXml()->toString();
}

void TovikInput::applyStateText (const juce::String& text)
{
    const auto state = GuardedXmlReader::parseText (text);
    loadFromXml (state.get(), false);
}

void TovikInput::copyToClipboard()
{
    if (clipboardAvailable())
        juce::SystemClipboard::copyTextToClipboard (getStateText());
}

void TovikInput::pasteFromClipboard()
{
    if (clipboardAvailable())
        applyStateText (juce::SystemClipboard::getTextFromClipboard());
}
