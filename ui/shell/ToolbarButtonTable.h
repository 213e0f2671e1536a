#pragma once

#include <array>

/**
    The seven toolbar buttons of the title bar, in the order they are built: caption, identifier and left
    edge. Each is a style-130 QhsBut of 50 by 18 pixels at y = 2 whose identifier reaches the main
    component's button-command handler.

    Threads: constant data.
*/
struct ToolbarButtonTable
{
    struct Entry
    {
        const char* caption;
        int id;
        int x;
    };

    static constexpr int style = 130;
    static constexpr int y = 2;
    static constexpr int width = 50;
    static constexpr int height = 18;

    static constexpr std::array<Entry, 7> entries { {
        { "MIDI", 77, 76 },
        { "BANK", 99, 130 },
        { "FILE", 75, 184 },
        { "EDIT", 73, 235 },
        { "Send", 701, 289 },
        { "Recv", 71, 340 },
        { "WRITE", 969, 394 },
    } };
};
