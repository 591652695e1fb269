/*
 * Runs the colorations list: selection, in-place and dialog edits, drops, keys and the creation of
 * new colorations. The constructor that takes a plug-in sets _full; without it most handlers pass
 * straight to the base class and only the short message route of _legacyListen applies. In full
 * mode ListenToMessage and ObeyCommand are the entries for messages and keys, and changes go out
 * again through Announce. Edits take an undo snapshot first, then discard it if nothing changed or
 * commit it once the edit stands; _current holds the coloration last announced as current.
 */
#include "ColorationsViewContainerPaneUI.h"

#include "CColorationsRun.h"
#include "ColorationCommandRules.h"
#include "ColorationOptionsDialog.h"
#include "ColorationPasswordDialogs.h"
#include "ColorationsJobFiles.h"
#include "ColorationsListAttributes.h"
#include "ColorationsLockQuestions.h"
#include "ColorationsPanelMessages.h"
#include "NColorationsUndo.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CPSCMMConvertColor.h"
#include "CStProperties.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorationSettingsFolder.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "ULayoutFiller.h"
#include "UNColoration.h"
#include "UStdAlerts.h"
#include "USyncNColoration.h"
#include "UVDBDataBase_v3.h"
#include "qelADMBasic.h"

#include <cstring>
#include <strings.h>

namespace msg = colorationspanels;
using colorationslist::attribute;
using colorationslist::locked;

namespace {

constexpr int kSelectedBit = 1;
constexpr int kFrameSelect = 18201, kFrameDeselect = 18202;

// Compares without regard to case and looks at no more than kNameSize characters, so a field name
// that fills its array without a closing zero is still read within bounds.
bool isField(const TLayoutItemInfo& item, const char* name)
{
    return strncasecmp(item.fieldName, name, TLayoutItemInfo::kNameSize) == 0;
}

// A text of at most 255 bytes, else nothing.
void copyProfileName(char (&to)[ColorationsViewContainerPane::kProfileNameSize], const char* from)
{
    to[0] = 0;
    // strnlen stops at the array's size, so a text too long to fit with its closing zero leaves
    // the target empty instead of being cut to a different profile name.
    if (from && strnlen(from, sizeof to) < sizeof to)
        std::strcpy(to, from);
}

} // namespace

// ---- construction ----

ColorationsViewContainerPane::ColorationsViewContainerPane(
    qelADMItemSuite& suite, CColorationsRun* plugin, IADMItem item, CMemoryController* controller,
    CContainerMarked* container, CLayout* layout, CLayoutFillData* fill, const char* newName,
    const char* duplicateSuffix, const char* channelName, qelTypes::TChannelMap* channelMap,
    std::vector<TChannelInfo>* channels, TDocumentInfo* documentInfo, std::vector<TLayerInfo>* layers,
    TLayerSrcDesc* layerSource, qelTypes::TVRapportInfo* repeatTile, qelTypes::TRepeatInfo* repeat,
    void* documentData, const char* workingRGB, const char* workingCMYK, int folderFlags, void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), CCommander(controller),
      _full(true), _plugin(plugin), _newName(newName), _duplicateSuffix(duplicateSuffix),
      _channelName(channelName), _channelMap(channelMap), _channels(channels), _documentInfo(documentInfo),
      _layers(layers), _layerSource(layerSource), _repeatTile(repeatTile), _repeat(repeat),
      _documentData(documentData), _folderFlags(folderFlags), _memory(controller)
{
    // The two names are copied into the pane, so the caller's strings may go away after
    // construction.
    copyProfileName(_workingRGB, workingRGB);
    copyProfileName(_workingCMYK, workingCMYK);
    // Pairs of the frame's message number and the panel's. After this loop the frame's scroll,
    // selection and edit messages leave under the panel's numbers.
    static constexpr int kRenames[][2] = {
        {18020, msg::kMsgListScrollH},  {18021, msg::kMsgListScrollV},       {18022, msg::kMsgListMinimumH},
        {18023, msg::kMsgListMinimumV}, {18024, msg::kMsgListMaximumH},      {18025, msg::kMsgListMaximumV},
        {18026, msg::kMsgListPageH},    {18027, msg::kMsgListPageV},         {18028, msg::kMsgListStepH},
        {18029, msg::kMsgListStepV},    {18201, msg::kMsgCurrentColoration}, {18203, msg::kMsgSelectionCount},
        {18204, msg::kMsgStartEdit},    {18075, msg::kMsgColorationEdited},
    };
    for (const auto& rename : kRenames)
        ChangeMessage(rename[0], rename[1]);
}

ColorationsViewContainerPane::ColorationsViewContainerPane(qelADMItemSuite& suite, IADMItem item,
                                                           CMemoryController* controller,
                                                           CContainerMarked* container, CLayout* layout,
                                                           CLayoutFillData* fill, void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), CCommander(controller),
      _memory(controller)
{
}

// Leaves _full alone, as the constructor above does, but renames the two selection messages, so
// the pane speaks the message set that _legacyListen belongs to.
ColorationsViewContainerPane::ColorationsViewContainerPane(
    qelADMItemSuite& suite, IADMItem item, CMemoryController* controller, CContainerMarked* container,
    CLayout* layout, CLayoutFillData* fill, double width, double height, double resolution,
    qelTypes::TChannelMap* channelMap, std::vector<TChannelInfo>* channels, void* userData)
    : ViewContainerPaneDD(suite, item, controller, container, layout, fill, userData), CCommander(controller),
      _channelMap(channelMap), _channels(channels), _memory(controller), _width(width), _height(height),
      _resolution(resolution)
{
    ChangeMessage(kFrameSelect, kMsgRowSelected);
    ChangeMessage(kFrameDeselect, kMsgSelectionCleared);
}

ColorationsViewContainerPane::~ColorationsViewContainerPane() = default;

// ---- helpers ----

NColorations* ColorationsViewContainerPane::Colorations()
{
    // The marked container wraps the real one. The cast is unchecked: this pane must be given a
    // container whose inner container is an NColorations.
    CContainerMarked* marked = GetContainer();
    return marked ? static_cast<NColorations*>(marked->GetContainer()) : nullptr;
}

NColoration* ColorationsViewContainerPane::ColorationAt(int index)
{
    auto* colorations = dynamic_cast<NColorationsMarked*>(GetContainer());
    // Negative indices, such as the -1 used for no selection, answer null here, so callers need
    // only test the result.
    return colorations && index >= 0 ? colorations->ColorationAt(index) : nullptr;
}

void ColorationsViewContainerPane::_redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

// Takes the snapshot that _dropUndo or _clearRedo later settles. It must come before the first
// change, because it has to hold the old state.
void ColorationsViewContainerPane::_saveUndo(NColoration* coloration)
{
    ColorationSnapshot(coloration);
}

void ColorationsViewContainerPane::_dropUndo(NColoration* coloration)
{
    ColorationSnapshotDiscard(coloration);
}

// Commits the snapshot after a successful edit; _dropUndo is its counterpart for an edit that was
// refused or changed nothing.
void ColorationsViewContainerPane::_clearRedo(NColoration* coloration)
{
    ColorationSnapshotCommit(coloration);
}

SPPluginRef ColorationsViewContainerPane::_pluginRef() const
{
    return _plugin ? _plugin->mPlugin : nullptr;
}

// The text comes back as the resource has it, including a UTF-8 mark if there is one; _plainString
// is the form without it. The zeroed buffer makes the result empty when nothing is written to it.
std::string ColorationsViewContainerPane::_string(long id) const
{
    char buffer[256] = {};
    qelADMBasicSuite4::GetIndexString(_pluginRef(), int32(id), 1, buffer, sizeof buffer);
    return buffer;
}

std::string ColorationsViewContainerPane::_plainString(long id) const
{
    std::string text = _string(id);
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3); // the dialog manager's mark of UTF-8 text
    return text;
}

// ---- drawing and set-up ----

int ColorationsViewContainerPane::Init()
{
    const int result = ViewContainerPaneDD::Init();
    // Sent after the base class has finished its set-up, so listeners that call back find an
    // initialized pane.
    if (_full)
        Announce(msg::kMsgColorationsShown, Colorations());
    return result;
}

void ColorationsViewContainerPane::Draw(IADMDrawer drawer)
{
    // Listening is suspended while the base class draws, so messages sent during drawing do not
    // come back into this pane, where several of them would ask for another redraw.
    StopListening();
    ViewContainerPaneDD::Draw(drawer);
    StartListening();
}

// ---- selection ----

void ColorationsViewContainerPane::NotifySelectMessage(int index)
{
    if (!_full) {
        ViewContainerPaneDD::NotifySelectMessage(index);
        return;
    }
    CContainerMarked* marked = GetContainer();
    const int selected = marked ? marked->CountItemsBit(kSelectedBit) : 0;
    if (selected > 1)
        return; // the current coloration follows single selections only
    if (selected == 0)
        _current = nullptr;
    else if (index != -1)
        _current = ColorationAt(index);
    Announce(msg::kMsgCurrentColoration, _current);
}

// ---- in-place edits ----

void ColorationsViewContainerPane::NotifyDataChangesMessage(TViewItemInfo* info)
{
    if (!_full) {
        ViewContainerPaneDD::NotifyDataChangesMessage(info);
        return;
    }
    NColoration* coloration = info ? ColorationAt(info->dataIndex) : nullptr;
    if (!coloration)
        return;
    if (isField(info->item, "Name")) {
        const NString oldName = attribute(coloration, "Name");
        // Forces an end to the text before NString reads it, since the edit record is a fixed
        // array.
        info->value.text[TLayoutItemValue::kTextSize - 1] = 0;
        const NString edited(info->value.text);
        coloration->SetAttributeForKey("Name", edited);
        _redraw();
        if (ColorationOptionsDialog::ValidateColorationName(_pluginRef(), Colorations(), coloration,
                                                            edited)) {
            // Retyping the same name is no change, so its snapshot is discarded and leaves no
            // empty undo step.
            if (edited == oldName)
                _dropUndo(coloration);
            else
                _clearRedo(coloration);
        } else {
            coloration->SetAttributeForKey("Name", oldName);
            _dropUndo(coloration);
            _redraw();
        }
    }
    // ItemNumberOfName takes a Pascal string: a length byte, then the characters without a closing
    // zero. "Name" becomes 4, N, a, m, e; the limit of 255 is the most that one length byte can
    // express.
    unsigned char name[256];
    const size_t length = strnlen(info->item.fieldName, 255);
    name[0] = static_cast<unsigned char>(length);
    std::memcpy(name + 1, info->item.fieldName, length);
    const int item = NColorationsMarked::ItemNumberOfName(name);
    // A negative number means the column is not an item's, and GetAt covers an item this
    // coloration does not have; in both cases nothing is announced.
    if (item >= 0 && coloration->GetAt(unsigned(item))) {
        Announce(msg::kMsgColorationItems, nullptr);
        _redraw();
    }
}

// ---- double click ----

void ColorationsViewContainerPane::_convertBinary(NColoration* coloration)
{
    colorationslist::convertBinary(coloration, _defaultLocation());
}

// Passes through a series of gates before anything can be edited: the question for binary
// colorations, the offer to unlock, and a final test of the lock. What gets through opens the
// options dialog, or in-place editing when the name was clicked. The snapshot is taken before the
// gates, so the exits that change nothing have to discard it.
void ColorationsViewContainerPane::NotifyDBLClickMessage(TViewItemInfo* info)
{
    if (!_full) {
        ViewContainerPaneDD::NotifyDBLClickMessage(info);
        return;
    }
    // Closes a running in-place edit first, so that its result is settled before a snapshot for
    // the next edit is taken.
    if (mEditing)
        Send(kEndEdit, nullptr);
    NColoration* coloration = info ? ColorationAt(info->dataIndex) : nullptr;
    if (!coloration)
        return;
    _saveUndo(coloration);

    const NString location = attribute(coloration, "Location");
    // A remote coloration is not offered for unlocking; if it is locked, the lock test further
    // down ends the double click.
    bool unlockOffer = !(location == "Remote");
    if (location == "Binary") {
        switch (colorationslist::AskBinaryQuestion(_string(kStrBinaryQuestion), _string(kStrBinaryConvert),
                                                   _string(kStrBinaryDuplicate))) {
        case colorationslist::TBinaryAnswer::kConvert:
            _convertBinary(coloration);
            break;
        case colorationslist::TBinaryAnswer::kDuplicate: {
            // Duplicating goes through the same message as the panel's command. The code sits in a
            // local variable because the message carries a pointer to it. The clicked coloration
            // is not edited, so its snapshot is dropped.
            int32_t code = msg::kCommandDuplicate;
            ListenToMessage(msg::kMsgColorationCommand, &code);
            _dropUndo(coloration);
            return;
        }
        case colorationslist::TBinaryAnswer::kCancel:
            unlockOffer = false;
            break;
        }
    }

    // The order of the conditions matters: the user is asked only when unlocking may be offered
    // and the coloration is still locked after a possible conversion.
    if (unlockOffer && locked(coloration) &&
        colorationslist::OfferUnlock(coloration, _string(kStrUnlockQuestion),
                                     [this](const NString& stored) { return RunUnlockDialog(stored); })) {
        _redraw();
        Announce(msg::kMsgColorationOptions, nullptr);
    }
    // Tested afresh, because the conversion or the unlocking above may have lifted the lock.
    if (locked(coloration)) {
        _dropUndo(coloration);
        return;
    }

    if (!isField(info->item, "Name")) {
        NString settingsPassword;
        if (RunOptionsDialog(coloration, settingsPassword) == 1) {
            _clearRedo(coloration);
            _redraw();
            Announce(msg::kMsgColorationOptions, nullptr);
            // Reordering of items is open only when the dialog returned an empty password. The
            // flag is a local variable, so listeners must read it during the call and not keep its
            // address.
            bool open = settingsPassword.Data().empty();
            Announce(msg::kMsgItemsReorder, &open);
        } else {
            _dropUndo(coloration);
        }
        return;
    }
    // The snapshot stays open here on purpose: in-place editing goes on after this return, and the
    // name branch of NotifyDataChangesMessage settles it when kMsgColorationEdited arrives.
    ViewContainerPaneDD::NotifyDBLClickMessage(info);
}

// Answers the dialog's result, where 1 means accepted. Without a dialog suite it answers 2, which
// the caller treats like a cancelled dialog and drops its snapshot.
long ColorationsViewContainerPane::RunOptionsDialog(NColoration* coloration, NString& settingsPassword)
{
    if (!sDialogSuite)
        return 2;
    ColorationOptionsDialog dialog(*sDialogSuite, Suite());
    // The dialog gets its inputs through these fields, so they are set before Run. The password is
    // copied out afterwards, because the dialog ends with this function.
    dialog._plugin = _plugin;
    dialog._ownerPane = this;
    dialog._changeMessage = msg::kMsgColorationEdited;
    dialog._colorations = Colorations();
    dialog._coloration = coloration;
    dialog._locationFlags = unsigned(_folderFlags);
    const long result = dialog.Run(_pluginRef(), ColorationOptionsDialog::kResourceID);
    settingsPassword = dialog._settingsPassword;
    return result;
}

long ColorationsViewContainerPane::RunUnlockDialog(const NString& storedPassword)
{
    if (!sDialogSuite)
        return 2;
    ColorLibraryUnlockDialog dialog(*sDialogSuite, Suite());
    // The stored password is the only one in the list given to the dialog; comparing the entry
    // with it is left to the dialog.
    dialog._passwords = {storedPassword};
    return dialog.Run(_pluginRef(), ColorLibraryUnlockDialog::kResourceID);
}

// ---- drops ----

int ColorationsViewContainerPane::IsValidDropPtInfo(DragAndDropADMPane* source, CDataContainer* drop,
                                                    unsigned short modifiers, TViewItemInfo* info,
                                                    Rect* feedback, int* before, int* after, Point point)
{
    // While a target is forced, the stored answer replaces the hit test, and the point, source and
    // data are ignored.
    if (_forceDrop) {
        *info = _dropTarget;
        *feedback = Rect{0, 0, 0, 0};
        *before = _forcedBefore;
        *after = _forcedAfter;
        return _forcedKind;
    }
    const int kind =
        ViewContainerPaneDD::IsValidDropPtInfo(source, drop, modifiers, info, feedback, before, after, point);
    // Remembered for OnDrop, which looks up its coloration here and not from the drop point. It is
    // kept whatever kind the base class reports.
    _dropTarget = *info;
    return kind;
}

// Sets a target without a real drag. The force flag is up only during OnDragEnter, so that a check
// made in that call gets the given answer; the target itself stays stored for a following OnDrop.
void ColorationsViewContainerPane::SetDropTargetForTesting(const TViewItemInfo& target, int kind, int before,
                                                           int after)
{
    _dropTarget = target;
    _forceDrop = true;
    _forcedKind = kind;
    _forcedBefore = before;
    _forcedAfter = after;
    OnDragEnter(nullptr, nullptr, 0, Point{0, 0});
    _forceDrop = false;
}

// Relies on a preceding IsValidDropPtInfo for its target. A missing or locked coloration refuses
// the drop before the snapshot is taken, so there is nothing to clean up on that exit.
bool ColorationsViewContainerPane::OnDrop(DragAndDropADMPane* source, CDataContainer* drop,
                                          unsigned short modifiers, Point point)
{
    if (!_full)
        return ViewContainerPaneDD::OnDrop(source, drop, modifiers, point);
    NColoration* target = ColorationAt(_dropTarget.dataIndex);
    if (!target || locked(target))
        return false;
    _saveUndo(target);
    if (!ViewContainerPaneDD::OnDrop(source, drop, modifiers, point)) {
        // Nothing changed: the snapshot goes, as on every unchanged exit.
        _dropUndo(target);
        return false;
    }
    // Works on a copy, because NotifyDataChangesMessage takes a writable record and ends its text
    // in place; the remembered target is not altered that way.
    TViewItemInfo record = _dropTarget;
    NotifyDataChangesMessage(&record);
    _redraw();
    return true;
}

// ---- keys ----

bool ColorationsViewContainerPane::_selectByKey(uint16_t key, uint16_t modifiers)
{
    CContainerMarked* marked = GetContainer();
    if (!marked)
        return true;
    const int count = marked->CountItems();
    if (count <= 0)
        return true;
    int target = -1;
    if (key == kKeyUp) {
        const int first = marked->FirstItemBit(kSelectedBit);
        if (first == 0)
            return true; // the first is selected already: nothing changes
        target = first == -1 ? count - 1 : first - 1;
    } else {
        const int last = marked->LastItemBit(kSelectedBit);
        if (last == count - 1)
            return true;
        target = last == -1 ? 0 : last + 1;
    }
    // Shift keeps the existing marks and so extends the selection: row 2 plus Shift and Down gives
    // 2 and 3. NotifySelectMessage then sees two rows and leaves the current coloration as it is.
    if (!(modifiers & msg::kModShift))
        marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
    marked->MarkItemBit(target, kSelectedBit);
    NotifySelectMessage(target);
    VisibleItem(target);
    _redraw();
    return true;
}

// Splits the command into key and modifiers. Home, End and the page keys only scroll and leave the
// selection alone; the arrows move it. False tells the caller that the key was not used.
bool ColorationsViewContainerPane::ObeyCommand(int32_t command, void* parameter)
{
    if (!_full)
        return CCommander::ObeyCommand(command, parameter);
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    CContainerMarked* marked = GetContainer();
    const int count = marked ? marked->CountItems() : 0;
    auto show = [&](int position) {
        if (count <= 0)
            return;
        // Clamping keeps page steps inside the list: with 25 rows and pages of 10, Page Down from
        // row 20 asks for 30 and shows 24, and Page Up from 3 asks for -7 and shows 0. The empty
        // list has left already, as clamp needs its upper bound to be no less than the lower.
        ShowItem(std::clamp(position, 0, count - 1));
        _redraw();
    };
    switch (key) {
    case kKeyHome:
        show(0);
        return true;
    case kKeyEnd:
        show(count - 1);
        return true;
    case kKeyPageUp:
        show(GetFirstItem() - GetPagItems());
        return true;
    case kKeyPageDown:
        show(GetFirstItem() + GetPagItems());
        return true;
    case kKeyUp:
    case kKeyDown:
        // Arrows with Option are left to other handlers.
        if (modifiers & msg::kModOption)
            return false;
        return _selectByKey(key, modifiers);
    default:
        return false;
    }
}

// ---- new coloration from an information layout ----

int16_t ColorationsViewContainerPane::SynchronizeByName(NColoration* coloration, unsigned int* mask)
{
    return USyncNColoration::SyncronizeColorationByName(_memory, UVDBDataBase_v3::GetColorTable(_database),
                                                        coloration, mask);
}

// Builds a coloration in layers, later ones overriding earlier ones: the channel map, the default
// settings, then the information layout. After that it gets a unique name, is matched with the
// attached library, and becomes the single selected row. It answers null when the layout or the
// collection is missing.
NColoration* ColorationsViewContainerPane::NewIDataColoration(CLayout* layout)
{
    NColorations* colorations = Colorations();
    if (!layout || !colorations)
        return nullptr;
    NString name(_newName);
    const int before = colorations->Size(-1);
    // The number is the count before the insertion: the first coloration keeps the bare name and,
    // with three present, the next one gets "-3".
    if (before > 0)
        name += NString("-" + std::to_string(before));

    NColorationSettings* settings = _defaultSettings();
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    NString profileName;
    int space = 0;
    // Without default settings the coloration starts in space 0 with an empty profile name.
    if (settings) {
        settings->ProfileAddr()->ProfileName(profileName);
        space = int(NColor::SpacePS2Native(NColor::SpaceNative2PS(settings->ProfileAddr()->Space())));
    }
    auto* coloration = new NColoration(space, profileName, engine, nullptr);
    // Appended at the end, which is why Size(-1) - 1 is its row further down.
    colorations->PushBack(coloration, false);

    // A coloration reads "Name" as its default until one is given: only a
    // name the settings or the layout gave replaces the one made here.
    NString given = attribute(coloration, "Name");
    bool composite = false;
    colorations->AttributeForKey("UseCompositeChannels", &composite);
    if (_channelMap)
        UNColoration::FillColorationFromMap(coloration, _channelMap,
                                            _channels ? *_channels : std::vector<TChannelInfo>{},
                                            _channelName, composite, engine);
    // The assignment comes after the channel map has been applied, so the settings have the last
    // word where both give a value.
    if (settings)
        *coloration = *settings;
    // Adopts the coloration's name only if it differs from the last one seen and is not empty.
    // `given` moves along with it: when the settings supply "Summer", the second call reacts only
    // if the layout changed that, say to "Winter", which then wins.
    auto takeName = [&] {
        const NString own = attribute(coloration, "Name");
        if (!(own == given) && !own.Data().empty())
            name = given = own;
    };
    takeName();
    ULayoutFillerNInformation::FillData(layout->GetBody(), coloration, CStProperties::GetIDataUserDoc(),
                                        nullptr, CStProperties::GetIDataUserSys());
    takeName();

    NString unique = name;
    // Each candidate is made from the base name and not from the previous candidate, so suffixes
    // do not pile up. The loop ends at the first name the search does not find.
    for (int n = 1;
         ColorationOptionsDialog::SearchColorationName(_pluginRef(), colorations, coloration, unique); ++n)
        unique = _colorationIndexedName(name, n);
    coloration->SetAttributeForKey("Name", unique);

    // The flag is tested and not _database, which may still hold a library that is no longer the
    // active one.
    if (_libraryAttached) {
        unsigned int missing = 0;
        if (SynchronizeByName(coloration, &missing) != 0 || missing != 0)
            AlertMessageStrRes(_pluginRef(), kStrSyncFailed); // the coloration stays
    }

    const int last = colorations->Size(-1) - 1;
    if (CContainerMarked* marked = GetContainer()) {
        // The marks must be set before NotifySelectMessage, which counts them: exactly one
        // selected row makes the new coloration the current one.
        marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
        marked->MarkItemBit(last, kSelectedBit);
    }
    NotifySelectMessage(last);
    Announce(msg::kMsgColorationsAdded, colorations);
    Announce(msg::kMsgColorationsShown, colorations);
    // The list has grown by one row, so the scroll range is brought up to date before the new last
    // row is shown.
    AdjustScrollBars();
    ShowItem(last);
    _redraw();
    return coloration;
}

// ---- messages ----

void ColorationsViewContainerPane::_legacyListen(int32_t message, void* data)
{
    if (message != kMsgSelectColoration || !data) {
        ViewContainerPaneDD::ListenToMessage(message, data);
        return;
    }
    const int32_t index = *static_cast<int32_t*>(data);
    NColoration* coloration = ColorationAt(index);
    if (coloration && GetLayout())
        VisibleItem(index);
    BroadcastMessage(kMsgCurrentColoration, coloration);
}

// Distributes the panel's messages in full mode. The type behind `data` depends on the message: an
// int32_t for commands and indices, a TViewItemInfo for a finished edit, a group for the library
// view. A sender with the wrong type would be misread, as the casts are unchecked.
void ColorationsViewContainerPane::ListenToMessage(int32_t message, void* data)
{
    if (!_full) {
        _legacyListen(message, data);
        return;
    }
    switch (message) {
    case msg::kMsgColorationCommand:
        if (data)
            DoColorationCommand(*static_cast<int32_t*>(data));
        return;
    case msg::kMsgMultiPageSetup:
        _multiPageSetup();
        return;
    case msg::kMsgSynchronize:
        if (data)
            _synchronize(*static_cast<int32_t*>(data));
        return;
    case msg::kMsgSelectIndex: {
        // Missing data counts as -1: no row is marked then, and NotifySelectMessage clears the
        // current coloration if nothing is selected.
        const int32_t index = data ? *static_cast<int32_t*>(data) : -1;
        if (index != -1 && GetContainer())
            GetContainer()->MarkItemBit(index, kSelectedBit);
        NotifySelectMessage(index);
        ShowItem(index);
        _redraw();
        return;
    }
    case msg::kMsgRedrawList:
    case msg::kMsgCurrentDataChanged:
    case msg::kMsgColorationItems:
    case msg::kMsgProofingOn:
    case msg::kMsgProofingOff:
    case msg::kFrameRedraw:
        _redraw();
        return;
    case msg::kMsgColorationEdited:
        // Cleared before the edit is processed, so a double click that follows does not try to end
        // an edit that is already over.
        mEditing = false;
        NotifyDataChangesMessage(static_cast<TViewItemInfo*>(data));
        _redraw();
        return;
    case msg::kMsgActiveLibraryView: {
        fbl::smart_ptr<fbl::I_Database> database;
        // The group is turned into a database by the installed function; without one, or without
        // data, the smart pointer stays empty and the library counts as detached.
        if (data && _libraryOfGroup)
            database = _libraryOfGroup(data);
        if (database) {
            _database = database;
            _libraryAttached = true;
        } else {
            _libraryAttached = false; // the former reference stays until the next library
        }
        return;
    }
    default:
        ViewContainerPaneDD::ListenToMessage(message, data);
    }
}
