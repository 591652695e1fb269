#pragma once

// ColorationsViewContainerPane: the colorations list of the main dialog, a
// scrolling column of cards, one for each coloration of the open document
// in the collection's order, and a link of the command chain for its keys.
// The cards are the plug-in's layout filled by its fill data; the list
// relies only on the field names: "Name" (any case) is the coloration's
// name, "__" "CLR_" "ITM_" n "_" ... (each prefix in any case) belongs to
// item n. The marks are the colorations' user marks, bit 1 the selection.
//
// Messages it sends (its own listening off): 17116 the current coloration
// (single selections only; null when cleared; nothing while several are
// selected), 17117 the change of the selected count, 17118 start the name
// editor, 17119 the collection shown or resized, 17121 deleted, 17122 added,
// 17315 a lock or the options changed, 17319 an item changed, 17448 a bool:
// no settings password in force. It takes 17100/17101 from its scroll bar,
// 17114 select an index, 17123 (a TViewItemInfo*) the end of an in-place
// edit, 17221 the active library view, and redraws on 17120, 17318, 17319,
// 17321, 17322 and 18100. The numbers are in ColorationsPanelMessages.h.
//
// Undo: every edit runs under a snapshot of the coloration taken before
// (sColorationsUndo, when the run has one); a kept edit clears its redo
// list, and every exit that leaves the coloration unchanged drops the
// snapshot again, so the undo depth is as before.
//
// Commands (17111 codes 0, 1, 2, 4, 6 and 10 to 14, ColorationsListCommands.cpp
// and ColorationsListFiles.cpp), the page setup of several colorations
// (17110), the synchronisation with the attached library (17112) and the
// right-click menu (ColorationsListMenu.cpp) run inside ListenToMessage
// and NotifyRightClickMessage; every dialog they open is one of the
// protected steps below, so that a test can answer it.
//
// The list also serves, in its two older forms, as a plain view container
// (the items list of the preview and of the profile assignment): then it
// keeps their behaviour: 17114 makes the coloration at an index current
// and announces 17116 with it (none outside the list), and the items form
// announces 17312 for a selected row and 17313 for a cleared selection.

#include "CCommander.h"
#include "ColorationsSortOrder.h"
#include "ViewContainerPaneDD.h"

#include "NString.h"
#include "TChannelInfo.h"
#include "qelTypes.h"

#include "Fbl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CColorationsRun;
class ColorationInfoDialog;
class NColorationSettings;
class wxDialog;
class StdContextualPopup;
class NBaseObject;
class NColoration;
class NColorationSettingsFolder;
class NColorations;
class CPILayerFilterCTNR;
class CPILayerLayout;
struct TDocumentInfo;
struct TLayerInfo;
struct TLayerSrcDesc;
struct TExportColorationConfig;
namespace qelTypes {
struct TVRapportInfo;
struct TRepeatInfo;
} // namespace qelTypes

class ColorationsViewContainerPane : public ViewContainerPaneDD, public CCommander {
public:
    static constexpr int32_t kMsgSelectColoration = 17114;
    static constexpr int32_t kMsgCurrentColoration = 17116;
    static constexpr int32_t kMsgRowSelected = 17312;
    static constexpr int32_t kMsgSelectionCleared = 17313;

    static constexpr size_t kProfileNameSize = 256;
    // Folder flags.
    static constexpr int kLocalFolder = 1, kRemoteFolder = 2;
    // Plug-in strings.
    static constexpr long kStrSyncError = 16008, kStrExportError = 16012, kStrImportError = 16013,
                          kStrExportPart = 16072, kStrLocateProfile = 16921, kStrDeleteQuestion = 16260,
                          kStrReplaceQuestion = 16273;
    static constexpr long kStrSyncFailed = 16019, kStrUnlockQuestion = 16265, kStrBinaryQuestion = 16267,
                          kStrBinaryConvert = 16270, kStrBinaryDuplicate = 16271;
    // Dialog-manager virtual keys.
    static constexpr uint16_t kKeyHome = 4, kKeyEnd = 5, kKeyPageUp = 6, kKeyPageDown = 7, kKeyUp = 30,
                              kKeyDown = 31;

    // The colorations list of the document.
    ColorationsViewContainerPane(qelADMItemSuite& suite, CColorationsRun* plugin, IADMItem item,
                                 CMemoryController* controller, CContainerMarked* container, CLayout* layout,
                                 CLayoutFillData* fill, const char* newName, const char* duplicateSuffix,
                                 const char* channelName, qelTypes::TChannelMap* channelMap,
                                 std::vector<TChannelInfo>* channels, TDocumentInfo* documentInfo,
                                 std::vector<TLayerInfo>* layers, TLayerSrcDesc* layerSource,
                                 qelTypes::TVRapportInfo* repeatTile, qelTypes::TRepeatInfo* repeat,
                                 void* documentData, const char* workingRGB, const char* workingCMYK,
                                 int folderFlags, void* userData);
    // A plain view container over the marked container.
    ColorationsViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                 CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                                 void* userData = nullptr);
    // The list of one coloration's items over the document (borrowed).
    ColorationsViewContainerPane(qelADMItemSuite& suite, IADMItem item, CMemoryController* controller,
                                 CContainerMarked* container, CLayout* layout, CLayoutFillData* fill,
                                 double width, double height, double resolution,
                                 qelTypes::TChannelMap* channelMap, std::vector<TChannelInfo>* channels,
                                 void* userData = nullptr);
    ~ColorationsViewContainerPane() override;

    void NotifySelectMessage(int index) override;
    void NotifyDataChangesMessage(TViewItemInfo* info) override;
    void NotifyDBLClickMessage(TViewItemInfo* info) override;
    bool OnDrop(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                Point point) override;
    int IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop, unsigned short modifiers,
                          TViewItemInfo* info, Rect* feedback, int* before, int* after, Point point) override;
    bool ObeyCommand(int32_t command, void* parameter) override;
    void ListenToMessage(int32_t message, void* data) override;

    // Adds a coloration whose information fields come from the layout's
    // body, named uniquely, selected and shown; null for a null layout.
    NColoration* NewIDataColoration(CLayout* layout);

    // The coloration at the index of the list, or none.
    NColoration* ColorationAt(int index);
    NColorations* Colorations();
    NColoration* CurrentColoration() const { return _current; }
    bool LibraryAttached() const { return _libraryAttached; }
    fbl::smart_ptr<fbl::I_Database> LibraryDatabase() const { return _database; }
    const char* WorkingRGBProfile() const { return _workingRGB; }
    const char* WorkingCMYKProfile() const { return _workingCMYK; }
    int FolderFlags() const { return _folderFlags; }

    double DocumentWidth() const { return _width; }
    double DocumentHeight() const { return _height; }
    double DocumentResolution() const { return _resolution; }
    qelTypes::TChannelMap* ChannelMap() const { return _channelMap; }
    std::vector<TChannelInfo>* Channels() const { return _channels; }

    // The library database a view group of message 17221 shows (none:
    // null); the colour library panel gives the lookup.
    using LibraryOfGroup = std::function<fbl::smart_ptr<fbl::I_Database>(void* group)>;
    void SetLibraryOfGroup(LibraryOfGroup lookup) { _libraryOfGroup = std::move(lookup); }

    // Drags cannot be played without a window system: this sets the drop
    // target, kind and insertion place (the items before and after it) that
    // the next drop finds, as a drag over the list would.
    void SetDropTargetForTesting(const TViewItemInfo& target, int kind, int before = -1, int after = -1);

    // What the multicoloration page setup (16040) is given.
    struct TMultiPageSetupInputs {
        TDocumentInfo* documentInfo = nullptr;
        std::string documentPath;
        TExportColorationConfig* exportConfig = nullptr;
        NColorations* colorations = nullptr;
        CPILayerFilterCTNR* filters = nullptr;
        int32_t colorationFilter = -1, filter2 = -1, filter3 = -1;
        CLayout* layout = nullptr;
        CPILayerLayout* layoutLayer = nullptr;
        CLayoutFillData* fill = nullptr;
        uint16_t guidesColor[3] = {};
        std::vector<int32_t> selected; // indices, increasing
    };
    // The inputs the page setup was given, one entry a 17110.
    const std::vector<TMultiPageSetupInputs>& PageSetupRuns() const { return _pageSetupRuns; }

    // The enabled flags of the right-click menu's fixed entries the last
    // time it was shown, and its server-action entries: the command index
    // of each (entry 25 on).
    const std::array<bool, 24>& LastMenuEnabling() const { return _menuEnabling; }
    const std::vector<int>& LastMenuServerCommands() const { return _menuServerCommands; }

    void NotifyRightClickMessage(TViewItemInfo* info) override;

    // The profile-resolution callback of imports: asks the user once per
    // import for each profile the file names but that cannot be found.
    static int _loadColorations(const char* path, const char* second, char** resolved, void* list);
    // Empties the profile-location cache (each import starts with it empty).
    static void ClearProfileLocations();

    // Set by the view group right after construction; only handed on.
    TDocumentInfo* mPageDocumentInfo = nullptr;
    std::string mDocumentPath;
    TExportColorationConfig* mExportConfig = nullptr;
    NColorations* mGroupColorations = nullptr;
    CPILayerFilterCTNR* mLayerFilters = nullptr;
    int32_t mColorationFilterIndex = -1, mFilterIndex2 = -1, mFilterIndex3 = -1;
    NColorationSettingsFolder* mSettingsFolder = nullptr;
    CLayout* mPreviewLayout = nullptr;
    CPILayerLayout* mLayoutLayer = nullptr;
    CLayoutFillData* mPreviewFill = nullptr;

protected:
    int Init() override;
    void Draw(IADMDrawer drawer) override;

    // The steps that open windows or reach the library, apart so that a
    // test can answer them. The options dialog (16022) of the coloration:
    // its end code and the settings password's one-way form it leaves.
    virtual long RunOptionsDialog(NColoration* coloration, NString& settingsPassword);
    // The unlock dialog (16024) over the stored password form: its end code.
    virtual long RunUnlockDialog(const NString& storedPassword);
    // The synchronisation by name with the attached library's colour table:
    // 0 or a code, the mask the items not found.
    virtual int16_t SynchronizeByName(NColoration* coloration, unsigned int* mask);
    // The colorations commands of 17111 (new, duplicate, delete, ...).
    virtual void DoColorationCommand(int32_t code);
    // The synchronisation by colour within the distance limit.
    virtual int16_t SynchronizeByColor(NColoration* coloration, unsigned int* missing);
    // The page setup of several colorations (16040), run modally over the
    // inputs: its end code (2 when it cannot open).
    virtual long RunMultiPageSetup(const TMultiPageSetupInputs& inputs);
    // The information dialog (16060), its inputs set: its end code.
    virtual long RunInformationDialog(ColorationInfoDialog& dialog);
    // The synchronisation review (16004 by name, 16005 by colour), which
    // applies the chosen changes of the working copy to the coloration: its
    // end code (anything but 1 restores the coloration).
    virtual long RunSyncDialog(int32_t kind, NColoration* backup, NColoration* working, NColoration* coloration,
                               unsigned int missing);
    // The lock dialog (16023): its end code and the typed password.
    virtual long RunLockDialog(NString& password);
    // The unlock dialog (16024) over several stored forms: its end code and
    // the typed password.
    virtual long RunUnlockListDialog(const std::vector<NString>& stored, NString& typed);
    // Shows the built menu at the point: the chosen entry or -1.
    virtual int ShowContextMenu(StdContextualPopup& popup, ADMPoint point);
    // A server action on the collection: its code and reply text.
    virtual int16_t RunServerAction(int index, NColorations* colorations, std::string* reply);

private:
    // Commands.
    void _newColoration();
    void _duplicateColorations();
    void _deleteColorations();
    void _sortByName();
    void _information();
    void _multiPageSetup();
    void _synchronize(int32_t kind);
    void _import();
    void _export(int32_t code);
    // The message alert of the string followed directly by the code.
    void _messageWithCode(long stringID, long code);
    void _selectLastAndShow(bool startEditor);
    void _endEdit();
    NColorationSettings* _defaultSettings() const;
    NString _defaultLocation() const;
    wxDialog* _dialog() const;
    void _setCursor(const char* name);
    std::vector<int> _selectedIndices();
    NColorations* _separateCollection();
    void _prepareImported(NColorations* separate, bool xcm, int16_t space, const NString& profile);
    // Menu actions.
    void _lockSelected();
    void _unlockSelected();
    void _relocateSelected(bool embed);
    void _serverAction(int command, bool multiple);
    void _takeResult(NColoration* coloration, NColoration* result);
    void _resolveNameClash(NColoration* updated);

    std::vector<TMultiPageSetupInputs> _pageSetupRuns;
    std::array<bool, 24> _menuEnabling{};
    std::vector<int> _menuServerCommands;

    void _redraw();
    void _saveUndo(NColoration* coloration);
    void _dropUndo(NColoration* coloration);
    void _clearRedo(NColoration* coloration);
    std::string _string(long id) const;
    // The string as plain UTF-8, for names and file-panel messages.
    std::string _plainString(long id) const;
    SPPluginRef _pluginRef() const;
    bool _selectByKey(uint16_t key, uint16_t modifiers);
    void _convertBinary(NColoration* coloration);
    void _legacyListen(int32_t message, void* data);

    bool _full = false;
    CColorationsRun* _plugin = nullptr;
    NString _newName, _duplicateSuffix, _channelName;
    qelTypes::TChannelMap* _channelMap = nullptr;
    std::vector<TChannelInfo>* _channels = nullptr;
    TDocumentInfo* _documentInfo = nullptr;
    std::vector<TLayerInfo>* _layers = nullptr;
    TLayerSrcDesc* _layerSource = nullptr;
    qelTypes::TVRapportInfo* _repeatTile = nullptr;
    qelTypes::TRepeatInfo* _repeat = nullptr;
    void* _documentData = nullptr;
    char _workingRGB[kProfileNameSize] = {};
    char _workingCMYK[kProfileNameSize] = {};
    bool _libraryAttached = false;
    fbl::smart_ptr<fbl::I_Database> _database;
    NColoration* _current = nullptr;
    int _folderFlags = 0;
    CMemoryController* _memory = nullptr;
    LibraryOfGroup _libraryOfGroup;
    TViewItemInfo _dropTarget{};
    bool _forceDrop = false;
    int _forcedKind = kDropNone, _forcedBefore = -1, _forcedAfter = -1;
    double _width = 0, _height = 0, _resolution = 0;
};
