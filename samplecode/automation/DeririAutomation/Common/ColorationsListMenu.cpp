// The colorations list's right-click menu: undo and redo of the menu
// coloration, the list's commands, import and export, lock and unlock,
// embed and make local, and after a separator the server actions of the
// local server settings that are not run automatically.
#include "ColorationsViewContainerPaneUI.h"

#include "CColorationsRun.h"
#include "CServerActions.h"
#include "ColorationCommandRules.h"
#include "ColorationPasswordDialogs.h"
#include "ColorationsGlobals.h"
#include "ColorationsJobFiles.h"
#include "ColorationsListAttributes.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsPrefKeys.h"
#include "ColorationsServerActions.h"
#include "ColorationsVerify.h"
#include "NColorationsUndo.h"

#include "CStPrefFileXML.h"
#include "NColoration.h"
#include "NColorationSettings.h"
#include "NColorations.h"
#include "NColorationsMarked.h"
#include "StdContextualPopup.h"
#include "UNColoration.h"
#include "UPasswordHash.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <wx/log.h>

namespace msg = colorationspanels;
using colorationslist::attribute;
using colorationslist::locked;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
constexpr int kSelectedBit = 1;
constexpr long kCommandKey = 0x40, kShiftKey = 0x20;

// The fixed entries: string (0 a separator), key and modifiers.
struct TEntry {
    long string;
    const char* key;
    long modifiers;
};
// The position in this table is the entry's index everywhere else: in commandOf, in the kEntry
// constants, in _menuEnabling and in the index the popup returns. Separators count too, so "Lock"
// handling at 19 relies on exactly 19 rows before it. Inserting or removing a row means changing
// all of those together with the two loops that run to 24.
constexpr TEntry kEntries[24] = {
    {17154, "Z", kCommandKey}, {17155, "Z", kCommandKey | kShiftKey}, {0, nullptr, 0},
    {16020, "N", kCommandKey}, {16021, "D", kCommandKey}, {16022, "Del", 0}, {0, nullptr, 0},
    {16023, nullptr, 0}, {0, nullptr, 0}, {16024, "I", kCommandKey}, {0, nullptr, 0},
    {16025, nullptr, 0}, {0, nullptr, 0}, {16026, nullptr, 0}, {16027, nullptr, 0}, {16036, nullptr, 0},
    {16028, nullptr, 0}, {16037, nullptr, 0}, {0, nullptr, 0}, {16172, nullptr, 0}, {16173, nullptr, 0},
    {0, nullptr, 0}, {16230, nullptr, 0}, {16231, nullptr, 0},
};
// The command code of an entry that sends one, else -1.
int commandOf(int entry)
{
    // Entries 14 to 17 give the export codes 11 to 14, always the entry minus 3. Entry 16, for
    // example, sends 13, which _export takes as the whole collection.
    switch (entry) {
    case 3: return msg::kCommandNew;
    case 4: return msg::kCommandDuplicate;
    case 5: return msg::kCommandDelete;
    case 7: return msg::kCommandSort;
    case 9: return msg::kCommandInformation;
    case 11: return msg::kCommandHueSaturation;
    case 13: return msg::kCommandImport;
    case 14: return 11;
    case 15: return 12;
    case 16: return 13;
    case 17: return 14;
    // Separators and the entries for undo, redo, lock, unlock, embed, make local and server
    // actions end here; NotifyRightClickMessage handles those that do something by their index.
    default: return -1;
    }
}
// The fixed entries take 0 to 23 and the separator in front of the server actions takes 24, so the
// first server action is 25.
constexpr int kEntryUndo = 0, kEntryRedo = 1, kEntryLock = 19, kEntryUnlock = 20, kEntryEmbed = 22,
              kEntryLocal = 23, kFirstServerEntry = 25;

// The spelling "Embeded" is the value _relocateSelected stores, so it has to stay the same in both
// places. A location outside these four is treated by _relocateSelected as one that can be made
// local.
bool isKnownLocation(const NString& location)
{
    return location == "Local" || location == "Remote" || location == "Binary" || location == "Embeded";
}

} // namespace

int ColorationsViewContainerPane::ShowContextMenu(StdContextualPopup& popup, ADMPoint point)
{
    popup.Show(point);
    return popup.GetIndexSelected();
}

// Only a result of 1 means the password may be used. Without a dialog suite the method returns 2,
// which _lockSelected handles like a cancelled dialog. The password is copied out whatever the
// result, so the caller must look at the result first.
long ColorationsViewContainerPane::RunLockDialog(NString& password)
{
    if (!sDialogSuite)
        return 2;
    ColorLibraryLockDialog dialog(*sDialogSuite, Suite());
    const long result = dialog.Run(_pluginRef(), ColorLibraryLockDialog::kResourceID, _dialog());
    password = dialog._password;
    return result;
}

// The dialog receives the stored passwords of the whole selection and gives back one typed text.
// As with the lock dialog, typed counts only when the result is 1.
long ColorationsViewContainerPane::RunUnlockListDialog(const std::vector<NString>& stored, NString& typed)
{
    if (!sDialogSuite)
        return 2;
    ColorLibraryUnlockDialog dialog(*sDialogSuite, Suite());
    dialog._passwords = stored;
    const long result = dialog.Run(_pluginRef(), ColorLibraryUnlockDialog::kResourceID, _dialog());
    typed = dialog._password;
    return result;
}

int16_t ColorationsViewContainerPane::RunServerAction(int index, NColorations* colorations, std::string* reply)
{
    return DoColorationsServerAction(_pluginRef(), index, colorations, reply, nullptr);
}

void ColorationsViewContainerPane::NotifyRightClickMessage(TViewItemInfo* info)
{
    if (!_full) {
        ViewContainerPaneDD::NotifyRightClickMessage(info);
        return;
    }
    // A running edit is ended before the collection and the selection are read for the menu.
    _endEdit();
    NColorations* colorations = Colorations();
    CContainerMarked* marked = GetContainer();
    if (!info || !colorations || !marked || !sDialogSuite || !FillDataItemInfo(info))
        return;

    StdContextualPopup popup(*sDialogSuite, _dialog());
    // Rows are added in table order with nothing before them, which makes the popup's index equal
    // to the table index.
    for (int entry = 0; entry < 24; ++entry) {
        const TEntry& e = kEntries[entry];
        if (e.string == 0)
            popup.AddSeparatorPopup(-1);
        else
            popup.AddStrResItemPopup(e.string, -1, e.key, e.modifiers);
    }

    const int count = colorations->Size(-1);
    // A right click on an unselected item makes it the only selected one, while a click inside the
    // selection leaves it alone. With items 2 and 3 selected, clicking 5 leaves just 5 selected,
    // and clicking 3 keeps both. This must come before the state is gathered, since the counts
    // below read the selection.
    if (info->dataIndex >= 0 && info->dataIndex < count && !marked->TestItemBit(info->dataIndex, kSelectedBit)) {
        marked->UnmarkItemBit(NColorationsMarked::kAllItems, kSelectedBit);
        marked->MarkItemBit(info->dataIndex, kSelectedBit);
        NotifySelectMessage(info->dataIndex);
        _redraw();
    }

    colorationcommands::TContextMenuState state;
    state.count = count;
    state.localFolder = (_folderFlags & kLocalFolder) != 0;
    NColoration* menuColoration = nullptr;
    // After the loop menuColoration is the last one of the selection. The location in the state
    // and the undo and redo entries refer to that one alone, while the counts cover the whole
    // selection.
    for (int index : _selectedIndices()) {
        NColoration* coloration = ColorationAt(index);
        ++state.selected;
        ++(locked(coloration) ? state.selectedLocked : state.selectedUnlocked);
        menuColoration = coloration;
    }
    state.menuColoration = menuColoration != nullptr;
    if (menuColoration) {
        state.location = attribute(menuColoration, "Location").Data(kUTF8);
        // The history is fetched only once HasHistory has confirmed that there is one; otherwise
        // the state keeps its initial undo and redo values.
        if (sColorationsUndo && sColorationsUndo->HasHistory(menuColoration)) {
            const auto& history = sColorationsUndo->_getColorationUndo(menuColoration);
            state.undo = history.CanUndo();
            state.redo = history.CanRedo();
        }
    }

    // Rebuilt for each menu. It holds the settings' command index for each server entry added, in
    // the order of the popup.
    _menuServerCommands.clear();
    CServerActions* actions = CStServerActions::mLocalSettings;
    if (menuColoration && actions && actions->CountServerCommands() > 0) {
        popup.AddSeparatorPopup(-1);
        for (int i = 0; i < actions->CountServerCommands(); ++i) {
            std::string name;
            bool multiple = false, automatic = false;
            // Skipped commands leave a gap between popup position and command index. With three
            // commands of which number 1 is automatic, popup entries 25 and 26 stand for commands
            // 0 and 2, and the list holds 0 and 2.
            if (!actions->GetServerCommand(i, &name, nullptr, nullptr, nullptr, &multiple, &automatic) || automatic)
                continue;
            popup.AddItemPopup(name.c_str(), -1);
            _menuServerCommands.push_back(i);
        }
    }

    _menuEnabling = colorationcommands::ContextMenuEnabling(state);
    // Entries 3 and 13, new and import, are left as the popup added them, as they do not depend on
    // a selection. The server entries lie beyond this loop and are not changed either.
    for (int entry = 0; entry < 24; ++entry)
        if (kEntries[entry].string != 0 && entry != 3 && entry != 13) {
            if (_menuEnabling[size_t(entry)])
                popup.Enable(entry);
            else
                popup.Disable(entry);
        }

    // The vertical coordinate comes first in ADMPoint. The click position is shifted by the item's
    // top left corner before it is handed to the popup.
    const ADMPoint point{int16(info->clickPoint.v + info->bounds.top), int16(info->clickPoint.h + info->bounds.left)};
    const int chosen = ShowContextMenu(popup, point);
    if (chosen < 0)
        return;

    if (chosen == kEntryUndo || chosen == kEntryRedo) {
        if (menuColoration && sColorationsUndo) {
            if (chosen == kEntryUndo)
                sColorationsUndo->DoUndo(menuColoration);
            else
                sColorationsUndo->DoRedo(menuColoration);
            Announce(msg::kMsgColorationItems, nullptr);
            _redraw();
        }
    } else if (int32_t code = commandOf(chosen); code >= 0) {
        // The message carries the address of the local code variable, so it is valid only while
        // the call runs.
        if (code == msg::kCommandHueSaturation)
            BroadcastMessage(msg::kMsgColorationCommand, &code); // the items list carries it out
        else
            ListenToMessage(msg::kMsgColorationCommand, &code);
    } else if (chosen == kEntryLock) {
        _lockSelected();
    } else if (chosen == kEntryUnlock) {
        _unlockSelected();
    } else if (chosen == kEntryEmbed || chosen == kEntryLocal) {
        _relocateSelected(chosen == kEntryEmbed);
    } else if (chosen >= kFirstServerEntry && size_t(chosen - kFirstServerEntry) < _menuServerCommands.size()) {
        // The popup index is turned back into the settings' command index; using the offset
        // directly would hit the wrong command whenever an automatic one was skipped.
        const int command = _menuServerCommands[size_t(chosen - kFirstServerEntry)];
        bool multiple = false;
        // The flag is asked for again because the one read while building the menu was local to
        // that loop.
        actions->GetServerCommand(command, nullptr, nullptr, nullptr, nullptr, &multiple, nullptr);
        _serverAction(command, multiple);
    }
}

// ---- lock, unlock, embed, make local ----

void ColorationsViewContainerPane::_lockSelected()
{
    NString password;
    if (RunLockDialog(password) != 1)
        return;
    std::string stored; // no password: locked without one
    if (!password.Empty()) {
        // The one-way form is made once, before any coloration is touched. A failure therefore
        // locks nothing, and all colorations locked in this run share the same stored value.
        auto form = UPasswordHash::Make(password.Data(kUTF8));
        if (!form) {
            wxLogMessage("The coloration password could not be made in its one-way form; nothing was locked");
            return;
        }
        stored = *form;
    }
    for (int index : _selectedIndices()) {
        NColoration* coloration = ColorationAt(index);
        // A coloration that is already locked keeps its present password, so the new one applies
        // only to those locked now.
        if (locked(coloration))
            continue;
        // The undo state has to be saved before the attributes change, or the step would hold the
        // locked state.
        _saveUndo(coloration);
        coloration->SetAttributeForKey("LockEdit", "Y");
        coloration->SetAttributeForKey("Password", NString(stored, kUTF8));
    }
    _redraw();
    Announce(msg::kMsgColorationOptions, nullptr);
}

void ColorationsViewContainerPane::_unlockSelected()
{
    // A selection made up only of "Binary" colorations is offered conversion or duplication. As
    // soon as one has another location, the whole selection takes the password route instead.
    const std::vector<int> selected = _selectedIndices();
    std::vector<NString> passwords;
    bool allBinary = true;
    for (int index : selected) {
        NColoration* coloration = ColorationAt(index);
        passwords.push_back(attribute(coloration, "Password"));
        // Once false, this stays false for the rest of the loop. It is still true after an empty
        // selection, so the check for emptiness has to come before the question.
        if (allBinary)
            allBinary = attribute(coloration, "Location") == "Binary";
    }
    if (selected.empty())
        return;
    if (allBinary) {
        const std::string question = _string(kStrBinaryQuestion), convert = _string(kStrBinaryConvert),
                          duplicate = _string(kStrBinaryDuplicate);
        qelADMBasicSuite4 basic;
        // In the switch below 1 stands for converting and 0 for duplicating; any other answer
        // leaves everything as it was.
        basic.SetAlertButtonText(convert.c_str(), duplicate.c_str(), nullptr);
        switch (basic.QuestionAlert(question.c_str(), _dialog())) {
        case 1:
            for (int index : selected) {
                NColoration* coloration = ColorationAt(index);
                _saveUndo(coloration);
                _convertBinary(coloration);
            }
            break;
        // Duplicating goes through the normal command and returns at once, so the redraw and
        // announcement at the end of this method are not run for it.
        case 0: {
            int32_t code = msg::kCommandDuplicate;
            ListenToMessage(msg::kMsgColorationCommand, &code);
            return;
        }
        default:
            return;
        }
    } else {
        NString typed;
        // One stored password in the selection is enough to bring up the dialog. If there is none,
        // typed stays empty and the loop below runs without a question.
        const bool asked =
            std::any_of(passwords.begin(), passwords.end(), [](const NString& p) { return !p.Data().empty(); });
        if (asked && RunUnlockListDialog(passwords, typed) != 1)
            return;
        const std::string entered = typed.Data(kUTF8);
        for (int index : selected) {
            NColoration* coloration = ColorationAt(index);
            if (!locked(coloration))
                continue;
            // Each coloration is compared on its own, so one typed password can open some and
            // leave others locked. Take A locked without a password and B locked with one: A
            // selected alone opens without a question, but with both selected the dialog appears,
            // A stays locked and B opens if the text matches.
            const std::string stored = attribute(coloration, "Password").Data(kUTF8);
            // Without the dialog only colorations without a password open.
            const bool opens = stored.empty() ? !asked : UPasswordHash::Matches(entered, stored);
            if (!opens)
                continue;
            _saveUndo(coloration);
            coloration->SetAttributeForKey("LockEdit", "N");
            coloration->SetAttributeForKey("Password", "");
        }
    }
    _redraw();
    Announce(msg::kMsgColorationOptions, nullptr);
}

void ColorationsViewContainerPane::_relocateSelected(bool embed)
{
    for (int index : _selectedIndices()) {
        NColoration* coloration = ColorationAt(index);
        if (locked(coloration))
            continue;
        // Embedding moves only "Local" colorations. Making local moves "Embeded" ones and those
        // with an unknown location, so "Remote" and "Binary" stay put either way. Only colorations
        // that really move get an undo step.
        const NString location = attribute(coloration, "Location");
        const bool moves = embed ? location == "Local" : (location == "Embeded" || !isKnownLocation(location));
        if (!moves)
            continue;
        _saveUndo(coloration);
        coloration->SetAttributeForKey("Location", embed ? "Embeded" : "Local");
    }
    _redraw();
    Announce(msg::kMsgColorationOptions, nullptr);
}

// ---- server actions ----

void ColorationsViewContainerPane::_resolveNameClash(NColoration* updated)
{
    // The coloration just updated keeps its name, and others at "Local" with the same name,
    // ignoring case, are renamed to make room. Those at other locations keep their names even if
    // they match.
    NColorations* colorations = Colorations();
    const NString name = attribute(updated, "Name");
    // Both the updated coloration and the one being renamed are left out of this search, the
    // latter because its own present name must not block a candidate.
    const auto nameTaken = [&](const NString& candidate, const NColoration* except) {
        for (int i = 0; i < colorations->Size(-1); ++i) {
            NColoration* other = colorations->GetAt(unsigned(i));
            if (other != updated && other != except &&
                strcasecmp(attribute(other, "Name").Data(kUTF8).c_str(), candidate.Data(kUTF8).c_str()) == 0)
                return true;
        }
        return false;
    };
    for (int i = 0; i < colorations->Size(-1); ++i) {
        NColoration* other = colorations->GetAt(unsigned(i));
        if (other == updated || !(attribute(other, "Location") == "Local") ||
            strcasecmp(attribute(other, "Name").Data(kUTF8).c_str(), name.Data(kUTF8).c_str()) != 0)
            continue;
        NString own = attribute(other, "Name");
        NString renamed;
        // Counts up until a candidate is free: if a third coloration already has the name made
        // with 1, the one with 2 is tried.
        for (int k = 1;; ++k) {
            renamed = _colorationIndexedName(own, k);
            // The updated coloration is skipped by nameTaken, so its name has to be compared here
            // separately.
            if (!nameTaken(renamed, other) &&
                strcasecmp(renamed.Data(kUTF8).c_str(), name.Data(kUTF8).c_str()) != 0)
                break;
        }
        other->SetAttributeForKey("Name", renamed);
    }
}

// Expects that the caller has saved an undo step for the coloration. An unchanged result removes
// that step again, so no empty undo is left behind. A changed result is taken over, and the
// coloration's whole undo history is forgotten.
void ColorationsViewContainerPane::_takeResult(NColoration* coloration, NColoration* result)
{
    if (*result == *coloration) {
        _dropUndo(coloration);
        return;
    }
    *coloration = *result;
    // Has to follow the assignment, because the name that may clash is the one that came with the
    // result.
    _resolveNameClash(coloration);
    if (sColorationsUndo)
        sColorationsUndo->Forget(coloration);
}

void ColorationsViewContainerPane::_serverAction(int command, bool multiple)
{
    std::unique_ptr<NColorations> separate(_separateCollection());
    const std::vector<int> selected = _selectedIndices();
    // Does to the returned colorations what _prepareImported does to imported ones, without the
    // document sync and with the XCM flag always true. It reads separate when it is called, so it
    // must run after the server action has succeeded.
    auto prepare = [&] {
        if (sForceAsDefault)
            if (NColorationSettings* settings = _defaultSettings())
                for (int i = 0; i < separate->Size(-1); ++i)
                    *separate->GetAt(unsigned(i)) = *settings;
        bool install = colorationsprefs::kAutoInstallProfilesDefault;
        CStPrefFileXML::GetBool(kColorationsInfoInstallProfilesStr, &install);
        UNColoration::AddEmbeddedProfiles(separate.get(), install);
        const SPPluginRef plugin = _pluginRef();
        VerifyColorationsWorkingProfiles(plugin, separate.get(), _workingRGB, _workingCMYK, _documentInfo,
                                         _channelMap, _layerSource, _repeatTile, _repeat, _documentData, true,
                                         _dialog());
        VerifyColorationsProfiles(plugin, separate.get(), _documentInfo, _channelMap, _layerSource, _repeatTile,
                                  _repeat, _documentData, true, _dialog());
        VerifyColorationsInkset(plugin, separate.get(), _documentInfo, _channelMap, _layerSource, _repeatTile,
                                _repeat, _documentData, true, _dialog());
        VerifyColorationsChannelsProfiles(plugin, separate.get(), _documentInfo, _channelMap, _channels,
                                          _layerSource, _repeatTile, _repeat, _documentData, _dialog());
    };
    auto withReply = [](const std::string& reply) { return reply.empty() ? std::string() : reply + " "; };

    // With multiple set, the selection goes out in one call and succeeds or fails as a whole.
    // Otherwise each coloration gets a call of its own.
    if (multiple) {
        for (int index : selected) {
            NColoration* coloration = ColorationAt(index);
            _saveUndo(coloration);
            separate->PushBack(coloration, true);
        }
        std::string reply;
        const int16_t code = RunServerAction(command, separate.get(), &reply);
        if (code != 0) {
            AlertErrorStr(stdalerts::JoinCode((withReply(reply) + "Err:").c_str(), " ", code).c_str(), _dialog());
            // Nothing was changed, so the steps saved for the selection before the call are taken
            // back.
            for (int index : selected)
                _dropUndo(ColorationAt(index));
        } else {
            if (!reply.empty())
                AlertMessageStr(reply.c_str(), _dialog());
            prepare();
            for (int index : selected) {
                NColoration* coloration = ColorationAt(index);
                if (separate->Size(-1) == 0) {
                    _dropUndo(coloration); // the reply held fewer colorations: this one stays
                    continue;
                }
                // Results are matched by position: the front one belongs to the current coloration
                // and is erased once used, which brings the next to the front. With three selected
                // and two returned, the first two are updated and the third is kept. Erasing must
                // wait until _takeResult has read the element.
                _takeResult(coloration, separate->GetAt(0));
                separate->Erase(0u);
            }
        }
    } else {
        for (int index : selected) {
            NColoration* coloration = ColorationAt(index);
            // The same collection serves each round, so what was sent or returned in the previous
            // one has to go before the next coloration is added.
            while (separate->Size(-1) > 0) // the header's working profiles stay
                separate->Erase(0u);
            _saveUndo(coloration);
            separate->PushBack(coloration, true);
            std::string reply;
            const int16_t code = RunServerAction(command, separate.get(), &reply);
            // Read before _takeResult, which may change the name, so the messages show the name
            // the user knows.
            const std::string name = attribute(coloration, "Name").Data(kUTF8);
            if (code != 0) {
                AlertErrorStr(stdalerts::JoinCode((withReply(reply) + name + " Err:").c_str(), " ", code).c_str(),
                              _dialog());
                // A failure ends only this round; the remaining colorations are still sent.
                _dropUndo(coloration);
                continue;
            }
            if (!reply.empty())
                AlertMessageStr((name + ": " + reply).c_str(), _dialog());
            prepare();
            // Only the first coloration returned is used in this mode. An empty reply leaves the
            // original in place and removes its undo step.
            if (separate->Size(-1) > 0)
                _takeResult(coloration, separate->GetAt(0));
            else
                _dropUndo(coloration);
        }
    }
    separate.reset();
    _redraw();
    Announce(msg::kMsgColorationOptions, nullptr);
}
