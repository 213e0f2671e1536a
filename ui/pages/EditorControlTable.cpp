/*
 * Holds the editor page's control layout as one constant table and applies it to a panel's control
 * array. rows() builds the table once, on its first call, and every other function reads it in the
 * same order. rowFor looks a parameter up in it. setupControls walks the table three times: first
 * each control's geometry and range, then its section, then its visibility. The parameter field
 * doubles as the index into the control array, so every row must name a slot below numControls;
 * the highest one here is 110.
 */
#include "ui/pages/EditorControlTable.h"

#include "ui/toolkit/QhsCont.h"

// A function-local static, built on the first call and shared by every later one, so the returned
// reference stays valid for the whole program. Two groups of rows stand out. Tempo (101) runs from
// 30 to 250 rather than from 0. The four sequence destinations (107 to 110) sit at y -2000, above
// the page, so they still take part in set-up and values but are placed outside the visible area.
const std::array<EditorControlTable::Row, EditorControlTable::numRows>& EditorControlTable::rows() noexcept
{
    // Parameter, label, x, y, width, height, minimum, maximum, kind, display type, section.
    // Kinds: 0 value list, 1 toggle with its label to the right, 101 centred toggle, 3 knob.
    static const std::array<Row, numRows> table{{
        {0, "Osc 1 Freq", 42, 42, 65, 64, 0, 120, 3, 778, 7},
        {1, "Fine", 107, 42, 65, 64, 0, 100, 3, 888, 7},
        {2, "Shape/PW", 172, 42, 65, 64, 0, 103, 3, 2, 7},
        {3, "Glide", 237, 42, 65, 64, 0, 127, 3, 222, 7},
        {4, "Keyboard", 367, 68, 65, 32, 0, 1, 101, 333, 7},
        {5, "Sub Osc 1", 522, 42, 65, 64, 0, 127, 3, 222, 7},
        {6, "Osc 2 Freq", 42, 106, 65, 64, 0, 120, 3, 778, 7},
        {7, "Fine", 107, 106, 65, 64, 0, 100, 3, 888, 7},
        {8, "Shape/PW", 172, 106, 65, 64, 0, 103, 3, 2, 7},
        {9, "Glide", 237, 106, 65, 64, 0, 127, 3, 222, 7},
        {10, "Keyboard", 367, 133, 65, 32, 0, 1, 101, 333, 7},
        {11, "Sub Osc 2", 522, 106, 65, 64, 0, 127, 3, 222, 7},
        {12, "Sync Osc 2->1", 155, 20, 105, 20, 0, 1, 1, 333, 7},
        {13, "Glide Mode", 420, 50, 100, 32, 0, 3, 0, 11, 7},
        {14, "Osc Slop", 437, 106, 65, 64, 0, 5, 3, 222, 7},
        {15, "Pitch Bend Range", 1039, 133, 110, 32, 0, 12, 0, 93, 6},
        {16, "Mix", 302, 42, 65, 64, 0, 127, 3, 222, 7},
        {17, "Noise", 302, 106, 65, 64, 0, 127, 3, 222, 7},
        {18, "FeedBk Vol", 587, 42, 65, 64, 0, 127, 3, 222, 7},
        {19, "FeedBk Gain", 587, 106, 65, 64, 0, 127, 3, 222, 7},
        {20, "Frequency", 42, 205, 65, 64, 0, 164, 3, 222, 0},
        {21, "Resonance", 107, 205, 65, 64, 0, 127, 3, 222, 0},
        {22, "Key Amt", 307, 205, 55, 64, 0, 127, 3, 222, 0},
        {23, "Audio Mod", 522, 269, 65, 64, 0, 127, 3, 222, 0},
        {24, "4 Pole", 42, 274, 65, 45, 0, 1, 101, 333, 0},
        {25, "Amount", 172, 205, 65, 64, 0, 254, 3, 555, 0},
        {26, "Velocity", 237, 205, 65, 64, 0, 127, 3, 222, 0},
        {27, "Delay", 107, 269, 65, 64, 0, 127, 3, 222, 0},
        {28, "Attack", 172, 269, 65, 64, 0, 127, 3, 222, 0},
        {29, "Decay", 237, 269, 65, 64, 0, 127, 3, 222, 0},
        {30, "Sustain", 302, 269, 65, 64, 0, 127, 3, 222, 0},
        {31, "Release", 367, 269, 65, 64, 0, 127, 3, 222, 0},
        {32, "VCA Level", 42, 368, 65, 64, 0, 127, 3, 222, 1},
        {33, "Amount", 107, 368, 65, 64, 0, 127, 3, 222, 1},
        {34, "Velocity", 172, 368, 65, 64, 0, 127, 3, 222, 1},
        {35, "Delay", 42, 432, 65, 64, 0, 127, 3, 222, 1},
        {36, "Attack", 107, 432, 65, 64, 0, 127, 3, 222, 1},
        {37, "Decay", 172, 432, 65, 64, 0, 127, 3, 222, 1},
        {38, "Sustain", 237, 432, 65, 64, 0, 127, 3, 222, 1},
        {39, "Release", 302, 432, 65, 64, 0, 127, 3, 222, 1},
        {40, "Pan Spread", 457, 432, 65, 64, 0, 127, 3, 222, 1},
        {41, "Volume", 522, 432, 65, 64, 0, 127, 3, 222, 1},
        {42, "Frequency", 611, 529, 65, 62, 0, 166, 3, 37, 5},
        {43, "Shape", 616, 591, 120, 32, 0, 4, 0, 38, 5},
        {44, "Amount", 676, 529, 65, 62, 0, 127, 3, 222, 5},
        {45, "Destination", 616, 625, 120, 32, 0, 47, 0, 400, 5},
        {46, "Sync", 660, 509, 66, 20, 0, 1, 1, 333, 5},
        {47, "Frequency", 749, 529, 65, 62, 0, 166, 3, 37, 5},
        {48, "Shape", 754, 591, 120, 32, 0, 4, 0, 38, 5},
        {49, "Amount", 814, 529, 65, 62, 0, 127, 3, 222, 5},
        {50, "Destination", 754, 625, 120, 32, 0, 47, 0, 400, 5},
        {51, "Sync", 798, 509, 65, 20, 0, 1, 1, 333, 5},
        {52, "Frequency", 887, 529, 65, 62, 0, 166, 3, 37, 5},
        {53, "Shape", 892, 591, 120, 32, 0, 4, 0, 38, 5},
        {54, "Amount", 952, 529, 65, 62, 0, 127, 3, 222, 5},
        {55, "Destination", 892, 625, 120, 32, 0, 47, 0, 400, 5},
        {56, "Sync", 936, 509, 65, 20, 0, 1, 1, 333, 5},
        {57, "Frequency", 1025, 529, 65, 62, 0, 166, 3, 37, 5},
        {58, "Shape", 1030, 591, 120, 32, 0, 4, 0, 38, 5},
        {59, "Amount", 1090, 529, 65, 62, 0, 127, 3, 222, 5},
        {60, "Destination", 1030, 625, 120, 32, 0, 47, 0, 400, 5},
        {61, "Sync", 1074, 509, 65, 20, 0, 1, 1, 333, 5},
        {62, "Destination", 44, 544, 115, 32, 0, 47, 0, 400, 2},
        {63, "Amount", 172, 531, 65, 64, 0, 254, 3, 555, 2},
        {64, "Velocity", 237, 531, 65, 64, 0, 127, 3, 222, 2},
        {65, "Delay", 307, 531, 55, 64, 0, 127, 3, 222, 2},
        {66, "Attack", 107, 595, 65, 64, 0, 127, 3, 222, 2},
        {67, "Decay", 172, 595, 65, 64, 0, 127, 3, 222, 2},
        {68, "Sustain", 237, 595, 65, 64, 0, 127, 3, 222, 2},
        {69, "Release", 302, 595, 65, 64, 0, 127, 3, 222, 2},
        {70, "Repeat Mode", 42, 602, 68, 45, 0, 1, 101, 333, 2},
        {71, "Mod Source", 620, 204, 115, 32, 0, 20, 0, 65, 3},
        {72, "Amount", 740, 205, 60, 64, 0, 254, 3, 555, 3},
        {73, "Mod Dest", 620, 239, 115, 32, 0, 47, 0, 400, 3},
        {74, "Mod Source", 620, 280, 115, 32, 0, 20, 0, 65, 3},
        {75, "Amount", 740, 280, 60, 64, 0, 254, 3, 555, 3},
        {76, "Mod Dest", 620, 314, 115, 32, 0, 47, 0, 400, 3},
        {77, "Mod Source", 620, 354, 115, 32, 0, 20, 0, 65, 3},
        {78, "Amount", 740, 354, 60, 64, 0, 254, 3, 555, 3},
        {79, "Mod Dest", 620, 388, 115, 32, 0, 47, 0, 400, 3},
        {80, "Mod Source", 620, 428, 115, 32, 0, 20, 0, 65, 3},
        {81, "Amount", 740, 428, 60, 64, 0, 254, 3, 555, 3},
        {82, "Mod Dest", 620, 462, 115, 32, 0, 47, 0, 400, 3},
        {83, "Amount", 950, 189, 60, 62, 0, 254, 3, 555, 4},
        {84, "Mod Wheel Destination", 830, 212, 115, 32, 0, 47, 0, 400, 4},
        {85, "Amount", 950, 250, 60, 62, 0, 254, 3, 555, 4},
        {86, "Pressure Destination", 830, 274, 115, 32, 0, 47, 0, 400, 4},
        {87, "Amount", 950, 311, 60, 62, 0, 254, 3, 555, 4},
        {88, "Breath Destination", 830, 335, 115, 32, 0, 47, 0, 400, 4},
        {89, "Amount", 950, 372, 60, 62, 0, 254, 3, 555, 4},
        {90, "Velocity Destination", 830, 396, 115, 32, 0, 47, 0, 400, 4},
        {91, "Amount", 950, 433, 60, 62, 0, 254, 3, 555, 4},
        {92, "Foot Destination", 830, 457, 115, 32, 0, 47, 0, 400, 4},
        {93, "Mode", 1039, 436, 110, 32, 0, 4, 0, 95, 9},
        {94, "Assign", 1039, 393, 110, 32, 0, 5, 0, 96, 9},
        {95, "On / Off", 1039, 360, 110, 20, 0, 1, 1, 333, 9},
        {96, "", 1102, 214, 45, 32, 0, 127, 0, 111, 8},
        {97, "Note Vel", 1041, 208, 65, 60, 0, 127, 3, 222, 8},
        {98, "Play Sw Mode", 1051, 275, 95, 32, 0, 1, 0, 113, 8},
        {101, "Tempo", 1062, 27, 65, 64, 30, 250, 3, 444, 6},
        {102, "Clock Divide", 1039, 92, 110, 32, 0, 12, 0, 92, 6},
        {103, "Arpeggiator", 945, 133, 81, 32, 0, 14, 0, 97, 6},
        {104, "", 912, 132, 28, 16, 0, 1, 1, 333, 6},
        {105, "Sequencer Trigger", 917, 92, 110, 32, 0, 4, 0, 94, 6},
        {106, "Sequencer", 912, 70, 110, 20, 0, 1, 1, 333, 6},
        {107, "Sequence 1 Dest", 1174, -2000, 110, 32, 0, 47, 0, 400, noSection},
        {108, "Sequence 2 Dest", 1174, -2000, 110, 32, 0, 48, 0, 4008, noSection},
        {109, "Sequence 3 Dest", 1174, -2000, 110, 32, 0, 47, 0, 400, noSection},
        {110, "Sequence 4 Dest", 1174, -2000, 110, 32, 0, 48, 0, 4010, noSection},
    }};

    return table;
}

// A linear scan over the 109 rows. Parameter indices are unique in the table, so the first match
// is the only one, and the pointer refers into the static table. For example, rowFor (101) yields
// the Tempo row with range 30 to 250, while rowFor (99) and rowFor (115) find nothing.
const EditorControlTable::Row* EditorControlTable::rowFor (int parameter) noexcept
{
    for (const auto& row : rows())
        if (row.parameter == parameter)
            return &row;

    return nullptr;
}

void EditorControlTable::setupControls (juce::OwnedArray<QhsCont>& controls)
{
    // The table is applied only to exactly 115 controls, since getUnchecked below indexes by
    // parameter without a bounds check. An array of any other size stops at the assertion in a
    // debug build and is returned untouched in a release build.
    if (controls.size() != numControls)
    {
        jassertfalse;
        return;
    }

    // Spare slots 99, 100 and 111 to 114 have no row and are skipped, so they keep whatever set-up
    // their control had on creation. Positions passed here are design coordinates at scale 1.
    for (const auto& row : rows())
        controls.getUnchecked (row.parameter)
            ->setupControl (row.parameter, row.label, row.x, row.y, row.width, row.height, row.minimum, row.maximum,
                            row.kind, row.displayType);

    // A control starts in group 0, a real section: every slot without one is marked first.
    for (auto* control : controls)
        control->groupId = noSection;

    for (const auto& row : rows())
        controls.getUnchecked (row.parameter)->groupId = row.section;

    // Visibility goes by slot, not by row. Only 108, 109 and 110 are hidden; the spare slots 99,
    // 100 and 111 to 114 are shown, and so is 107, which sits at y -2000.
    for (int slot = 0; slot < numControls; ++slot)
        controls.getUnchecked (slot)->setVisible (slot <= 107 || slot >= 111);
}
