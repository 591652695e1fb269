/*
 * Keeps a model's panels together with the resolution, original size and texture rate they share,
 * and pushes changes of those values out to the panels. New panels are built at the current
 * resolution, scaled to the current rate unless copied from another panel, then handed to Adopt.
 * The resolution and size setters work out their scale factor from the old value, so they visit
 * the panels before storing the new one.
 */
#include "CLumetraData.h"

#include "CFGridSelection.h"
#include "CLumetraPanel.h"
#include "CSerializer.h"
#include "CStreamCursor.h"
#include "USettingsText.h"

#include <algorithm>
#include <memory>
#include <vector>

CLumetraData::CLumetraData(CMemoryController* controller, int32_t originalSizeX, int32_t originalSizeY,
                           double resolution)
    : TOwnedList(controller)
{
    // Virtual dispatch in a constructor stops at this class, so a subclass's InitLumetraData does
    // not run here.
    InitLumetraData(originalSizeX, originalSizeY, resolution);
}

CLumetraData::~CLumetraData()
{
    DisposeLumetraData();
}

void CLumetraData::InitLumetraData(int32_t originalSizeX, int32_t originalSizeY, double resolution)
{
    _resolution = resolution;
    _rate = 1;
    _originalX = originalSizeX;
    _originalY = originalSizeY;
    _ruleStart = _ruleEnd = qelTypes::VPoint{0, 0};
}

void CLumetraData::DisposeAllItems()
{
    DisposeOwned();
}

void CLumetraData::DisposeLumetraData()
{
    DisposeAllItems();
}

CLumetraPanel* CLumetraData::NewItem(CLumetraPanel* source)
{
    CLumetraPanel* panel;
    if (source) {
        // A copy keeps the source's grids as they are; the model's rate is not applied to it.
        panel = new CLumetraPanel(*source, this);
    } else {
        panel = new CLumetraPanel(GetMemoryController(), _resolution, static_cast<void*>(this));
        panel->ApplyImageRealScale(_resolution, _rate);
    }
    return Adopt(panel);
}

CLumetraPanel* CLumetraData::NewItem(const qelTypes::VRect& rect)
{
    auto* panel = new CLumetraPanel(GetMemoryController(), _resolution, static_cast<void*>(this), rect);
    // The texture grid starts at the rectangle's own size and the model's resolution, so the two
    // physical sizes match and the rate alone is the factor.
    panel->ApplyImageScale(_rate);
    return Adopt(panel);
}

CLumetraPanel* CLumetraData::NewItem(CFGridSelection* grid)
{
    auto* panel = new CLumetraPanel(GetMemoryController(), _resolution, static_cast<void*>(this), grid);
    panel->ApplyImageRealScale(_resolution, _rate);
    return Adopt(panel);
}

void CLumetraData::SetVisibleMode(int16_t mode)
{
    for (int i = 0, n = CountItems(); i < n; ++i)
        PanelAt(i)->SetVisibleMode(mode);
}

void CLumetraData::SetResolution(double resolution, bool rescale)
{
    // Only the model grids scale; going from 72 to 144 doubles their coordinates.
    if (rescale)
        for (int i = 0, n = CountItems(); i < n; ++i)
            PanelAt(i)->GetGrid()->Scale(resolution / _resolution);
    _resolution = resolution;
}

void CLumetraData::SetOriginalSize(int32_t x, int32_t y, bool rescale)
{
    // The casts keep the fraction: 1500 over 1000 scales by 1.5, where integer division would give
    // 1.
    if (rescale)
        for (int i = 0, n = CountItems(); i < n; ++i)
            PanelAt(i)->GetGrid()->Scale(double(x) / _originalX, double(y) / _originalY);
    _originalX = x;
    _originalY = y;
}

double CLumetraData::GetMaxOriginalRate()
{
    const int n = CountItems();
    if (n == 0)
        return 1;
    // One rate serves all panels, so the panel with the least headroom sets the limit.
    double smallest = PanelAt(0)->GetMaxImageRealScale(_resolution);
    for (int i = 1; i < n; ++i)
        smallest = std::min(smallest, PanelAt(i)->GetMaxImageRealScale(_resolution));
    return smallest == 0 ? 1 : smallest;
}

void CLumetraData::SetOriginalRate(double rate, bool apply)
{
    if (apply)
        for (int i = 0, n = CountItems(); i < n; ++i)
            PanelAt(i)->ApplyImageRealScale(_resolution, rate);
    _rate = rate;
}

bool CLumetraData::GetRuleSegment(qelTypes::VPoint* start, qelTypes::VPoint* end) const
{
    // Equal ends, as after initialisation, mean no segment, but so does a purely horizontal or
    // vertical one.
    if (_ruleStart.h == _ruleEnd.h || _ruleStart.v == _ruleEnd.v)
        return false;
    *start = _ruleStart;
    *end = _ruleEnd;
    return true;
}

void CLumetraData::SetRuleSegment(const qelTypes::VPoint& start, const qelTypes::VPoint& end)
{
    _ruleStart = start;
    _ruleEnd = end;
}

void CLumetraData::ApplyOffset(int dx, int dy)
{
    for (int i = 0, n = CountItems(); i < n; ++i)
        PanelAt(i)->OffsetGrid(dx, dy);
}

uint32_t CLumetraData::GetStreamSize()
{
    return kHeaderSize + ItemsStreamSize();
}

int16_t CLumetraData::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    // The version and count take 4 bytes each, which with the 1024 zeros makes the 1032 of
    // kHeaderSize; the destination must hold GetStreamSize bytes.
    out << kVersion;
    USettingsText::PutZeros(out, 1024);
    out << static_cast<int32_t>(CountItems());
    return SaveItems(out, &at);
}

int16_t CLumetraData::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return CLumetraPanel::kShortStream;
    if (version != kVersion)
        return 0;
    int32_t count = 0;
    in.Skip(1024).Number(count);
    // Every panel takes at least its version byte.
    if (in.Failed() || count < 0 || count > in.Remaining())
        return CLumetraPanel::kShortStream;
    // Panels are held here until all have been read; an early return frees them and leaves the
    // list untouched.
    std::vector<std::unique_ptr<CLumetraPanel>> read;
    for (int32_t i = 0; i < count; ++i) {
        auto panel = std::make_unique<CLumetraPanel>(GetMemoryController(), _resolution, static_cast<void*>(this));
        long used = 0;
        if (const int16_t code = panel->LoadFromStream(in.Here(), in.Remaining(), &used))
            return code;
        // The bytes this panel's stream took place the cursor at the start of the next panel.
        if (in.Skip(used).Failed())
            return CLumetraPanel::kShortStream;
        read.push_back(std::move(panel));
    }
    DisposeAllItems();
    for (auto& panel : read)
        if (!Adopt(panel.release()))
            return kNoRoom;
    return 0;
}
