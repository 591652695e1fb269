/*
 * Shows a colour palette in two panes and ties it to the colours of the selected colour-indexed
 * filter. Their common base finds the filter's colours and undo owner when a filter is selected,
 * turns eyedropper samples into palette indices and blinks the entry under the pointer. One pane
 * edits which colours the filter holds, the other the intensities. Palette entries and filter
 * colours are matched by their colour bytes, not by pointer or index. Edits that may turn out to
 * change nothing save an undo state first, then either empty redo or remove that state again.
 */
#include "SepFilterColorIndexedPanes.h"

#include "CColorIndexed.h"
#include "CContainerMarked.h"
#include "CSepFilterColorIndexed.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "SepFilterCurvePanes.h"
#include "SepFilterValues.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Only the first three bytes count, so 10,20,30,0 and 10,20,30,255 are the same colour. Both
// pointers must be non-null; callers test them first.
bool sameColour(CColorIndexedItem* a, CColorIndexedItem* b)
{
    uint8_t x[4], y[4];
    a->GetColorBase(x);
    b->GetColorBase(y);
    return std::memcmp(x, y, 3) == 0;
}

} // namespace

// ---- what both panes share ----

SepFilterColorIndexedBase::SepFilterColorIndexedBase(qelADMItemSuite& suite, IADMItem item,
                                                     CMemoryController* controller, CContainerMarked* palette,
                                                     CLayout* layout, CLayoutFillData* fill, void* userData)
    : ViewContainerPaneDD(suite, item, controller, palette, layout, fill, userData), CCommander(controller)
{
    RGBColor selection{0x4000, 0x4000, 0x4000}, back{0xFFFF, 0xFFFF, 0xFFFF},
        separator{0xAFC8, 0xAFC8, 0xAFC8};
    SetSelectionColor(&selection);
    SetBackColor(&back);
    SetItemSeparatorColor(&separator);
    SetCommandAllways(1);
}

SepFilterColorIndexedBase::~SepFilterColorIndexedBase()
{
    // The timer's callback reaches the pane through the item's custom data, so the timer has to
    // end before the pane does.
    if (_blinkTimer && GetItemRef())
        Suite().AbortTimer(GetItemRef(), _blinkTimer);
    _blinkTimer = nullptr;
}

// The view's container is a marked wrapper around the palette. Marks are set on the wrapper and
// colours read from the inner list, both with the same index.
CColorIndexed* SepFilterColorIndexedBase::Palette()
{
    CContainerMarked* container = GetContainer();
    return container ? static_cast<CColorIndexed*>(container->GetContainer()) : nullptr;
}

void SepFilterColorIndexedBase::NotifyDBLClickMessage(TViewItemInfo*) {}

void SepFilterColorIndexedBase::NotifyDataChangesMessage(TViewItemInfo*) {}

// Callers that do not yet know whether anything will change pass 0 and finish with EmptyRedo or
// RemoveState; those certain of a change pass 1.
int16_t SepFilterColorIndexedBase::SaveState(unsigned char clearRedo)
{
    return sepfiltervalues::SaveState(_undo, clearRedo);
}

int16_t SepFilterColorIndexedBase::RemoveState()
{
    return sepfiltervalues::RemoveState(_undo);
}

void SepFilterColorIndexedBase::EmptyRedo()
{
    sepfiltervalues::EmptyRedo(_undo);
}

bool SepFilterColorIndexedBase::ObeyCommand(int32_t, void*)
{
    return false;
}

void SepFilterColorIndexedBase::Draw(IADMDrawer drawer)
{
    // The layout fill reads the palette while drawing; what it may
    // announce is not this pane's business.
    const bool listening = IsListening();
    StopListening();
    ViewContainerPaneDD::Draw(drawer);
    // Listening resumes only if it was on before, so a pane that had been silenced stays silent
    // after a draw.
    if (listening)
        StartListening();
}

void SepFilterColorIndexedBase::Redraw()
{
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void SepFilterColorIndexedBase::ClearMarks(uint64_t bits)
{
    // INT_MAX in place of an index addresses all items.
    if (CContainerMarked* container = GetContainer())
        container->UnmarkItemBit(INT_MAX, bits);
}

// The old pointers are dropped first, so a null filter or one of another class leaves no colours
// of the previous filter behind. The undo owner is kept for any non-null filter, but the answer is
// true only when there are colours to show.
bool SepFilterColorIndexedBase::Attach(CSeparationFilter* filter)
{
    _filter = filter;
    _colors = nullptr;
    _undo = nullptr;
    if (!filter)
        return false;
    _undo = sepfiltervalues::OwnerOf(filter);
    // The class test is what permits the static cast below.
    if (filter->GetClassID() != QelFourCC("sCID"))
        return false;
    _colors = static_cast<CSepFilterColorIndexed*>(filter)->GetColors();
    return _colors != nullptr;
}

bool SepFilterColorIndexedBase::Holds(CColorIndexedItem* entry)
{
    if (!_colors || !entry)
        return false;
    for (int i = 0; i < _colors->CountItems(); ++i)
        if (CColorIndexedItem* c = _colors->GetEntry(i); c && sameColour(c, entry))
            return true;
    return false;
}

// Answers -1 without a sample or without an attached colour list, so picks have no effect until a
// colour-indexed filter is selected. Otherwise the nearest entry is taken, not only an exact
// match.
int SepFilterColorIndexedBase::PickedIndex(const CPIEyedropperComponent::TSample* pick)
{
    if (!pick || !_colors)
        return -1;
    // The bytes are compared as they come: the palette is the document's.
    uint8_t colour[4];
    sepfiltercurve::PickBytes(*pick, colour);
    return SepFilterColorIndexedPane::GetNearestColorIndex(colour[0], colour[1], colour[2], Palette());
}

void SepFilterColorIndexedBase::BlinkItemStartTimer(int index)
{
    CColorIndexed* palette = Palette();
    // A drag sends many samples over the same entry; leaving early keeps the blink's rhythm
    // instead of restarting it each time.
    if (_blinkTimer && _blinkIndex == index)
        return;
    if (_blinkTimer) {
        // Moving to another entry reuses the running timer, but the old entry must be set back
        // first or it would stay inverted.
        if (_blinkEntry)
            _blinkEntry->SetInverted(0);
        Redraw();
    } else if (GetItemRef()) {
        _blinkTimer = Suite().CreateTimer(GetItemRef(), kBlinkMilliseconds, 0, BlinkItemTimerProc, nullptr);
    }
    _blinkIndex = index;
    _blinkEntry = palette ? palette->GetEntry(index) : nullptr;
    if (_blinkEntry)
        _blinkEntry->SetInverted(1);
    // The entry is inverted at once, so with the count at 0 the first tick turns it back, the
    // second (1) inverts it again, and so on.
    _ticks = 0;
    Redraw();
}

void SepFilterColorIndexedBase::_tick()
{
    if (_blinkEntry)
        _blinkEntry->SetInverted((_ticks & 1) ? 1 : 0);
    ++_ticks;
    Redraw();
}

unsigned char SepFilterColorIndexedBase::BlinkItemTimerProc(wxControl* item, wxTimer*)
{
    qelADMItemSuite* items = PaneItemSuite();
    // Custom data is a plain pointer, so it is read back as the pane base class first; the dynamic
    // cast then finds this class and gives null for any other pane.
    auto* pane = items && item ? static_cast<DragAndDropADMPane*>(items->GetCustomData(item)) : nullptr;
    if (auto* self = dynamic_cast<SepFilterColorIndexedBase*>(pane))
        self->_tick();
    return 1;
}

void SepFilterColorIndexedBase::BlinkItemStopTimer()
{
    if (!_blinkTimer)
        return;
    if (GetItemRef())
        Suite().AbortTimer(GetItemRef(), _blinkTimer);
    _blinkTimer = nullptr;
    _blinkIndex = -1;
    // The inverted flag belongs to the palette entry and would outlast the timer if it were not
    // cleared here.
    if (_blinkEntry)
        _blinkEntry->SetInverted(0);
    _blinkEntry = nullptr;
    Redraw();
}

// ---- the indexed pane ----

SepFilterColorIndexedPane::SepFilterColorIndexedPane(qelADMItemSuite& suite, IADMItem item,
                                                     CMemoryController* controller, CContainerMarked* palette,
                                                     CLayout* layout, CLayoutFillData* fill, void* userData)
    : SepFilterColorIndexedBase(suite, item, controller, palette, layout, fill, userData)
{
}

// Compares squared distances over the three colour bytes. For the sample 100,100,100 black is
// 30000 away and white 72075, so black wins. Among equally near entries the lowest index wins,
// null entries are skipped, and -1 means that there was no entry to compare.
int SepFilterColorIndexedPane::GetNearestColorIndex(uint8_t red, uint8_t green, uint8_t blue,
                                                    CColorIndexed* palette)
{
    if (!palette)
        return -1;
    // Every entry is nearer than this: the largest distance is 3 x 255^2.
    long best = 200000;
    int found = -1;
    for (int i = 0; i < palette->CountItems(); ++i) {
        CColorIndexedItem* entry = palette->GetEntry(i);
        if (!entry)
            continue;
        uint8_t c[4];
        entry->GetColorBase(c);
        const long dr = long(c[0]) - red, dg = long(c[1]) - green, db = long(c[2]) - blue;
        const long distance = dr * dr + dg * dg + db * db;
        if (distance == 0)
            return i;
        if (distance < best) {
            best = distance;
            found = i;
        }
    }
    return found;
}

// Only adds marks, so callers clear kSelected first. Each palette entry whose colour the filter
// holds is marked, repeated colours included.
void SepFilterColorIndexedPane::SelectCLUTColors()
{
    CColorIndexed* palette = Palette();
    CContainerMarked* container = GetContainer();
    if (!Colors() || !palette || !container)
        return;
    for (int i = 0; i < palette->CountItems(); ++i)
        if (Holds(palette->GetEntry(i)))
            container->MarkItemBit(i, kSelected);
}

void SepFilterColorIndexedPane::NotifySelectMessage(int index)
{
    CColorIndexed* palette = Palette();
    CColorIndexed* colours = Colors();
    if (!palette || !colours || index == -1)
        return;
    CColorIndexedItem* entry = palette->GetEntry(index);
    // A colour the filter already holds is not added twice and leaves no undo step.
    if (!entry || Holds(entry))
        return;
    // Saved before the new item goes in, so that undo returns to the list without it.
    SaveState(1);
    colours->NewItem(entry);
    Announce(kMsgColors, colours);
}

// Index -1 empties the filter's colour list; any other index removes the colours equal to that
// palette entry.
void SepFilterColorIndexedPane::NotifyDeselectMessage(int index)
{
    CColorIndexed* palette = Palette();
    CColorIndexed* colours = Colors();
    if (!palette || !colours)
        return;
    SaveState(0);
    bool removed = false;
    if (index == -1) {
        while (colours->CountItems() > 0) {
            colours->DisposeItem(colours->GetEntry(colours->CountItems() - 1));
            removed = true;
        }
        Announce(kMsgColors, colours);
    } else {
        CColorIndexedItem* entry = palette->GetEntry(index);
        // Nothing can be removed, so the state saved above is taken back at once.
        if (colours->CountItems() == 0 || !entry) {
            RemoveState();
            return;
        }
        // Runs downwards because disposing shifts the later items: going up through A, A, B,
        // removing the first A would move the second to index 0 and skip it. There is no break, so
        // all equal colours go.
        for (int i = colours->CountItems() - 1; i >= 0; --i) {
            CColorIndexedItem* c = colours->GetEntry(i);
            if (c && sameColour(c, entry)) {
                colours->DisposeItem(c);
                removed = true;
                Announce(kMsgColors, colours);
            }
        }
    }
    // Redo is given up only for a real change; otherwise the saved state is removed, so undo gets
    // no step that does nothing.
    if (removed)
        EmptyRedo();
    else
        RemoveState();
}

void SepFilterColorIndexedPane::NotifyRightClickMessage(TViewItemInfo*) {}

// More than a change of marks: the -1 passed on removes all colours from the attached filter.
void SepFilterColorIndexedPane::DeselectAll()
{
    ClearMarks(kSelected);
    NotifyDeselectMessage(-1);
    Redraw();
}

void SepFilterColorIndexedPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSeparationSelected:
    case kMsgColorBaseChanged:
        Redraw();
        return;
    case kMsgFilterSelected:
        if (Attach(static_cast<CSeparationFilter*>(data))) {
            // Clears the marks only. DeselectAll would empty the colour list of the filter just
            // attached.
            ClearMarks(kSelected);
            SelectCLUTColors();
        }
        Redraw();
        return;
    case kMsgPickDown:
    case kMsgPickDrag: {
        const auto* pick = static_cast<const CPIEyedropperComponent::TSample*>(data);
        const int index = PickedIndex(pick);
        // A null sample has given -1, so the pick can be read below without another test.
        if (index < 0)
            return;
        CContainerMarked* container = GetContainer();
        // Shift with Option removes the colour and Shift alone adds it. The pair has to be tested
        // first, since the Shift test would match it too.
        if ((pick->modifiers & kShift) && (pick->modifiers & kOption)) {
            if (container)
                container->UnmarkItemBit(index, kSelected);
            NotifyDeselectMessage(index);
            Redraw();
        } else if (pick->modifiers & kShift) {
            if (container)
                container->MarkItemBit(index, kSelected);
            NotifySelectMessage(index);
            Redraw();
        } else {
            BlinkItemStartTimer(index);
        }
        return;
    }
    case kMsgPickUp:
        BlinkItemStopTimer();
        return;
    case kMsgColors:
        // The marks are rebuilt from the filter, and a colour that has left it would stay marked
        // without this.
        ClearMarks(kSelected);
        SelectCLUTColors();
        Redraw();
        return;
    default:
        // The view's own messages (scroll bars, offset, inflate).
        ViewContainerPaneDD::ListenToMessage(message, data);
    }
}

// ---- the intensity pane ----

SepFilterColorIndexedIntensityPane::SepFilterColorIndexedIntensityPane(qelADMItemSuite& suite, IADMItem item,
                                                                       CMemoryController* controller,
                                                                       CContainerMarked* palette,
                                                                       CLayout* layout, CLayoutFillData* fill,
                                                                       void* userData)
    : SepFilterColorIndexedBase(suite, item, controller, palette, layout, fill, userData)
{
}

// The scale is inverted: 0 percent gives 255 and 100 percent gives 0. Halves round away from zero
// before the subtraction, so 50 percent is 127.5, then 128, and the result is 127. There is no
// clamping; percent is expected within 0 to 100.
int32_t SepFilterColorIndexedIntensityPane::IntensityOfPercent(int32_t percent)
{
    return 255 - int32_t(std::lround(percent * 255.0 / 100.0));
}

// Marks membership with kInFilter, a bit apart from kSelected, so the user's selection survives a
// rebuild. It clears its own bit first, so callers need not.
void SepFilterColorIndexedIntensityPane::SelectCLUTColors()
{
    CColorIndexed* palette = Palette();
    CColorIndexed* colours = Colors();
    CContainerMarked* container = GetContainer();
    if (!colours || !palette || !container)
        return;
    container->UnmarkItemBit(INT_MAX, kInFilter);
    for (int c = 0; c < colours->CountItems(); ++c) {
        CColorIndexedItem* colour = colours->GetEntry(c);
        for (int i = 0; colour && i < palette->CountItems(); ++i) {
            CColorIndexedItem* entry = palette->GetEntry(i);
            if (entry && sameColour(entry, colour)) {
                container->MarkItemBit(i, kInFilter);
                // Only the first palette entry of that colour is marked, unlike in the other pane.
                break;
            }
        }
    }
}

void SepFilterColorIndexedIntensityPane::NotifySelectMessage(int index)
{
    CColorIndexed* palette = Palette();
    if (index == -1 || !palette)
        return;
    Announce(kMsgEntrySelected, palette->GetEntry(index));
    Redraw();
}

void SepFilterColorIndexedIntensityPane::NotifyDeselectMessage(int)
{
    CContainerMarked* container = GetContainer();
    int32_t count = container ? container->CountItemsBit(kSelected) : 0;
    // The message carries the address of a local, so a listener must read the count during the
    // call and not keep the pointer.
    Announce(kMsgSelectedCount, &count);
    Redraw();
}

// Here deselecting touches only marks and reports the new count; the filter's colours stay as they
// are.
void SepFilterColorIndexedIntensityPane::DeselectAll()
{
    ClearMarks(kSelected);
    NotifyDeselectMessage(-1);
}

// Writes to all palette entries, selected or not. Values are not compared with the old ones, so a
// single entry is enough to keep the undo state and empty redo.
template <class Write> void SepFilterColorIndexedIntensityPane::_updateAll(Write write)
{
    CColorIndexed* palette = Palette();
    SaveState(0);
    bool changed = false;
    for (int i = 0; palette && i < palette->CountItems(); ++i)
        if (CColorIndexedItem* entry = palette->GetEntry(i)) {
            write(*entry);
            changed = true;
        }
    if (changed)
        EmptyRedo();
    else
        RemoveState();
    Redraw();
}

// Gives the selected palette entries the new intensity, and with them the filter's colours that
// match.
void SepFilterColorIndexedIntensityPane::_setSelectedIntensity(int32_t percent)
{
    const int32_t value = IntensityOfPercent(percent);
    CColorIndexed* palette = Palette();
    CColorIndexed* colours = Colors();
    CContainerMarked* container = GetContainer();
    SaveState(0);
    bool changed = false;
    for (int i = 0; palette && container && i < palette->CountItems(); ++i) {
        CColorIndexedItem* entry = palette->GetEntry(i);
        if (!entry || !container->TestItemBit(i, kSelected))
            continue;
        entry->SetIntensity(value);
        for (int c = 0; colours && c < colours->CountItems(); ++c) {
            CColorIndexedItem* colour = colours->GetEntry(c);
            if (colour && sameColour(colour, entry)) {
                colour->SetIntensity(value);
                // Only a change to a filter colour counts for undo. When none of the selected
                // entries is in the filter, the saved state is removed again.
                changed = true;
                // Sent within the loop, once for each match. This pane's own handler rebuilds
                // kInFilter only, so the kSelected bits the loop tests are left alone.
                Announce(kMsgColors, colours);
                break;
            }
        }
    }
    if (changed)
        EmptyRedo();
    else
        RemoveState();
    Redraw();
}

// Resets the filter's own colours, whatever is selected, and announces once after the loop;
// palette entries are not reset here.
void SepFilterColorIndexedIntensityPane::ResetAll()
{
    CColorIndexed* colours = Colors();
    if (!colours)
        return;
    for (int c = 0; c < colours->CountItems(); ++c)
        if (CColorIndexedItem* colour = colours->GetEntry(c))
            colour->ResetIntensity();
    Announce(kMsgColors, colours);
    Redraw();
}

void SepFilterColorIndexedIntensityPane::ListenToMessage(int32_t message, void* data)
{
    switch (message) {
    case kMsgSeparationSelected:
    case kMsgColorBaseChanged:
        Redraw();
        return;
    case kMsgOptionsChanged: {
        auto* item = static_cast<CSeparationItem*>(data);
        if (!item)
            return;
        // The spot flag becomes 255 or 1, never 0, and the contrast is cut to its low byte, so
        // 0x1FF would be passed on as 255.
        const int32_t spot = item->GetSpotColor() ? 255 : 1, contrast = item->GetContrast() & 0xFF;
        _updateAll([&](CColorIndexedItem& entry) {
            entry.SetSpot(spot);
            entry.SetContrast(contrast);
        });
        return;
    }
    case kMsgFilterIntensity:
        if (data) {
            const int32_t value = *static_cast<const int32_t*>(data);
            _updateAll([&](CColorIndexedItem& entry) { entry.SetSeparationIntensity(value); });
        }
        return;
    case kMsgFilterSelected:
        if (Attach(static_cast<CSeparationFilter*>(data))) {
            // Harmless to the new filter, since this pane's DeselectAll changes marks only;
            // listeners also learn that the count is now 0.
            DeselectAll();
            SelectCLUTColors();
        }
        Redraw();
        return;
    case kMsgPickDown:
    case kMsgPickDrag: {
        // A pick only blinks the entry here; modifiers are not looked at and the filter is not
        // edited.
        const int index = PickedIndex(static_cast<const CPIEyedropperComponent::TSample*>(data));
        if (index >= 0)
            BlinkItemStartTimer(index);
        return;
    }
    case kMsgPickUp:
        BlinkItemStopTimer();
        return;
    case kMsgColors:
        SelectCLUTColors();
        Redraw();
        return;
    case kMsgPaletteIntensity:
        if (data)
            _setSelectedIntensity(*static_cast<const int32_t*>(data));
        return;
    default:
        ViewContainerPaneDD::ListenToMessage(message, data);
    }
}

// Moves on from the edge of the selection: with rows 3 to 5 of 10 selected, Up goes to 2 and Down
// to 6; with none selected, Up takes 9 and Down 0. At the list's end or in an empty list the key
// still counts as handled, and nothing changes.
bool SepFilterColorIndexedIntensityPane::_selectByKey(uint16_t key, uint16_t modifiers)
{
    CContainerMarked* container = GetContainer();
    const int count = container ? container->CountItems() : 0;
    if (count == 0)
        return true;
    int target;
    if (key == kKeyUp) {
        const int first = container->FirstItemBit(kSelected);
        if (first == 0)
            return true;
        target = first < 0 ? count - 1 : first - 1;
    } else {
        const int last = container->LastItemBit(kSelected);
        if (last == count - 1)
            return true;
        target = last < 0 ? 0 : last + 1;
    }
    // With Shift the old marks stay, so the selection grows by the target row.
    if ((modifiers & kShift) == 0)
        ClearMarks(kSelected);
    container->MarkItemBit(target, kSelected);
    NotifySelectMessage(target);
    VisibleItem(target);
    Redraw();
    return true;
}

bool SepFilterColorIndexedIntensityPane::ObeyCommand(int32_t command, void*)
{
    const uint16_t key = CommandKey(command), modifiers = CommandModifiers(command);
    CContainerMarked* container = GetContainer();
    const int count = container ? container->CountItems() : 0;
    switch (key) {
    case kKeyHome:
        ShowItem(0);
        break;
    case kKeyEnd:
        // The lower bound matters for an empty palette, where count - 1 is -1.
        ShowItem(std::max(0, count - 1));
        break;
    case kKeyPageUp:
        ShowItem(std::max(0, GetFirstItem() - GetPagItems()));
        break;
    case kKeyPageDown:
        // Kept within the list: with 100 rows, first row 90 and a page of 20, 110 is cut to 99.
        ShowItem(std::max(0, std::min(count - 1, GetFirstItem() + GetPagItems())));
        break;
    case kKeyUp:
    case kKeyDown:
        // Answering false leaves Option with an arrow key to whoever handles the command next.
        if (modifiers & kOption)
            return false;
        return _selectByKey(key, modifiers);
    default:
        return false;
    }
    // Reached by the four scrolling keys only; the arrow keys redraw in _selectByKey.
    Redraw();
    return true;
}
