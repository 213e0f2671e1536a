#include "midi/MidiCntrState.h"

#include "midi/settings/EditorSettingsFile.h"
#include "midi/MIDI_PORTS_Control.h"
#include "midi/settings/PortSettingsFile.h"
#include "midi/settings/SettingsFolder.h"
#include "midi/settings/SettingsFolderLock.h"
#include "midi/settings/UserBankFile.h"
#include "model/Bank_Program.h"
#include "ui/toolkit/QhsResor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
/** Room reserved for the parameter queue, so appends on the MIDI and audio threads rarely allocate. */
constexpr int parameterQueueReserve = 1024;
} // namespace

MidiCntrState::MidiCntrState()
    : MidiCntrState (MidiDeviceLayer::getCurrent())
{
}

MidiCntrState::MidiCntrState (MidiDeviceLayer& layer)
    : deviceLayer (layer)
{
    sharedImages = std::make_unique<QhsResor>();
    portSettings = PortSettingsFile::createDefaults();
    eventList.ensureStorageAllocated (eventListLimit);
    eventListSpare.ensureStorageAllocated (eventListLimit);
    parameterQueue.ensureStorageAllocated (parameterQueueReserve);
    sysExAccumulator.ensureStorageAllocated (sysExAccumulatorLimit);
    heldNoteFlags.ensureStorageAllocated (128);
    hostNoteBuffer.ensureSize (4096);
}

MidiCntrState::~MidiCntrState()
{
    // The ports go first: the input callback writes into the banks and the edit buffer, so no message may
    // arrive while they are being destroyed.
    portHandler.reset();

    // Only what this instance changed goes back, merged into the files as other instances left them (one
    // wait for the folder's lock for all of them); what cannot be written even now is kept in a new file,
    // which the next session's editor names.
    if (initialised)
    {
        const SettingsFolderLock::Batch batch (SettingsFolder::getFolder());
        saveChanges();
        keepUnsavedBeside();

        // The session's claims: one that nothing filled goes.
        KeptFiles::release (userBankTarget);

        if (unsavedLibrary != nullptr)
            KeptFiles::release (unsavedLibrary->getTarget());
    }

    unsavedLibrary.reset();

    {
        const juce::ScopedLock sl (lock);
        eventListeners.clear();
        stateListeners.clear();
    }

    banks.clear();
    workingBank.reset();
    sharedImages.reset();
}

namespace
{
const juce::String settingsTitle ("Dirad Settings");

juce::String quoted (const juce::File& file)
{
    return "\"" + file.getFullPathName() + "\"";
}

/** The first sentence of what is told of a write that could not be done: a kept file of the session's is
    named where it stands, and where it stands nowhere, the original it belongs to. */
juce::String whatHappened (const juce::File& target, const juce::File& original, const juce::String& what,
                           const SettingsWrite& result)
{
    using Outcome = SettingsWrite::Outcome;
    const auto where = KeptFiles::whereIs (target);
    const auto file = where.exists() ? where : original;

    if (result.outcome == Outcome::refused)
        return what + " " + quoted (file) + " cannot be read, so it is left as it is and your changes are not "
               "written into it.";

    return what + " " + quoted (file) + " could not be written: "
         + (result.outcome == Outcome::busy ? juce::String ("another instance of the plug-in keeps the settings folder busy")
                                            : result.reason)
         + ".";
}
} // namespace

void MidiCntrState::tellAboutWrite (const juce::File& file, const juce::File& original, const juce::String& what,
                                    const SettingsWrite& result, size_t numBytes, const juce::String& title)
{
    using Outcome = SettingsWrite::Outcome;

    {
        const juce::ScopedLock sl (outcomesLock);

        if (result.done())
            lastOutcomes.erase (file.getFullPathName());
        else
            lastOutcomes[file.getFullPathName()] = result;
    }

    // A busy folder alone is no failure to tell: the changes simply wait for the next chance.
    if (result.outcome != Outcome::failed && result.outcome != Outcome::refused)
        return;

    // Nothing is promised that cannot be kept: where the close could keep the changes is asked now.
    const auto place = KeptFiles::placeToKeep (original, numBytes);
    auto text = whatHappened (file, original, what, result);

    if (place.file == juce::File())
        text << SettingsNotices::lostText (place.whyNotBeside, place.whyNotOutside);
    else if (result.outcome == Outcome::failed)
        text << " Your changes are kept while the plug-in is open and written at the next chance (when the editor "
                "closes, or when the plug-in closes).";
    else if (! place.outside)
        text << " They are kept beside it when the plug-in closes.";
    else
        text << SettingsNotices::keptOutsideText (place.whyNotBeside, "they", place.file);

    notices.tell (file.getFullPathName() + "|" + juce::String ((int) result.outcome) + "|" + result.reason + "|"
                      + place.file.getFullPathName(),
                  title, text);
}

std::vector<SettingsNotices::Notice> MidiCntrState::changesThatWouldBeLost()
{
    std::vector<SettingsNotices::Notice> lost;

    const auto check = [&] (const juce::File& file, const juce::File& original, const juce::String& what,
                            size_t numBytes, const juce::String& title, SettingsWrite result)
    {
        {
            const juce::ScopedLock sl (outcomesLock);

            if (const auto found = lastOutcomes.find (file.getFullPathName()); found != lastOutcomes.end())
                result = found->second;
        }

        const auto place = KeptFiles::placeToKeep (original, numBytes);

        if (place.file == juce::File())
            lost.push_back ({ title, whatHappened (file, original, what, result)
                                         + SettingsNotices::lostText (place.whyNotBeside, place.whyNotOutside), {}, false });
    };

    const auto busy = SettingsWrite::busy();

    {
        const juce::ScopedLock sl (editorSettingsLock);

        if (editorSettingsWorthKeeping())
            check (EditorSettingsFile::getFile(), EditorSettingsFile::getFile(), "The editor settings file",
                   (size_t) joinSettingsFields (editorSettings).getNumBytesAsUTF8(), settingsTitle, busy);
    }

    if (banks.size() >= UserBankFile::numBanks && UserBankFile::countChangedPrograms (userBankBlock(), userBanksSaved) > 0)
        check (userBankTarget != juce::File() ? userBankTarget : getStateDataFile(), getStateDataFile(),
               "The user banks file", (size_t) UserBankFile::fileSize, settingsTitle,
               userBankTarget != juce::File() ? busy : SettingsWrite::refused());

    if (portSettingsUnsaved)
        check (getPortSettingsFile(), getPortSettingsFile(), "The MIDI port settings file",
               PortSettingsFile::compose (portSettings).getSize(), settingsTitle, busy);

    if (unsavedLibrary != nullptr)
        check (unsavedLibrary->getTarget(), unsavedLibrary->getFile(), unsavedLibrary->describe(),
               unsavedLibrary->numBytesToKeep(), "Dirad Program Library", busy);

    return lost;
}

void MidiCntrState::saveChanges (int lockWaitMs)
{
    if (! initialised)
        return;

    // One wait for the folder's lock, however many files are written.
    const SettingsFolderLock::Batch batch (SettingsFolder::getFolder());

    writeEditorSettings (lockWaitMs);

    // Without a file that can take them (the user-bank file cannot be read and nothing can stand in for
    // it, which the start told), the banks wait for the close, which keeps them where it can.
    if (banks.size() >= UserBankFile::numBanks && userBankTarget != juce::File())
    {
        const auto current = userBankBlock();
        const auto result = UserBankFile::writeChanges (current, userBanksSaved, userBankTarget, lockWaitMs);

        if (result.done())
            userBanksSaved = current;

        tellAboutWrite (userBankTarget, getStateDataFile(), "The user banks file", result, current.getSize());
    }

    if (portSettingsUnsaved)
        writePortSettings (lockWaitMs, false);

    if (unsavedLibrary != nullptr)
    {
        const auto result = unsavedLibrary->write (lockWaitMs);
        tellAboutWrite (unsavedLibrary->getTarget(), unsavedLibrary->getFile(), unsavedLibrary->describe(), result,
                        unsavedLibrary->numBytesToKeep(), "Dirad Program Library");

        if (result.done())
            unsavedLibrary.reset();
    }

    // Files told while another holder kept the lock take their told names with this session's writes.
    KeptFiles::tellWaiting();
}

void MidiCntrState::keepUnsavedBeside()
{
    // Each kept file takes a new name in one step that replaces nothing, so it is written without the
    // folder's lock: whoever holds that lock cannot lose anything to it, and two instances keeping at once
    // keep two files. The files themselves tell the next session's editor where they are.
    {
        const juce::ScopedLock sl (editorSettingsLock);

        if (editorSettingsWorthKeeping())
        {
            const auto text = joinSettingsFields (editorSettings);
            const auto utf8 = text.toUTF8();
            KeptFiles::keep (EditorSettingsFile::getFile(), {{ utf8.getAddress(), utf8.sizeInBytes() - 1 }});
        }
    }

    if (banks.size() >= UserBankFile::numBanks
        && UserBankFile::countChangedPrograms (userBankBlock(), userBanksSaved) > 0)
    {
        const auto block = userBankBlock();
        KeptFiles::keep (getStateDataFile(), {{ block.getData(), block.getSize() }});
    }

    if (portSettingsUnsaved)
    {
        const auto bytes = PortSettingsFile::compose (portSettings);
        KeptFiles::keep (getPortSettingsFile(), {{ bytes.getData(), bytes.getSize() }});
    }

    if (unsavedLibrary != nullptr)
        unsavedLibrary->keep();
}

//==============================================================================
void MidiCntrState::initialiseState()
{
    initialiseState (juce::PluginHostType().isLogic());
}

void MidiCntrState::initialiseState (bool hostIsLogicHost)
{
    // One walk of each folder of ours: what a crash or a kill left half-written goes (nothing else would
    // ever remove it), and what an earlier session kept in a file of its own (a kill in its close included)
    // and no editor told yet is told by this one's editor.
    notices.tellOfUntoldFiles (SettingsFolder::getFolder());

    // 1. The global parameter block: 100 zero bytes.
    {
        const juce::ScopedLock sl (lock);
        globalParameters.setSize ((size_t) globalParameterBlockSize);
        globalParameters.fillWith (0);
        heldNoteFlags.insertMultiple (-1, 0, 127);
    }

    // 2. The editor settings.
    syncEditorSettings (0);

    // 3. The MIDI channel from element 42.
    {
        const juce::ScopedLock sl (editorSettingsLock);
        const auto channel = EditorSettingsFile::elementValue (editorSettings, EditorSettingsFile::midiChannel);

        if (channel >= 1 && channel <= 16)
        {
            midiChannel = channel;
        }
        else
        {
            midiChannel = 1;
            EditorSettingsFile::setElement (editorSettings, EditorSettingsFile::midiChannel, "1");
        }
    }

    // 4. The per-parameter tables and the NRPN map.
    buildDisplayTypeTable();
    buildRangeAndNrpnTables();
    buildNrpnParameterMap();

    // 5. The eight banks.
    loadBanks();

    // 6. The port handler and the port settings.
    portHandler = std::make_unique<MIDI_PORTS_Control> (deviceLayer);
    portHandler->setDroppedMessagesListener ([this] (juce::int64 numDropped) { tellAboutDroppedMessages (numDropped); });
    readPortSettings (0);

    // 7 and 8. The saved input, then output, reopened by exact name.
    reopenSavedPort (true);
    reopenSavedPort (false);

    // 9 and 10. The edition's switches, host type and latency.
    {
        const juce::ScopedLock sl (editorSettingsLock);
        const auto value = [this] (int index) { return EditorSettingsFile::elementValue (editorSettings, index); };

        takeUpEditionSwitches();
        hostIsLogic = hostIsLogicHost ? 1 : 0;

        if (value (EditorSettingsFile::latencyMarker) != EditorSettingsFile::latencyMarkerValue)
        {
            const char* latencyDefaults[] = { "333", "0", "0", "0", "0", "0", "0", "402", "0" };

            for (int i = 0; i < 9; ++i)
                EditorSettingsFile::setElement (editorSettings, EditorSettingsFile::latencyMarker + i,
                                                latencyDefaults[i]);
        }

        latencyMode = hostIsLogic == 1 ? value (EditorSettingsFile::latencyMode) : 0;

        const int userElements[] = { 11, 12, 13, 14, 15, 16, 18 };

        for (size_t i = 0; i < userLatencyMs.size(); ++i)
            userLatencyMs[i] = value (userElements[i]);
    }

    initialised = true;

    // What the set-up put right (the channel, the latency elements) is written at once, as a change of this
    // instance, rather than at shut-down, where it would undo another instance's later choice. A start does
    // not wait for the folder's lock, and what it could not write is no change of the user's: it is neither
    // told nor kept, and the next start puts it right again.
    {
        const juce::ScopedLock sl (editorSettingsLock);
        EditorSettingsFile::writeChanges (editorSettings, editorSettingsSaved, EditorSettingsFile::getFile(), 0);
        editorSettingsSaved = editorSettings;
    }
}

void MidiCntrState::loadBanks()
{
    const char* names[] = { "Program Bank U1", "Program Bank U2", "Program Bank U3", "Program Bank U4",
                            "Program Bank F1", "Program Bank F2", "Program Bank F3", "Program Bank F4" };

    banks.clear();

    for (auto* name : names)
        banks.add (new Bank_Program (name));

    const auto file = getStateDataFile();
    juce::MemoryBlock content;
    userBankTarget = file;

    if (UserBankFile::readContent (file, content) == SettingsFolder::ReadOutcome::unreadable)
    {
        // Never written over: the session's banks go to a file beside it, added to what that holds. When no
        // file can stand in for it (its folder cannot be looked into), the close keeps them where it can.
        juce::String whyNot, whyNotOutside;
        juce::File outside;
        userBankTarget = UserBankFile::keptFileBeside (file, &whyNot);
        auto text = "The user banks file " + quoted (file) + " cannot be read. The factory banks are shown instead, "
                    "and the file is left as it is.";

        // Nothing is promised that cannot be kept: a file beside it is named only when one can be written now.
        if (userBankTarget != juce::File()
            && SettingsFolder::hasRoomFor (file.getParentDirectory(), userBankTarget.getFileName(),
                                           (size_t) UserBankFile::fileSize, &whyNot))
        {
            text << " The banks as you leave them in this session will be kept in " << quoted (userBankTarget) << ".";
        }
        else if (KeptFiles::hasRoomOutside (file, (size_t) UserBankFile::fileSize, &whyNotOutside, &outside))
        {
            text << SettingsNotices::keptOutsideText (whyNot, "the banks as you leave them in this session", outside);
        }
        else
        {
            text << SettingsNotices::lostText (whyNot, whyNotOutside);
        }

        notices.tell (file.getFullPathName() + "|refused", settingsTitle, text,
                      userBankTarget != juce::File() ? juce::Array<juce::File> { userBankTarget } : juce::Array<juce::File>());
    }

    UserBankFile::loadBanks (content, *banks[0], *banks[1], *banks[2], *banks[3]);
    userBanksSaved = userBankBlock();

    for (int f = 0; f < 4; ++f)
        banks[4 + f]->loadFactoryBank (Bank_Program::factoryBankForUserBank (f));
}

juce::MemoryBlock MidiCntrState::userBankBlock() const
{
    return UserBankFile::createBlock (*banks[0], *banks[1], *banks[2], *banks[3]);
}

void MidiCntrState::reopenSavedPort (bool isInput)
{
    const auto name = portSettings[isInput ? 0 : 1];

    if (name.length() < 3)
        return;

    // Exact and case-sensitive; with two devices of one name the first in the service's order wins.
    const auto position = portHandler->getAvailableNames (isInput).indexOf (name, false);

    if (position < 0)
        return;

    if (isInput)
        portHandler->closeDevice (true, portHandler->openInputIndex.load());

    portHandler->updateDeviceList (isInput);
    openDevice (isInput, position);
}

//==============================================================================
void MidiCntrState::postStateEvent (juce::uint32 type, juce::uint32 b, juce::uint32 c, juce::uint32 d)
{
    const auto word = StateEvent::make (type, b, c, d);

    // A thread that must not wait hands its word over without a lock and calls nobody: a listener's
    // asynchronous update would allocate and write to the window system's queue there, and the lock may be
    // held by the message thread across MIDI output or a page refresh. Only a full queue (nobody drains it)
    // drops the word.
    if (MustNotWait::onThisThread())
    {
        if (realtimeEvents.push (word) == RealtimeEventFifo::PushResult::pushed)
            wakeRealtimeEventWaiterOnce();

        return;
    }

    const juce::ScopedLock sl (lock);

    // What the threads that must not wait posted before goes first, so the list keeps the order of posting.
    takeRealtimeEventsLocked();
    appendEventLocked (word);

    for (int i = eventListeners.size(); --i >= 0;)
        if (i < eventListeners.size())
            eventListeners.getUnchecked (i)->midiCntrStateChanged (this);
}

void MidiCntrState::wakeRealtimeEventWaiterOnce() noexcept
{
    if (! realtimeWakePending.exchange (true, std::memory_order_acq_rel))
        realtimeEventsPosted.release();
}

void MidiCntrState::wakeRealtimeEventWaiter() noexcept
{
    realtimeEventsPosted.release();
}

bool MidiCntrState::waitForRealtimeEvents (int timeoutMs)
{
    const auto woken = realtimeEventsPosted.tryAcquireFor ((double) timeoutMs);

    // Cleared after the wait, so that a word posted from here on wakes the next wait.
    realtimeWakePending.store (false, std::memory_order_release);
    return woken;
}

void MidiCntrState::runWaitingHostWork()
{
    const juce::ScopedLock sl (lock);

    if (waitingHostWorkRunner != nullptr)
        waitingHostWorkRunner();
}

void MidiCntrState::takeRealtimeEventsLocked()
{
    realtimeEvents.popAll ([this] (juce::uint64 word) { appendEventLocked (word); });
}

void MidiCntrState::appendEventLocked (juce::uint64 word)
{
    // While no editor drains the list, host automation and MIDI keep posting: the oldest half goes, in
    // one move, so the list never grows past the storage reserved for it.
    if (eventList.size() >= eventListLimit)
        dropOldestEvents();

    eventList.add (word);
}

void MidiCntrState::dropOldestEvents()
{
    // The newer half moves into the spare list and the two swap storage. Removing from the front instead
    // would let the framework's array shrink its storage and grow it again as posting goes on: allocations
    // on the audio thread, which posts here.
    const auto keep = eventList.size() - eventListLimit / 2;
    eventListSpare.clearQuick();
    eventListSpare.addArray (eventList.begin() + (eventList.size() - keep), keep);
    eventList.swapWith (eventListSpare);
}

void MidiCntrState::postKeyEvent (int code, int n)
{
    juce::uint32 value = 0;

    if (code == 623 || code == 624 || code == 625)
        value = (juce::uint32) code;
    else if (code == 726)
        value = (juce::uint32) (726 + n);
    else
        return;

    const juce::ScopedLock sl (lock);

    takeRealtimeEventsLocked();
    appendEventLocked (StateEvent::make (keyCommandEvent, 0, 0, value));

    for (int i = stateListeners.size(); --i >= 0;)
        if (i < stateListeners.size())
            stateListeners.getUnchecked (i)->stateChanged();
}

void MidiCntrState::queueParameterChange (int parameter, int value)
{
    {
        const juce::ScopedLock sl (lock);
        parameterQueue.add (ParameterChangeWord::make (parameter, value));
    }

    sendChangeMessage();
}

void MidiCntrState::addMidiCntrStateListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock sl (lock);
    eventListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeMidiCntrStateListener (MidiCntrStateListener* listener)
{
    const juce::ScopedLock sl (lock);
    eventListeners.removeAllInstancesOf (listener);
}

void MidiCntrState::addStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (lock);
    stateListeners.addIfNotAlreadyThere (listener);
}

void MidiCntrState::removeStateListener (stateListener* listener)
{
    const juce::ScopedLock sl (lock);
    stateListeners.removeAllInstancesOf (listener);
}

void MidiCntrState::takeStateEvents (juce::Array<juce::uint64>& destination)
{
    const juce::ScopedLock sl (lock);
    takeRealtimeEventsLocked();
    destination.addArray (eventList);
    eventList.clearQuick();
}

void MidiCntrState::takeParameterChanges (juce::Array<juce::uint32>& destination)
{
    const juce::ScopedLock sl (lock);
    destination.addArray (parameterQueue);
    parameterQueue.clearQuick();
}

//==============================================================================
void MidiCntrState::syncEditorSettings (int mode)
{
    if (mode == 0)
    {
        // Held across the file work as well, so two threads never interleave a read and a write.
        const juce::ScopedLock sl (editorSettingsLock);
        const auto file = EditorSettingsFile::getFile();
        firstRun = EditorSettingsFile::readFile (editorSettings, file) != EditorSettingsFile::ReadOutcome::usable;

        // Defaults that could not be written yet are no change of the user's: they are neither told nor
        // kept. A later change finds the file missing and writes the whole list with it.
        editorSettingsSaved = editorSettings;
    }
    else
    {
        writeEditorSettings (SettingsFolderLock::defaultTimeoutMs);
    }
}

void MidiCntrState::writeEditorSettings (int lockWaitMs)
{
    // Held across the file work, so two threads never write a list that another thread is changing.
    const juce::ScopedLock sl (editorSettingsLock);
    const auto result = EditorSettingsFile::writeChanges (editorSettings, editorSettingsSaved,
                                                          EditorSettingsFile::getFile(), lockWaitMs);

    if (result.done())
        editorSettingsSaved = editorSettings;

    if (result.done() || editorSettingsWorthKeeping())
        tellAboutWrite (EditorSettingsFile::getFile(), EditorSettingsFile::getFile(), "The editor settings file", result,
                        (size_t) joinSettingsFields (editorSettings).getNumBytesAsUTF8());
}

bool MidiCntrState::editorSettingsWorthKeeping() const
{
    // The editor's size (stored whenever it is laid out, its first opening included) and the connection
    // check's attempt counts are written by the system itself and read back by nothing: on their own they
    // are no change of the user's, and no failure of theirs is told or kept.
    auto elements = editorSettings;

    for (const auto index : { EditorSettingsFile::checkOuterAttempt, EditorSettingsFile::checkInnerAttempt,
                              EditorSettingsFile::editorWidth, EditorSettingsFile::editorHeight })
        if (index < elements.size())
            elements.set (index, editorSettingsSaved[index]);

    return EditorSettingsFile::differs (elements, editorSettingsSaved);
}

void MidiCntrState::setDefaultEditorSettings()
{
    const juce::ScopedLock sl (editorSettingsLock);
    EditorSettingsFile::setDefaults (editorSettings);
}

juce::String MidiCntrState::getEditorSetting (int index) const
{
    const juce::ScopedLock sl (editorSettingsLock);
    return editorSettings[index];
}

void MidiCntrState::setEditorSetting (int index, const juce::String& text)
{
    const juce::ScopedLock sl (editorSettingsLock);
    EditorSettingsFile::setElement (editorSettings, index, text);
}

//==============================================================================
void MidiCntrState::buildDisplayTypeTable()
{
    // Every parameter first gets its defaults (largest value 127, display type 0, its own index as NRPN
    // number), which the later steps overwrite where the tables say otherwise.
    parameterTables.applyDefaults();
    parameterTables.buildDisplayTypeTable();
    parameterTables.applySequencerSteps();
}

void MidiCntrState::buildRangeAndNrpnTables()
{
    parameterTables.buildRangeAndNrpnTables();
}

void MidiCntrState::buildNrpnParameterMap()
{
    parameterTables.buildNrpnParameterMap();
}

//==============================================================================
juce::File MidiCntrState::getPortSettingsFile()
{
    return PortSettingsFile::getFile();
}

void MidiCntrState::readPortSettings (int mode)
{
    const auto file = getPortSettingsFile();

    // A folder in the file's place: nothing is read or written.
    if (file.isDirectory())
        return;

    // The set-up never waits for another instance's lock, and what it writes of its own (the defaults of
    // a first start) is no change of the user's: what it cannot write now is neither told nor kept.
    const auto lockWaitMs = mode == 0 ? 0 : SettingsFolderLock::defaultTimeoutMs;
    const auto fromSetUp = mode == 0;

    juce::MemoryBlock bytes;
    auto outcome = SettingsFolder::readFile (file, bytes, PortSettingsFile::maxFileSize);

    if (outcome == SettingsFolder::ReadOutcome::missing)
    {
        writePortSettings (lockWaitMs, fromSetUp);
        outcome = SettingsFolder::readFile (file, bytes, PortSettingsFile::maxFileSize);
    }

    // A file too large to be ours, or one that cannot be read, is left alone and changes nothing; the
    // user's choice of ports waits in memory and is kept beside it at the close.
    if (outcome != SettingsFolder::ReadOutcome::read)
    {
        if (mode != 0 && outcome == SettingsFolder::ReadOutcome::unreadable)
            writePortSettings (lockWaitMs, fromSetUp);

        return;
    }

    if (mode != 0 || bytes.getSize() <= 2)
    {
        writePortSettings (lockWaitMs, fromSetUp);
        return;
    }

    auto mode3 = portHandler != nullptr ? portHandler->sysExBufferMode : 0;
    PortSettingsFile::parse (bytes, portSettings, mode3);

    if (portHandler != nullptr)
        portHandler->sysExBufferMode = mode3;
}

void MidiCntrState::writePortSettings()
{
    writePortSettings (SettingsFolderLock::defaultTimeoutMs, false);
}

void MidiCntrState::writePortSettings (int lockWaitMs, bool fromSetUp)
{
    while (portSettings.size() < 4)
        portSettings.add ({});

    portSettings.set (3, juce::String (portHandler != nullptr ? portHandler->sysExBufferMode : 0));
    portSettingsUnsaved = true;

    const auto file = getPortSettingsFile();
    const auto bytes = PortSettingsFile::compose (portSettings);
    const auto result = [&]
    {
        const SettingsFolderLock folderLock (file.getParentDirectory(), lockWaitMs);

        if (! folderLock.isLocked())
            return SettingsWrite::notLocked (folderLock);

        // A file that is there but cannot be read may be another user's: it is never replaced.
        juce::MemoryBlock existing;

        if (SettingsFolder::readFile (file, existing, PortSettingsFile::maxFileSize)
            == SettingsFolder::ReadOutcome::unreadable)
            return SettingsWrite::refused();

        juce::String whyNot;
        return SettingsFolder::replaceFileWith (file, bytes.getData(), bytes.getSize(), &whyNot)
                 ? SettingsWrite::written()
                 : SettingsWrite::failed (whyNot);
    }();

    if (fromSetUp)
    {
        portSettingsUnsaved = false;
        return;
    }

    portSettingsUnsaved = ! result.done();
    tellAboutWrite (file, file, "The MIDI port settings file", result, bytes.getSize());
}

void MidiCntrState::openDevice (bool isInput, int index)
{
    if (portHandler == nullptr)
        return;

    // A newly opened output forgets the last NRPN number itself: its synthesizer may never have heard it.
    portHandler->openDevice (isInput, index, this);
}

void MidiCntrState::tellAboutDroppedMessages (juce::int64 numDropped)
{
    notices.tell ("midiOutputQueueFull", "Dirad MIDI Output",
                  "Some MIDI for the synthesizer was not sent: the host sent more at once than the MIDI output "
                  "took in time, and the plug-in's queue for it was full. "
                  + juce::String (numDropped) + (numDropped == 1 ? " message was" : " messages were")
                  + " left out, so the synthesizer may miss a change or hold a note that has ended.");
}

std::array<int, 7> MidiCntrState::getUserLatencies() const noexcept
{
    std::array<int, 7> values {};

    for (size_t i = 0; i < values.size(); ++i)
        values[i] = userLatencyMs[i].load();

    return values;
}

void MidiCntrState::setUserLatencies (const std::array<int, 7>& values) noexcept
{
    for (size_t i = 0; i < values.size(); ++i)
        userLatencyMs[i] = values[i];
}
