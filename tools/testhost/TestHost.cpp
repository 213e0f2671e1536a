/*
 * Drives one VST3 plug-in instance through JUCE's hosting. load scans a bundle, keeps the first
 * description found, and creates and prepares the instance; the other methods pass blocks, state
 * and editor requests on to it. The instance and the editor window are held in unique_ptrs. unload
 * closes the window before it releases the instance, and load calls unload first, so a host holds
 * at most one of each. On the message thread, closeEditorWindow deletes the window from a posted
 * message and spins the dispatch loop until that message has run.
 */
#include "TestHost.h"

#include <juce_gui_extra/juce_gui_extra.h>

juce::String TestHost::load (const juce::File& bundle, double sampleRate, int blockSize)
{
    // Clearing any earlier instance and window first lets load be called again on the same host.
    unload();
    rate = sampleRate;
    block = blockSize;

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    if (types.isEmpty())
        return "no plug-in found in " + bundle.getFullPathName();

    // Only the first type the scan reports is used; any further classes in the bundle are ignored.
    description = *types.getFirst();

    juce::String error;
    instance = format.createInstanceFromDescription (description, rate, block, error);

    if (instance == nullptr)
        return error.isNotEmpty() ? error : juce::String ("instance could not be created");

    // Enabling every bus before prepareToPlay gives the instance its full channel layout, which
    // the reported input and output counts then reflect.
    instance->enableAllBuses();
    instance->prepareToPlay (rate, block);
    return {};
}

void TestHost::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    jassert (instance != nullptr);
    instance->processBlock (audio, midi);
}

juce::MemoryBlock TestHost::saveState()
{
    // Neither saveState nor restoreState checks the instance, so both need a load that succeeded.
    juce::MemoryBlock block;
    instance->getStateInformation (block);
    return block;
}

void TestHost::restoreState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::Component* TestHost::openEditorWindow()
{
    jassert (instance != nullptr);
    closeEditorWindow();

    juce::AudioProcessorEditor* editor = instance->hasEditor() ? instance->createEditorIfNeeded() : nullptr;

    if (editor == nullptr)
        editor = new juce::GenericAudioProcessorEditor (*instance);

    editorWindow = std::make_unique<juce::DocumentWindow> (description.name, juce::Colours::black,
                                                           juce::DocumentWindow::closeButton, true);
    editorWindow->setUsingNativeTitleBar (true);
    // The window takes ownership of the editor and sizes itself to it, so deleting the window also
    // deletes the editor.
    editorWindow->setContentOwned (editor, true);
    editorWindow->setVisible (true);
    return editor;
}

void TestHost::closeEditorWindow()
{
    if (editorWindow == nullptr)
        return;

    // The framework's X11 embedding posts resize callbacks that point at the embedding component without a
    // guard. Messages run in the order they were posted, so a window deleted from a message of our own has
    // seen every callback posted before it, and none can be posted after it (events are read only between
    // messages, and the deleted embedding no longer listens).
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message manager, or off its thread, no dispatch loop can be run here, so the
    // window is deleted at once.
    if (messages == nullptr || ! messages->isThisTheMessageThread())
    {
        editorWindow.reset();
        return;
    }

    editorWindow->setVisible (false);
    // The flag is shared so the posted lambda can signal the waiting loop below after the window
    // is gone.
    auto done = std::make_shared<bool> (false);
    // release() empties editorWindow immediately, so a repeated call returns early while the
    // deletion is still pending.
    juce::MessageManager::callAsync ([window = editorWindow.release(), done]
                                     {
                                         delete window;
                                         *done = true;
                                     });

    // Runs messages in 5 ms slices until the posted deletion has run, so on return the window and
    // the editor no longer exist.
    while (! *done)
        messages->runDispatchLoopUntil (5);
}

unsigned long TestHost::getEmbeddingWindow() const
{
   #if JUCE_LINUX || JUCE_BSD
    // Looks only at direct children of the content component; returns the host window ID of the
    // first XEmbedComponent found, else falls through to 0.
    if (editorWindow != nullptr)
        if (auto* content = editorWindow->getContentComponent())
            for (auto* child : content->getChildren())
                if (auto* embedding = dynamic_cast<juce::XEmbedComponent*> (child))
                    return embedding->getHostWindowID();
   #endif

    return 0;
}

void TestHost::unload()
{
    closeEditorWindow();

    if (instance != nullptr)
    {
        // releaseResources pairs with the prepareToPlay in load and runs before the instance is
        // destroyed.
        instance->releaseResources();
        instance.reset();
    }
}
