#include "CHalftoneStoc.h"

#include "CSerializer.h"
#include "CStreamCursor.h"
#include "USettingsText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kShortStream = -1;

} // namespace

// --- CHalftoneStocItem ------------------------------------------------------------

CHalftoneStocItem::CHalftoneStocItem(int16_t channelNo, const unsigned char* name, CHalftoneStoc* owner)
{
    InitHalftoneStocItem(channelNo, name, owner);
}

CHalftoneStocItem::CHalftoneStocItem(const CHalftoneStocItem& model, CHalftoneStoc* owner)
{
    InitHalftoneStocItem(0, nullptr, owner);
    CopyHalftoneStocItem(model);
}

CHalftoneStocItem::~CHalftoneStocItem()
{
    DisposeHalftoneStocItem();
}

void CHalftoneStocItem::InitHalftoneStocItem(int16_t channelNo, const unsigned char* name, CHalftoneStoc* owner)
{
    _owner = owner;
    _visible = 1;
    _enable = 1;
    _channelNo = channelNo;
    std::memset(_name, 0, sizeof _name);
    SetChannelName(name);
    _shape = 1;
    _size = Point{6, 6};
}

void CHalftoneStocItem::DisposeHalftoneStocItem() {}

void CHalftoneStocItem::CopyHalftoneStocItem(const CHalftoneStocItem& other)
{
    if (&other == this)
        return;
    CopyMarker(other);
    _visible = other._visible;
    _enable = other._enable;
    std::memcpy(_name, other._name, sizeof _name);
    _channelNo = other._channelNo;
    _shape = other._shape;
    _size = other._size;
}

CHalftoneStocItem& CHalftoneStocItem::operator=(const CHalftoneStocItem& other)
{
    CopyHalftoneStocItem(other);
    return *this;
}

void CHalftoneStocItem::GetChannelName(unsigned char* buffer) const
{
    std::memcpy(buffer, _name, static_cast<size_t>(_name[0]) + 1);
}

void CHalftoneStocItem::SetChannelName(const unsigned char* name)
{
    USettingsText::CutPascal(name, _name, kNameChars);
}

uint32_t CHalftoneStocItem::GetStreamSize()
{
    return kStreamSize;
}

int16_t CHalftoneStocItem::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    out << kVersion << _visible << _enable << _channelNo;
    out.Write(_name, sizeof _name);
    out << _shape << _size.h << _size.v;
    USettingsText::PutZeros(out, 977);
    return 0;
}

int16_t CHalftoneStocItem::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version != kVersion)
        return 0;
    CHalftoneStocItem read(*this, _owner);
    unsigned char name[33] = {};
    in.Number(read._visible).Number(read._enable).Number(read._channelNo).Bytes(name, sizeof name);
    in.Number(read._shape).Number(read._size.h).Number(read._size.v);
    if (in.Failed())
        return kShortStream;
    USettingsText::CutPascal(name, read._name, kNameChars, sizeof name);
    CopyHalftoneStocItem(read);
    return 0;
}

// --- CHalftoneStoc ----------------------------------------------------------------

CHalftoneStoc::CHalftoneStoc(CMemoryController* controller, double resolution, char* owner)
    : TOwnedList(controller)
{
    InitHalftoneStoc(resolution, owner);
}

CHalftoneStoc::CHalftoneStoc(CHalftoneStoc& other, char* owner) : TOwnedList(other.GetMemoryController())
{
    InitHalftoneStoc(other._inResolution, owner);
    CopyHalftoneStoc(other);
}

CHalftoneStoc::~CHalftoneStoc()
{
    DisposeHalftoneStoc();
}

void CHalftoneStoc::InitHalftoneStoc(double resolution, char* owner)
{
    _owner = owner;
    _pathDepth = 8;
    _inResolution = resolution;
    _outResolution = resolution;
}

void CHalftoneStoc::DisposeHalftoneStoc()
{
    DisposeOwned();
}

void CHalftoneStoc::CopyHalftoneStoc(CHalftoneStoc& other)
{
    if (&other == this)
        return;
    CopyMarker(other);
    _pathDepth = other._pathDepth;
    _inResolution = other._inResolution;
    _outResolution = other._outResolution;
    AppendCopies(other, [this](CHalftoneStocItem& item) { return new CHalftoneStocItem(item, this); });
}

CHalftoneStoc& CHalftoneStoc::operator=(CHalftoneStoc& other)
{
    if (&other != this) {
        DisposeHalftoneStoc();
        CopyHalftoneStoc(other);
    }
    return *this;
}

CHalftoneStocItem* CHalftoneStoc::NewItem(const CHalftoneStocItem* model)
{
    auto* item = model ? new CHalftoneStocItem(*model, this) : new CHalftoneStocItem(0, nullptr, this);
    return Adopt(item);
}

CHalftoneStocItem* CHalftoneStoc::GetHalftoneStocItemFromChannelNo(int16_t channelNo)
{
    for (int i = 0, n = CountItems(); i < n; ++i)
        if (CHalftoneStocItem* item = ItemAt(i); item && item->GetChannelNo() == channelNo)
            return item;
    return nullptr;
}

void CHalftoneStoc::GetPatternMaxSize(Point* size)
{
    size->v = Largest<int16_t>(0, [](CHalftoneStocItem& item) { return item.GetPatternVSize(); });
    size->h = Largest<int16_t>(0, [](CHalftoneStocItem& item) { return item.GetPatternHSize(); });
}

uint32_t CHalftoneStoc::GetStreamSize()
{
    return kHeaderSize + static_cast<uint32_t>(CountItems()) * CHalftoneStocItem::kStreamSize + kTrailerSize;
}

int16_t CHalftoneStoc::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    const int32_t count = CountItems();
    out << kVersion << _pathDepth << _inResolution << _outResolution << count;
    if (const int16_t code = SaveItems(out, &at))
        return code;
    USettingsText::PutZeros(out, static_cast<int>(kTrailerSize));
    return 0;
}

int16_t CHalftoneStoc::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version != kVersion)
        return 0;
    int32_t depth = 0, count = 0;
    double storedIn = 0, storedOut = 0;
    in.Number(depth).Number(storedIn).Number(storedOut).Number(count);
    if (in.Failed() || count < 0 || count > in.Remaining() / static_cast<long>(CHalftoneStocItem::kStreamSize))
        return kShortStream;
    // The output resolution keeps its ratio to the input resolution, which
    // stays this document's own; a stored input of no size cannot be scaled
    // from.
    double out = storedOut;
    if (storedIn != _inResolution && storedIn > 0)
        out = storedOut * (_inResolution / storedIn);
    if (out < _inResolution)
        out = _inResolution;

    CHalftoneStoc read(GetMemoryController(), _inResolution, _owner);
    for (int32_t i = 0; i < count; ++i) {
        CHalftoneStocItem* item = read.NewItem(nullptr);
        if (!item)
            return kNoRoom;
        if (const int16_t code = item->LoadFromStream(in.Here(), in.Remaining())) {
            read.DisposeItem(item);
            return code;
        }
        in.Skip(CHalftoneStocItem::kStreamSize);
    }
    if (in.Failed())
        return kShortStream;
    DisposeHalftoneStoc();
    AppendCopies(read, [this](CHalftoneStocItem& item) { return new CHalftoneStocItem(item, this); });
    _pathDepth = depth;
    _outResolution = out;
    return 0;
}
