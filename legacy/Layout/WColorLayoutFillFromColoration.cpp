/*
 * Couples one coloration with the two fillers that carry its values into layouts, and keeps marks
 * on its items. SetColoration is the entry: it points the marked container and both fillers at the
 * coloration, sets the disabled marks and takes over the space and profile. CountItems, GetRows
 * and GetColumns build on the disabled marks, while DoParameters and RestoreItemBits change only
 * the hidden ones, which the counts ignore. The coloration is never deleted here; the container,
 * the fillers and the profile handle are released by DisposeLayoutFillFromColoration.
 */
#include "WColorLayoutFillFromColoration.h"

#include "CLayoutFillFromNColoration.h"
#include "NColor.h"
#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorationMarked.h"
#include "NProfile.h"
#include "qelCMM.h"

WColorLayoutFillFromColoration::WColorLayoutFillFromColoration()
{
    InitLayoutFillFromColoration();
}

WColorLayoutFillFromColoration::~WColorLayoutFillFromColoration()
{
    DisposeLayoutFillFromColoration();
}

void WColorLayoutFillFromColoration::InitLayoutFillFromColoration()
{
    _coloration = nullptr;
    _space = 0;
    _profileName = NString("", NString::kEncodingUTF8);
    _profile = nullptr;
    // This value and the two below are set only here; SetColoration leaves them as they are when
    // the coloration changes.
    _preserve = 0;
    _intent = -1;
    _bpc = 255;
    _container = new NColorationMarked(nullptr);
    _layoutFiller = new CLayoutFillFromNColoration();
    _maskFiller = new CLayoutFillMaskFromNColoration();
}

void WColorLayoutFillFromColoration::_closeProfile()
{
    // The close call takes the address of a typed handle, hence the local copy; the member is
    // cleared separately so that the closed handle is not used again.
    auto handle = static_cast<qelCMM_Profile>(_profile);
    qelCMM_CloseProfile(&handle);
    _profile = nullptr;
}

void WColorLayoutFillFromColoration::DisposeLayoutFillFromColoration()
{
    _closeProfile();
    delete _maskFiller;
    _maskFiller = nullptr;
    delete _layoutFiller;
    _layoutFiller = nullptr;
    delete _container;
    _container = nullptr;
}

int16_t WColorLayoutFillFromColoration::SetColoration(NColoration* coloration)
{
    _coloration = coloration;
    // The container must be switched before the loop, which takes its item count from it and uses
    // the same indexes on the coloration.
    _container->SetContainer(coloration);
    for (int i = 0, n = _container->CountItems(); i < n; ++i) {
        NString method;
        const NColorationItem* item = coloration->GetAt(unsigned(i));
        // The mark is set or cleared for each item, so nothing remains from an earlier coloration.
        // Letter case does not matter: "disable" counts too. The marks are a snapshot, and a
        // Method changed later shows only after another SetColoration.
        if (item && item->AttributeForKey("Method", method) && method.CompareNoCase("Disable") == 0)
            _container->MarkItemBit(i, kDisabledMark);
        else
            _container->UnmarkItemBit(i, kDisabledMark);
    }
    _layoutFiller->SetDataContainer(coloration);
    _maskFiller->SetDataContainer(coloration);
    // The old handle is closed before _profile is assigned again, otherwise it would be lost.
    // Space and name are reset as well, so a null coloration leaves no values of the previous one.
    _closeProfile();
    _space = 0;
    _profileName = NString("", NString::kEncodingUTF8);
    if (coloration) {
        NProfile* profile = coloration->ProfileAddr();
        _space = int16_t(NColor::SpaceNative2PS(profile->Space()));
        profile->ProfileName(_profileName);
        _profile = profile->ProfileAddr(true);
    }
    return 0;
}

NColorationMarked* WColorLayoutFillFromColoration::GetContainer()
{
    // The container object exists even without a coloration; null tells the caller that there is
    // nothing to show.
    return _coloration ? _container : nullptr;
}

CLayoutFillFromNColoration* WColorLayoutFillFromColoration::GetLayoutFiller()
{
    return _layoutFiller;
}

CLayoutFillMaskFromNColoration* WColorLayoutFillFromColoration::GetMaskFiller()
{
    return _maskFiller;
}

int16_t WColorLayoutFillFromColoration::GetColorSpace()
{
    return _space;
}

const char* WColorLayoutFillFromColoration::GetColorProfileName()
{
    return _profileName.CStr(NString::kEncodingUTF8);
}

void* WColorLayoutFillFromColoration::GetColorProfileAddr()
{
    return _profile;
}

uint8_t WColorLayoutFillFromColoration::GetPreserveColors()
{
    return _preserve;
}

int WColorLayoutFillFromColoration::GetColorRenderingIntent()
{
    return _intent;
}

uint8_t WColorLayoutFillFromColoration::GetColorBPC()
{
    return _bpc;
}

bool WColorLayoutFillFromColoration::HaveBackground()
{
    if (!_coloration)
        return false;
    for (int i = 0, n = _container->CountItems(); i < n; ++i) {
        int channel = 0;
        const NColorationItem* item = _coloration->GetAt(unsigned(i));
        // The item whose ChannelNo is -2 is the background; the first one found ends the search.
        if (item && item->AttributeForKey("ChannelNo", &channel) && channel == -2)
            return true;
    }
    return false;
}

int WColorLayoutFillFromColoration::CountItems(uint8_t activeOnly, uint8_t noBackground)
{
    if (!_coloration)
        return 0;
    const int n = _container->CountItems();
    const bool dropBackground = noBackground && HaveBackground();
    if (!activeOnly)
        return dropBackground ? n - 1 : n;
    // With 6 items, the background and one other disabled, 6 - 2 gives 4 and the background is not
    // taken off again. With only the other one disabled, 6 - 1 gives 5 and the background's own
    // step gives 4.
    int count = n - _container->CountItemsBit(kDisabledMark);
    // The background is item 0: not counted twice when it is disabled itself.
    if (dropBackground && !_container->TestItemBit(0, kDisabledMark))
        --count;
    return count;
}

int WColorLayoutFillFromColoration::GetRows(uint8_t horizontal, uint8_t activeOnly, uint8_t noBackground)
{
    // Together with GetColumns this describes a single line of items: 5 counted items give 1 row
    // by 5 columns when horizontal, else 5 rows by 1 column. The fixed side stays 1 even when no
    // item is counted.
    return horizontal ? 1 : CountItems(activeOnly, noBackground);
}

int WColorLayoutFillFromColoration::GetColumns(uint8_t horizontal, uint8_t activeOnly, uint8_t noBackground)
{
    return horizontal ? CountItems(activeOnly, noBackground) : 1;
}

bool WColorLayoutFillFromColoration::TestItemBit(int item, uint64_t bits)
{
    return _container->TestItemBit(item, bits);
}

int WColorLayoutFillFromColoration::MarkItemBit(int item, uint64_t bits)
{
    return _container->MarkItemBit(item, bits);
}

int WColorLayoutFillFromColoration::UnmarkItemBit(int item, uint64_t bits)
{
    return _container->UnmarkItemBit(item, bits);
}

bool WColorLayoutFillFromColoration::_hasInkLevels(int item) const
{
    // No coloration and no item at the index both answer false, so callers need no check of their
    // own.
    const NColorationItem* entry = _coloration ? _coloration->GetAt(unsigned(item)) : nullptr;
    return entry && !entry->InkLevels().Empty();
}

// Shows the items with ink levels again, whatever the ink setting says; the others keep their
// hidden mark. The result is the number of all items, not of those changed.
int WColorLayoutFillFromColoration::RestoreItemBits()
{
    const int n = _container->CountItems();
    for (int i = 0; i < n; ++i)
        if (_hasInkLevels(i))
            _container->UnmarkItemBit(i, kHiddenMark);
    return n;
}

int16_t WColorLayoutFillFromColoration::DoParameters(int specialColor, int allItems)
{
    if (!_coloration)
        return 0;
    // Ink levels play a part only for a zero specialColor and an enabled ink setting; otherwise
    // all items are treated alike.
    const bool byInks = !specialColor && _coloration->InkSetting().IsEnable();
    const int n = _container->CountItems();
    // Each branch first sets one state for all items and then makes the exceptions, so the order
    // matters. With 5 items, ink levels on 1 and 3 and byInks true, a zero allItems hides 1 and 3,
    // and a nonzero one hides 0, 2 and 4. With byInks false, zero shows every item and nonzero
    // hides every item.
    if (!allItems) {
        _container->UnmarkItemBit(kAllItems, kHiddenMark);
        if (byInks)
            for (int i = 0; i < n; ++i)
                if (_hasInkLevels(i))
                    _container->MarkItemBit(i, kHiddenMark);
    } else {
        _container->MarkItemBit(kAllItems, kHiddenMark);
        if (byInks)
            for (int i = 0; i < n; ++i)
                if (_hasInkLevels(i))
                    _container->UnmarkItemBit(i, kHiddenMark);
    }
    return 0;
}
