#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace tessel::test
{
/** A block's bytes as a string, for comparing in expectations: two empty blocks compare equal without the
    framework's comparison handing memcmp their null pointers (which the undefined-behaviour sanitizer stops
    on), and a difference prints readably. */
inline std::string bytesOf (const juce::MemoryBlock& block)
{
    return block.isEmpty() ? std::string() : std::string (static_cast<const char*> (block.getData()), block.getSize());
}
} // namespace tessel::test
