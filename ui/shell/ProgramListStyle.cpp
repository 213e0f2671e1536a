#include "ui/shell/ProgramListStyle.h"

#include "ui/toolkit/QhsGrid.h"

void ProgramListStyle::apply (QhsGrid& list)
{
    list.setColumnWidths ({50, 140, 100, 0});
    list.hitColumns = 2;
    list.rowHeight = rowHeight;
    list.fontHeight = 15;
    list.scrollBarWidth = 32;

    list.unselectedRowFill = juce::Colour (0x00000000);
    list.numberColour = juce::Colour (0xff00bbbb);
    list.nameColour = juce::Colour (0xff80ffff);
    list.categoryColour = juce::Colour (0xffcccccc);

    list.selectedRowFill = juce::Colour (0x22038fbe);
    list.selectedNumberColour = juce::Colour (0xff00cccc);
    list.selectedNameColour = juce::Colour (0xff80ffff);
    list.selectedCategoryColour = juce::Colour (0xffbbbbbb);
}

void ProgramListStyle::showProgram (QhsGrid& list, int program)
{
    // The program may come from the synthesizer or the host: it picks a row only when the list has one.
    list.selectedRow = juce::isPositiveAndBelow (program, list.getRowCount()) ? program : -1;
    list.setFirstVisibleRow (juce::jmax (0, program));
}
