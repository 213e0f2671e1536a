#include "processor/TesselAudioProcessor.h"

#include "midi/MIDI_PORTS_Control.h"
#include "model/Bank_Program.h"
#include "model/DefaultProgramDump.h"
#include "processor/ChunkHeader.h"
#include "processor/PluginBankChunk.h"
#include "processor/PluginSettingsChunk.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
constexpr int firstEditorWidthThreshold = 1191;
} // namespace

//==============================================================================
TesselAudioProcessor::TesselAudioProcessor()
    : TesselAudioProcessor (ProcessorHostFacts::fromSystem())
{
}

TesselAudioProcessor::TesselAudioProcessor (const ProcessorHostFacts& hostFacts)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The controller state's set-up: tables, editor settings, the eight banks, the MIDI ports.
    midiState.initialiseState (hostFacts.hostIsLogic != nullptr && hostFacts.hostIsLogic());

    for (size_t index = 0; index < hostParameterValues.size(); ++index)
        hostParameterValues[index] = HostParameterTable::startingValue ((int) index);

    // A host's reset gives the built-in default program's values, and the starting values of the others.
    const auto& defaultProgram = DefaultProgramDump::storedRecord();

    for (int index = 0; index < HostParameterTable::numParameters; ++index)
    {
        const auto value = HostParameterTable::isProgramParameter (index) ? (int) defaultProgram.byteAt (index)
                                                                          : HostParameterTable::startingValue (index);
        defaultValues[(size_t) index] = HostParameterTable::normalisedFor (value, hostScaleOf (index));
    }

    gestureOpen.fill (false);
    pendingGestureEnds.ensureStorageAllocated (64);

    midiState.addChangeListener (this);

    const auto usableWidth = hostFacts.mainDisplayUsableWidth != nullptr ? hostFacts.mainDisplayUsableWidth() : 0;
    const auto size = firstEditorSizeFor (usableWidth);
    editorWidth = size.x;
    editorHeight = size.y;

    // The latency settings delay only the MIDI sent to the synthesizer; the host's audio is not delayed.
    setLatencySamples (0);

    auto bank = std::make_unique<Bank_Program> ("Program Bank");
    bank->initWithDefaultProgram();

    const juce::ScopedLock sl (midiState.lock);
    midiState.workingBank = std::move (bank);

    // From now on every path of midiState that changes the edit buffer or selects a program first does
    // the host work that waits for the lock.
    midiState.waitingHostWorkRunner = [this] { runWaitingHostWork(); };
}

TesselAudioProcessor::~TesselAudioProcessor()
{
    stopTimer();
    midiState.removeChangeListener (this);

    {
        // What the host left waiting is done before the processor goes, so that the edit buffer ends as
        // the host's last change left it (the synthesizer heard it at the host's call).
        const juce::ScopedLock sl (midiState.lock);
        runWaitingHostWork();
        midiState.waitingHostWorkRunner = nullptr;
    }

    // The host must see no gesture left open.
    for (int index = 0; index < HostParameterTable::numParameters; ++index)
    {
        if (gestureOpen[(size_t) index])
        {
            gestureOpen[(size_t) index] = false;
            endParameterChangeGesture (index);
        }
    }

    pendingGestureEnds.clear();
}

//==============================================================================
const juce::String TesselAudioProcessor::getName() const
{
    return "Dirad VST";
}

bool TesselAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

void TesselAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto wholeHertz = (int) sampleRate;
    midiState.sampleRate = (double) wholeHertz;
    midiState.rateIndex = sampleRateIndexFor (wholeHertz);
    midiState.blockSize = maximumExpectedSamplesPerBlock;

    setLatencySamples (0);
    releaseResources();
}

void TesselAudioProcessor::releaseResources()
{
    refreshClockSetting();

    const juce::ScopedLock sl (midiState.lock);

    // What host calls left waiting is done now, outside audio blocks; their held notes end here anyway.
    waitingHostWork.forgetHeldNotes();
    runWaitingHostWork();

    midiState.hostNoteBuffer.clear();

    while (midiState.heldNoteFlags.size() < 128)
        midiState.heldNoteFlags.add (0);

    midiState.heldNoteFlags.fill (0);
}

//==============================================================================
int TesselAudioProcessor::currentProgramIndex()
{
    auto index = midiState.hostProgram.load();

    if (index < 0)
    {
        index = 0;
        midiState.hostProgram = 0;
    }

    return index;
}

int TesselAudioProcessor::getCurrentProgram()
{
    return currentProgramIndex();
}

void TesselAudioProcessor::setCurrentProgram (int index)
{
    if (! juce::isPositiveAndBelow (index, numPrograms))
        return;

    const MustNotWait::HostCall call;
    midiState.hostProgram = index;
    selectForHost (WaitingHostWork::workingBank, index, false);
}

void TesselAudioProcessor::selectForHost (int bank, int program, bool send)
{
    // What the synthesizer hears is decided and sent now, in the host's order, lock or no lock: a program
    // change that waited would reach it after the notes the host plays next.
    if (send)
        midiState.sendProgramSelection (bank, program);

    // A busy state loads the program with its next holder, in its place among the host's other changes;
    // meanwhile getParameter answers the program's bytes, as the loaded edit buffer will.
    withControllerState ([&] (WaitingHostWork* waiting)
    {
        if (waiting == nullptr)
        {
            loadSelection (bank, program);
            return;
        }

        // Shown before it is noted: the load the note asks for, or a later change noted after it that
        // overtakes it, is done after this showing and writes every byte shown, so the copy ends as the edit
        // buffer wherever this thread is stopped. Shown after the note, a stop in between let the load and
        // then a newer change come first, and the showing stayed over them for good.
        const auto* source = bank == WaitingHostWork::workingBank ? midiState.workingBank.get() : midiState.banks[bank];

        if (source != nullptr)
            midiState.workingBank->showProgramAsEditBuffer (*source, program);

        waiting->noteSelection (bank, program);
    });
}

void TesselAudioProcessor::loadSelection (int bank, int program)
{
    auto& state = midiState;
    const auto fromWorkingBank = bank == WaitingHostWork::workingBank;
    const auto* source = fromWorkingBank ? state.workingBank.get() : state.banks[bank];

    if (source == nullptr)
        return;

    const auto record = source->programAt (program);
    state.workingBank->setEditBuffer (record.bytes.data(), ProgramRecord::size);
    state.postStateEvent (editBufferReplacedEvent, 0, 0, 0);

    if (fromWorkingBank)
        state.postStateEvent (hostSelectedProgramEvent, 0, 0, 0);
}

const juce::String TesselAudioProcessor::getProgramName (int index)
{
    if (! juce::isPositiveAndBelow (index, numPrograms))
        return {};

    const juce::ScopedLock sl (midiState.lock);
    return midiState.workingBank->programNameAt (index);
}

void TesselAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    if (! juce::isPositiveAndBelow (index, numPrograms))
        return;

    {
        const juce::ScopedLock sl (midiState.lock);
        midiState.workingBank->setProgramName (index, newName);
    }

    midiState.hostProgram = index;
    midiState.reloadEditBuffer();
}

//==============================================================================
juce::String TesselAudioProcessor::buildBankHeader()
{
    return ChunkHeader::bankHeader();
}

juce::String TesselAudioProcessor::buildSettingsHeader()
{
    return ChunkHeader::settingsHeader();
}

void TesselAudioProcessor::appendStringToBlock (const juce::String& text, juce::MemoryBlock& block)
{
    ChunkHeader::appendText (text, block);
}

void TesselAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (midiState.lock);
    runWaitingHostWork();
    auto& bank = *midiState.workingBank;

    // Until a program has been selected, the edit buffer is the current program: it is written as the
    // current-program block and stored as program 0 once the 128 programs are in the chunk.
    const bool noProgramYet = midiState.hostProgram.load() == -1;
    const auto index = currentProgramIndex();

    // Otherwise the block is the stored program, not the edit buffer.
    const auto currentBlock = noProgramYet ? bank.getEditBufferRecord() : bank.programAt (index);

    PluginBankChunk::append (destData, bank.bank.getRawDataPointer(), (size_t) bank.bank.size(),
                             currentBlock.bytes.data(), currentBlock.bytes.size(), index);

    if (noProgramYet)
        bank.commitEditBuffer (0);
}

void TesselAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const auto* programs = PluginBankChunk::programsIn (data, sizeInBytes);

    if (programs == nullptr)
        return;

    const juce::ScopedLock sl (midiState.lock);
    runWaitingHostWork();

    for (int p = 0; p < PluginBankChunk::numPrograms; ++p)
        midiState.workingBank->setProgramData (p, programs + p * PluginBankChunk::programSize, PluginBankChunk::programSize);
}

void TesselAudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock sl (midiState.lock);
    runWaitingHostWork();
    const auto program = midiState.workingBank->commitEditBuffer (currentProgramIndex());
    PluginSettingsChunk::append (destData, program.bytes.data(), program.bytes.size());
}

void TesselAudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    const auto* program = PluginSettingsChunk::programIn (data, sizeInBytes);

    if (program == nullptr)
        return;

    {
        const juce::ScopedLock sl (midiState.lock);
        runWaitingHostWork();
        midiState.workingBank->setProgramData (currentProgramIndex(), program, PluginSettingsChunk::programSize);
        midiState.workingBank->setEditBuffer (program, PluginSettingsChunk::programSize);
    }

    midiState.reloadEditBuffer();
}

//==============================================================================
int TesselAudioProcessor::editBufferByte (int index) const
{
    // The working bank is made in the constructor and lives as long as the processor.
    return midiState.workingBank != nullptr ? (int) midiState.workingBank->editBufferByteNow (index) : 0;
}

int TesselAudioProcessor::programParameterMax (int index) const
{
    return midiState.parameterTables.maxValue (index);
}

const juce::String TesselAudioProcessor::getParameterName (int index)
{
    return HostParameterTable::name (index);
}

float TesselAudioProcessor::getParameter (int index)
{
    // No lock on any thread: the edit buffer's copy follows every change of it (host writes, selections,
    // dumps, the editor), and the framework's wrapper skips a host write that equals this answer.
    if (HostParameterTable::isProgramParameter (index))
        return HostParameterTable::normalisedFor (editBufferByte (index), programParameterMax (index));

    if (HostParameterTable::isHostValueParameter (index))
        return HostParameterTable::normalisedFor (hostParameterValues[(size_t) index], HostParameterTable::scaleOf (index));

    return 0.0f;
}

const juce::String TesselAudioProcessor::getParameterText (int index)
{
    if (HostParameterTable::isProgramParameter (index))
    {
        return HostParameterTable::programParameterText (midiState.parameterTables.displayType (index),
                                                         editBufferByte (index));
    }

    if (! HostParameterTable::isHostValueParameter (index))
        return {};

    const int value = hostParameterValues[(size_t) index];

    if (index == HostParameterTable::bankIndex)
        return HostParameterTable::bankText (value);

    if (index == HostParameterTable::programIndex)
    {
        const int bank = hostParameterValues[HostParameterTable::bankIndex];
        juce::String name;

        // A thread that must not wait shows the number without the name while the state is busy.
        if (HostParameterTable::isBankNumber (bank))
        {
            const MustNotWait::HostCall call;

            withControllerState ([&] (WaitingHostWork* waiting)
            {
                if (auto* b = midiState.banks[bank]; b != nullptr && waiting == nullptr)
                    name = b->programNameAt (value);
            });
        }

        return HostParameterTable::programText (bank, value, name);
    }

    return juce::String (value);
}

void TesselAudioProcessor::setParameter (int index, float newValue)
{
    const MustNotWait::HostCall call;

    if (HostParameterTable::isProgramParameter (index))
    {
        writeProgramParameter (index, HostParameterTable::integerFor (newValue, programParameterMax (index)));
        return;
    }

    if (! HostParameterTable::isHostValueParameter (index))
        return;

    const auto scale = HostParameterTable::scaleOf (index);
    const auto v = HostParameterTable::integerFor (newValue, scale);

    if (v == HostParameterTable::shownValueFor (hostParameterValues[(size_t) index], scale))
        return;

    hostParameterValues[(size_t) index] = v;
    const int channel = midiState.midiChannel;

    if (index == HostParameterTable::programIndex)
    {
        // The program of the bank current now: a bank the host sets later is for later selections.
        midiState.currentProgram = v;
        selectForHost (midiState.currentBank.load(), v, true);
    }
    else if (index == HostParameterTable::bankIndex)
    {
        // Nothing is loaded or sent: the next program selection uses the bank.
        midiState.currentBank = v;
    }
    else if (index <= HostParameterTable::lastControllerIndex)
    {
        const auto controller = index - HostParameterTable::firstControllerIndex;

        // Data entry and the NRPN number controllers change what the synthesizer has selected: the port
        // handler sees them go out and sends the next program-parameter change with its number again.
        if (midiState.portHandler != nullptr)
            midiState.portHandler->sendControlChange (channel, controller, v);

        if (index == HostParameterTable::modWheelIndex)
            midiState.postStateEvent (controllerEvent, (juce::uint32) channel, 1, (juce::uint32) v);
    }
    else if (index <= HostParameterTable::lastAftertouchIndex)
    {
        sendChannelMessage (0xa0, index - HostParameterTable::firstAftertouchIndex, v);
    }
    else if (index == HostParameterTable::pitchBendIndex)
    {
        if (midiState.portHandler != nullptr)
            midiState.portHandler->sendPitchBend (channel, v);

        midiState.postStateEvent (pitchBendEvent, (juce::uint32) channel, 0, (juce::uint32) (v / 128));
    }
    else if (index == HostParameterTable::channelPressureIndex)
    {
        sendChannelMessage (0xd0, v, -1);
    }
}

void TesselAudioProcessor::writeProgramParameter (int index, int value)
{
    const auto max = programParameterMax (index);

    // Decided against the edit buffer as the host's changes so far leave it (the lock-free copy, which
    // follows the waiting ones too): a write that rounds to the value the host has been shown, the host's
    // echo included, does nothing.
    if (value == HostParameterTable::shownValueFor (editBufferByte (index), max))
        return;

    // Host automation follows the host's timeline, so it goes out late by the MIDI latency, and now, in the
    // host's order, lock or no lock.
    const auto nrpn = (unsigned int) midiState.parameterTables.nrpnNumber (index);
    midiState.sendTimedNrpn (nrpn, value, midiLatencyMs(), midiState.sampleRate);

    // A busy state takes the write with its next holder, in its place among the host's other changes.
    withControllerState ([&] (WaitingHostWork* waiting)
    {
        if (waiting == nullptr)
        {
            applyProgramWrite (index, value);
            return;
        }

        // Shown before it is noted, as a selection is.
        midiState.workingBank->showEditBufferByte (index, (juce::uint8) (value & 0xff));
        waiting->noteProgramWrite (index, value);
    });
}

void TesselAudioProcessor::applyProgramWrite (int index, int value)
{
    midiState.setEditBufferByte (index, value);
    midiState.postStateEvent (programParameterEvent, 0, (juce::uint32) index, (juce::uint32) value);
}

//==============================================================================
void TesselAudioProcessor::runWaitingHostWork()
{
    // What this runs changes the edit buffer through midiState, which would start it again: the items left
    // are older than anything noted meanwhile, so they go first, and what was noted meanwhile waits for the
    // next holder of the lock.
    if (runningWaitingHostWork || ! waitingHostWork.hasWaiting())
        return;

    const juce::ScopedValueSetter<bool> running (runningWaitingHostWork, true);

    WaitingHostWork::Items items;
    const auto count = waitingHostWork.take (items);

    // Only the edit buffer catches up here: the synthesizer heard each change at the host's call.
    for (int i = 0; i < count; ++i)
    {
        const auto& item = items[(size_t) i];

        if (item.kind == WaitingHostWork::Kind::selection)
            loadSelection (item.index, item.value);
        else
            applyProgramWrite (item.index, item.value);
    }

    waitingHostWork.takeHeldNotes ([this] (int key, bool held)
    {
        if (key < midiState.heldNoteFlags.size())
            midiState.heldNoteFlags.set (key, (juce::uint8) (held ? 1 : 0));
    });
}

void TesselAudioProcessor::answerHostSelection (bool isBankSelect, int value)
{
    // Only the eight banks can be selected, and a bank or program already current selects nothing. Decided
    // at the host's call from the bank and program its earlier changes made current.
    if (isBankSelect)
    {
        if (juce::isPositiveAndBelow (value, MidiCntrState::numBanks) && value != midiState.currentBank.load())
        {
            midiState.currentBank = value;
            selectForHost (value, midiState.currentProgram.load(), true);
        }
    }
    else if (juce::isPositiveAndBelow (value, 128) && value != midiState.currentProgram.load())
    {
        midiState.currentProgram = value;
        selectForHost (midiState.currentBank.load(), value, true);
    }
}

void TesselAudioProcessor::sendChannelMessage (int statusHighNibble, int data1, int data2)
{
    const int channel = midiState.midiChannel;

    if (channel < 0 || channel > 16 || midiState.portHandler == nullptr)
        return;

    // Raw bytes, no buffer of its own: on the audio thread this send must not allocate.
    const juce::uint8 message[] = { (juce::uint8) (statusHighNibble | MIDI_PORTS_Control::channelBits (channel)),
                                    (juce::uint8) (data1 & 127), (juce::uint8) (data2 & 127) };
    midiState.portHandler->sendMessageNow (message, data2 < 0 ? 2 : 3);
}

int TesselAudioProcessor::hostScaleOf (int index) const
{
    if (HostParameterTable::isProgramParameter (index))
        return programParameterMax (index);

    return HostParameterTable::scaleOf (index);
}

float TesselAudioProcessor::getParameterDefaultValue (int index)
{
    return juce::isPositiveAndBelow (index, HostParameterTable::numParameters) ? defaultValues[(size_t) index] : 0.0f;
}

int TesselAudioProcessor::getParameterNumSteps (int index)
{
    const auto steps = HostParameterTable::numStepsFor (hostScaleOf (index));
    return steps > 0 ? steps : AudioProcessor::getDefaultNumParameterSteps();
}

bool TesselAudioProcessor::isParameterDiscrete (int index) const
{
    return HostParameterTable::numStepsFor (hostScaleOf (index)) > 0;
}

bool TesselAudioProcessor::isParameterAutomatable (int index) const
{
    return HostParameterTable::isAutomatable (index);
}

const juce::String TesselAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String TesselAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool TesselAudioProcessor::isInputChannelStereoPair (int) const
{
    return true;
}

bool TesselAudioProcessor::isOutputChannelStereoPair (int) const
{
    return true;
}

//==============================================================================
void TesselAudioProcessor::notifyHostInGesture (int index, float normalisedValue)
{
    if (! gestureOpen[(size_t) index])
    {
        gestureOpen[(size_t) index] = true;
        beginParameterChangeGesture (index);
    }

    // The framework calls setParameter with the same value before it tells the host; the value is already
    // in place, so that call finds nothing to do and sends nothing.
    setParameterNotifyingHost (index, normalisedValue);
}

void TesselAudioProcessor::endGestureLater (int index)
{
    // The end is decided by the time since this index's last change, read from the clock at each tick: the
    // framework's timer may fire early after a restart, so restarting it on every change would cut a slow
    // drag into several gestures.
    lastChangeMs[(size_t) index] = midiState.millisecondCounter();
    pendingGestureEnds.addIfNotAlreadyThere ((juce::uint16) index);

    if (! isTimerRunning())
        startTimer (gestureTickMs);
}

void TesselAudioProcessor::endGestureNowIfOpen (int index)
{
    if (gestureOpen[(size_t) index])
    {
        gestureOpen[(size_t) index] = false;
        endParameterChangeGesture (index);
    }
}

void TesselAudioProcessor::setParameterFromEditor (int index, int value, bool endGestureNow, bool send)
{
    if (! HostParameterTable::isProgramParameter (index))
        return;

    midiState.setEditBufferByte (index, value);

    // The host is shown what the edit buffer now holds.
    const auto max = programParameterMax (index);
    notifyHostInGesture (index, HostParameterTable::normalisedFor (editBufferByte (index), max));

    if (send)
    {
        const auto nrpn = (unsigned int) midiState.parameterTables.nrpnNumber (index);

        // Edits from the editor go out at once, without the latency of host writes.
        midiState.sendTimedNrpn (nrpn, value, 0, midiState.sampleRate);
    }

    midiState.postStateEvent (programParameterEvent, 0, (juce::uint32) index, (juce::uint32) value);

    if (endGestureNow)
        endGestureNowIfOpen (index);
    else
        endGestureLater (index);
}

void TesselAudioProcessor::timerCallback()
{
    endQuietGestures();
}

void TesselAudioProcessor::endQuietGestures()
{
    const auto now = midiState.millisecondCounter();

    // In the order the indices first waited; an index whose gesture already ended at once leaves the list.
    for (int i = 0; i < pendingGestureEnds.size();)
    {
        const auto index = pendingGestureEnds.getUnchecked (i);

        if (! gestureOpen[index])
        {
            pendingGestureEnds.remove (i);
            continue;
        }

        // Unsigned difference: right across the counter's wrap-around.
        if (now - lastChangeMs[index] >= (juce::uint32) gestureTimeoutMs)
        {
            pendingGestureEnds.remove (i);
            endGestureNowIfOpen (index);
            continue;
        }

        ++i;
    }

    if (pendingGestureEnds.isEmpty())
        stopTimer();
}

void TesselAudioProcessor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    juce::Array<juce::uint32> words;
    midiState.takeParameterChanges (words);

    for (auto word : words)
    {
        const auto index = ParameterChangeWord::getParameter (word);
        const auto value = ParameterChangeWord::getValue (word);

        if (HostParameterTable::isProgramParameter (index))
        {
            setParameterFromEditor (index, value, false, false);
        }
        else if (HostParameterTable::isHostValueParameter (index))
        {
            // Stored first, so that the framework's call of setParameter finds it in place and the value
            // never goes back to the synthesizer.
            hostParameterValues[(size_t) index] = value;
            notifyHostInGesture (index, HostParameterTable::normalisedFor (value, HostParameterTable::scaleOf (index)));
            endGestureLater (index);
        }
    }
}

//==============================================================================
// midiLatencyMs belongs to each edition: processor/TesselAudioProcessor_Latency.cpp for the instrument, the
// control edition's own processor file for the control edition.

int TesselAudioProcessor::sampleRateIndexFor (int wholeHertz) noexcept
{
    switch (wholeHertz)
    {
        case 48000: return 1;
        case 88200: return 2;
        case 96000: return 3;
        case 176400: return 4;
        case 192000: return 5;
        default: return 0;
    }
}

juce::Point<int> TesselAudioProcessor::firstEditorSizeFor (int usableWidth) noexcept
{
    if (usableWidth < firstEditorWidthThreshold)
        return { 1012, 595 };

    return { 1191, 700 };
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
