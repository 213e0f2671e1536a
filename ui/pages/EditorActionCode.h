#pragma once

/**
    The codes a page leaves for the main component before each change message; the main component reads
    the page's action code when the message arrives.

    - The program editor page: 100 + section index, for sections 0 to 9 (100 to 109): open the enlarged
      view of that section. 110 (the display area) is never reported.
    - The sequencer page: 500 back to the normal layout, 501 show the reported track large.
*/
namespace EditorActionCode
{
/** The first code of the editor page: section 0. */
constexpr int sectionBase = 100;

/** The code of the editor page for a section 0 to 9. */
constexpr int forSection (int section) noexcept
{
    return sectionBase + section;
}

/** The sequencer page's codes. */
constexpr int sequencerNormalLayout = 500;
constexpr int sequencerExpandTrack = 501;
} // namespace EditorActionCode
