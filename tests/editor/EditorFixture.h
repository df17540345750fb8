#pragma once

#include "editor/TovikInputEditor.h"
#include "editor/TovikInputPluginWindow.h"
#include "engine/TestDocuments.h"
#include "engine/TovikInput.h"
#include "ondrel/WidgetTestSupport.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A processor with its editor open, in a test home with no settings files yet.
// The message loop runs only while a test pumps it.
class EditorFixture : public TestDocuments
{
protected:
    void TearDown() override
    {
        closeEditor();
        processor.reset();
    }

    TovikInput& makeProcessor()
    {
        processor = std::make_unique<TovikInput>();
        return *processor;
    }

    TovikInputEditor& openEditor()
    {
        if (processor == nullptr)
            makeProcessor();
        editor.reset (dynamic_cast<TovikInputEditor*> (processor->createEditorIfNeeded()));
        return *editor;
    }

    void closeEditor() { editor.reset(); }

    TovikInputPluginWindow& window() { return *editor->getWindow(); }

    // Runs queued messages and timers for a while.
    static void pump (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    // Runs messages until the condition holds or the time is up.
    static bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 60000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
        return true;
    }

    static bool hasDisplay()
    {
        return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
    }

    // The saved window size, or a negative number when nothing was saved.
    double savedWindowSize() const
    {
        if (! productFile().existsAsFile())
            return -1.0;
        const auto xml = juce::parseXML (productFile());
        return xml != nullptr && xml->hasAttribute ("WindowSize") ? xml->getDoubleAttribute ("WindowSize") : -1.0;
    }

    static juce::File outputFolder()
    {
        const auto folder = juce::File (TOVIK_TEST_OUTPUT_DIR);
        folder.createDirectory();
        return folder;
    }

    std::unique_ptr<TovikInput> processor;
    std::unique_ptr<TovikInputEditor> editor;
};
