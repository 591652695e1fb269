/*
 * Turns eyedropper samples into a short coverage text and paints it in a dialog item. A sample
 * message copies one grey byte per alpha channel into a table; the table and the current
 * visibility of the separations then give the lowest grey and the coverage sum, and from these the
 * text of the layout field. Visibility messages repeat only the second half, so the table has to
 * outlast the sample it came from. Each constructor fills one of two separation pointers, which
 * decides where visibility is read and where a sample's alpha bytes begin. The first draw lays the
 * field out.
 */
#include "SeparationTextGrayPane.h"

#include "CSeparation.h"
#include "CSeparationItem.h"
#include "NMSeparation.h"
#include "NMSeparationItem.h"

#include "CLayoutFieldItem.h"
#include "GlobalsADMItem.h"
#include "NOffscreen.h"
#include "StaticTextPanes.h"
#include "StdContextualPopup.h"
#include "qelADMBasic.h"
#include "qelADMTracker.h"

#include <wx/dialog.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void option(CLayoutFieldItem& field, const char* name, const std::string& value)
{
    field.SetOptionValue(name, value.c_str(), long(value.size()), nullptr);
}

// In the order of the size menu's entries, so that an entry's index is also the index of its size.
constexpr long kSizes[] = {1, 3, 5, 10};

} // namespace

SeparationTextGrayPane::SeparationTextGrayPane(qelADMItemSuite& suite, IADMItem item, CSeparation* separation,
                                               void* userData)
    : ItemADMPane(suite, item, userData), _automatic(separation)
{
    _construct();
}

SeparationTextGrayPane::SeparationTextGrayPane(qelADMItemSuite& suite, IADMItem item,
                                               NMSeparation* separation, void* userData)
    : ItemADMPane(suite, item, userData), _mask(separation)
{
    _construct();
}

void SeparationTextGrayPane::_construct()
{
    if (GetItemRef())
        Suite().SetText(GetItemRef(), "");
    // White counts as no coverage, so a visible separation that no sample has reached adds nothing
    // to the total.
    _table.fill(0xFF);
    _field = new CLayoutFieldItem(ItemPane::MemoryController(), nullptr);
    // The slots start with 18250 and 18253 and take these two IDs instead; the slots for shown and
    // hidden keep theirs.
    ChangeMessage(kMsgSample, 16246);
    ChangeMessage(kMsgDrag, 16247);
}

SeparationTextGrayPane::~SeparationTextGrayPane()
{
    delete _field;
    delete _picture;
}

void SeparationTextGrayPane::ChangeMessage(int oldID, int newID)
{
    for (int64_t& id : _messages)
        if (id == oldID)
            id = newID;
}

// Doubling the fraction lets half the divisor be added as a whole number. Grey 249 gives 6 x 200 +
// 255 = 1455, and 1455 / 510 is cut to 2.
int SeparationTextGrayPane::Coverage(int grey)
{
    // (255 - grey) x 100 / 255, halves up, in integers.
    return ((255 - grey) * 200 + 255) / 510;
}

std::string SeparationTextGrayPane::DoString() const
{
    return std::to_string(Coverage(_lowest)) + " / " + std::to_string(_total) + "%";
}

int SeparationTextGrayPane::_separations() const
{
    if (_automatic)
        return _automatic->CountItems();
    return _mask ? int(_mask->Size()) : 0;
}

// An index without an item counts as hidden.
bool SeparationTextGrayPane::_visibleAt(int index) const
{
    if (_automatic) {
        CSeparationItem* item = _automatic->GetSeparationItem(index);
        return item && item->GetVisible();
    }
    const NMSeparationItem* item = _mask ? _mask->GetAt(unsigned(index)) : nullptr;
    bool visible = true;
    if (item)
        item->AttributeForKey("Visible", &visible);
    return item && visible;
}

void SeparationTextGrayPane::_recompute()
{
    // These values stay when no separation is visible, and the text then reads "0 / 0%".
    _lowest = 255;
    _total = 0;
    // Separations past the table's 224 entries have no grey and are left out.
    const int count = std::min(_separations(), kTableSize);
    for (int i = 0; i < count; ++i) {
        if (!_visibleAt(i))
            continue;
        _lowest = std::min(_lowest, _table[size_t(i)]);
        _total += Coverage(_table[size_t(i)]);
    }
    _field->SetField(NString(DoString()));
    if (GetItemRef())
        Suite().Invalidate(GetItemRef());
}

void SeparationTextGrayPane::_sample(const CPIEyedropperComponent::TSample* sample)
{
    // Only the count restarts. Table entries past the new walk keep their earlier greys and still
    // enter the sums.
    _count = 0;
    if (sample && sample->values) {
        int offset = 4;
        if (_mask)
            offset = (sample->map.composite ? 3 : 0) + (sample->map.transparency ? 1 : 0);
        // Bit n belongs to the byte at n + offset. A mask of 0b101 yields one grey, since bit 1
        // ends the walk.
        const uint64_t alpha = sample->map.extra;
        // The record holds at most kMaxValues bytes: channels past it were
        // not read and are not taken.
        for (int n = 0; n < 64 && (alpha >> n & 1) && n + offset < CPIEyedropperComponent::kMaxValues; ++n) {
            _table[size_t(n)] = sample->values[n + offset];
            _count = n + 1;
        }
    }
    _recompute();
}

void SeparationTextGrayPane::ListenToMessage(int32_t message, void* data)
{
    if (message == _messages[2] || message == _messages[3])
        _recompute();
    else if (message == _messages[0] || message == _messages[1])
        _sample(static_cast<const CPIEyedropperComponent::TSample*>(data));
    // The base class gets the handled messages as well.
    ItemPane::ListenToMessage(message, data);
}

int SeparationTextGrayPane::Init()
{
    ADMRect local{};
    if (GetItemRef())
        Suite().GetLocalRect(GetItemRef(), &local);
    option(*_field, "NAME=", "Color");
    option(*_field, "TOP=", "0");
    option(*_field, "LEFT=", "0");
    option(*_field, "WIDTH=", std::to_string(local.right - local.left));
    option(*_field, "HEIGHT=", std::to_string(local.bottom - local.top));
    option(*_field, "FONT_NAME=", "Geneva");
    option(*_field, "FONT_SIZE=", "9");
    option(*_field, "CAPTION=", "K");
    _field->Scale(GlobalsADMItem::ScaleX());
    // Draw lays out only while this is set, so calling Init directly also spares the first draw
    // the work.
    _needsLayout = false;
    _lowest = 255;
    _total = 0;
    _field->SetField(NString(DoString()));
    if (GetItemRef())
        Suite().SetMask(GetItemRef(), -1);
    return 0;
}

void SeparationTextGrayPane::Draw(IADMDrawer drawer)
{
    if (_needsLayout)
        Init();
    if (!Visible())
        return;
    DrawLayoutFieldThroughPicture(*this, Offscreen(), *_field, _picture, drawer);
}

int SeparationTextGrayPane::ShowSizeMenu(StdContextualPopup& popup, ADMPoint point)
{
    popup.Show(point);
    return popup.GetIndexSelected();
}

bool SeparationTextGrayPane::Track(IADMTracker tracker)
{
    if (tracker && tracker->action == kButtonUp && (tracker->modifiers & kSizeMenuModifier) && sDialogSuite &&
        GetItemRef()) {
        StdContextualPopup popup(*sDialogSuite, dynamic_cast<wxDialog*>(Suite().GetDialog(GetItemRef())));
        for (long id = 17210; id <= 17213; ++id)
            popup.AddStrResItemPopup(id, -1);
        // A size that is not in the list leaves the first entry checked.
        int checked = 0;
        for (int i = 0; i < 4; ++i)
            if (kSizes[i] == _dropperSize)
                checked = i;
        popup.Check(checked);
        ADMPoint point{0, 0};
        if (tracker->mouseState)
            point = ADMPoint{int16(tracker->mouseState->GetY()), int16(tracker->mouseState->GetX())};
        const int chosen = ShowSizeMenu(popup, point);
        if (chosen >= 0) {
            // Entry 2 gives size 5; an index past the four sizes falls back to 1.
            _dropperSize = chosen < 4 ? kSizes[chosen] : 1;
            // Listeners read 64 bits through the pointer, so the long is widened first. The
            // variable lives only until the broadcast returns.
            int64_t size = _dropperSize;
            Announce(kMsgDropperSize, &size);
        }
    }
    return ItemADMPane::Track(tracker);
}
