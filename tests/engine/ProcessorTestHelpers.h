#pragma once

#include "engine/TovikInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace testhelpers
{
inline juce::AudioProcessorParameter* param (TovikInput& p, const juce::String& id)
{
    for (auto* candidate : p.getParameters())
        if (dynamic_cast<juce::RangedAudioParameter*> (candidate)->getParameterID() == id)
            return candidate;

    ADD_FAILURE() << "no parameter " << id;
    return p.getParameters()[0];
}

// Every parameter's position and the module order: what a load may change.
struct Snapshot
{
    std::vector<float> values;
    std::array<int, 4> order {};

    bool operator== (const Snapshot& other) const { return values == other.values && order == other.order; }
};

inline std::ostream& operator<< (std::ostream& os, const Snapshot& s)
{
    os << "order " << s.order[0] << s.order[1] << s.order[2] << s.order[3] << ", values";
    for (auto v : s.values)
        os << " " << juce::String (v, 9);
    return os;
}

// Positions go through each parameter's range in single precision, so a value
// read back from a state may differ from the saved one in its last bit.
inline ::testing::AssertionResult sameState (const Snapshot& a, const Snapshot& b)
{
    if (a.order != b.order || a.values.size() != b.values.size())
        return ::testing::AssertionFailure() << a << "\nvs\n" << b;

    for (size_t i = 0; i < a.values.size(); ++i)
        if (std::abs (a.values[i] - b.values[i]) > 1.0e-6f)
            return ::testing::AssertionFailure() << "parameter " << i << ": " << a << "\nvs\n" << b;

    return ::testing::AssertionSuccess();
}

inline Snapshot snapshot (TovikInput& p)
{
    Snapshot s;
    for (auto* candidate : p.getParameters())
        s.values.push_back (candidate->getValue());
    s.order = p.getModuleOrder();
    return s;
}

// Moves every parameter, Bypass included, away from its default and reverses the module order.
inline void setDistinctState (TovikInput& p)
{
    int i = 0;
    for (auto* candidate : p.getParameters())
    {
        const auto steps = candidate->getNumSteps();
        const auto position = steps > 1 && steps < 100 ? (float) (1 + i % (steps - 1)) / (float) (steps - 1)
                                                       : 0.1f + 0.03f * (float) i;
        candidate->setValueNotifyingHost (candidate->getDefaultValue() == position ? 1.0f - position : position);
        ++i;
    }
    p.setModuleOrder ({ 3, 2, 1, 0 });
}

inline juce::String stateTextWith (TovikInput& p, const juce::String& key, const juce::String& value)
{
    auto xml = p.toXml();
    xml->setAttribute (key, value);
    return xml->toString();
}
} // namespace testhelpers
