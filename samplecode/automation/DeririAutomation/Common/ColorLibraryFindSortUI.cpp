// The colour library list's find and sort: the find field, the text search
// on its 100 ms timer, the search at once, the nearest-colour search and the
// order by a field. The searching, colour distances and sorts are the
// library database's; the list only says what it shows.
#include "ColorLibraryViewContainerPaneUI.h"

#include "ColorLibrarySortColorsDialogUI.h"
#include "ColorationsDialogFrame.h"
#include "ColorationsPanelMessages.h"

#include "CLayout.h"
#include "CLayoutBody.h"
#include "CLayoutGradientItem.h"
#include "CStConvertColor.h"
#include "CVDBMarked.h"
#include "CVDFColorDistance.h"
#include "NColor.h"
#include "UColorDelta.h"
#include "UVDBArraySet_v3.h"
#include "UVDBFormula_v3.h"
#include "UVDBTable_v3.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace msg = colorationspanels;

namespace {

constexpr const char* kWatch = "Photoshop Cursor Watch";
constexpr const char* kArrow = "Photoshop Cursor Arrow";
constexpr size_t kTextLimit = 255; // the texts' arrays hold 256 bytes with the terminator
// The minimum pass starts above every squared difference it can meet.
constexpr double kStartMinimum = 2139062400.0;

// At most 255 bytes of the text, never ending inside a character: a text
// with the UTF-8 byte-order mark is cut at a UTF-8 boundary, any other
// (one byte a character) at the limit.
std::string boundedText(const char* text)
{
    // A null text becomes an empty one, so callers need no check of their own.
    if (!text)
        return {};
    const std::string bytes(text);
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return colorationsdialog::CutUTF8(bytes, kTextLimit);
    return bytes.substr(0, kTextLimit);
}

void copyBounded(char (&to)[256], const std::string& text)
{
    // With a text of 300 bytes n is 255 and the terminator goes to index 255, the last of the
    // array; an empty text writes just the terminator.
    const size_t n = std::min(text.size(), kTextLimit);
    std::memcpy(to, text.data(), n);
    to[n] = 0;
}

std::string withoutMark(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// Clears the mark of every visited record, so that the equal pass leaves
// no mark of an earlier search on a record it finds no colour in.
class TClearMark : public fbl::FBL_ConstFormula {
public:
    explicit TClearMark(fbl::smart_ptr<fbl::I_Field> mark) : _mark(mark) {}
    bool DoFormula(fbl::REC_ID, const void*, bool) override
    {
        _mark->get_Value(fbl::forUpdate)->put_Boolean(false);
        _mark->get_Table()->UpdateRecord(0);
        return true;
    }

private:
    fbl::smart_ptr<fbl::I_Field> _mark;
};

// The gradient element of the layout's body that shows the field, if any.
CLayoutGradientItem* gradientElement(CLayoutContainer* container, const std::string& field)
{
    // The walk is depth first and returns the first match in item order. A gradient item with
    // another name is passed over without looking inside it. The item's name is compared without
    // its byte-order mark, so the caller must pass the field name without one too.
    if (!container)
        return nullptr;
    for (int i = 0; i < container->CountItems(); ++i) {
        CLayoutElement* element = container->GetItem(i);
        if (auto* gradient = dynamic_cast<CLayoutGradientItem*>(element)) {
            char name[256] = {};
            gradient->GetFieldName(name, sizeof name);
            if (withoutMark(name) == field)
                return gradient;
        } else if (auto* inner = dynamic_cast<CLayoutContainer*>(element)) {
            if (CLayoutGradientItem* found = gradientElement(inner, field))
                return found;
        }
    }
    return nullptr;
}

} // namespace

// ---- the search state ----

void ColorLibraryViewContainerPane::SetFieldFind(int field)
{
    _findField = field;
}

// Resolves a name to the field number for later searches without starting one. The result is 0
// when there is no list, table, name or match.
void ColorLibraryViewContainerPane::SetFieldFind(const char* name)
{
    auto table = _table();
    if (!_marked() || !table || !name) {
        _findField = 0;
        return;
    }
    const std::string bounded = boundedText(name);
    int field = UVDBTable_v3::FindFieldByName(table, bounded.c_str(), 0);
    // "Color" and "Gradient" stand in for each other when the asked one is missing: in a library
    // with just a Gradient field, "Color" yields that field's number. Any other missing name stays
    // 0.
    if (field == 0) {
        const std::string plain = withoutMark(bounded);
        if (plain == "Color")
            field = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
        else if (plain == "Gradient")
            field = UVDBTable_v3::FindFieldByName(table, "Color", 0);
    }
    _findField = field;
}

// The caller's array must hold 256 bytes, for up to 255 characters and the terminator. It is
// emptied before the tests, so a false return leaves an empty string.
bool ColorLibraryViewContainerPane::GetFieldFind(char* name)
{
    if (!name)
        return false;
    name[0] = 0;
    auto table = _table();
    if (!_marked() || !table || _findField == 0)
        return false;
    unsigned char pascalName[256] = {};
    if (!UVDBTable_v3::GetFieldName(table, _findField, pascalName) || pascalName[0] == 0)
        return false;
    // Byte 0 is the length and the characters start at byte 1: "Color" arrives as 5 and its five
    // letters, so five bytes are copied and the terminator goes to index 5.
    std::memcpy(name, pascalName + 1, pascalName[0]); // a length byte: at most 255
    name[pascalName[0]] = 0;
    return true;
}

void ColorLibraryViewContainerPane::SetStringFind(const char* text)
{
    copyBounded(_findText, boundedText(text));
}

// Copies the whole array and not just the text, so the caller's buffer must have room for 256
// bytes.
void ColorLibraryViewContainerPane::GetStringFind(char* text) const
{
    if (text)
        std::memcpy(text, _findText, sizeof _findText);
}

// Keeps the colour in space 3 whatever space it came in, so that _colorSearch can compare the
// components directly. The profile serves the conversion alone and is not kept, so GetColorFind
// hands back an empty one.
void ColorLibraryViewContainerPane::SetColorFind(const float* colour, int16_t space, const NString& profile)
{
    if (!colour)
        return;
    std::memcpy(_findColor, colour, sizeof _findColor);
    if (space != 3) {
        const std::string name = profile.DataBOM(NString::kEncodingUTF8);
        CStConvertColor::ConvertColor(_findColor, space, 3, name.c_str(), nullptr, -1, -1, nullptr, -1, -1,
                                      false, -1, nullptr);
    }
    _findSpace = 3;
}

void ColorLibraryViewContainerPane::GetColorFind(float* colour, int16_t* space, NString* profile) const
{
    if (colour)
        std::memcpy(colour, _findColor, sizeof _findColor);
    if (space)
        *space = 3;
    if (profile)
        *profile = NString();
}

// ---- the find field ----

void ColorLibraryViewContainerPane::_chooseFindField(const char* name)
{
    auto table = _table();
    const std::string bounded = boundedText(name);
    int field = UVDBTable_v3::FindFieldByName(table, bounded.c_str(), 0);
    if (field == 0 && withoutMark(bounded) == "Color")
        field = UVDBTable_v3::FindFieldByName(table, "Gradient", 0);
    // Choosing the same field again leaves the shown set as it is. For a new field the set is
    // rebuilt before the messages go out, so that listeners find the new set.
    if (field == _findField)
        return;
    _findField = field;
    _rebuildShownSet();
    _announce(msg::kMsgShownSetRebuilt, nullptr);
    _announce(msg::kMsgShownSetChanged, GetContainer());
    AdjustScrollBars();
    ShowItem(0);
    _redraw();
}

// ---- the text search ----

void ColorLibraryViewContainerPane::_findTextChanged(const char* text)
{
    const NString typed(text ? text : "");
    // An unchanged text starts no search, and a null text counts as empty. The new text must be
    // stored before the timer starts, since the tick reads it from _findText.
    if (typed.Compare(NString(_findText)) == 0)
        return;
    copyBounded(_findText, boundedText(typed.DataBOM().c_str()));
    FieldFindStartTimer();
}

void ColorLibraryViewContainerPane::FieldFindStartTimer()
{
    // Changes during a wait share one timer. Typing "r" creates it; "re" 50 ms later only sets
    // _findRestart. The tick at about 100 ms searches "re", clears the flag and returns true, so
    // one more tick searches the latest text and then ends the timer.
    if (_findTimer) {
        _findRestart = true;
        return;
    }
    if (GetItemRef())
        _findTimer = Suite().CreateTimer(GetItemRef(), 100, 0, FieldFindTimerProc, nullptr);
}

void ColorLibraryViewContainerPane::FieldFindStopTimer()
{
    if (!_findTimer)
        return;
    // The timer is aborted only while it is still one of this item's. The handle is cleared in
    // either case, so that the next change of the text can create a new timer.
    if (GetItemRef() && qelADMOwnedTimer<wxControl>::IsTimerOf(GetItemRef(), _findTimer))
        Suite().AbortTimer(GetItemRef(), _findTimer);
    _findTimer = nullptr;
}

ColorLibraryViewContainerPane* ColorLibraryViewContainerPane::_fromItem(wxControl* item)
{
    qelADMItemSuite* items = PaneItemSuite();
    // The void pointer has to be read back as the type it was stored as, here
    // ViewContainerPaneDD*; the dynamic_cast then gives null for another kind of pane.
    auto* frame = items && item ? static_cast<ViewContainerPaneDD*>(items->GetCustomData(item)) : nullptr;
    return dynamic_cast<ColorLibraryViewContainerPane*>(frame);
}

unsigned char ColorLibraryViewContainerPane::FieldFindTimerProc(wxControl* item, wxTimer*)
{
    auto* self = _fromItem(item);
    if (!self)
        return 0;
    try {
        // 1 keeps the timer for another tick and 0 ends it, in step with _findTimer, which
        // _findTick clears exactly when it returns false.
        return self->_findTick() ? 1 : 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ColorLibraryViewContainerPane: the text search failed: %s\n", e.what());
    }
    // Both members have to be reset after an exception: a _findBusy left true would make later
    // ticks return at once, and a _findTimer left set would make FieldFindStartTimer only ask for
    // a restart.
    self->_findBusy = false;
    self->_findTimer = nullptr;
    return 0;
}

fbl::smart_ptr<fbl::ArraySet> ColorLibraryViewContainerPane::_textSearch()
{
    char text[256];
    std::memcpy(text, _findText, sizeof text);
    auto bits = UVDBTable_v3::Search(_table(), _findField, text, 1);
    // Null means that the database gave no answer, which is not the same as an empty set.
    // _findTick treats both as nothing found, while FieldFindWithoutTimer puts a null set in
    // place.
    if (!bits)
        return nullptr;
    return fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(*bits));
}

bool ColorLibraryViewContainerPane::_findTick()
{
    CVDBMarked* marked = _marked();
    if (!marked) {
        _findTimer = nullptr;
        return false;
    }
    // A tick that arrives while another is still at work does nothing but keep the timer alive.
    if (_findBusy)
        return true;
    _findBusy = true;
    // A text of nothing but the byte-order mark counts as empty too.
    const bool empty = _findText[0] == 0 || withoutMark(_findText).empty();
    bool nothingFound = false;
    if (empty) {
        _rebuildShownSet();
    } else {
        auto found = _textSearch();
        if (!found)
            found = fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet());
        marked->SetArraySet(found);
        nothingFound = found->get_Count() == 0;
    }
    _current = -1;
    if (!empty && !nothingFound)
        SelectedFirstItem(marked->GetArraySet());
    _announce(msg::kMsgShownSetChanged, marked);
    if (nothingFound && IsTarget(static_cast<ItemPane*>(this)))
        _announce(msg::kMsgTextSearchEmpty, nullptr);
    AdjustScrollBars();
    ShowItem(0);
    _redraw();
    _findBusy = false;
    // Tested only after the messages and the redraw, so that a change of the text made during them
    // still gets its own tick.
    if (_findRestart) {
        _findRestart = false;
        return true;
    }
    _findTimer = nullptr;
    return false;
}

// Searches the given text within the call and leaves _findText and the timer alone. An exception
// returns before any message goes out.
void ColorLibraryViewContainerPane::FieldFindWithoutTimer(const char* text)
{
    CVDBMarked* marked = _marked();
    if (!marked || !_table())
        return;
    try {
        const std::string bounded = boundedText(text);
        if (withoutMark(bounded).empty()) {
            _rebuildShownSet();
        } else {
            char searched[256];
            copyBounded(searched, bounded);
            auto bits = UVDBTable_v3::Search(_table(), _findField, searched, 1);
            // Without an answer of the database every record stays shown.
            marked->SetArraySet(bits ? fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(*bits)) : nullptr);
            if (bits && !bits->IsEmpty())
                SelectedFirstItem(marked->GetArraySet());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ColorLibraryViewContainerPane: the search failed: %s\n", e.what());
        return;
    }
    _current = -1;
    _announce(msg::kMsgShownSetChanged, marked);
    AdjustScrollBars();
    ShowItem(0);
    _redraw();
}

// ---- the colour search ----

void ColorLibraryViewContainerPane::_colorSearch(const float* colour)
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    fbl::smart_ptr<fbl::ArraySet> result;
    bool show = false;
    // Null ends a colour search: _findSpace goes to -1, so the same colour can be searched again
    // later. With no search in effect, or with the colour already in effect, the set stays and
    // just the messages and the redraw at the end follow.
    if (!colour) {
        if (_findSpace == 3) {
            _findSpace = -1;
            result = fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(table->get_RecordCount()));
            show = true;
        }
    } else if (!(_findSpace == 3 && colour[0] == _findColor[0] && colour[1] == _findColor[1] &&
                 colour[2] == _findColor[2])) {
        std::memcpy(_findColor, colour, sizeof _findColor);
        _findSpace = 3;
        _rebuildShownSet();
        // The selection is taken before the passes and put back after them, because the selection
        // bit is cleared from all items in between.
        auto selection = GetSelectedItems();

        // On gradients as the card shows them, when the layout shows the field as one.
        char fieldName[256] = {};
        GetFieldFind(fieldName);
        CLayoutGradientItem* gradient = nullptr;
        if (CLayoutBody* body = GetLayout() ? GetLayout()->GetBody() : nullptr)
            gradient = gradientElement(body, withoutMark(fieldName));
        unsigned char steps[256] = {};
        unsigned int stepCount = 0;
        if (gradient) {
            // A negative column count becomes 0, as the conversion to unsigned would turn -1 into
            // a huge number.
            stepCount = unsigned(std::max<int16_t>(0, gradient->GetVisbleColumns()));
            gradient->GetVisblePercentages(steps);
        }
        const float lab[3] = {_findColor[0], _findColor[1], _findColor[2]};
        NColor reference(3, 3, lab);
        char profile[256] = {};
        UVDBTable_v3::GetColorProfileName(table, profile, int(sizeof profile));
        const auto depth = static_cast<unsigned short>(UVDBTable_v3::GetColorDepth(table));
        const unsigned char type = UVDBTable_v3::GetFieldType(table, _findField);
        auto field = UVDBTable_v3::GetField(table, _findField);
        auto status = UVDBTable_v3::GetStatusField(table);
        auto all = fbl::smart_ptr<fbl::BitSet>(new fbl::BitSet(table->SelectAllRecords()));

        // The search takes two passes, as the least distance is known only after the last record.
        // With distances 9, 4 and 4 the first pass leaves 4 and the second marks the two records
        // at 4. Both need the same method, depth and steps, or equal colours would not give equal
        // distances.
        std::unique_ptr<ColorDistanceFormulaBase> minimum(
            CreateCVDFCalcMinColorDistance(type, profile, &reference, UColorDelta::sMethod, field, depth,
                                           stepCount, gradient ? steps : nullptr, kStartMinimum));
        UVDBFormula_v3::MakeUseFormula(field, minimum.get(), all);
        const double least = minimum->distance;
        minimum.reset();
        if (status) {
            TClearMark clear(status);
            UVDBFormula_v3::MakeUseFormula(status, &clear, all);
        }
        std::unique_ptr<ColorDistanceFormulaBase> nearest(
            CreateCVDFSelEqualColorDistance(type, profile, &reference, UColorDelta::sMethod, least, field,
                                            status, depth, stepCount, gradient ? steps : nullptr));
        UVDBFormula_v3::MakeUseFormula(field, nearest.get(), all);
        nearest.reset();

        result = fbl::smart_ptr<fbl::ArraySet>(new fbl::ArraySet(table->get_RecordCount()));
        const int statusIndex = UVDBTable_v3::GetStatusIndex(table);
        // The marks are read back record by record: put_RecID makes the record current, and one
        // that can't be reached or read is left out.
        for (fbl::REC_ID id : all->Ids()) {
            char mark = 0;
            if (table->put_RecID(id) && UVDBTable_v3::GetFieldValue(table, statusIndex, &mark, 1) && mark != 0)
                result->Append(id);
        }
        marked->UnmarkItemBit(CVDBMarked::kAllItems, kSelectionBit);
        if (selection)
            SetSelectedItems(selection);
        show = true;
    }
    if (show) {
        if (result->get_Count() > 0) {
            marked->SetArraySet(result);
            SelectedFirstItem(result);
        } else {
            fbl::smart_ptr<fbl::ArraySet> sorted;
            if (UVDBArraySet_v3::SortByCode(&sorted, table, result) != 0)
                sorted = nullptr;
            marked->SetArraySet(sorted);
        }
    }
    _announce(msg::kMsgShownSetChanged, marked);
    AdjustScrollBars();
    ShowItem(0);
    _redraw();
}

// ---- sorting ----

long ColorLibraryViewContainerPane::RunSortColorsDialog(int32_t& mode)
{
    // Without the dialog suite the result is 2, which _sortByField takes as not confirmed, since
    // only 1 goes on. The caller's mode changes for result 1 alone.
    if (!sDialogSuite)
        return 2;
    ColorLibrarySortColorsDialog dialog(*sDialogSuite, Suite());
    dialog.mSortMode = mode;
    const long result = dialog.Run(mPlugin, ColorLibrarySortColorsDialog::kResourceID);
    if (result == 1)
        mode = int32_t(dialog.mSortMode);
    return result;
}

void ColorLibraryViewContainerPane::_sortByField(int field)
{
    CVDBMarked* marked = _marked();
    auto table = _table();
    const unsigned char type = UVDBTable_v3::GetFieldType(table, field);
    fbl::smart_ptr<fbl::ArraySet> sorted;
    short error = 0;
    if (type >= UVDBTable_v3::kFirstColorType && type <= UVDBTable_v3::kLastColorType) {
        // The dialog works on a copy, so a cancelled dialog leaves _sortMode and the shown order
        // as they were. The watch cursor comes on after it has closed.
        int32_t mode = _sortMode;
        if (RunSortColorsDialog(mode) != 1)
            return;
        _cursor(kWatch);
        _sortMode = mode;
        error = UVDBArraySet_v3::SortByColor(&sorted, table, UVDBTable_v3::GetField(table, field),
                                             static_cast<unsigned char>(_sortMode));
        _cursor(kArrow);
    } else {
        _cursor(kWatch);
        error = UVDBArraySet_v3::Indexed(&sorted, table, UVDBTable_v3::GetField(table, field));
        _cursor(kArrow);
    }
    // An error of either sort puts a null set in place. Neither sort is given the shown set, just
    // the table and the field.
    marked->SetArraySet(error == 0 ? sorted : nullptr);
    _announce(msg::kMsgShownSetRebuilt, nullptr);
    _announce(msg::kMsgShownSetChanged, marked);
    _redraw();
}
