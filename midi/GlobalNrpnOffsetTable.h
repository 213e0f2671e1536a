#pragma once

#include <array>
#include <cstddef>

/**
    The offset in the 100-byte global parameter block that a received global NRPN 384 to 414 writes,
    indexed by NRPN number − 384; −1 entries are numbers the synthesizer does not send for a global
    setting (the input decoder skips them before the look-up).

    Threads: constant data, read anywhere.
*/
struct GlobalNrpnOffsetTable
{
    static constexpr int firstNrpn = 384;
    static constexpr int lastNrpn = 414;

    static constexpr std::array<int, 31> offsets {
        0,  1,  2,  9,  3,  10, 4,  5,    // 384 - 391
        -1, -1, 6,  7,  14, 13, 17, 16,   // 392 - 399
        11, -1, -1, -1, 12, -1, 8,  -1,   // 400 - 407
        -1, -1, -1, -1, -1, -1, 18        // 408 - 414
    };

    /** The block offset for an NRPN number, or −1 for a number outside 384 to 414 or without one. */
    static constexpr int offsetFor (int nrpn) noexcept
    {
        return (nrpn < firstNrpn || nrpn > lastNrpn) ? -1 : offsets[(std::size_t) (nrpn - firstNrpn)];
    }
};
