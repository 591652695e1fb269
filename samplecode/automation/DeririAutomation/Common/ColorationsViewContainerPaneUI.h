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

#include <cstdint>
#include <functional>
#include <vector>

class CColorationsRun;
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

private:
    void _redraw();
    void _saveUndo(NColoration* coloration);
    void _dropUndo(NColoration* coloration);
    void _clearRedo(NColoration* coloration);
    std::string _string(long id) const;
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
