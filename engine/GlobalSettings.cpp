/*
 * Locates the maker's folders under the shared documents folder and keeps two settings trees, one
 * maker-wide and one for this product, each tied to its own file. The folder getters build on one
 * another from the root, and every call resolves links and creates missing folders again. The
 * trees are reached through global() and product(), which load a tree on first use. Changes stay
 * in memory until a save writes the whole tree back.
 */
#include "GlobalSettings.h"

#include "AtomicFileWriter.h"
#include "DocumentsFolder.h"
#include "GuardedXmlReader.h"
#include "HiddenText.h"

#include <cmath>

namespace
{
// Between the root folder and the product name.
constexpr HiddenText presetsPathText { "/Presets/" };
} // namespace

// Spaces are removed because the names go into paths and tags: "My Synth" becomes "MySynth".
GlobalSettings::GlobalSettings()
    : productName (juce::String (JucePlugin_Name).removeCharacters (" ")),
      makerName (juce::String (JucePlugin_Manufacturer).removeCharacters (" "))
{
}

GlobalSettings::~GlobalSettings() = default;

// A link is followed only if it exists, so folders built on the result sit at the real location;
// createDirectory also makes any missing parent folders.
juce::File GlobalSettings::resolveFolder (juce::File folder)
{
    if (folder.exists() && folder.isSymbolicLink())
        folder = folder.getLinkedTarget();

    if (folder.getFullPathName().isEmpty() || ! folder.exists())
        folder.createDirectory();

    return folder;
}

juce::File GlobalSettings::getRootFolder() const
{
    const auto documents = DocumentsFolder::getPublicDocuments();
    const auto documentsPath = documents == juce::File() ? juce::String() : documents.getFullPathName();
    return resolveFolder (juce::File (documentsPath + "/" + makerName));
}

juce::File GlobalSettings::getSettingsFolder() const
{
    return resolveFolder (juce::File (getRootFolder().getFullPathName() + "/Settings"));
}

juce::File GlobalSettings::getTempFolder() const
{
    return resolveFolder (juce::File (getRootFolder().getFullPathName() + "/Temp"));
}

juce::File GlobalSettings::getNewsFolder() const
{
    // Built on getTempFolder, so this one call also resolves and creates the root and Temp
    // folders.
    return resolveFolder (juce::File (getTempFolder().getFullPathName() + "/News"));
}

juce::File GlobalSettings::getPresetsFolder() const
{
    return resolveFolder (juce::File (getRootFolder().getFullPathName() + presetsPathText.reveal() + productName));
}

// Even this path query creates the Settings folder on the way.
juce::String GlobalSettings::getGlobalSettingsFile() const
{
    return getSettingsFolder().getFullPathName() + "/" + makerName + ".mvs";
}

juce::String GlobalSettings::getProductSettingsFile() const
{
    return getSettingsFolder().getFullPathName() + "/" + productName + ".mvs";
}

juce::String GlobalSettings::getNotificationsCacheFile() const
{
    return getNewsFolder().getFullPathName() + "/" + productName + ".mvn";
}

// Tags are used only when a fresh tree is made; a loaded file keeps whatever root tag it holds.
juce::String GlobalSettings::globalTag() const
{
    return makerName.toUpperCase() + "_GLOBAL_SETTINGS";
}

juce::String GlobalSettings::productTag() const
{
    return productName + "_GLOBAL_SETTINGS";
}

std::unique_ptr<juce::XmlElement> GlobalSettings::loadTree (const juce::String& path, const juce::String& newTag)
{
    const juce::File file (path);

    // A missing file is created empty, and the reader refuses an empty file, so a first run gets a
    // fresh tree tagged newTag.
    if (path.isEmpty() || ! file.existsAsFile())
        file.create();

    // Whatever root the file holds becomes the tree, whatever its tag.
    auto tree = GuardedXmlReader::parseFile (file);

    if (tree == nullptr)
        tree = std::make_unique<juce::XmlElement> (newTag);

    // The sorted copy keeps only the root's attributes, so child elements in the file do not
    // survive a load followed by a save.
    return sortAttributes (*tree);
}

bool GlobalSettings::saveTree (const juce::XmlElement& tree, const juce::String& path)
{
    // The framework's default text format: XML declaration, wrap at 60, CR LF.
    return AtomicFileWriter::replaceWithText (juce::File (path), tree.toString());
}

// Replaces the in-memory tree, so unsaved changes are lost and a pointer returned by an earlier
// call is no longer valid.
juce::XmlElement* GlobalSettings::loadGlobalSettings()
{
    globalElement = loadTree (getGlobalSettingsFile(), globalTag());
    return globalElement.get();
}

juce::XmlElement* GlobalSettings::loadProductSettings()
{
    productElement = loadTree (getProductSettingsFile(), productTag());
    return productElement.get();
}

bool GlobalSettings::saveGlobalSettings()
{
    return saveTree (global(), getGlobalSettingsFile());
}

bool GlobalSettings::saveProductSettings()
{
    return saveTree (product(), getProductSettingsFile());
}

// A save made before any load reads the file first, so it writes back the file's own attributes.
juce::XmlElement& GlobalSettings::global()
{
    if (globalElement == nullptr)
        loadGlobalSettings();

    return *globalElement;
}

juce::XmlElement& GlobalSettings::product()
{
    if (productElement == nullptr)
        loadProductSettings();

    return *productElement;
}

bool GlobalSettings::getGlobalBool (const juce::String& key, bool defaultValue)
{
    return global().getBoolAttribute (key, defaultValue);
}

void GlobalSettings::setGlobalInt (const juce::String& key, int value)
{
    global().setAttribute (key, value);
}

juce::String GlobalSettings::getGlobalString (const juce::String& key, const juce::String& defaultValue)
{
    return global().getStringAttribute (key, defaultValue);
}

void GlobalSettings::setGlobalString (const juce::String& key, const juce::String& value)
{
    global().setAttribute (key, value);
}

double GlobalSettings::getProductDouble (const juce::String& key, double defaultValue)
{
    if (! product().hasAttribute (key))
        return defaultValue;

    // readDouble turns an exponent too long for the framework, such as "1e99999", into infinity,
    // which then falls back to the default.
    const auto value = GuardedXmlReader::readDouble (product().getStringAttribute (key));
    return std::isfinite (value) ? value : defaultValue;
}

int GlobalSettings::getProductInt (const juce::String& key)
{
    if (! product().hasAttribute (key))
        return 4;

    // A missing key gives 4, but stored text that is not a number gives 0; numbers past the int
    // range saturate, so "3000000000" reads as 2147483647.
    return GuardedXmlReader::readInt (product().getStringAttribute (key));
}

bool GlobalSettings::getProductBool (const juce::String& key)
{
    // A missing key reads as on.
    return product().getBoolAttribute (key, true);
}

void GlobalSettings::setProductInt (const juce::String& key, int value)
{
    product().setAttribute (key, value);
}

void GlobalSettings::setProductDouble (const juce::String& key, double value)
{
    product().setAttribute (key, value);
}

std::unique_ptr<juce::XmlElement> GlobalSettings::sortAttributes (const juce::XmlElement& element)
{
    juce::StringArray names;

    for (int i = 0; i < element.getNumAttributes(); ++i)
        names.add (element.getAttributeName (i));

    // Plain character-code order: upper-case letters before lower-case ones.
    std::sort (names.begin(), names.end(), [] (const juce::String& a, const juce::String& b) { return a.compare (b) < 0; });

    // Setting the attributes in sorted order on a fresh element fixes the order in which toString
    // writes them.
    auto sorted = std::make_unique<juce::XmlElement> (element.getTagName());

    for (const auto& name : names)
        sorted->setAttribute (name, element.getStringAttribute (name));

    return sorted;
}
