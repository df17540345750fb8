/*
 * Maps the processor's parameters to CLAP parameters. The constructor builds one Entry per
 * parameter in processor order, giving each an id from its parameter id string (or its index when
 * it has none) and a step count when it is discrete with 2 to 1024 steps. Lookups go by index, by
 * id with a linear search, or by the cookie the host hands back. Stepped parameters appear to the
 * host as integers 0 to steps minus 1, others as 0 to 1, and the two conversions move values
 * between that plain range and the normalised one.
 */
#include "ClapParameters.h"

#include <cmath>
#include <cstring>

namespace
{
// Above this a discrete parameter is better treated as continuous.
constexpr int maxSteppedSteps = 1024;
} // namespace

ClapParameters::ClapParameters (juce::AudioProcessor& processor)
{
    const auto& parameters = processor.getParameters();
    entries.reserve ((size_t) parameters.size());

    for (auto* p : parameters)
    {
        Entry e;
        e.parameter = p;

        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p))
            e.id = idFor (withId->getParameterID());
        else
            e.id = (ClapAbi::Id) p->getParameterIndex();

        const auto steps = p->getNumSteps();
        if (p->isDiscrete() && steps >= 2 && steps <= maxSteppedSteps)
            e.numSteps = steps;

        // Ids must be unique; a clash would send one parameter's automation to another.
        jassert (find (e.id) == nullptr);
        entries.push_back (e);
    }
}

ClapAbi::Id ClapParameters::idFor (const juce::String& parameterId) noexcept
{
    // The same id string always gives the same id, and the mask clears the top bit.
    return ((ClapAbi::Id) parameterId.hashCode()) & 0x7fffffffu;
}

const ClapParameters::Entry* ClapParameters::at (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? &entries[(size_t) index] : nullptr;
}

const ClapParameters::Entry* ClapParameters::find (ClapAbi::Id id) const noexcept
{
    for (const auto& e : entries)
        if (e.id == id)
            return &e;

    return nullptr;
}

const ClapParameters::Entry* ClapParameters::find (ClapAbi::Id id, const void* cookie) const noexcept
{
    // Compared as addresses, never dereferenced before we know it is one of ours.
    const auto* begin = entries.data();
    const auto* end = begin + entries.size();
    const auto* asEntry = static_cast<const Entry*> (cookie);

    // std::less and std::less_equal give a total order even for pointers outside the vector, where
    // plain comparison operators would be unspecified.
    if (cookie != nullptr && std::less_equal<const Entry*>() (begin, asEntry) && std::less<const Entry*>() (asEntry, end)
        && asEntry->id == id)
        return asEntry;

    return find (id);
}

int ClapParameters::indexOf (const juce::AudioProcessorParameter* parameter) const noexcept
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].parameter == parameter)
            return (int) i;

    return -1;
}

double ClapParameters::plainFromNormalised (const Entry& e, float normalised) noexcept
{
    if (e.numSteps > 0)
        return std::round ((double) juce::jlimit (0.0f, 1.0f, normalised) * (e.numSteps - 1));

    return (double) normalised;
}

float ClapParameters::normalisedFromPlain (const Entry& e, double plain) noexcept
{
    if (std::isnan (plain))
        return std::numeric_limits<float>::quiet_NaN();

    if (e.numSteps > 0)
    {
        // Stepped values are integers; the ABI converts by truncation.
        const auto step = std::trunc (juce::jlimit (0.0, (double) (e.numSteps - 1), plain));
        return (float) (step / (e.numSteps - 1));
    }

    return (float) juce::jlimit (0.0, 1.0, plain);
}

bool ClapParameters::fillInfo (int index, ClapAbi::ParamInfo& info) const
{
    const auto* e = at (index);
    if (e == nullptr)
        return false;

    std::memset (&info, 0, sizeof (info));
    auto& p = *e->parameter;

    info.id = e->id;
    // The cookie is the entry's own address, which the cookie overload of find recognises when the
    // host passes it back.
    info.cookie = const_cast<Entry*> (e);

    if (p.isAutomatable())
        info.flags |= ClapAbi::ParamFlag::isAutomatable;

    if (e->numSteps > 0)
        info.flags |= ClapAbi::ParamFlag::isStepped | ClapAbi::ParamFlag::isEnum;

    p.getName ((int) ClapAbi::nameSize - 1).copyToUTF8 (info.name, ClapAbi::nameSize);
    info.minValue = 0.0;
    info.maxValue = e->numSteps > 0 ? (double) (e->numSteps - 1) : 1.0;
    info.defaultValue = plainFromNormalised (*e, p.getDefaultValue());
    return true;
}
