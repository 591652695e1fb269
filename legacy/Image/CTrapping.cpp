#include "CTrapping.h"

#include "CSerializer.h"
#include "CStreamCursor.h"
#include "USettingsText.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int16_t kShortStream = -1;
constexpr size_t kNameField = 33;

void PutName(CSerializer& out, const NString& name)
{
    char field[kNameField];
    USettingsText::PutTerminated(field, kNameField, name);
    out.Write(field, kNameField);
}

// The channel name field of an item or element stream of that version.
NString TakeName(CStreamCursor& in, int32_t version, size_t maxBytes)
{
    return version == CTrappingItem::kVersion1 ? USettingsText::TakePascal(in, kNameField, maxBytes)
                                               : USettingsText::TakeTerminated(in, kNameField, maxBytes);
}

} // namespace

// --- CTrappingItemElement ---------------------------------------------------------

CTrappingItemElement::CTrappingItemElement(CTrappingItem* owner)
{
    InitTrappingItemElement(owner);
}

CTrappingItemElement::CTrappingItemElement(const CTrappingItemElement& model, CTrappingItem* owner)
{
    InitTrappingItemElement(owner);
    CopyTrappingItemElement(model);
}

CTrappingItemElement::~CTrappingItemElement()
{
    DisposeTrappingItemElement();
}

void CTrappingItemElement::InitTrappingItemElement(CTrappingItem* owner)
{
    _owner = owner;
    _enable = 1;
    _channelNo = -1;
    _channelName = NString();
    _method = 0;
    _shape = 1;
    _radix = 0;
    _hardness = 100;
}

void CTrappingItemElement::DisposeTrappingItemElement() {}

void CTrappingItemElement::CopyTrappingItemElement(const CTrappingItemElement& other)
{
    if (&other == this)
        return;
    CopyMarker(other);
    _enable = other._enable;
    _channelNo = other._channelNo;
    _channelName = other._channelName;
    _method = other._method;
    _shape = other._shape;
    _radix = other._radix;
    _hardness = other._hardness;
}

CTrappingItemElement& CTrappingItemElement::operator=(const CTrappingItemElement& other)
{
    CopyTrappingItemElement(other);
    return *this;
}

void CTrappingItemElement::GetChannelName(char* buffer, size_t size) const
{
    USettingsText::CopyOut(_channelName, buffer, size);
}

void CTrappingItemElement::SetChannelName(const char* text)
{
    _channelName = USettingsText::Limited(text ? text : "", kNameBytes);
}

uint32_t CTrappingItemElement::GetStreamSize()
{
    return kStreamSize;
}

int16_t CTrappingItemElement::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    out << kVersion2 << _enable << _channelNo;
    PutName(out, _channelName);
    out << _method << _shape << _radix << _hardness;
    USettingsText::PutZeros(out, 970);
    USettingsText::PutZeros(out, 2);
    return 0;
}

int16_t CTrappingItemElement::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version != kVersion1 && version != kVersion2)
        return 0;
    CTrappingItemElement read(_owner);
    in.Number(read._enable).Number(read._channelNo);
    read._channelName = TakeName(in, version, kNameBytes);
    in.Number(read._method).Number(read._shape).Number(read._radix).Number(read._hardness);
    if (in.Failed())
        return kShortStream;
    read.CopyMarker(*this);
    CopyTrappingItemElement(read);
    return 0;
}

// --- CTrappingItem ----------------------------------------------------------------

CTrappingItem::CTrappingItem(CMemoryController* controller, CTrapping* owner) : TOwnedList(controller)
{
    InitTrappingItem(owner);
}

CTrappingItem::CTrappingItem(CTrappingItem& model, CTrapping* owner) : TOwnedList(model.GetMemoryController())
{
    InitTrappingItem(owner);
    CopyTrappingItem(model);
}

CTrappingItem::~CTrappingItem()
{
    DisposeTrappingItem();
}

void CTrappingItem::InitTrappingItem(CTrapping* owner)
{
    _owner = owner;
    _enable = 1;
    _visible = 1;
    _channelNo = -1;
    _channelName = NString();
}

void CTrappingItem::DisposeTrappingItem()
{
    DisposeOwned();
}

void CTrappingItem::CopyTrappingItem(CTrappingItem& other)
{
    if (&other == this)
        return;
    CopyMarker(other);
    _enable = other._enable;
    _visible = other._visible;
    _channelNo = other._channelNo;
    _channelName = other._channelName;
    AppendCopies(other, [this](CTrappingItemElement& e) { return new CTrappingItemElement(e, this); });
}

CTrappingItem& CTrappingItem::operator=(CTrappingItem& other)
{
    if (&other != this) {
        DisposeTrappingItem();
        CopyTrappingItem(other);
    }
    return *this;
}

CTrappingItemElement* CTrappingItem::NewElement(const CTrappingItemElement* model)
{
    auto* element = model ? new CTrappingItemElement(*model, this) : new CTrappingItemElement(this);
    return Adopt(element);
}

int32_t CTrappingItem::GetMaxRadix()
{
    return Largest<int32_t>(0, [](CTrappingItemElement& e) { return e.GetRadix(); });
}

void CTrappingItem::GetChannelName(char* buffer, size_t size) const
{
    USettingsText::CopyOut(_channelName, buffer, size);
}

void CTrappingItem::SetChannelName(const char* text)
{
    _channelName = USettingsText::Limited(text ? text : "", CTrappingItemElement::kNameBytes);
}

uint32_t CTrappingItem::GetStreamSize()
{
    return kFixedSize + static_cast<uint32_t>(CountItems()) * (4 + CTrappingItemElement::kStreamSize);
}

int16_t CTrappingItem::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    out << kVersion2 << _enable << _visible << _channelNo;
    PutName(out, _channelName);
    USettingsText::PutZeros(out, 471);
    out << static_cast<int32_t>(CountItems());
    return SaveItems(out, &at, [](CSerializer& o, CTrappingItemElement& e) {
        o << static_cast<int32_t>(e.GetStreamSize());
    });
}

int16_t CTrappingItem::_read(CStreamCursor& in, int32_t version)
{
    in.Number(_enable).Number(_visible).Number(_channelNo);
    _channelName = TakeName(in, version, CTrappingItemElement::kNameBytes);
    int32_t count = 0;
    in.Skip(471).Number(count);
    // Every element takes at least its length and its version.
    if (in.Failed() || count < 0 || count > in.Remaining() / 8)
        return kShortStream;
    for (int32_t i = 0; i < count; ++i) {
        int32_t elementLength = 0;
        if (in.Number(elementLength).Failed() || !in.Need(elementLength))
            return kShortStream;
        CTrappingItemElement* element = NewElement(nullptr);
        if (!element)
            return kNoRoom;
        if (const int16_t code = element->LoadFromStream(in.Here(), elementLength)) {
            DisposeElement(element);
            return code;
        }
        in.Skip(elementLength);
    }
    return 0;
}

int16_t CTrappingItem::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version != kVersion1 && version != kVersion2)
        return 0;
    CTrappingItem read(GetMemoryController(), _owner);
    if (const int16_t code = read._read(in, version))
        return code;
    read.CopyMarker(*this);
    *this = read;
    return 0;
}

// --- CTrapping --------------------------------------------------------------------

CTrapping::CTrapping(CMemoryController* controller, char* owner) : TOwnedList(controller)
{
    InitTrapping(owner);
}

CTrapping::CTrapping(CTrapping& other, char* owner) : TOwnedList(other.GetMemoryController())
{
    InitTrapping(owner);
    CopyTrapping(other);
}

CTrapping::~CTrapping()
{
    DisposeTrapping();
}

void CTrapping::InitTrapping(char* owner)
{
    _owner = owner;
    std::memset(_name, 0, sizeof _name);
    _tolerance = 255;
    _method = 0;
}

void CTrapping::DisposeTrapping()
{
    DisposeOwned();
}

void CTrapping::CopyTrapping(CTrapping& other)
{
    if (&other == this)
        return;
    std::memcpy(_name, other._name, sizeof _name);
    _tolerance = other._tolerance;
    _method = other._method;
    AppendCopies(other, [this](CTrappingItem& item) { return new CTrappingItem(item, this); });
}

CTrapping& CTrapping::operator=(CTrapping& other)
{
    if (&other != this) {
        DisposeTrapping();
        CopyTrapping(other);
    }
    return *this;
}

CTrappingItem* CTrapping::NewItem(CTrappingItem* model)
{
    auto* item = model ? new CTrappingItem(*model, this) : new CTrappingItem(GetMemoryController(), this);
    return Adopt(item);
}

int32_t CTrapping::GetMaxRadix()
{
    return Largest<int32_t>(0, [](CTrappingItem& item) { return item.GetMaxRadix(); });
}

void CTrapping::GetName(unsigned char* buffer) const
{
    std::memcpy(buffer, _name, static_cast<size_t>(_name[0]) + 1);
}

void CTrapping::SetName(const unsigned char* pascal)
{
    USettingsText::CutPascal(pascal, _name, kNameChars);
}

void CTrapping::SetEnableAll(uint8_t enable)
{
    for (int i = 0, n = CountItems(); i < n; ++i)
        if (CTrappingItem* item = ItemAt(i))
            item->SetEnable(enable);
}

uint32_t CTrapping::GetStreamSize()
{
    return kFixedSize + ItemsStreamSize();
}

int16_t CTrapping::SaveToStream(char* destination)
{
    char* at = destination;
    CSerializer out(&at);
    out << kVersion;
    out.Write(_name, sizeof _name);
    out << _tolerance << _method;
    USettingsText::PutZeros(out, 979);
    out << static_cast<int32_t>(CountItems());
    return SaveItems(out, &at);
}

int16_t CTrapping::LoadFromStream(const char* source, long length)
{
    CStreamCursor in(source, length);
    int32_t version = 0;
    if (in.Number(version).Failed())
        return kShortStream;
    if (version != kVersion)
        return 0;
    CTrapping read(GetMemoryController(), _owner);
    unsigned char name[33] = {};
    in.Bytes(name, sizeof name).Number(read._tolerance).Number(read._method);
    USettingsText::CutPascal(name, read._name, kNameChars, sizeof name);
    int32_t count = 0;
    in.Skip(979).Number(count);
    // Every item takes at least its version.
    if (in.Failed() || count < 0 || count > in.Remaining() / 4)
        return kShortStream;
    for (int32_t i = 0; i < count; ++i) {
        CTrappingItem* item = read.NewItem(nullptr);
        if (!item)
            return kNoRoom;
        if (const int16_t code = item->LoadFromStream(in.Here(), in.Remaining())) {
            read.DisposeItem(item);
            return code;
        }
        if (!in.Skip(item->GetStreamSize()).Failed())
            continue;
        return kShortStream;
    }
    *this = read;
    return 0;
}
