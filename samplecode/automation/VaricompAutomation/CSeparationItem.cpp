/*
 * Holds one separation's colour ramp, settings and chain of filters, and reads and writes them as
 * one stream record. A table of kinds drives creation, copying and loading, so a filter class has
 * to be listed there to take part in any of them. The list stores bare pointers that the item
 * owns: filters enter through _append and are deleted by DisposeFilter or DisposeAllFilters.
 * Loading builds the new filters aside first, so a record that fails to read leaves the item as it
 * was.
 */
#include "CSeparationItem.h"

#include "UFlavorObjects.h"

#include "CSepFilterCMY.h"
#include "CSepFilterChannel.h"
#include "CSepFilterColorIndexed.h"
#include "CSepFilterHSB.h"
#include "CSepFilterHSL.h"
#include "CSepFilterK.h"
#include "CSepFilterLAB.h"
#include "CSepFilterMedian.h"
#include "CSepFilterSeparation.h"
#include "CSepFilterW.h"
#include "CSeparationFilter.h"
#include "SeparationStream.h"
#include "UColorGradient.h"
#include "USepColor.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

using qelsep::TStreamIn;
using qelsep::TStreamOut;

namespace {

// These three kinds take their starting selection from the item's colour base in _make; the other
// kinds start from their own defaults.
constexpr uint32_t kHSB = QelFourCC("sHSB");
constexpr uint32_t kHSL = QelFourCC("sHSL");
constexpr uint32_t kLAB = QelFourCC("sLAB");

// The kinds computed here, made with their defaults and copied.
template <class K> CSeparationFilter* copyOf(CSeparationFilter* source, char* owner)
{
    // A source whose class does not match its code gives null here, which NewFilter passes on as a
    // failure.
    auto* kind = dynamic_cast<K*>(source);
    return kind ? new K(kind, owner) : nullptr;
}

// One row per kind: its code, a maker with default parameters and a copier, both giving the new
// filter its owner.
struct TKind {
    uint32_t code;
    CSeparationFilter* (*make)(CMemoryController*, char*);
    CSeparationFilter* (*copy)(CSeparationFilter*, char*);
};

template <class K> constexpr TKind kindOf(const char (&code)[5])
{
    return TKind{QelFourCC(code),
                 [](CMemoryController* mc, char* owner) -> CSeparationFilter* { return new K(mc, owner); },
                 &copyOf<K>};
}

constexpr TKind kKinds[] = {
    kindOf<CSepFilterCMY>("sCMY"),    kindOf<CSepFilterChannel>("sChn"),    kindOf<CSepFilterHSB>("sHSB"),
    kindOf<CSepFilterHSL>("sHSL"),    kindOf<CSepFilterK>("sK  "),          kindOf<CSepFilterLAB>("sLAB"),
    kindOf<CSepFilterMedian>("sMed"), kindOf<CSepFilterSeparation>("sSep"), kindOf<CSepFilterW>("sW  "),
    kindOf<CSepFilterColorIndexed>("sCID"),
};

const TKind* findKind(uint32_t code)
{
    for (const TKind& k : kKinds)
        if (k.code == code)
            return &k;
    return nullptr;
}

// The ramp's end colour for each colour space.
bool endColour(int16_t space, uint8_t* out)
{
    static constexpr uint8_t kEnds[7][4] = {{255, 255, 255, 0}, {0, 0, 255, 0}, {255, 255, 255, 255},
                                            {255, 128, 128, 0}, {255, 0, 0, 0}, {0, 0, 255, 0},
                                            {0, 0, 0, 0}};
    // Only the low byte selects the row. Above 6 nothing is written, so the caller's end colour
    // stays as it was.
    const int s = space & 0xFF;
    if (s > 6)
        return false;
    std::memcpy(out, kEnds[s], 4);
    return true;
}

} // namespace

CSeparationItem::CSeparationItem(CMemoryController* controller, char* owner)
    : CList(controller, sizeof(CSeparationFilter*)), _owner(owner)
{
    // Bit 2 is the one SetVisible keeps in step with the visible flag.
    SetMark(2);
    const uint8_t red[4] = {255, 0, 0, 0};
    SetColorBase(red, 0);
}

CSeparationItem::CSeparationItem(CSeparationItem* source, char* owner)
    : CList(source->GetMemoryController(), sizeof(CSeparationFilter*)), CMarker(*source), _owner(owner),
      _enable(source->_enable), _visible(source->_visible), _name(source->_name), _opacity(source->_opacity),
      _contrast(source->_contrast), _spot(source->_spot), _colorBase(source->_colorBase),
      _colorBaseSpace(source->_colorBaseSpace), _automatic(source->_automatic)
{
    for (int i = 0; i < source->CountFilters(); ++i)
        if (!NewFilter(source->GetFilter(i))) {
            // The destructor does not run for an object whose constructor throws, so the filters
            // copied so far have to be deleted here.
            DisposeAllFilters();
            throw std::bad_alloc();
        }
}

CSeparationItem::~CSeparationItem()
{
    UFlavorObjects::ForgetObject(this);
    DisposeAllFilters();
}

void CSeparationItem::SetVisible(uint8_t visible)
{
    _visible = visible;
    if (visible)
        MarkBit(2);
    else
        UnmarkBit(2);
}

void CSeparationItem::GetName(char* buffer, int size)
{
    const std::string& bytes = _name.DataBOM();
    // The strict comparison leaves room for the zero: a size of 8 takes a name of up to 7 bytes.
    if (buffer && static_cast<long>(bytes.size()) < size) {
        std::memcpy(buffer, bytes.data(), bytes.size());
        buffer[bytes.size()] = 0;
    }
}

void CSeparationItem::SetName(const char* name)
{
    _name = CSeparationFilter::CutName(name);
}

void CSeparationItem::GetColorBase(uint8_t* colour) const
{
    // The colour base is entry 0 of the ramp, so SetGradientBase changes it too.
    std::memcpy(colour, _colorBase.colors[0], 4);
}

void CSeparationItem::SetColorBase(const uint8_t* colour, int16_t space)
{
    // Both ends of the ramp, entries 0 and 255, and the stops must be in place before
    // UpdateGradient works on the 256 entries.
    std::memcpy(_colorBase.colors[0], colour, 4);
    endColour(space, _colorBase.colors[255]);
    UColorGradient::DefaultGradientType(_colorBase.stops, 256);
    // The method is static state shared with other users of UColorGradient, so it is set for this
    // one call and put back straight after.
    const int16_t method = UColorGradient::sMethod;
    UColorGradient::sMethod = 2;
    UColorGradient::UpdateGradient(&_colorBase.colors[0][0], _colorBase.stops, 256, space);
    UColorGradient::sMethod = method;
    _colorBaseSpace = space;
}

void CSeparationItem::SetGradientBase(const qelTypes::TGradientType8* gradient, int16_t space)
{
    // Takes the whole record as given, stops included, and recomputes nothing; the space must be
    // the one its colours are in.
    std::memcpy(&_colorBase, gradient, sizeof _colorBase);
    _colorBaseSpace = space;
}

CSeparationFilter* CSeparationItem::GetFilter(int index)
{
    CSeparationFilter* filter = nullptr;
    if (!GetItem(index, &filter))
        return nullptr;
    return filter;
}

bool CSeparationItem::IsKnownKind(uint32_t kind)
{
    return findKind(kind) != nullptr;
}

bool CSeparationItem::_append(CSeparationFilter* filter)
{
    // Takes ownership whatever happens: the filter is read back to confirm that it was stored, and
    // deleted if it was not, so a caller must not touch it after a false result.
    if (AddItems(&filter, 1) < 0 || GetFilter(CountItems() - 1) != filter) {
        delete filter;
        return false;
    }
    return true;
}

CSeparationFilter* CSeparationItem::_make(uint32_t kind)
{
    const TKind* k = findKind(kind);
    if (!k)
        return nullptr;
    char* self = reinterpret_cast<char*>(this);
    // The new filter is not yet in the list; until _append takes it, it belongs to the caller.
    if (kind != kHSB && kind != kHSL && kind != kLAB)
        return k->make(GetMemoryController(), self);
    uint8_t colour[4], rgb[3];
    GetColorBase(colour);
    // Without a converter the colour is taken unconverted: the filter is
    // still made, and its selection can be edited.
    USepColor::ToRGB(colour, _colorBaseSpace, rgb);
    // HSB and HSL need only a hue from the converted colour, whereas LAB takes all three
    // coordinates.
    if (kind == kHSB)
        return new CSepFilterHSB(GetMemoryController(), USepColor::HSBHue8(rgb), self);
    if (kind == kHSL) {
        uint8_t hsl[3];
        USepColor::HSL8(rgb, hsl);
        return new CSepFilterHSL(GetMemoryController(), hsl[0], self);
    }
    float L, a, b;
    USepColor::Lab(rgb, L, a, b);
    return new CSepFilterLAB(GetMemoryController(), L, a, b, self);
}

CSeparationFilter* CSeparationItem::NewFilter(uint32_t kind)
{
    CSeparationFilter* filter = _make(kind);
    if (!filter || !_append(filter))
        return nullptr;
    return filter;
}

CSeparationFilter* CSeparationItem::NewFilter(CSeparationFilter* source)
{
    if (!source || !IsKnownKind(source->GetClassID()))
        return nullptr;
    CSeparationFilter* filter = nullptr;
    char* self = reinterpret_cast<char*>(this);
    // The copy is made by the class code the source reports and gets this item as its owner; the
    // source stays with its own holder.
    if (const TKind* k = findKind(source->GetClassID()))
        filter = k->copy(source, self);
    if (!filter || !_append(filter))
        return nullptr;
    return filter;
}

void CSeparationItem::DisposeFilter(CSeparationFilter* filter)
{
    if (!filter)
        return;
    for (int i = 0; i < CountItems(); ++i)
        if (GetFilter(i) == filter) {
            // Taken out of the list before it is deleted, so the list does not keep a dead
            // pointer. A filter that is not in this item is left alone.
            RemoveItemsAt(i, 1);
            delete filter;
            return;
        }
}

void CSeparationItem::DisposeAllFilters()
{
    for (int i = 0; i < CountItems(); ++i)
        delete GetFilter(i);
    // Emptied after the deletions, so the list can be filled again, as loading does, and a second
    // call finds nothing to delete.
    Empty();
}

uint32_t CSeparationItem::GetStreamSize()
{
    uint32_t size = kFixedStreamSize;
    // Each filter adds 8 bytes for its kind and size words: two filters of 1100 bytes add 2216.
    // The total has to agree with what SaveToStreamOffset writes, as the destination is filled
    // without a length check.
    for (int i = 0; i < CountItems(); ++i)
        size += 8 + GetFilter(i)->GetStreamSize();
    return size;
}

int16_t CSeparationItem::SaveToStreamOffset(char* destination, int* used)
{
    TStreamOut out(destination);
    // The fields from here to the filter count take 1072 bytes plus the gradient record. The
    // reader takes them in the same order, so a change here needs its match there and a new
    // version number.
    out.I32(0x30000);
    out.U8(_visible);
    CSeparationFilter::WriteName(_name, out.Cursor());
    out.Advance(33);
    out.I32(_opacity);
    out.I32(_contrast);
    out.Bytes(&_colorBase, sizeof _colorBase);
    out.I16(_colorBaseSpace);
    out.U8(_spot);
    out.U8(_automatic);
    out.I32(GetMark());
    out.Zeros(1014);
    out.I32(CountItems());
    int16_t result = 0;
    for (int i = 0; i < CountItems() && result == 0; ++i) {
        CSeparationFilter* filter = GetFilter(i);
        const uint32_t size = filter->GetStreamSize();
        out.U32(filter->GetClassID());
        out.U32(size);
        int written = 0;
        result = filter->SaveToStreamOffset(out.Cursor(), &written);
        // Advances by the size announced in the record, not by the bytes reported as written,
        // because the reader steps over the filter by that same number.
        out.Advance(size);
    }
    if (used)
        *used = out.Written();
    return result;
}

int16_t CSeparationItem::LoadFromStreamOffset(const char* source, long length, int* used)
{
    // Stays 0 on every error; the consumed length is reported only at the very end.
    if (used)
        *used = 0;
    TStreamIn in(source, length);
    if (!in.Has(4))
        return qelsep::kShortStream;
    const int32_t version = in.I32();
    // An unknown item version is an error, unlike an unknown version of a filter's base record,
    // which reports success.
    if (version != 1 && version != 0x10000 && version != 0x20000 && version != 0x30000)
        return qelsep::kUnknownVersion;
    if (!in.Has(kFixedStreamSize - 4))
        return qelsep::kShortStream;
    const uint8_t visible = in.U8();
    char name[33];
    in.Bytes(name, 33);
    const int32_t opacity = in.I32();
    const int32_t contrast = in.I32();
    qelTypes::TGradientType8 base;
    in.Bytes(&base, sizeof base);
    const int16_t space = in.I16();
    const uint8_t spot = in.U8();
    // Records before 0x20000 carry neither value: the automatic flag then keeps its present state,
    // and the mark is 2 for a visible item or else stays as it is.
    uint8_t automatic = _automatic;
    int32_t mark = visible ? 2 : GetMark();
    if (version >= 0x20000) {
        automatic = in.U8();
        mark = in.I32();
    } else {
        // The flag byte and the 4-byte mark word, which newer versions fill, are passed over.
        in.Skip(5);
    }
    in.Skip(1014);
    const int32_t count = in.I32();
    if (count < 0)
        return qelsep::kBadStream;
    // Each filter needs at least its 8 header bytes, so a count of 20 with 100 bytes left is
    // refused before the loop. The 64-bit product cannot overflow.
    if (!in.Has(int64_t(count) * 8))
        return qelsep::kShortStream;

    // The filters are read aside and kept only when the whole item reads.
    std::vector<std::unique_ptr<CSeparationFilter>> filters;
    for (int32_t i = 0; i < count; ++i) {
        if (!in.Has(8))
            return qelsep::kShortStream;
        const uint32_t kind = in.U32();
        const uint32_t size = in.U32();
        if (!in.Has(long(size)))
            return qelsep::kShortStream;
        // An unknown kind is stepped over by its size and the rest still loads, but that filter is
        // gone when the item is next saved.
        if (IsKnownKind(kind)) {
            if (size < CSeparationFilter::kBaseStreamSize)
                return qelsep::kBadStream;
            char* self = reinterpret_cast<char*>(this);
            // Made with the kind's defaults and not through _make, as the parameters come from the
            // stream and not from the colour base.
            std::unique_ptr<CSeparationFilter> filter(findKind(kind)->make(GetMemoryController(), self));
            int consumed = 0;
            const int16_t result = filter->LoadFromStreamOffset(in.Cursor(), long(size), &consumed);
            if (result != 0)
                return result;
            // Bit 2 follows the enable flag, whatever the stored mark word says.
            if (filter->GetEnable())
                filter->MarkBit(2);
            else
                filter->UnmarkBit(2);
            filters.push_back(std::move(filter));
        }
        in.Skip(long(size));
    }

    // Reading is finished, and the item changes only from here on.
    _visible = visible;
    SetMark(mark);
    _name = CSeparationFilter::ReadName(name, version < 0x30000);
    _opacity = opacity;
    _contrast = contrast;
    _colorBase = base;
    _colorBaseSpace = space;
    _spot = spot;
    _automatic = automatic;
    // The enable flag is not part of the record, so a loaded item always comes out enabled.
    _enable = 1;
    // Filter pointers obtained from this item before the load are invalid after this call.
    DisposeAllFilters();
    // release() hands the filter to _append, which deletes it on failure; the filters not yet
    // handed over are freed with the vector.
    for (auto& filter : filters)
        if (!_append(filter.release()))
            return qelsep::kNoMemory;
    if (used)
        *used = in.Consumed();
    return 0;
}
