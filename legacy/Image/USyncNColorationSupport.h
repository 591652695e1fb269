#pragma once

// The element tags and exact-size reads that the library record operations
// of USyncNColoration share. Elements are those of id 0, counted from 1
// among the elements of one tag.

#include "CDataContainer.h"
#include "QelFolders.h"
#include "UColorFlavorCodes.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace usync {

using qelfolders::FourCC;

constexpr uint32_t kProfile = FourCC('f', 'v', 'P', 'f');
constexpr uint32_t kColorXML = FourCC('c', 'X', 'M', 'L');
constexpr uint32_t kGradientXML = FourCC('g', 'X', 'M', 'L');
constexpr uint32_t kColorPtr = FourCC('c', 'P', 'T', 'R');
constexpr uint32_t kGradientPtr = FourCC('g', 'P', 'T', 'R');
constexpr uint32_t kInkLevels = FourCC('f', 'I', 'k', 'L');
constexpr uint32_t kRecord = FourCC('f', 'v', 'B', 'O');
constexpr uint32_t kSuffix = FourCC('g', 'P', 'r', 'S');
// By host space: RGB, HSB, CMYK, Lab, Gray, HSL, XYZ.
using qelflavor::kColors;
using qelflavor::kGradients;
using qelflavor::kRecords;
constexpr int32_t kNameSize = 256;
constexpr int kHostCMYK = 2;

// Holds the container locked for a whole read, whatever way it ends.
class TLocked {
public:
    explicit TLocked(CDataContainer* data) : _data(data) { _data->Lock(); }
    ~TLocked() { _data->Unlock(); }
    TLocked(const TLocked&) = delete;
    TLocked& operator=(const TLocked&) = delete;

private:
    CDataContainer* _data;
};

// The data of the element at the index copied whole; false when there is none.
inline bool elementAt(CDataContainer* data, uint32_t tag, int index, std::vector<char>& out)
{
    char* at = nullptr;
    int32_t size = 0;
    if (data->GetItemPtrIndexed(tag, 0, index, &at, &size) != 0 || !at || size < 0)
        return false;
    const char* bytes = data->GetElementData(at);
    out.assign(bytes, bytes + size);
    return true;
}

// An element of exactly `size` bytes.
inline bool fixedAt(CDataContainer* data, uint32_t tag, int index, void* destination, size_t size)
{
    std::vector<char> bytes;
    if (!elementAt(data, tag, index, bytes) || bytes.size() != size)
        return false;
    std::memcpy(destination, bytes.data(), size);
    return true;
}

// The profile name of the 'fvPf' element at the index: its text up to the
// first zero; empty when there is none of 256 bytes.
inline std::string profileAt(CDataContainer* data, int index)
{
    char name[kNameSize];
    if (!fixedAt(data, kProfile, index, name, sizeof name))
        return std::string();
    return std::string(name, strnlen(name, sizeof name));
}

} // namespace usync
