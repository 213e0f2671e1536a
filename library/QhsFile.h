#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/HeldScrollSteps.h"
#include "library/LibraryFile.h"
#include "library/LibraryListeners.h"
#include "library/QhsFileListener.h"
#include "library/RecordIndex.h"

class Bank_Program;

/**
    The program library: its records and the list that shows them.

    The collection holds 256-byte ProgramRecords back to back (records) and a staging block (loadedRecords)
    that loads fill without duplicates among themselves; a commit replaces the library with the staged
    records or appends them. The view lists every record, or only those of one category, one row each with
    its position, name and category, a selection, a scroll bar drawn from a picture, the wheel, and
    press-and-hold scrolling on the scroll bar's track. It reports selections, recounts and double-clicks to
    its QhsFileListeners.

    Held scrolling steps once per 200 ms of elapsed time read from millisecondCounter (tests replace it),
    checked by a short periodic tick: a timer that fires early or late never changes the pace.

    The library page edits records in place (rename, delete, clear) and reads the selection; every such
    change is followed by rebuildView. It writes the default library file when it goes away
    (writeDefaultLibrary), which writes only when the library changed since it was read: this library's
    changes are applied to what other instances left in the file meanwhile (see LibraryFile). A default
    library file that could not be read whole is never written over; the library then goes to a file beside
    it (keptFile).

    Adding one program costs the same at any library size: an index of the records finds duplicates, and
    the rows and counts grow with the added record instead of being rebuilt.

    Threads: message thread only. The listener lock guards additions; notifications walk a copy of the list.
*/
class QhsFile : public juce::Component, private juce::Timer
{
public:
    static constexpr int numCountEntries = 30;

    /** An empty, opaque list with row height 34 and its scroll bar at x 242. */
    QhsFile();
    ~QhsFile() override;

    /** Adds a listener unless it is already there. */
    void addListener (QhsFileListener* listener);

    //==============================================================================
    // The collection

    /** Stages the whole records that follow the offset in the block, without duplicates among them. */
    void loadRecords (const juce::MemoryBlock& block, int offset);

    /** Stages the first count (1 to 128) programs of the bank, without duplicates among them. */
    void loadRecordsFromBank (const Bank_Program& bank, int count);

    /** Moves the staged records into the library: appended, or replacing it. Nothing happens when nothing
        is staged. The library never grows past recordLimit: staged records beyond it are left out. The
        view then shows all records; the staged records stay until the next load. */
    void commitLoadedRecords (bool append);

    /** Rebuilds the rows (all records, or filter 1: those of currentCategory), recounts the categories,
        clears the selection, scrolls to the top and tells the listeners (202, 100). */
    void rebuildView (int filter);

    /** Adds the record (the built-in default program when the block is not 256 bytes) under the name
        unless an equal record is there (or the library is full), and selects
        the added record or the equal one when the view shows it (telling the listeners 201 with its index).
        The view is left as rebuildView with the current filter would leave it. */
    void addProgram (const juce::String& name, const juce::MemoryBlock& record);

    /** Replaces the file at the path with the library file (atomically). Writes nothing for an empty
        library. True when the file now holds the library. */
    bool writeLibraryFile (const juce::String& path);

    /** Save dialog for a library file ("Untitled" proposed), then writes the library there. True when
        written. */
    bool saveLibraryAs();

    /** Reads the default library file: its whole records after the head replace the library, without the
        duplicate test, and the view is rebuilt showing all records (also when the file holds none). A
        missing file, folder, special, unreadable or oversized file leaves the library as it is. A file that
        cannot be read whole (see LibraryFile::isRefused) is never written over: keptFile then names where
        writeDefaultLibrary keeps the library instead. A damaged file is repaired (see
        LibraryFile::repairDamaged); when another instance keeps the folder busy meanwhile, its whole records
        are the library all the same and the repair waits for the write (repairPending). Returns what the
        reading found. */
    LibraryFile::Reading readDefaultLibrary (const juce::File& file);

    /** When the library changed since readDefaultLibrary (or the last write here), applies the changes to
        what the default library file holds now, under the settings folder's lock, and replaces it (an
        emptied library as head and tail). After a refused reading the library goes to keptFile instead,
        added to what that holds; so it does when the file, whole when read, is refused now (damaged by
        something else meanwhile: refusedAtWrite is then set). Records that together with another instance's
        additions no longer fit (past recordLimit) go to the kept file beside it, and writeNotice says so.
        Done when nothing was to be written or the file now holds the changes; otherwise nothing was written
        (busy lock, failed write) and the changes stay for the next write. */
    SettingsWrite writeDefaultLibrary (const juce::File& file, int lockWaitMs = SettingsFolderLock::defaultTimeoutMs);

    /** Takes up changes that an earlier page could not write: the library becomes current, the changes
        since baseline still to be written into target (the default file, or keptFile after a refused reading;
        repaired first when repairFirst is set, see repairPending). */
    void takeUpUnsaved (const juce::MemoryBlock& baseline, const juce::MemoryBlock& current,
                        LibraryFile::Reading reading, const juce::File& kept, bool repairFirst = false);

    /** The library as last read from or written to its file (what writeDefaultLibrary's changes count from). */
    const juce::MemoryBlock& getSavedRecords() const noexcept { return savedRecords; }

    /** True when the library holds recordLimit records: nothing more can be added. */
    bool isFull() const;

    /** Removes record index from the library and rebuilds the view with the current filter. */
    void removeRecord (int index);

    /** The number of whole records in the library. */
    int getNumRecords() const;

    /** True when the selection names a visible row and a record of the library. */
    bool hasValidSelection() const;

    //==============================================================================
    // The view

    /** One scroll step: -1 up, +1 down. */
    void scrollStep (int step);

    /** The image of the row at position p of rows (what paint draws for it). */
    juce::Image renderRow (int position) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void resized() override;

    /** The hold tick: steps once for every 200 ms held since the last step. */
    void timerCallback() override;

    /** True while a press on the scroll bar's track scrolls. */
    bool isHoldScrolling() const noexcept { return heldSteps.isHeld(); }

    //==============================================================================
    juce::MemoryBlock records;          ///< the library, whole records in library order
    juce::MemoryBlock loadedRecords;    ///< the staged records of the latest load
    int filterByCategory = 0;           ///< 0 all records, 1 only currentCategory
    int currentCategory = 0;            ///< 0 to 25
    juce::Array<int> rows;              ///< record indices of the visible rows
    int rowCount = 0;
    juce::Array<int> categoryCounts;    ///< 30 entries
    int selectedRow = -1;               ///< position in rows, -1 none
    int selectedRecord = -1;            ///< record index, -1 none
    LibraryFile::Reading defaultReading = LibraryFile::Reading::missing; ///< what readDefaultLibrary found
    juce::File keptFile;                ///< where the library goes when the default file was refused
    juce::String keptFileWhyNot;        ///< why there is no such file when none could be found
    juce::File damagedCopy;             ///< the copy of a damaged default file made when it was repaired
    bool repairPending = false;         ///< damaged when read, not repaired then (the folder was busy): the
                                        ///< whole records are the library, and the write repairs it first
    juce::File repairedAtWrite;         ///< the copy made when the last writeDefaultLibrary repaired the file
    bool refusedAtWrite = false;        ///< the default file, whole when read, was refused when written
    juce::String writeNotice;           ///< what the last writeDefaultLibrary must tell the user; empty: nothing
    juce::File writeNoticeFile;         ///< the kept file writeNotice names
    int recordLimit = LibraryFile::maxRecords; ///< the most records the library holds (tests lower it)

    int rowHeight = 34;
    int scrollBarX = 242;
    int scrollBarWidth = 36;
    int thumbHeight = 43;
    int topRow = 0;
    int scrollPosition = 0;
    int lastScrollPosition = 0;
    int scrollDirection = 0;            ///< held scrolling: 1 up, 0 down
    float scrollRatio = 0.0f;
    int thumbY = 0;
    bool draggingRows = false;
    bool draggingThumb = false;
    int listHeight = 0;
    juce::Colour backgroundColour { 0xff373535 };
    juce::Image thumbImage;

    /** The clock the hold scrolling reads, in milliseconds. */
    std::function<juce::uint32()> millisecondCounter { [] { return juce::Time::getMillisecondCounter(); } };

private:
    int rowsThatFit() const noexcept;
    bool rowsDoNotAllFit() const noexcept;
    void applyScrollPosition();
    void selectRow (int position);
    void startHoldScrolling (int direction);
    void stopHoldScrolling();
    void rebuildRows (int filter);
    bool libraryIndexIsCurrent() const noexcept;
    void indexWholeLibrary();
    void keepRecordsPastTheLimit (const juce::File& file, const juce::MemoryBlock& leftOut, int lockWaitMs);

    LibraryListeners<QhsFileListener> listeners;

    juce::MemoryBlock savedRecords;     ///< the library as last read from or written to the default file
    HeldScrollSteps heldSteps;

    RecordIndex libraryIndex;           ///< the records of the library by record index, when current
    int indexedRecords = -1;            ///< how many records libraryIndex holds; -1 when it must be rebuilt
    int rowsBuiltFor = -1;              ///< the number of records the rows and counts were built from

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QhsFile)
};
