/*
 * Wraps a colour-management module opened with dlopen and puts its answers behind the output CMM
 * interface. _load binds the module's operations into process-wide pointers and registers
 * convertThroughModule as the image engine's conversion step; _unload takes both back. An object
 * holds one module handle, opened by SetFileName, which also reads the output information record
 * once into _info. Space, bits, channels, inks and profile are answered from that cached copy,
 * while resolutions and XML texts are asked of the module at each call. Without a module or a
 * handle the getters fall back to neutral values instead of failing.
 */
#include "NOutputRipNSCmm.h"

#include "NRipErrorBoundary.h"
#include "NXML.h"
#include "QelRipCMMOperations.h"
#include "qelRCMM.h"
#include "QelSinkSlabs.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <vector>

NIMPLEMENT_DYNAMIC_NOFACTORY(NOutputRipCmm, NBaseObject)
NIMPLEMENT_DYNAMIC_NOFACTORY(NOutputRipNSCmm, NOutputRipCmm)

NOutputRipCmm::~NOutputRipCmm() = default;

NOutputRipCmm& NOutputRipCmm::operator=(NOutputRipCmm& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

// The base holds nothing to copy, so assigning through the base type changes nothing; a derived
// class adds its own overload.
void NOutputRipCmm::Clone(NOutputRipCmm&) {}

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;
// A module text longer than this is refused.
constexpr int32_t kMaxModuleText = 64 * 1024 * 1024;

// The process's module and its operations, null until bound.
void* gCMMModule = nullptr;
qelRCMM_CreateCMMObjProc _qelRCMM_CreateCMMObj = nullptr;
qelRCMM_GetCMMCallbackProc _qelRCMM_GetCMMCallback = nullptr;
qelRCMM_DeleteCMMObjProc _qelRCMM_DeleteCMMObj = nullptr;
qelRCMM_GetOutputDpiProc _qelRCMM_GetOutputDpiX = nullptr;
qelRCMM_GetOutputDpiProc _qelRCMM_GetOutputDpiY = nullptr;
qelRCMM_GetOutputIntProc _qelRCMM_GetOutputBPC = nullptr;
qelRCMM_GetOutputIntProc _qelRCMM_GetOutputChannels = nullptr;
qelRCMM_GetHalftoneObjProc _qelRCMM_GetHalftoneObj = nullptr;
qelRCMM_GetTextProc _qelRCMM_GetOutputTransXML = nullptr;
qelRCMM_GetTextProc _qelRCMM_GetPreOutputTransXML = nullptr;
qelRCMM_HalftoneLineProc _qelRCMM_HalftoneLine = nullptr;
qelRCMM_DeleteHalftoneObjProc _qelRCMM_DeleteHalftoneObj = nullptr;
qelRCMM_GetTextProc _qelRCMM_GetOutputInkset = nullptr;
qelRCMM_GetOutputInfoProc _qelRCMM_GetOutputInfo = nullptr;
qelRCMM_ProcessMCProc _qelRCMM_ProcessMC = nullptr;
// Set at the first load attempt, so that a failed dlopen is not repeated for each new object.
// _unload clears it.
bool gTried = false;
// Held by _load and _unload while they change the module and its pointers, and by
// convertThroughModule while it copies the pointers it needs.
std::mutex gModuleLock;

// A name the module does not export leaves the pointer null, which is why the users of these
// pointers test them before calling.
template <class Proc> void bind(Proc& proc, const char* name)
{
    proc = reinterpret_cast<Proc>(dlsym(gCMMModule, name));
}

// "qelRCMM.bundle/Contents/MacOS/qelRCMM" beside the bundle whose binary
// holds this code (or beside the binary when it is in no bundle).
std::string besideEngine()
{
    // The address of this very function tells dladdr which binary to name, so the result follows
    // the engine's library and not the host program.
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&besideEngine), &info) || !info.dli_fname)
        return {};
    std::filesystem::path place = std::filesystem::absolute(info.dli_fname).parent_path();
    // Climbs to the nearest enclosing bundle and takes the folder that holds it. From
    // /A/Engine.bundle/Contents/MacOS/Engine the walk passes MacOS and Contents, stops at
    // Engine.bundle and leaves place at /A, giving /A/qelRCMM.bundle/Contents/MacOS/qelRCMM.
    for (std::filesystem::path up = place; !up.empty() && up != up.root_path(); up = up.parent_path())
        if (up.extension() == ".bundle") {
            place = up.parent_path();
            break;
        }
    return (place / "qelRCMM.bundle" / "Contents" / "MacOS" / "qelRCMM").string();
}

// A module text by the caller-buffer protocol, parsed; the children of its
// `name` element (the root itself or a child of it).
bool moduleText(qelRCMM_GetTextProc proc, void* handle, const char* name, NDataContainerArray& out, bool clone)
{
    if (!proc || !handle)
        return false;
    // The first call has no buffer and only asks for the length; the second fills a buffer one
    // byte larger, zeroed beforehand so that the text ends even if the module writes no
    // terminator.
    const int32_t length = proc(handle, nullptr, 0);
    if (length <= 0 || length > kMaxModuleText)
        return false;
    std::vector<char> buffer(size_t(length) + 1, '\0');
    proc(handle, buffer.data(), length + 1);
    // The text ends at the first zero byte, so a module that writes less than it announced adds no
    // trailing zeros to the XML.
    const std::string text(buffer.data(), strnlen(buffer.data(), buffer.size()));
    NXML xml;
    if (!xml.SetAsString(text))
        return false;
    std::string key = xml.GetMainKey();
    // The wanted element may be the root or one level below it. With root "Settings" and name
    // "Inkset", the key becomes "Settings.Inkset"; names are compared without regard to case, and
    // the spelling found in the text is the one used for the lookup.
    if (strcasecmp(key.c_str(), name) != 0) {
        NDataContainerArray children;
        xml.GetObjectsForKey(key, children);
        bool found = false;
        for (NDataContainer* child : children)
            if (strcasecmp(child->GetMainKey().c_str(), name) == 0) {
                key += "." + child->GetMainKey();
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    NDataContainerArray items;
    if (!xml.GetObjectsForKey(key, items))
        return false;
    // With clone set, out receives new NXML copies and the parsed items stay where they are.
    // Otherwise the parsed pointers themselves move to out, and each slot is nulled so that the
    // same item is not held by both arrays.
    for (NDataContainer*& item : items) {
        if (clone) {
            auto copy = std::make_unique<NXML>();
            copy->Clone(*item);
            out.push_back(copy.release());
        } else {
            out.push_back(item);
            item = nullptr;
        }
    }
    // Drops the slots emptied by the move; after cloning there are none to drop.
    items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
    return true;
}

int32_t readInt(const unsigned char* record, size_t offset)
{
    // Copied bytewise because a field may start at an offset that is not aligned for an int32_t.
    // The value is taken in the machine's own byte order.
    int32_t value = 0;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

std::string readText(const unsigned char* record, size_t offset, size_t limit)
{
    // The field may fill its whole width without a terminator, so the scan stops at limit.
    const char* text = reinterpret_cast<const char*>(record + offset);
    return std::string(text, strnlen(text, limit));
}

} // namespace

TRipCMMOutputInfo TRipCMMOutputInfo::Read(const unsigned char* record, size_t size)
{
    TRipCMMOutputInfo info;
    // A missing or short record gives the default info: space 0, no bits, no channels, no profile.
    // The size test here is what allows the fixed offsets below to be read without further checks.
    if (!record || size < qelrcmm::kInfoSize)
        return info;
    info.space = readInt(record, qelrcmm::kSpaceOffset);
    info.bits = readInt(record, qelrcmm::kBitsOffset);
    // The count comes from the module and steers the reads below, so it is forced into range
    // first: -3 becomes 0, and anything above the maximum becomes the maximum.
    const int32_t count = std::clamp(readInt(record, qelrcmm::kChannelsOffset), 0, qelrcmm::kMaxChannels);
    for (int32_t i = 0; i < count; ++i) {
        const size_t entry = qelrcmm::kEntriesOffset + qelrcmm::kEntrySize * size_t(i);
        // An entry is a four-byte colour index followed directly by its name field.
        info.channels.emplace_back(readInt(record, entry), readText(record, entry + 4, qelrcmm::kEntryNameSize));
    }
    info.profile = readText(record, qelrcmm::kProfileOffset, qelrcmm::kProfileSize);
    return info;
}

namespace {

// The interpretation of a record's space code.
VipsInterpretation interpretationOf(int32_t space)
{
    switch (space) {
    case 2:
        return VIPS_INTERPRETATION_B_W;
    case 3:
        return VIPS_INTERPRETATION_sRGB;
    case 4:
        return VIPS_INTERPRETATION_CMYK;
    case 5:
        return VIPS_INTERPRETATION_LAB;
    // Includes code 6, which GetOutputSpace does know; such an image is plain multiband data here.
    default:
        return VIPS_INTERPRETATION_MULTIBAND;
    }
}

// The image engine's colour-module step over the loaded module: an engine
// object of the settings file, its output information record into `record`,
// and every line of the 8-bit RGB input through its pixel entry.
int convertThroughModule(VipsImage* in, VipsImage* out, const char* settings, unsigned long flags, void* record,
                         void*)
{
    qelRCMM_CreateCMMObjProc create = nullptr;
    qelRCMM_DeleteCMMObjProc destroy = nullptr;
    qelRCMM_GetOutputInfoProc getInfo = nullptr;
    qelRCMM_ProcessMCProc process = nullptr;
    {
        // The pointers are copied in one go under the lock, so the four belong to the same
        // binding; the lock is not held during the conversion itself.
        std::lock_guard<std::mutex> guard(gModuleLock);
        create = _qelRCMM_CreateCMMObj;
        destroy = _qelRCMM_DeleteCMMObj;
        getInfo = _qelRCMM_GetOutputInfo;
        process = _qelRCMM_ProcessMC;
    }
    if (!create || !destroy || !getInfo || !process) {
        vips_error("qel_nscmm", "%s", "the colour module lacks an operation of the conversion");
        return -1;
    }
    // The row arithmetic below counts three bytes per pixel, which holds only for uncoded 8-bit
    // data with three bands.
    if (!in || in->Bands != 3 || in->BandFmt != VIPS_FORMAT_UCHAR || in->Coding != VIPS_CODING_NONE) {
        vips_error("qel_nscmm", "%s", "the colour module converts 8-bit RGB images");
        return -1;
    }
    void* handle = create(settings ? settings : "", uint64_t(flags), nullptr);
    if (!handle) {
        vips_error("qel_nscmm", "the colour module cannot read the settings \"%s\"", settings ? settings : "");
        return -1;
    }
    // From here on, each way out has to pass through release, or the module's engine object is
    // leaked.
    auto release = [&] { destroy(&handle); };
    std::array<unsigned char, qelrcmm::kInfoSize> own{};
    // The record is needed even when the caller wants none, since the number of output channels
    // comes from it.
    unsigned char* info = record ? static_cast<unsigned char*>(record) : own.data();
    if (getInfo(handle, info, qelrcmm::kInfoSize) != 0) {
        release();
        vips_error("qel_nscmm", "%s", "the colour module gives no output information");
        return -1;
    }
    const TRipCMMOutputInfo facts = TRipCMMOutputInfo::Read(info, qelrcmm::kInfoSize);
    const size_t channels = facts.channels.size();
    if (channels == 0) {
        release();
        vips_error("qel_nscmm", "%s", "the colour module's output has no channels");
        return -1;
    }
    // The whole image is brought into one block without row padding; it is freed with g_free
    // below.
    size_t size = 0;
    void* pixels = qelvips::WriteToMemory(in, &size);
    if (!pixels) {
        release();
        return -1;
    }
    const size_t width = size_t(in->Xsize), height = size_t(in->Ysize);
    // Input rows are width * 3 bytes apart and output rows width * channels. An image of 100 by 50
    // with four output channels steps 300 bytes in and 400 out, and needs 20000 bytes in all.
    std::vector<unsigned char> converted(width * height * channels);
    int result = 0;
    // The first refused line ends the loop; the pixels and the handle are still released before
    // the error is returned.
    for (size_t y = 0; y < height && result == 0; ++y)
        if (process(handle, static_cast<unsigned char*>(pixels) + y * width * 3, converted.data() + y * width * channels,
                    int32_t(width)) != 0) {
            vips_error("qel_nscmm", "%s", "the colour module refused a line of pixels");
            result = -1;
        }
    g_free(pixels);
    release();
    if (result != 0)
        return -1;
    // The copying constructor is used because converted is local and ends with this function,
    // while the image may be read later.
    VipsImage* made = vips_image_new_from_memory_copy(converted.data(), converted.size(), int(width), int(height),
                                                      int(channels), VIPS_FORMAT_UCHAR);
    if (!made)
        return -1;
    // An image made from bare memory knows neither its colour space nor its resolution, so the
    // first is taken from the record and the second from the input.
    made->Type = interpretationOf(facts.space);
    made->Xres = in->Xres;
    made->Yres = in->Yres;
    result = vips_image_write(made, out);
    g_object_unref(made);
    return result;
}

} // namespace

bool NOutputRipNSCmm::_load()
{
    // Success depends on the module being open, not on every operation being found, so a true
    // answer does not promise that a given pointer is set.
    std::lock_guard<std::mutex> guard(gModuleLock);
    if (gCMMModule)
        return true;
    if (gTried)
        return false;
    gTried = true;
    const char* chosen = std::getenv("QEL_RCMM_MODULE");
    // A variable that is set but empty counts as not set.
    const std::string path = chosen && *chosen ? std::string(chosen) : besideEngine();
    if (path.empty())
        return false;
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call, and RTLD_LOCAL keeps
    // the module's symbols from serving other libraries.
    gCMMModule = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!gCMMModule)
        return false;
    bind(_qelRCMM_CreateCMMObj, "_qelRCMM_CreateCMMObj");
    bind(_qelRCMM_GetCMMCallback, "_qelRCMM_GetCMMCallback");
    bind(_qelRCMM_DeleteCMMObj, "_qelRCMM_DeleteCMMObj");
    bind(_qelRCMM_GetOutputDpiX, "_qelRCMM_GetOutputDpiX");
    bind(_qelRCMM_GetOutputDpiY, "_qelRCMM_GetOutputDpiY");
    bind(_qelRCMM_GetOutputBPC, "_qelRCMM_GetOutputBPC");
    bind(_qelRCMM_GetOutputChannels, "_qelRCMM_GetOutputChannels");
    bind(_qelRCMM_GetHalftoneObj, "_qelRCMM_GetHalftoneObj");
    bind(_qelRCMM_GetOutputTransXML, "_qelRCMM_GetOutputTransXML");
    bind(_qelRCMM_GetPreOutputTransXML, "_qelRCMM_GetPreOutputTransXML");
    bind(_qelRCMM_HalftoneLine, "_qelRCMM_HalftoneLine");
    bind(_qelRCMM_DeleteHalftoneObj, "_qelRCMM_DeleteHalftoneObj");
    bind(_qelRCMM_GetOutputInkset, "_qelRCMM_GetOutputInkset");
    bind(_qelRCMM_GetOutputInfo, "_qelRCMM_GetOutputInfo");
    bind(_qelRCMM_ProcessMC, "_qelRCMM_ProcessMC");
    // Registered last, when the pointers that the conversion copies are in place.
    qel_SetRipCMMConvert(&convertThroughModule);
    return true;
}

void NOutputRipNSCmm::_unload()
{
    std::lock_guard<std::mutex> guard(gModuleLock);
    // The conversion step is withdrawn before the module is closed, and the pointers are nulled
    // because they would lead into code that is no longer mapped.
    qel_SetRipCMMConvert(nullptr);
    if (gCMMModule)
        dlclose(gCMMModule);
    gCMMModule = nullptr;
    gTried = false;
    _qelRCMM_CreateCMMObj = nullptr;
    _qelRCMM_GetCMMCallback = nullptr;
    _qelRCMM_DeleteCMMObj = nullptr;
    _qelRCMM_GetOutputDpiX = _qelRCMM_GetOutputDpiY = nullptr;
    _qelRCMM_GetOutputBPC = _qelRCMM_GetOutputChannels = nullptr;
    _qelRCMM_GetHalftoneObj = nullptr;
    _qelRCMM_GetOutputTransXML = _qelRCMM_GetPreOutputTransXML = _qelRCMM_GetOutputInkset = nullptr;
    _qelRCMM_HalftoneLine = nullptr;
    _qelRCMM_DeleteHalftoneObj = nullptr;
    _qelRCMM_GetOutputInfo = nullptr;
    _qelRCMM_ProcessMC = nullptr;
}

NOutputRipNSCmm::NOutputRipNSCmm(const NPath& settings, uint64_t flags) : _flags(flags)
{
    // Loading has to come before SetFileName, which opens the handle through the bound pointers. A
    // failed load is not reported: the object simply has no handle and gives neutral answers.
    _load();
    SetFileName(settings);
}

NOutputRipNSCmm::~NOutputRipNSCmm()
{
    // With the operations unbound there is nothing to call, and the handle is left alone.
    if (_handle && _qelRCMM_DeleteCMMObj)
        _qelRCMM_DeleteCMMObj(&_handle);
}

NOutputRipNSCmm& NOutputRipNSCmm::operator=(NOutputRipNSCmm& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

void NOutputRipNSCmm::Clone(NOutputRipNSCmm& other)
{
    // The handle is not shared: this object opens its own on the other's settings, with its own
    // _flags, so each object deletes only what it opened.
    SetFileName(other._settings);
}

// Replaces the handle and everything cached from it. The old handle is deleted first, and the
// record is zeroed so that, if the new settings cannot be opened, the previous file's facts do not
// remain: the space is then -1 and the channel list empty.
void NOutputRipNSCmm::SetFileName(const NPath& path)
{
    _settings = path;
    if (_handle && _qelRCMM_DeleteCMMObj)
        _qelRCMM_DeleteCMMObj(&_handle);
    _handle = nullptr;
    if (_qelRCMM_CreateCMMObj) {
        // Kept in a named string because the module receives a pointer into it.
        const std::string text = NString(path.Data(kUTF8), kUTF8).DataBOM();
        _handle = _qelRCMM_CreateCMMObj(text.c_str(), _flags, nullptr);
    }
    _record.fill(0);
    if (_handle && _qelRCMM_GetOutputInfo)
        _qelRCMM_GetOutputInfo(_handle, _record.data(), _record.size());
    _info = TRipCMMOutputInfo::Read(_record.data(), _record.size());
}

double NOutputRipNSCmm::GetOutputResolutionX()
{
    return _handle && _qelRCMM_GetOutputDpiX ? _qelRCMM_GetOutputDpiX(_handle) : 0;
}

double NOutputRipNSCmm::GetOutputResolutionY()
{
    return _handle && _qelRCMM_GetOutputDpiY ? _qelRCMM_GetOutputDpiY(_handle) : 0;
}

// Translates the record's space code into the interface's numbering: grey 2 becomes 1, RGB 3
// becomes 6, CMYK stays 4, Lab 5 becomes 3 and code 6 becomes 0. An unknown code, or the 0 of an
// empty record, gives -1.
int32_t NOutputRipNSCmm::GetOutputSpace()
{
    switch (_info.space) {
    case 2:
        return 1;
    case 3:
        return 6;
    case 4:
        return 4;
    case 5:
        return 3;
    case 6:
        return 0;
    default:
        return -1;
    }
}

// Without a profile name the arguments stay untouched. With one, the engine name and black point
// are fixed values, only the file name comes from the record, and the unnamed arguments are not
// written.
bool NOutputRipNSCmm::GetOutputProfile(NString& engine, NString& filename, NString&, NString&, bool& blackPoint,
                                       bool&, bool&, bool&, bool&, NString&, bool&)
{
    if (_info.profile.empty())
        return false;
    engine = NString("Adobe");
    filename = NString(_info.profile, kUTF8);
    blackPoint = true;
    return true;
}

int32_t NOutputRipNSCmm::GetOtputBitsPerComponent()
{
    return _info.bits;
}

int32_t NOutputRipNSCmm::GetOutputChannels()
{
    // Counts the entries actually read, so it agrees with the ink names and colours even where the
    // module's own count was clamped.
    return int32_t(_info.channels.size());
}

// Names are appended to what the list already holds, and the answer is true even when there are
// none.
bool NOutputRipNSCmm::GetOutputInkNames(std::list<NString>& names)
{
    for (const auto& channel : _info.channels)
        names.push_back(NString(channel.second, kUTF8));
    return true;
}

_DisplayInfo NOutputRipNSCmm::DisplayColour(int32_t index)
{
    static const uint32_t kColours[61] = {
        0x00B5FF, 0xE100E1, 0xFFFF00, 0x000000, 0xDC7F00, 0x00BF3F, 0xFF0000, 0x0000FF, 0x7FFFFF, 0xFF7FFF,
        0x7F7F7F, 0xBFBFBF, 0xFFD200, 0xFFFFFF, 0xFAFAFA, 0x7F00FF, 0xFFFFFF, 0xFFFFFF, 0xFF7F7F, 0x7FFF7F,
        0x7F7FFF, 0xFFFF7F, 0xC0FFFF, 0xFFC0FF, 0x7F3F00, 0xFAC864, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
        0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0x00FFFF, 0xFF00FF,
        0xFFFF00, 0x000000, 0xC0C0C0, 0x7F3F00, 0xFF0000, 0x00BF3F, 0x0000FF, 0xFAFAFA, 0xF0F0F0, 0xFAC864,
        0xC8C8C8};
    _DisplayInfo colour;
    colour.space = 0;
    // An index outside the table is shown as white.
    if (index < 0 || index > 60) {
        colour.components[0] = colour.components[1] = colour.components[2] = 65535;
        return colour;
    }
    const uint32_t rgb = kColours[index];
    // Multiplying by 257 spreads 0..255 exactly over 0..65535. Index 0 is 0x00B5FF, which gives 0,
    // 181 * 257 = 46517 and 65535.
    colour.components[0] = uint16_t(((rgb >> 16) & 0xff) * 257);
    colour.components[1] = uint16_t(((rgb >> 8) & 0xff) * 257);
    colour.components[2] = uint16_t((rgb & 0xff) * 257);
    return colour;
}

bool NOutputRipNSCmm::GetOutputInkColors(std::list<_DisplayInfo>& colours)
{
    // Runs over the same list as GetOutputInkNames, so the nth colour belongs to the nth name.
    for (const auto& channel : _info.channels)
        colours.push_back(DisplayColour(channel.first));
    return true;
}

bool NOutputRipNSCmm::GetOutputInkSet(NDataContainerArray& inks)
{
    // The parsed ink elements are handed over as they are; the two transformation getters below
    // ask for NXML copies instead.
    return HandledOr<bool>(false, [&] { return moduleText(_qelRCMM_GetOutputInkset, _handle, "Inkset", inks, false); });
}

bool NOutputRipNSCmm::GetPreOutputTransformationsXML(NDataContainerArray& transformations)
{
    return HandledOr<bool>(false, [&] {
        return moduleText(_qelRCMM_GetPreOutputTransXML, _handle, "Transformations", transformations, true);
    });
}

bool NOutputRipNSCmm::GetOutputTransformationsXML(NDataContainerArray& transformations)
{
    return HandledOr<bool>(false, [&] {
        return moduleText(_qelRCMM_GetOutputTransXML, _handle, "Transformations", transformations, true);
    });
}
