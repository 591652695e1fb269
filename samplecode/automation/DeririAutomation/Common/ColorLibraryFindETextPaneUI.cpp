/*
 * Keeps the search text typed into an edit field and reports it when it changes. Edits come in
 * through Notify and go to TextChanged, which cuts the text, compares it with the stored copy in
 * _text and broadcasts only a real difference. Text set by the program goes through SetValue or
 * ClearValue, which hold broadcasts back with _notify. The chosen field and the current table
 * decide whether the pane shows, and while hidden it ignores typing, repeats and clears.
 */
#include "ColorLibraryFindETextPaneUI.h"

#include "ButtonPaneSupport.h"
#include "ColorationsDialogFrame.h"
#include "ColorLibrarySearchList.h"
#include "ColorationsPanelMessages.h"

#include "CVDBMarked.h"
#include "NString.h"
#include "UVDBTable_v3.h"

#include "qelADMBasic.h"
#include "qelADMTracker.h"

#include <cstring>

namespace msg = colorationspanels;

namespace {

constexpr int32 kKeyStroke = -15;
constexpr uint16_t kEnterKey = 3;
constexpr const char* kPreSelection = "ADM Pre Selection Change Notification";
constexpr const char* kIntermediate = "ADM Intermediate Changed Notifier";


// Taking the target as an array of exactly 256 makes the 255-byte cut and its terminator fit by
// type. Null text becomes empty.
void copyCut(char (&to)[256], const char* text)
{
    const std::string cut = colorationsdialog::CutUTF8(NString::RemoveBOMEncoding(text ? text : ""), 255);
    std::memcpy(to, cut.c_str(), cut.size() + 1);
}

} // namespace

ColorLibraryFindETextPane::ColorLibraryFindETextPane(qelADMItemSuite& suite, IADMItem item, void* userData)
    : EditTextStringValuePane(suite, item, userData), CCommander(ItemPane::MemoryController())
{
}

ColorLibraryFindETextPane::~ColorLibraryFindETextPane()
{
    _table = nullptr;
}

// Option blocks all keys, even together with Command. With Command only C, V and X pass, so
// Command-A does not reach the field.
bool ColorLibraryFindETextPane::KeyReachesField(uint16_t key, uint16_t modifiers)
{
    if (modifiers & msg::kModOption)
        return false;
    if (modifiers & msg::kModCommand)
        return std::strchr("CVXcvx", int(key)) != nullptr && key != 0;
    return true;
}

void ColorLibraryFindETextPane::NotifyValueMessage(char* text)
{
    if (_notify)
        Announce(msg::kMsgSearchTextChanged, text);
}

void ColorLibraryFindETextPane::SetValue(const char* text)
{
    // Stored before the item's text is set, so a change notification raised by SetText finds equal
    // text in TextChanged and goes no further.
    copyCut(_text, text);
    if (GetItemRef()) {
        _notify = false;
        // The byte-order mark marks the text as UTF-8 for the item; the stored copy is kept
        // without it.
        const std::string shown = std::string("\xEF\xBB\xBF") + _text;
        Suite().SetText(GetItemRef(), shown.c_str());
        _notify = true;
    }
}

// The length includes the terminator: 10 allows at most 9 bytes of text, fewer if a character
// would be split. Zero or less writes nothing.
void ColorLibraryFindETextPane::GetValue(char* text, int length)
{
    if (length <= 0)
        return;
    const std::string cut = colorationsdialog::CutUTF8(_text, size_t(length - 1));
    std::memcpy(text, cut.c_str(), cut.size() + 1);
}

// Does not broadcast; the clear messages send the empty text themselves afterwards.
void ColorLibraryFindETextPane::ClearValue()
{
    _text[0] = 0;
    if (GetItemRef()) {
        _notify = false;
        Suite().SetText(GetItemRef(), "");
        _notify = true;
    }
}

void ColorLibraryFindETextPane::_setShown(bool shown)
{
    _shown = shown;
    if (GetItemRef())
        Suite().Show(GetItemRef(), shown);
}

void ColorLibraryFindETextPane::SetField(const char* name)
{
    int kind = 0;
    if (_table && name && *name) {
        int index = UVDBTable_v3::FindFieldByName(_table, name, 0);
        if (index == 0 && std::strcmp(name, "Color") == 0)
            index = UVDBTable_v3::FindFieldByName(_table, "Gradient", 0);
        kind = UVDBTable_v3::GetFieldType(_table, index);
    }
    // Without a table the text field shows whatever the name. With one it hides for colour fields,
    // where the colour swatch takes over.
    _setShown(!_table || UVDBTable_v3::GetColorSpace(kind) < 0);
    if (GetItemRef()) {
        if (_shown) {
            // Puts the cursor in the field with its text selected, so that typing replaces the
            // previous search.
            Suite().Activate(GetItemRef(), true);
            Suite().SelectAll(GetItemRef());
        }
        Suite().Invalidate(GetItemRef());
    }
    qelADMBasicSuite4().YieldInstance();
}

void ColorLibraryFindETextPane::_takeTable(void* library)
{
    // Released first, so a null library leaves no table rather than the previous one.
    _table = nullptr;
    if (auto* records = static_cast<CVDBMarked*>(library))
        _table = records->GetBaseObject();
}

void ColorLibraryFindETextPane::TextChanged()
{
    if (!_shown || !GetItemRef())
        return;
    char typed[1024] = {};
    Suite().GetText(GetItemRef(), typed, int32(sizeof typed));
    typed[sizeof typed - 1] = 0;
    // Cut the same way as _text, so the comparison is like with like. Typing past byte 255 leaves
    // the cut text unchanged and sends nothing.
    char bounded[256];
    copyCut(bounded, typed);
    if (std::strcmp(bounded, _text) == 0)
        return;
    // Stored before the broadcast, so listeners that call GetValue get the new text.
    std::memcpy(_text, bounded, sizeof _text);
    NotifyValueMessage(_text);
}

void ColorLibraryFindETextPane::Notify(IADMNotifier notifier)
{
    qelADMNotifierSuite2 n;
    // Acts on one such notification and then switches itself off, so later selection changes do
    // not take the focus away.
    if (_firstSelection && n.IsNotifierType(notifier, kPreSelection)) {
        _firstSelection = false;
        Suite().Activate(GetItemRef(), false);
    }
    // Both finished and intermediate changes are taken; when one edit raises both, TextChanged
    // drops the second as equal.
    if (buttonpane::IsUserChange(notifier) || n.IsNotifierType(notifier, kIntermediate))
        TextChanged();
    ItemADMPane::Notify(notifier);
}

void ColorLibraryFindETextPane::Draw(IADMDrawer drawer)
{
    if (_shown)
        ItemADMPane::Draw(drawer);
}

bool ColorLibraryFindETextPane::Track(IADMTracker tracker)
{
    if (!_shown || !tracker)
        return true;
    if (tracker->action == kKeyStroke) {
        const uint16_t modifiers = uint16_t(tracker->modifiers);
        // Option with Enter selects the whole text. The key itself goes no further, as
        // KeyReachesField refuses anything with Option.
        if ((modifiers & msg::kModOption) && tracker->virtualKey == kEnterKey)
            Suite().SelectAll(GetItemRef());
        if (!KeyReachesField(tracker->character, modifiers))
            return true;
    }
    return EditTextStringValuePane::Track(tracker);
}

// Command-F moves the focus to the field and selects its text. True reports the command as
// handled, even when there is no item to activate; other commands return false.
bool ColorLibraryFindETextPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command);
    if ((key != 'F' && key != 'f') || !(CommandModifiers(command) & msg::kModCommand))
        return false;
    if (GetItemRef()) {
        Suite().Activate(GetItemRef(), true);
        Suite().SelectAll(GetItemRef());
    }
    return true;
}

void ColorLibraryFindETextPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case msg::kMsgSearchFieldChosen:
        SetField(static_cast<const char*>(data));
        break;
    case msg::kMsgActiveLibrary:
    case msg::kMsgActiveLibraryAll:
        // Only the table changes here; whether the pane shows is decided again at the next
        // SetField.
        _takeTable(data);
        break;
    case msg::kMsgSearchAllLibraries:
    case msg::kMsgSearchAllLibraries2: {
        _takeTable(FirstSearchLibrary(data));
        break;
    }
    case msg::kMsgSearchAgain:
        // Sends the stored text directly, since TextChanged would find it unchanged and stay
        // silent.
        if (_shown)
            NotifyValueMessage(_text);
        break;
    case msg::kMsgClearSearch:
    case msg::kMsgShownSetRebuilt:
        if (_shown) {
            // Cleared before the broadcast, so that listeners receive the empty text.
            ClearValue();
            NotifyValueMessage(_text);
        }
        break;
    default:
        EditTextStringValuePane::ListenToMessage(message, data);
        break;
    }
}
