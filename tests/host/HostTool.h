#pragma once

#include <juce_core/juce_core.h>

// Runs the tovik-host tool with arguments and returns what it printed.
inline juce::String runHostTool (const juce::StringArray& args, int& exitCode, int timeoutMs = 60000)
{
    juce::ChildProcess child;
    juce::StringArray command { TOVIK_HOST_TOOL };
    command.addArray (args);
    if (! child.start (command))
    {
        exitCode = -1;
        return {};
    }
    auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (timeoutMs);
    exitCode = (int) child.getExitCode();
    return output;
}
