// The one-program clipboard that the toolbar's EDIT menu and the program-list page's program menu share.

#include "ui/shell/MainComp.h"

#include "midi/MidiCntrState.h"
#include "model/Bank_Program.h"
#include "model/DRD_Program.h"
#include "model/ProgramRecord.h"
#include "processor/TesselAudioProcessor.h"

void MainComp::copyProgram()
{
    auto& state = getMidiState();
    const juce::ScopedLock sl (state.lock);

    if (state.workingBank == nullptr)
        return;

    // Exactly one record: bytes past the edit buffer's end count as 0.
    const auto record = state.workingBank->getEditBufferRecord();

    auto program = std::make_unique<DRD_Program>();
    program->setData (record.bytes.data(), ProgramRecord::size);
    clipboard = std::move (program);
    clipboardFilled = true;

    state.workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
    state.postStateEvent (editBufferReplacedEvent, 0, 0, 0);
}

void MainComp::pasteProgram (bool toBank, int bank, int program)
{
    if (! clipboardFilled || clipboard == nullptr)
        return;

    const auto& bytes = clipboard->data;
    getMidiState().storeProgram (toBank, bank, program, bytes.getRawDataPointer(), bytes.size());
}
