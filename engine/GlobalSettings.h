#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The maker's settings store: one maker-wide and one product XML tree, each
// read from its file on first use or when asked, and written back only by an
// explicit save. Every user holds its own instance; instances share nothing but
// the files, which writers re-read just before they change and save them.
class GlobalSettings
{
public:
    GlobalSettings();
    ~GlobalSettings();

    // Folder getters resolve links and create what is missing, anew on every call.
    juce::File getRootFolder() const;
    juce::File getSettingsFolder() const;
    juce::File getTempFolder() const;
    juce::File getNewsFolder() const;
    juce::File getPresetsFolder() const;

    juce::String getGlobalSettingsFile() const;
    juce::String getProductSettingsFile() const;
    juce::String getNotificationsCacheFile() const;

    // Re-read a tree from its file; an unreadable or malformed file gives an empty tree.
    juce::XmlElement* loadGlobalSettings();
    juce::XmlElement* loadProductSettings();

    // Write a tree to its file (loading it first when absent). Readers in other
    // processes see either the old or the new file, never a partial one.
    bool saveGlobalSettings();
    bool saveProductSettings();

    bool getGlobalBool (const juce::String& key, bool defaultValue);
    void setGlobalInt (const juce::String& key, int value);
    juce::String getGlobalString (const juce::String& key, const juce::String& defaultValue);
    void setGlobalString (const juce::String& key, const juce::String& value);

    // A value that reads as NaN or infinity gives the default, like a missing key.
    double getProductDouble (const juce::String& key, double defaultValue);
    int getProductInt (const juce::String& key);
    bool getProductBool (const juce::String& key);
    void setProductInt (const juce::String& key, int value);
    void setProductDouble (const juce::String& key, double value);

    // A copy with the attributes in ascending case-sensitive order; children and text are dropped.
    static std::unique_ptr<juce::XmlElement> sortAttributes (const juce::XmlElement& element);

    juce::String productName;
    juce::String makerName;
    std::unique_ptr<juce::XmlElement> productElement;
    std::unique_ptr<juce::XmlElement> globalElement;

private:
    static juce::File resolveFolder (juce::File folder);
    static std::unique_ptr<juce::XmlElement> loadTree (const juce::String& path, const juce::String& newTag);
    static bool saveTree (const juce::XmlElement& tree, const juce::String& path);

    juce::String globalTag() const;
    juce::String productTag() const;
    juce::XmlElement& global();
    juce::XmlElement& product();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalSettings)
};
