#pragma once

// ColorLibraryViewContainerPane: the list of one open colour library's
// records, one card a record drawn through the view's layout, as many
// columns as fit across the pane, and a link of the command chain for its
// keys. The container is the library's CVDBMarked: positions count from 1
// (BaseItem) while the base's ShowItem takes a card index from 0; mark bit
// 1 is the selection, kept apart from the shown set, so a sort or a search
// never changes it.
//
// The list edits its library on message 17411 (new, cut, copy, copy adding,
// paste, duplicate, delete, lock, unlock, import, export), converts its
// profile, colour space, depth and field kinds on 17950, 17951, 17420,
// 17953, 17421 and 17422, and makes itself the target of its group after
// each of them. Records travel between libraries through the clip
// container that the panel gives every list ('fvBO' items, one a record).
// Records it creates get the code after the highest and status 1.
//
// Editing follows the lock: while the library has a password the list's
// cards do not start editors, drops do not add and the menu's changing
// entries are off. The password is kept by the library in its one-way form
// only; the list never shows or logs one.
//
// Messages it sends (its own listening off; numbers in
// ColorationsPanelMessages.h): 17431 .. 17434 and 17446 renumbered from the
// frame's selection, double-click and edit messages; 17400 .. 17409 the
// scroll bars; 17425 the shown set rebuilt, 17435 the container (lock,
// profile or contents changed), 17436 the shown set changed, 17438 the
// layout, 17439 the fill data, 17440 a record added, 17441 cut, 17442
// copied, 17443 pasted, 17444 duplicated, 17445 deleted (each with the
// position or first code it names), 17449 converted or imported.
//
// Find and sort: 17413 chooses the find field, 17427 the find text (searched
// on a 100 ms timer, so that typing stays fluid: changes within one tick
// give one more search with the text of that moment, never a search inside
// a search), 17429 the nearest-colour search (every record's status field
// becomes the mark of the last search), 17423 the order by a field (colour
// fields through the colour sort dialog). Texts are held in 256-byte arrays:
// every copy takes at most 255 bytes, cut before a character that does not
// fit whole, and is terminated.
//
// Spectrophotometer reading: 17411 with 14 and 15 starts and stops the spot
// reading (a 500 ms poll of the instrument's button, one record a press),
// 17 reads stripes of patches until the user cancels, 99 adds the colours of
// the measurement container as new records. A stripe scan that fails other
// than by Cancel is tried again, at most kScanRetries times in a row.

#include "CCommander.h"
#include "ViewContainerPaneDD.h"

#include "Fbl.h"
#include "NPath.h"
#include "NString.h"

#include <qelsdk/SPPlugins.h>

#include "CStSpectrometer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDataContainer;
class CVDBColorManagementInfo;
class CVDBMarked;
class ColorLibraryUnlockDialog;
class wxControl;
class wxTimer;

// The reading timer of the library's new-colour button, as the list sees
// it: while it runs, a double click pauses it around the editor.
class ColorLibrarySpectroReadTimer {
public:
    virtual ~ColorLibrarySpectroReadTimer() = default;
    virtual bool SpectroReadTimerInUse() = 0;
    virtual void* SpectroReadTimerItem() = 0;
    virtual void SpectroReadTimerStop() = 0;
    virtual void SpectroReadTimerStart(void* item) = 0;
};

class ColorLibraryViewContainerPane : public ViewContainerPaneDD, public CCommander {
public:
    static constexpr int kTextSize = 256; // a length byte and up to 255 bytes
    static constexpr uint64_t kSelectionBit = 1;
    static constexpr uint32_t kClipTag = 0x6676424F; // 'fvBO'
    static constexpr uint32_t kMeasuredTag = 0x664C6162; // 'fLab': one measured colour, four floats
    // Plug-in strings.
    static constexpr long kStrImportError = 16006, kStrExportError = 16007, kStrEditError = 16010,
                          kStrDeleteQuestion = 16261, kStrReplaceQuestion = 16273, kStrProfileError = 16948;
    static constexpr long kStrMenuFirst = 16090; // 16090 .. 16097, the right-click menu
    static constexpr const char* kGenericInkSetting = "Generic RGB Inkset";
    // The "ProfileName" of the ink setting's scheme, when the RIP settings
    // have one of that name; empty otherwise.
    static NString InkSettingProfile(const NString& setting);

    // The texts are length-prefixed (the first two only handed to clones;
    // the third the import prompt, the fourth the export prompt).
    ColorLibraryViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                  CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                                  const unsigned char* text1, const unsigned char* text2,
                                  const unsigned char* importPrompt, const unsigned char* exportPrompt,
                                  CDataContainer* clip, void* userData);
    ~ColorLibraryViewContainerPane() override;

    ItemPane* Clone() override;
    using ViewContainerPaneDD::Copy;
    virtual void Copy(ColorLibraryViewContainerPane* source);
    void DoInflate(int dw, int dh) override;
    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    void NotifyRightClickMessage(TViewItemInfo* info) override;
    void NotifyInsertMessage(int position) override;
    void SetCTRL(CContainerMarked* container, CLayout* layout, CLayoutFillData* fill) override;
    void SetContainer(CContainerMarked* container) override;
    void SetLayout(CLayout* layout) override;
    void SetFillLayout(CLayoutFillData* fill) override;
    void ListenToMessage(int32_t message, void* data) override;
    bool ObeyCommand(int32_t command, void* parameter) override;

    // The selected records that are shown, in shown order; null without a
    // container, table or selection. The caller owns the set.
    virtual fbl::smart_ptr<fbl::ArraySet> GetSelectedItems();
    virtual void SetSelectedItems(fbl::smart_ptr<fbl::ArraySet> set);
    // The first shown record becomes the only selection (the set is not read).
    virtual void SelectedFirstItem(fbl::smart_ptr<fbl::ArraySet> set);
    // Columns: the pane's width over the card's width plus one, at least 1.
    virtual void AdjustColumns();
    virtual void SetFilePath(const NPath* path);
    const NPath& FilePath() const { return _filePath; }
    int GetFieldFind() const { return _findField; }
    int16_t GetColorFindSpace() const { return _findSpace; }

    // ---- find and sort ----
    virtual void SetFieldFind(int field);
    // The field of that name; "Color" and "Gradient" stand for each other
    // when the table has only the other; else 0.
    virtual void SetFieldFind(const char* name);
    // The find field's name (at most 255 bytes and a terminator) into a
    // buffer of 256 bytes; false, with an empty text, when there is none.
    virtual bool GetFieldFind(char* name);
    virtual void SetStringFind(const char* text);
    virtual void GetStringFind(char* text) const;
    // Stores the colour as the find colour, converted to Lab from its space
    // and profile; no search runs.
    virtual void SetColorFind(const float* colour, int16_t space, const NString& profile);
    virtual void GetColorFind(float* colour, int16_t* space, NString* profile) const;
    virtual void FieldFindStartTimer();
    virtual void FieldFindStopTimer();
    virtual void FieldFindWithoutTimer(const char* text);
    static unsigned char FieldFindTimerProc(wxControl* item, wxTimer* timer);
    wxTimer* FindTimer() const { return _findTimer; }
    int32_t ColorSortMode() const { return _sortMode; }

    // ---- spectrophotometer reading ----
    static constexpr int kScanRetries = 3;
    static constexpr long kStrMeasureError = 16177;
    virtual void SpectroReadStartTimer();
    virtual void SpectroReadStopTimer();
    virtual void SpectroReadStripesProc();
    static unsigned char SpectroReadTimerProc(wxControl* item, wxTimer* timer);
    wxTimer* SpotTimer() const { return _spotTimer; }
    CDataContainer* Measurements() const { return _measurements.get(); }
    // False only when the container has a shown set with a record.
    virtual bool IsEmptyView();
    // Writes the record at the position into the data container; 0 when
    // done (also when there is no table: nothing is written).
    virtual int16_t RegisterToDataContainer(int position, int tag, unsigned char* name, CDataContainer* data);

    // Profiles and colour spaces. Converts the table's colours from the
    // library's profile (or ink setting) to the target's and records it.
    void ConvertColorProfile(fbl::smart_ptr<fbl::I_Table> table, int16_t code, const NString& source,
                             const NString& target, const int16_t* intent, const bool* blackPoint);
    // Installs a profile the profile list keeps only in memory as a file of
    // the user's profiles folder, an older file of that name moved aside.
    void InstallColorProfile(const NString& name);
    // The name under which the library describes its colours for the code.
    NString CurrentProfileName(int16_t code);

    int32_t CurrentPosition() const { return _current; }
    CDataContainer* Clip() const { return _clip; }

    SPPluginRef mPlugin = nullptr;
    // The new-colour button's reading timer, when one is running (not owned).
    static inline ColorLibrarySpectroReadTimer* sSpectroReadTimer = nullptr;

    // One entry of the right-click menu as it is offered.
    struct MenuEntry {
        long textID; // 0 for the separator
        const char* key;
        long modifiers;
        bool enabled;
    };

protected:
    int Init() override;

    // The steps that open windows, apart so that a test can answer them.
    // Each answers 1 for OK.
    virtual long RunLockDialog(NString& password);
    virtual long RunUnlockDialog(ColorLibraryUnlockDialog& dialog);
    virtual long RunAssignDialog(int16_t code, const NString& name, NString& chosen);
    // The intent -1 and the compensation 255 leave the choice to the
    // colour preferences.
    virtual long RunConvertDialog(int16_t source, const NString& name, int16_t target, NString& chosenName,
                                  int16_t& chosenTarget, int16_t& intent, uint8_t& compensation);
    // The chosen entry's index, or -1.
    virtual int RunContextMenu(const std::vector<MenuEntry>& entries, Point at);
    // The colour sort dialog (16021) given the mode, which it changes on OK.
    virtual long RunSortColorsDialog(int32_t& mode);
    // The stripe count dialog (16029): the patch count and width on OK.
    virtual long RunStripeCountDialog(int32_t& count, float& width);
    // The measuring front's dialogs: 0 when calibrated or measured, -9999
    // when the user cancelled, else the failure's code.
    virtual int16_t SpectroCalibrate();
    virtual int16_t SpectroMeasureSpot(float* colour);
    // `reported`: how many of the count the scan wrote.
    virtual int16_t SpectroMeasureScan(float* colours, int32_t count, const TSpectroScanJob& job,
                                       int32_t& reported);

private:
    CVDBMarked* _marked();
    fbl::smart_ptr<fbl::I_Table> _table();
    fbl::smart_ptr<fbl::I_Database> _database();
    void _setUp();
    void _setEditable(bool on);
    void _redraw();
    void _cursor(const char* name);
    std::string _string(long id) const;
    void _errorAlert(long textID, long code);
    void _rebuildShownSet();
    void _announce(int64_t message, void* data);
    // 17440 with the position, 17425 and 17436; the scroll bars follow and
    // the position's row is shown.
    void _announceAdded(int32_t* position);

    // Record editing.
    void _command(int32_t command);
    void _newRecord();
    void _cutOrDelete(bool cut);
    void _copy(bool adding);
    void _paste();
    // Adds the source's first n items as new records (the common end of
    // paste, duplicate and measured colours follows, with the message).
    void _addRecordsFrom(CDataContainer* source, int n, int64_t message);
    void _duplicate();
    // Gives the current record the code and status 1, adds and selects it.
    bool _addMarked(uint32_t code);
    void _endOfAdding(int64_t message, uint32_t first, int added, int16_t error);
    void _lock();
    void _unlock();
    void _applyRecord(int position, uint16_t modifiers);

    // Import and export.
    void _import();
    void _export();

    // Profiles and colour spaces.
    CVDBColorManagementInfo* _info(fbl::smart_ptr<fbl::I_Database> database, bool create);
    void _recordProfile(fbl::smart_ptr<fbl::I_Database> database, CVDBColorManagementInfo* info,
                        const NString& profile, int16_t space);
    void _assign(int16_t code);
    void _convert(int32_t codes);
    void _convertToWorking(int16_t code);
    void _convertDepth(int16_t depth);
    void _exchangeKinds(bool toGradients);

    // Keys.
    bool _arrow(uint16_t key, uint16_t modifiers);

    // The list whose dialog item a timer ticks on, or null.
    static ColorLibraryViewContainerPane* _fromItem(wxControl* item);

    // Find and sort.
    void _chooseFindField(const char* name);
    void _findTextChanged(const char* text);
    bool _findTick();
    void _colorSearch(const float* colour);
    void _sortByField(int field);
    // The records of the text search, or null when the database gives no
    // bit set.
    fbl::smart_ptr<fbl::ArraySet> _textSearch();
    void _showFound(bool selectFirst);

    // Spectrophotometer reading.
    bool _spotTick();
    void _addMeasured();

    unsigned char _texts[4][kTextSize] = {};
    int _findField = 0;
    char _findText[256] = {};
    float _findColor[4] = {};
    int16_t _findSpace = -1;
    std::unique_ptr<CDataContainer> _measurements;
    int32_t _sortMode = 1;
    wxTimer* _findTimer = nullptr;
    bool _findRestart = false, _findBusy = false;
    wxTimer* _spotTimer = nullptr;
    bool _measureBusy = false;
    CDataContainer* _clip;
    CMemoryController* _memory;
    NPath _filePath;
    int32_t _current = -1;
    int _columns = 1;
    bool _editable = true;
};
