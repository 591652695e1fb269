/*
 * Holds one image file's reading in _item and builds it in a fixed order: check the file, open it,
 * reduce it, convert its colours, move it into the port, then set up the repeat records. The
 * loaded flag ties the methods together: ReadFileItem sets it as its last act, _forget clears it,
 * and while it is set no work is repeated. The repeat records depend on the port's bounds and the
 * resolution, so they come after the transfer.
 */
#include "CPIVipsFileShared.h"

#include "CPILayerPort.h"
#include "CPSRsrcController.h"
#include "NFile.h"
#include "QelVImage.h"
#include "URapportInfo.h"
#include "qelRapport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

int32_t CPIVipsFileShared::sImageMaxSize = 30000;

namespace {

// Packs four characters with the first in the highest byte: "VRap" becomes 0x56526170. The array
// size of 5 counts the terminator, so a literal of any other length does not compile.
constexpr uint32_t FourCC(const char (&c)[5])
{
    return uint32_t(uint8_t(c[0])) << 24 | uint32_t(uint8_t(c[1])) << 16 | uint32_t(uint8_t(c[2])) << 8 |
           uint32_t(uint8_t(c[3]));
}

constexpr uint32_t kVRap = FourCC("VRap");
constexpr uint32_t kRapp = FourCC("Rapp");
constexpr uint32_t kRapD = FourCC("RapD");

} // namespace

CPIVipsFileShared::CPIVipsFileShared(PSChannelPortsSuite1* suite, const NString& path,
                                     const TFileProfileConversion& conversion, unsigned long maxWidth,
                                     unsigned long maxHeight)
    : _path(path), _suite(suite), _maxWidth(maxWidth), _maxHeight(maxHeight)
{
    // The item points at this object's own path, so that pointer is good only while the object
    // lives.
    _item.path = &_path;
    _resetRecords(0, 0, 0.0);
    if (!conversion.profile.Data().empty()) {
        _convert = true;
        _profiles[0] = strdup(conversion.profile.CStr(NString::kEncodingUTF8));
        if (!_profiles[0])
            throw std::bad_alloc();
        _intents[0] = conversion.intent;
        _hostSpace = conversion.colorSpace;
        // An unsupported space is stored as -1 and does not fail construction; ReadFileItem turns
        // it into -50.
        _spaces[0] = EngineColorSpace(conversion.colorSpace);
        _engine = conversion.engine;
        _flags = conversion.flags;
    }
}

CPIVipsFileShared::~CPIVipsFileShared()
{
    _forget();
    std::free(_profiles[0]);
    _profiles[0] = nullptr;
    _resetRecords(0, 0, 0.0);
}

int CPIVipsFileShared::EngineColorSpace(int hostSpace)
{
    // The two numberings differ even where both know the space: Lab is 3 for the host and 2 for
    // the engine.
    switch (hostSpace) {
    case 0: return 0;
    case 2: return 4;
    case 3: return 2;
    case 4: return 1;
    default: return -1;
    }
}

void CPIVipsFileShared::SetMaxSize(unsigned long width, unsigned long height)
{
    _maxWidth = width;
    _maxHeight = height;
}

int64_t CPIVipsFileShared::AddFileRef()
{
    return ++_item.refCount;
}

int64_t CPIVipsFileShared::RemoveFileRef()
{
    if (_item.refCount == 0)
        return 0;
    // From here on, pointers to the port, resources or profile obtained earlier are dangling.
    if (--_item.refCount == 0)
        _forget();
    return _item.refCount;
}

int16_t CPIVipsFileShared::GetFileItem(TFileSharedItem* item)
{
    // Gives the present state without reading, so loaded can be 0 and the port null.
    if (item)
        *item = _item;
    return 0;
}

int16_t CPIVipsFileShared::GetReadFileItem(TFileSharedItem* item)
{
    // A null item still causes the reading, and after a failure the caller's item is left
    // untouched.
    const int16_t result = ReadFileItem();
    if (result == 0 && item)
        *item = _item;
    return result;
}

void CPIVipsFileShared::_forget()
{
    // Pointers are nulled as they are freed, so a second call does nothing. The profile goes
    // through free because the layer port hands it over as a malloc copy.
    _item.loaded = 0;
    delete _item.port;
    _item.port = nullptr;
    delete _item.resources;
    _item.resources = nullptr;
    std::free(_item.profile);
    _item.profile = nullptr;
    _item.profileSize = 0;
}

void CPIVipsFileShared::_resetRecords(int32_t width, int32_t height, double resolution)
{
    qelRapp_ResetVRapport(&_item.rapport, width, height, sImageMaxSize);
    qelRapp_ResetRepeat(&_item.repeat, resolution);
    // Only an empty size clears the resolution. With a real size the resolution has just been read
    // and _readRepeatResources still needs it.
    if (width == 0 && height == 0)
        _item.hres = _item.vres = 0;
}

void CPIVipsFileShared::_readRepeatResources(int32_t width, int32_t height)
{
    CPSRsrcController* resources = _item.resources;
    // Without the lock the defaults set by _resetRecords stand.
    if (!resources->Lock(nullptr))
        return;
    int32_t length = 0;
    void* data = nullptr;
    // Records are used only at their exact sizes: a shorter block would be
    // read past its end, a longer one is not the record.
    if (resources->GetResource(kVRap, 1, nullptr, &length, &data) == 0 && data &&
        length == int32_t(sizeof(qelTypes::TVRapportInfo))) {
        std::memcpy(&_item.rapport, data, sizeof _item.rapport);
        qelRapp_EndianVRapport(&_item.rapport);
        URapportInfo::UpdateRapport(_item.rapport, uint32_t(width), uint32_t(height));
    } else if (resources->GetResource(kRapp, 1, nullptr, &length, &data) == 0 && data &&
               length == int32_t(sizeof(qelTypes::TRapportInfo))) {
        qelTypes::TRapportInfo older{};
        std::memcpy(&older, data, sizeof older);
        qelRapp_EndianRapport(&older);
        qelRapp_Rapport2VRapport(&_item.rapport, &older);
        URapportInfo::UpdateRapport(_item.rapport, uint32_t(width), uint32_t(height));
    }
    if (resources->GetResource(kRapD, 1, nullptr, &length, &data) == 0 && data &&
        length == int32_t(sizeof(qelTypes::TRepeatInfo))) {
        // The resolution is 16.16 fixed point: 4718592 / 65536 = 72 pixels per inch.
        const double resolution = double(_item.hres) / 65536.0;
        std::memcpy(&_item.repeat, data, sizeof _item.repeat);
        qelRapp_EndianRepeat(&_item.repeat);
        // A record of version 17 or above is replaced by the defaults. The test reads the version
        // after the byte-order step, and the update below runs in either case.
        if (_item.repeat.version >= 17)
            qelRapp_ResetRepeat(&_item.repeat, resolution);
        qelRapp_UpdateRepeat(&_item.repeat, resolution);
    }
    resources->Unlock();
}

int16_t CPIVipsFileShared::ReadFileItem()
{
    if (_item.loaded)
        return 0;
    try {
        // The port and resources are made only when absent, so those left by a failed attempt
        // serve the next one.
        if (!_item.port)
            _item.port = new CPILayerPort(_suite, 1, nullptr, 8);
        if (!_item.resources)
            _item.resources = new CPSRsrcController(&_memory);
        NFile file(_path);
        if (!file.Exists() || !file.IsFile())
            return -43;
        QelVImage image(_path.CStr(NString::kEncodingUTF8), "r");
        // Both limits must be non-zero to take effect. A 4000 x 3000 image with a 1000 x 1000
        // maximum gives ratios 0.25 and 0.333; the larger wins and the result is about 1333 x
        // 1000.
        if (_maxWidth && _maxHeight) {
            const double f = std::max(double(_maxWidth) / double(image.Xsize()),
                                      double(_maxHeight) / double(image.Ysize()));
            if (f < 1.0) {
                QelVTransform scale;
                scale.qelScale(f, f);
                image = image.qelAffine(scale, QelVImage::kBicubic, QelRect{});
            }
        }
        if (_convert) {
            if (_spaces[0] < 0)
                return -50;
            image = image.qelProfileCMM(_profiles, _intents, _spaces, _count, static_cast<unsigned long>(_flags), 0.0, _engine);
        }
        std::free(_item.profile);
        _item.profile = nullptr;
        _item.profileSize = 0;
        void* profile = nullptr;
        unsigned int profileSize = 0;
        int hres = 0, vres = 0;
        if (int16_t err = _vipsPort.ReadFile(&image, _item.port, &hres, &vres, &profile, &profileSize,
                                             _item.resources))
            return err;
        _item.profile = profile;
        _item.profileSize = profileSize;
        _item.hres = hres;
        _item.vres = vres;
        const qelTypes::VRect bounds = _item.port->GetBounds();
        const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
        // Defaults go in first and stored records then overwrite them, so a file with only one of
        // the records keeps defaults for the other.
        _resetRecords(width, height, double(hres) / 65536.0);
        _readRepeatResources(width, height);
        // Set last, so that an early return or an exception leaves the file unloaded and the next
        // demand tries again.
        _item.loaded = 1;
        return 0;
    } catch (int16_t code) {
        // A thrown int16_t is already a result code and is passed on unchanged; other exceptions
        // become -108.
        return code;
    } catch (...) {
        vips_error_clear();
        return -108;
    }
}
