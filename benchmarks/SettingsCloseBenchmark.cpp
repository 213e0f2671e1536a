// What a host pays when it releases the plug-in while another instance, stopped (a host in a debugger, a
// suspended process), holds the settings folder's lock, with every settings file changed: the editor
// settings, the user banks, the port settings and the library a closed page could not write. The close waits
// once for the lock and then keeps each change in a file of its own.

#include <benchmark/benchmark.h>

#include "library/LibraryFile.h"
#include "library/UnsavedLibrary.h"
#include "midi/settings/EditorSettingsFile.h"
#include "midi/MidiCntrState.h"
#include "midi/settings/SettingsFolder.h"
#include "model/Bank_Program.h"
#include "support/InProcessMidi.h"
#include "support/StoppedLockHolder.h"
#include "support/TempHome.h"

static void CloseWithFourFilesChangedBehindAStoppedHolder (benchmark::State& state)
{
    const tessel::test::TempHome home;
    tessel::test::InProcessMidi midi;
    const auto folder = SettingsFolder::getFolder();
    const auto library = SettingsFolder::getFile (SettingsFolder::libraryFileName);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto controller = std::make_unique<MidiCntrState> (midi);
        controller->initialiseState (false);
        controller->setEditorSetting (EditorSettingsFile::clockOn, "1");
        controller->banks[0]->setProgramName (0, "Changed");
        Bank_Program record ("record");
        record.initWithDefaultProgram();
        controller->unsavedLibrary = std::make_unique<UnsavedLibrary> (
            library, library, LibraryFile::Reading::missing, juce::MemoryBlock(),
            juce::MemoryBlock (record.programAt (0).bytes.data(), (size_t) ProgramRecord::size));

        auto holder = std::make_unique<tessel::test::StoppedLockHolder> (folder);
        controller->portSettings.set (0, "Changed");
        controller->writePortSettings();
        state.ResumeTiming();

        controller.reset();

        state.PauseTiming();
        holder.reset();
        folder.deleteRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK (CloseWithFourFilesChangedBehindAStoppedHolder)->Unit (benchmark::kMillisecond)->Iterations (3);
