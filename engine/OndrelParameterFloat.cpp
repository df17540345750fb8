/*
 * Implements a continuous host parameter that keeps its value in real units in an atomic. It
 * converts to and from the host's 0 to 1 position through its NormalisableRange, snapping every
 * value into the range. Display, parsing and text checking are pluggable functions, either taken
 * from a unit type through ParameterUnits::forType or given whole, with plain numeric fallbacks.
 * Each setValue publishes the new value and calls the change callback, while the audio thread
 * reads the same atomic through the smoother, which only it advances.
 */
#include "OndrelParameterFloat.h"

#include "ParameterUnits.h"

namespace ondrel
{

namespace
{
// Shared by both constructors: no label, automatable, not a meta parameter.
juce::AudioProcessorParameterWithIDAttributes floatAttributes()
{
    return juce::AudioProcessorParameterWithIDAttributes().withLabel ({}).withAutomatable (true).withMeta (false);
}

// Counts the decimals needed to show one step of the interval, up to seven. For 0.25 the scaled
// value 2500000 loses five trailing zeros, giving 2. A whole interval gives 0, and an interval of
// 0 gives 7.
int decimalsForInterval (float interval)
{
    if (interval == 0.0f)
        return 7;

    if (std::floor (interval) == interval)
        return 0;

    auto digits = (long long) std::llround ((double) std::abs (interval) * 1.0e7);
    int decimals = 7;

    while (digits % 10 == 0 && decimals > 0)
    {
        digits /= 10;
        --decimals;
    }

    return decimals;
}
} // namespace

// The host ID drops the spaces of the given ID while the name keeps them, so "Trip Speed" becomes
// the ID "TripSpeed" with the name "Trip Speed".
OndrelParameterFloat::OndrelParameterFloat (const juce::ParameterID& parameterID, float defaultNormalised,
                                            ChangeCallback callback, int unitType, float minValue, float maxValue)
    : RangedAudioParameter (juce::ParameterID (parameterID.getParamID().removeCharacters (" "),
                                               parameterID.getVersionHint()),
                            parameterID.getParamID(), floatAttributes()),
      changeCallback (std::move (callback))
{
    // The range and functions are copied from the unit before finishConstruction, which needs the
    // range to turn the default into real units.
    auto unit = ParameterUnits::forType (unitType, minValue, maxValue);
    range = unit.range;
    textFunction = unit.textFunction;
    parseFunction = unit.parseFunction;
    textCheck = unit.textCheck;
    finishConstruction (defaultNormalised);
}

OndrelParameterFloat::OndrelParameterFloat (const juce::ParameterID& parameterID, float defaultNormalised,
                                            juce::NormalisableRange<float> givenRange, TextFunction text,
                                            ParseFunction parse, ChangeCallback callback, TextCheck check)
    : RangedAudioParameter (juce::ParameterID (parameterID.getParamID().removeCharacters (" "),
                                               parameterID.getVersionHint()),
                            parameterID.getParamID(), floatAttributes()),
      range (std::move (givenRange)),
      textFunction (std::move (text)),
      parseFunction (std::move (parse)),
      textCheck (std::move (check)),
      changeCallback (std::move (callback))
{
    // With 0 decimals the value is written in juce::String's own float form; otherwise it uses the
    // fixed count. The text is then cut to maximumLength when the host gives one.
    if (! textFunction)
    {
        const int decimals = decimalsForInterval (range.interval);
        textFunction = [decimals] (float v, float, int maximumLength)
        {
            auto shown = decimals == 0 ? juce::String (v) : juce::String (v, decimals);
            return maximumLength > 0 ? shown.substring (0, maximumLength) : shown;
        };
    }

    if (! parseFunction)
        parseFunction = [] (const juce::String& typed) { return (float) typed.getDoubleValue(); };

    finishConstruction (defaultNormalised);
}

OndrelParameterFloat::~OndrelParameterFloat() = default;

// Both constructors call this last. The default is stored in real units after snapping, and the
// smoother starts on it, so the audio thread begins without a ramp. The change callback fires here
// and again inside setValue, so a parameter reports its default twice while being built.
void OndrelParameterFloat::finishConstruction (float normalisedDefault)
{
    const auto clamped = juce::jlimit (0.0f, 1.0f, normalisedDefault);
    defaultValue = range.snapToLegalValue (range.convertFrom0to1 (clamped));
    value.store (defaultValue);
    smoother.setCurrentAndTargetValue (defaultValue);

    if (changeCallback)
        changeCallback (getName (50), getValue());

    setValue (normalisedDefault);
}

// The stored value is snapped again before conversion, so a value written straight into the public
// atomic still reads back as a legal position.
float OndrelParameterFloat::getValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (value.load()));
}

// Clamps to 0 to 1, converts to real units and snaps. The callback then gets the resulting
// position, which may differ from the one asked for.
void OndrelParameterFloat::setValue (float newValue)
{
    value.store (range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, newValue))));

    if (changeCallback)
        changeCallback (getName (50), getValue());
}

float OndrelParameterFloat::getDefaultValue() const
{
    return range.convertTo0to1 (range.snapToLegalValue (defaultValue));
}

// Reports the largest int as the step count of this continuous parameter.
int OndrelParameterFloat::getNumSteps() const
{
    return 2147483647;
}

// The text function gets both the snapped real value and the raw position, so positional texts
// such as a phase can use the latter.
juce::String OndrelParameterFloat::getText (float normalisedValue, int maximumLength) const
{
    const auto v = range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalisedValue)));
    return textFunction ? textFunction (v, normalisedValue, maximumLength) : juce::String (v);
}

float OndrelParameterFloat::getValueForText (const juce::String& text) const
{
    const auto parsed = parseFunction ? parseFunction (text) : (float) text.getDoubleValue();
    // A NaN from a parser ("nan") would otherwise reach the host as a position.
    if (std::isnan (parsed))
        return getDefaultValue();
    // snapToLegalValue also clamps to the range ends, so a typed number beyond them lands on the
    // nearest end.
    return range.convertTo0to1 (range.snapToLegalValue (parsed));
}

bool OndrelParameterFloat::textNamesValue (const juce::String& text) const
{
    return textCheck ? textCheck (text) : ParameterUnits::isValueText (text);
}

// Called once the rate is known; the ramp restarts at the current value, so a new rate never
// begins mid-glide.
void OndrelParameterFloat::prepareSmoother (double sampleRate) noexcept
{
    smoother.reset (sampleRate, 0.01);
    smoother.setCurrentAndTargetValue (value.load (std::memory_order_relaxed));
}

void OndrelParameterFloat::skipSmoothed (int numSamples) noexcept
{
    // Takes the newest value as the target before skipping, so the block moves towards the latest
    // setValue.
    smoother.setTargetValue (value.load (std::memory_order_relaxed));
    smoother.skip (numSamples);
}

bool OndrelParameterFloat::isSmoothing() noexcept
{
    // The target is set first, so a value published since the last step already counts as
    // movement.
    smoother.setTargetValue (value.load (std::memory_order_relaxed));
    return smoother.isSmoothing();
}

} // namespace ondrel
