#include "USyncNColoration.h"

#include "CDataContainer.h"
#include "NColor.h"
#include "NGradient.h"
#include "NXML.h"
#include "QelFolders.h"
#include "UFlavorObjects.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

using qelfolders::FourCC;

constexpr uint32_t kColorPtr = FourCC('c', 'P', 'T', 'R');
constexpr uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
constexpr uint32_t kGradientPtr = FourCC('g', 'P', 'T', 'R');
constexpr uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');

// Holds the container locked for the whole read, whatever way it ends.
class TLocked {
public:
    explicit TLocked(CDataContainer* data) : _data(data) { _data->Lock(); }
    ~TLocked() { _data->Unlock(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;

private:
    CDataContainer* _data;
};

// The data of the element at the index, or null.
const char* elementAt(CDataContainer* data, uint32_t tag, int index, int32_t* size)
{
    char* at = nullptr;
    *size = 0;
    if (data->GetItemPtrIndexed(tag, 0, index, &at, size) != 0 || !at || *size < 0)
        return nullptr;
    return data->GetElementData(at);
}

// The live object the token element at the index names, or null.
void* objectAt(CDataContainer* data, uint32_t tag, int index, UFlavorObjects::Kind kind)
{
    int32_t size = 0;
    const char* bytes = elementAt(data, tag, index, &size);
    uint64_t token = 0;
    if (!bytes || size != int32_t(sizeof token))
        return nullptr;
    std::memcpy(&token, bytes, sizeof token);
    UFlavorObjects::TEntry entry;
    if (token == 0 || !UFlavorObjects::Find(kind, token, &entry))
        return nullptr;
    return entry.object;
}

// The XML document of the text element at the index; false when there is
// no element. Text that is not XML throws.
bool xmlAt(CDataContainer* data, uint32_t tag, int index, NXML& xml)
{
    int32_t size = 0;
    const char* bytes = elementAt(data, tag, index, &size);
    if (!bytes)
        return false;
    std::istringstream in(std::string(bytes, strnlen(bytes, size_t(size))));
    xml.LoadFromStream(in);
    return true;
}

} // namespace

bool USyncNColoration::GetColorByField(unsigned char, CDataContainer* container, int index, NColor* colour)
{
    TLocked locked(container);
    if (auto* object =
            static_cast<NColor*>(objectAt(container, kColorPtr, index, UFlavorObjects::Kind::kColor))) {
        *colour = *object;
        return true;
    }
    NXML xml;
    if (!xmlAt(container, kColorXML, index, xml))
        return false;
    colour->SetData(xml, nullptr, nullptr, nullptr, 0);
    return true;
}

bool USyncNColoration::GetGradientByField(unsigned char, CDataContainer* container, int index,
                                          NGradient* gradient)
{
    TLocked locked(container);
    if (auto* object = static_cast<NGradient*>(
            objectAt(container, kGradientPtr, index, UFlavorObjects::Kind::kGradient))) {
        *gradient = *object;
        return true;
    }
    NXML xml;
    if (!xmlAt(container, kGradientXML, index, xml))
        return false;
    gradient->SetData(xml, nullptr, nullptr, nullptr, 0);
    return true;
}
