#pragma once

// What the two separation plug-ins' main dialogs share once their panes
// exist: their placement over the displays, the layout of the edit column
// and the two previews, the wiring helper and the plug-in's index strings.
// Rectangles are the dialog manager's (top, left, bottom, right), relative
// to the dialog.

#include "VaricompAutoDialogLayout.h"
#include "qelADMItem.h"

#include <qelsdk/SPBasic.h>

#include <wx/gdicmn.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class CBroadcaster;
class CListener;
class ItemPane;
class PushButtonPane;
class SeparationPreviewGroup;
class wxDialog;

namespace maindialog {

struct TPlacement {
    Rect bounds{}, main{}, second{};
};

// The dialog over the main display (and the second one when there is one),
// its designed size its minimum; without a main display it keeps its place
// and the main area is its own rectangle.
TPlacement PlaceOverDisplays(qelADMDialogSuite5& dialogs, wxDialog* dialog);

// Grows and moves the edit column and the two previews (original, then
// separation) over the areas; the preview that grew more keeps its first
// view to itself. Both previews stop listening meanwhile and draw tiles
// after 100 ms.
TVaricompOrganize LayOut(const Rect& main, const Rect& second, ItemPane* edit,
                         SeparationPreviewGroup* const (&previews)[2]);

// A change of the window's size (the frame the window system puts around
// the window after Init takes a part of its rectangle): the column and
// previews are laid out again over the areas cut to the window's inside
// (the areas themselves stay the displays'); `inside` is the inside they
// were last laid out for. A window smaller than its minimum (between two
// sizes) is left. False for any other notification.
bool FollowInside(wxDialog* dialog, const qelADMNotifier* notifier, const Rect& main, const Rect& second,
                  wxSize& inside, ItemPane* edit, SeparationPreviewGroup* const (&previews)[2]);

// `from` tells each listener given (null ones left out).
void Tell(CBroadcaster* from, std::initializer_list<CListener*> to);

// The plug-in's index string, without its byte-order mark, at most
// `capacity` bytes.
std::string IndexString(SPPluginRef plugin, int id, size_t capacity);

// The end of Init: no default and no cancel item (Return and Escape press
// nothing), push-button panes for OK (1), Cancel (2) and Generate (36), the
// skin's background.
void FinishButtons(qelADMDialogSuite5& dialogs, qelADMItemSuite& items, wxDialog* dialog,
                   std::vector<std::unique_ptr<PushButtonPane>>& buttons);

// A user's press of item `id`: 36 generates, 1 ends with 1, 2 ends with 2
// without changes and otherwise as the question's answer says (yes 1, no 2,
// cancel stays).
void EndOnPress(qelADMDialogSuite5& dialogs, wxDialog* dialog, long id, const std::function<void()>& generate,
                bool hasChanges, const std::function<int32_t()>& askChanges);

// Command-M generates; Command-Z and Command-Shift-Z send the list 16111
// with 4 (undo) or 5 (redo). Whether the command was one of them.
bool ObeyMainCommand(int32_t command, const std::function<void()>& generate, CListener* list);

} // namespace maindialog
