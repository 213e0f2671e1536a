/*
 * Answers the host's questions about the 443 parameters: their names, which ones may be automated,
 * their scales, and the conversion between normalised host values and held integers. Program
 * parameters take their names and value texts from ParDes; the others are named here by index
 * range.
 */
#include "processor/HostParameterTable.h"

#include "model/ParDes.h"

#include <cmath>

juce::String HostParameterTable::name (int index)
{
    if (isProgramParameter (index))
    {
        const auto own = ParDes::hostParameterName (index);
        return own.isNotEmpty() ? own : "Unused " + juce::String (index);
    }

    switch (index)
    {
        case programIndex:          return "PROGRAM";
        case modWheelIndex:         return "MOD WHEEL";
        case volumeIndex:           return "VOLUME";
        case bankIndex:             return "BANK";
        case pitchBendIndex:        return "PITCHBEND";
        case channelPressureIndex:  return "CHANNELPRESS";
        default:                    break;
    }

    // Indices 185-312 give controller numbers 0-127; 186, 192 and 217 were already named by the
    // switch.
    if (index >= firstControllerIndex && index <= lastControllerIndex)
        return "CC# " + juce::String (index - firstControllerIndex);

    if (index >= firstAftertouchIndex && index <= lastAftertouchIndex)
        return "AT# " + juce::String (index - firstAftertouchIndex);

    return {};
}

bool HostParameterTable::isUnusedSlot (int index)
{
    return isProgramParameter (index) && ParDes::hostParameterName (index).isEmpty();
}

bool HostParameterTable::isAutomatable (int index)
{
    return index >= 0 && index < numParameters && ! isUnusedSlot (index);
}

int HostParameterTable::scaleOf (int index) noexcept
{
    if (! isHostValueParameter (index))
        return 0;

    if (index == bankIndex)
        return bankScale;

    if (index == pitchBendIndex)
        return pitchBendScale;

    return programScale;
}

int HostParameterTable::roundHalfToEven (float value) noexcept
{
    const auto lower = std::floor (value);
    const auto fraction = value - lower;

    if (fraction > 0.5f)
        return (int) lower + 1;

    if (fraction < 0.5f)
        return (int) lower;

    // Exactly halfway goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For -2.5 the lower
    // value is -3, and -3 % 2 is -1, so the result is -2.
    const auto lowerInt = (int) lower;
    return (lowerInt % 2 == 0) ? lowerInt : lowerInt + 1;
}

int HostParameterTable::integerFor (float x, int scale) noexcept
{
    if (! (x > 0.0f)) // also catches not-a-number
        x = 0.0f;
    else if (x > 1.0f)
        x = 1.0f;

    // For example, x 0.5 with scale 127 gives 63.5 and rounds to 64; with the bank scale 7 it
    // gives 3.5 and rounds to 4.
    const float product = (float) scale * x;
    return roundHalfToEven (product);
}

float HostParameterTable::normalisedFor (int value, int scale) noexcept
{
    if (scale <= 0 || value <= 0)
        return 0.0f;

    if (value >= scale)
        return 1.0f;

    return (float) value / (float) scale;
}

int HostParameterTable::shownValueFor (int heldValue, int scale) noexcept
{
    // The jmax keeps the range from being inverted, so a scale that is not positive gives 0.
    return juce::jlimit (0, juce::jmax (0, scale), heldValue);
}

juce::String HostParameterTable::bankText (int bank)
{
    // Bank 4 gives "F1" and bank 7 gives "F4".
    if (bank <= 3)
        return "U" + juce::String (bank + 1);

    return "F" + juce::String (bank - 3);
}

juce::String HostParameterTable::programText (int bank, int program, const juce::String& programName)
{
    const auto number = program + 1;
    juce::String digits (number);

    // Pads to three digits: program 4 gives "005" and 41 gives "042"; 100 and above are left as
    // they are.
    if (number >= 0 && number < 10)
        digits = "00" + digits;
    else if (number >= 10 && number < 100)
        digits = "0" + digits;

    // A bank outside 0-7 leaves the text starting at the colon, as in ":001 ".
    const auto bankPart = isBankNumber (bank) ? bankText (bank) : juce::String();
    return bankPart + ":" + digits + " " + programName;
}

juce::String HostParameterTable::programParameterText (int displayType, int value)
{
    return ParDes::valueText (displayType, value);
}
