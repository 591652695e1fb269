// Exported functions: coloration collections, colorations and items as
// handles. Collections load from colorations files, memory and document
// resources (the older binary form through the legacy readers) and save as
// UTF-8 XML text with a byte-order mark; copies and addresses of members,
// appending, checksums, substitution and profiles are thin calls of the model.

#include "NColoration.h"
#include "NColorationItem.h"
#include "NColorations.h"
#include "NFile.h"
#include "NPath.h"
#include "NProfile.h"
#include "NString.h"
#include "NXML.h"
#include "UColorationsFile.h"
#include "ULegacyReaders.h"
#include "WColorFrame.h"
#include "qelColor.h"

#include <cstring>
#include <memory>
#include <sstream>

namespace {

using WColorFrame::GuardHandle;

constexpr uint64_t kSaveProfilesFlag = NColorations::kSaveProfiles;
constexpr int32_t kErrSaveBufferTooShort = qelColor_SaveBufferTooShort;

// One working-profile argument pair: a profile handle, or a path (an empty
// one changes nothing); nothing for a null pointer.
void applyWorkingProfile(NColorations& colorations, const void* profile, uint64_t isHandle, unsigned space)
{
    if (!profile)
        return;
    if (isHandle) {
        colorations.SetWorkingProfileBySpace(const_cast<void*>(profile), space);
        return;
    }
    const char* path = static_cast<const char*>(profile);
    if (*path)
        colorations.SetWorkingProfileBySpace(NPath(NString(path)), space);
}

struct TWorkingProfiles {
    const void* rgb = nullptr;
    uint64_t rgbIsHandle = 0;
    const void* cmyk = nullptr;
    uint64_t cmykIsHandle = 0;
};

std::unique_ptr<NColorations> newColorations(const TWorkingProfiles& profiles, int engine)
{
    auto colorations = std::make_unique<NColorations>(engine);
    applyWorkingProfile(*colorations, profiles.rgb, profiles.rgbIsHandle, 1);
    applyWorkingProfile(*colorations, profiles.cmyk, profiles.cmykIsHandle, 4);
    return colorations;
}

// The collection when the read answered 0; a failed read throws it away.
void* keepIfRead(std::unique_ptr<NColorations> colorations, int32_t result)
{
    return result == 0 ? colorations.release() : nullptr;
}

void* loadFromFile(const char* path, int index, const TWorkingProfiles& profiles, TProfileResolverProc resolver,
                   void* user, int engine)
{
    return UColorationsFile::Load(newColorations(profiles, engine), path, index, resolver, user, engine).release();
}

// XML first; bytes that do not parse are read as a binary colorations file.
void* loadFromStream(const char* bytes, uint64_t length, int index, const TWorkingProfiles& profiles,
                     TProfileResolverProc resolver, void* user, int engine)
{
    if (!bytes && length)
        return nullptr;
    NXML parsed;
    bool isXML = false;
    try {
        isXML = bytes && parsed.SetAsString(std::string(bytes, static_cast<size_t>(length)));
    } catch (...) {
        isXML = false;
    }
    auto colorations = newColorations(profiles, engine);
    const int32_t result =
        isXML ? colorations->SetData(parsed, index, resolver, user, engine)
              : ULegacyReaders::LoadColorations(*colorations, ULegacyReaders::TColorationsSource::kFileImage,
                                                NPath(), bytes, static_cast<size_t>(length), nullptr, 0, index,
                                                resolver, user, engine);
    return keepIfRead(std::move(colorations), result);
}

bool present(const char* data, uint64_t length)
{
    return data && length;
}

void* loadFromResources(const char* data, uint64_t length, const char* extension, uint64_t extensionLength,
                        const TWorkingProfiles& profiles, int engine)
{
    auto colorations = newColorations(profiles, engine);
    if (!present(data, length) && !present(extension, extensionLength))
        return colorations.release();
    const int32_t result = ULegacyReaders::LoadColorations(
        *colorations, ULegacyReaders::TColorationsSource::kResources, NPath(), present(data, length) ? data : nullptr,
        present(data, length) ? static_cast<size_t>(length) : 0,
        present(extension, extensionLength) ? extension : nullptr,
        present(extension, extensionLength) ? static_cast<size_t>(extensionLength) : 0, NColorations::kAll,
        nullptr, nullptr, engine);
    return keepIfRead(std::move(colorations), result);
}

void* loadColorationFromResources(const char* data, uint64_t length, const char* extension,
                                  uint64_t extensionLength, TProfileResolverProc resolver, void* user,
                                  int engine, int extensionEngine)
{
    auto coloration = std::make_unique<NColoration>(engine, nullptr);
    if (!present(data, length) && !present(extension, extensionLength))
        return coloration.release();
    const int32_t result = ULegacyReaders::LoadColoration(
        *coloration, present(data, length) ? data : nullptr, present(data, length) ? static_cast<size_t>(length) : 0,
        present(extension, extensionLength) ? extension : nullptr,
        present(extension, extensionLength) ? static_cast<size_t>(extensionLength) : 0, resolver, user,
        extensionEngine);
    return result == 0 ? coloration.release() : nullptr;
}

// The document of the collection (or of one coloration of it) as the bytes
// of its UTF-8 text with the byte-order mark and a terminating zero.
std::string savedText(NColorations& colorations, int index, uint64_t flags)
{
    NXML document = colorations.Data(index, static_cast<unsigned long>(flags & kSaveProfilesFlag));
    std::ostringstream stream;
    document.SaveToStream(stream, flags & ~kSaveProfilesFlag);
    std::string bytes = NString(stream.str(), NString::kEncodingUTF8).DataBOM();
    bytes.push_back('\0');
    return bytes;
}

// The saving protocol: a size query answers `query` (which the collection
// doubles), a short buffer -108, a copy the bytes; a buffer without a size
// is refused, as nothing would bound the copy.
int32_t saveTo(NColorations* colorations, int index, char* buffer, uint64_t* size, uint64_t flags, bool whole)
{
    if (!colorations)
        return WColorFrame::kErrNullHandle;
    return WColorFrame::GuardCodes([&]() -> int32_t {
        const std::string bytes = savedText(*colorations, index, flags);
        const uint64_t needed = bytes.size();
        if (!buffer) {
            if (size)
                *size = whole ? 2 * needed : needed;
            return WColorFrame::kNoErr;
        }
        if (!size)
            return WColorFrame::kErrFailed;
        if (needed > *size)
            return kErrSaveBufferTooShort;
        std::memcpy(buffer, bytes.data(), bytes.size());
        if (whole)
            *size = needed;
        return WColorFrame::kNoErr;
    });
}

template <typename T> T* object(void* handle)
{
    return static_cast<T*>(handle);
}

template <typename T> uint32_t checksumOf(void* handle)
{
    if (!handle)
        return 0;
    try {
        return object<T>(handle)->Checksum();
    } catch (...) {
        return 0;
    }
}

} // namespace

extern "C" {

// --- Loading collections ---------------------------------------------------------------------

QELCOLOR_API void* qelColor_LoadColorationsFromFileWithWP(const char* path, int32_t index, const void* rgbProfile,
                                                          uint64_t rgbIsHandle, const void* cmykProfile,
                                                          uint64_t cmykIsHandle, qelColor_ProfileResolver resolver,
                                                          void* user, int32_t engine)
{
    return GuardHandle([&] {
        return loadFromFile(path, index, {rgbProfile, rgbIsHandle, cmykProfile, cmykIsHandle}, resolver, user,
                            engine);
    });
}

QELCOLOR_API void* qelColor_LoadColorationsFromFile(const char* path, int32_t index,
                                                    qelColor_ProfileResolver resolver, void* user, int32_t engine)
{
    return GuardHandle([&] { return loadFromFile(path, index, {}, resolver, user, engine); });
}

QELCOLOR_API void* qelColor_LoadColorationsFromStreamWithWP(const char* bytes, uint64_t length, int32_t index,
                                                            const void* rgbProfile, uint64_t rgbIsHandle,
                                                            const void* cmykProfile, uint64_t cmykIsHandle,
                                                            qelColor_ProfileResolver resolver, void* user,
                                                            int32_t engine)
{
    return GuardHandle([&] {
        return loadFromStream(bytes, length, index, {rgbProfile, rgbIsHandle, cmykProfile, cmykIsHandle}, resolver,
                              user, engine);
    });
}

QELCOLOR_API void* qelColor_LoadColorationsFromStream(const char* bytes, uint64_t length, int32_t index,
                                                      qelColor_ProfileResolver resolver, void* user, int32_t engine)
{
    return GuardHandle([&] { return loadFromStream(bytes, length, index, {}, resolver, user, engine); });
}

QELCOLOR_API void* qelColor_LoadColorationsFromRsrcWithWP(const char* data, uint64_t length, const char* extension,
                                                          uint64_t extensionLength, const void* rgbProfile,
                                                          uint64_t rgbIsHandle, const void* cmykProfile,
                                                          uint64_t cmykIsHandle, int32_t engine)
{
    return GuardHandle([&] {
        return loadFromResources(data, length, extension, extensionLength,
                                 {rgbProfile, rgbIsHandle, cmykProfile, cmykIsHandle}, engine);
    });
}

QELCOLOR_API void* qelColor_LoadColorationsFromRsrc(const char* data, uint64_t length, const char* extension,
                                                    uint64_t extensionLength, int32_t engine)
{
    return GuardHandle([&] { return loadFromResources(data, length, extension, extensionLength, {}, engine); });
}

QELCOLOR_API void* qelColor_CreateColorations(const char* name, int32_t engine)
{
    return GuardHandle([&] {
        auto colorations = std::make_unique<NColorations>(engine);
        if (name)
            colorations->SetAttributeForKey("Name", name);
        return colorations.release();
    });
}

// --- Saving --------------------------------------------------------------------------------------

QELCOLOR_API int32_t qelColor_SaveColorationsToStream(void* colorations, char* buffer, uint64_t* size,
                                                      uint64_t flags)
{
    return saveTo(object<NColorations>(colorations), NColorations::kAll, buffer, size, flags, true);
}

QELCOLOR_API int32_t qelColor_SaveColorationToStream(void* colorations, int32_t index, char* buffer,
                                                     uint64_t* size, uint64_t flags)
{
    return saveTo(object<NColorations>(colorations), index, buffer, size, flags, false);
}

// --- Collections ---------------------------------------------------------------------------------

QELCOLOR_API void qelColor_DeleteColorations(void** colorations)
{
    WColorFrame::Delete<NColorations>(colorations);
}

QELCOLOR_API int32_t qelColor_PropagateWorkingProfiles(void* colorations)
{
    return WColorFrame::WithHandle<NColorations>(
        colorations, [](NColorations& collection) { return collection.PropagateWorkingProfiles(); });
}

QELCOLOR_API void* qelColor_GetColoration(void* colorations, int32_t index)
{
    return GuardHandle([&]() -> void* {
        NColoration* coloration = colorations && index >= 0 ? object<NColorations>(colorations)->GetAt(index)
                                                            : nullptr;
        return coloration ? new NColoration(*coloration, nullptr) : nullptr;
    });
}

QELCOLOR_API void* qelColor_GetColorationAddr(void* colorations, int32_t index)
{
    return GuardHandle([&]() -> void* {
        return colorations && index >= 0 ? object<NColorations>(colorations)->GetAt(index) : nullptr;
    });
}

QELCOLOR_API int32_t qelColor_AppendColoration(void* colorations, void** coloration)
{
    if (!colorations || !coloration || !*coloration)
        return WColorFrame::kErrNullHandle;
    return WColorFrame::Guard([&] {
        object<NColorations>(colorations)->PushBack(object<NColoration>(*coloration), true);
        return WColorFrame::kNoErr;
    });
}

QELCOLOR_API int32_t qelColor_ColorationsColorSubstitution(void* colorations, qelColor_SubstitutionProc callback,
                                                           void* user)
{
    if (!colorations)
        return WColorFrame::kErrFailed;
    return WColorFrame::Guard(
        [&] { return object<NColorations>(colorations)->ColorSubstitution(callback, user); });
}

// --- Colorations ---------------------------------------------------------------------------------

QELCOLOR_API void* qelColor_CreateColoration(const char* name, int32_t engine)
{
    return GuardHandle([&] {
        auto coloration = std::make_unique<NColoration>(engine, nullptr);
        coloration->SetAttributeForKey("Name", name ? name : "");
        return coloration.release();
    });
}

QELCOLOR_API void* qelColor_LoadColorationFromRsrc(const char* data, uint64_t length, const char* extension,
                                                   uint64_t extensionLength, qelColor_ProfileResolver resolver,
                                                   void* user, int32_t engine)
{
    return GuardHandle([&] {
        return loadColorationFromResources(data, length, extension, extensionLength, resolver, user, engine,
                                           engine);
    });
}

QELCOLOR_API void* qelColor_LoadColorationFromStream(const char* data, uint64_t length, const char* extension,
                                                     uint64_t extensionLength, void*, void*, int32_t engine)
{
    return GuardHandle([&] {
        return loadColorationFromResources(data, length, extension, extensionLength, nullptr, nullptr, engine, 0);
    });
}

QELCOLOR_API void qelColor_DeleteColoration(void** coloration)
{
    WColorFrame::Delete<NColoration>(coloration);
}

QELCOLOR_API uint32_t qelColor_ChecksumColoration(void* coloration)
{
    return checksumOf<NColoration>(coloration);
}

QELCOLOR_API int32_t qelColor_SetMonitorProfile(void* coloration, void* profile)
{
    WColorFrame::WithHandle<NColoration>(coloration, [&](NColoration& target) {
        target.SetMonitorProfile(profile);
        return WColorFrame::kNoErr;
    });
    return WColorFrame::kNoErr;
}

QELCOLOR_API int32_t qelColor_ColorationColorProfile(void* coloration, void* profile, int32_t engine)
{
    if (!coloration)
        return WColorFrame::kErrFailed;
    return WColorFrame::Guard([&] {
        object<NColoration>(coloration)->SetProfile(NProfile(profile, engine, nullptr));
        return WColorFrame::kNoErr;
    });
}

QELCOLOR_API void* qelColor_GetColorationItem(void* coloration, int32_t index)
{
    return GuardHandle([&]() -> void* {
        NColorationItem* item = coloration && index >= 0 ? object<NColoration>(coloration)->GetAt(index) : nullptr;
        return item ? new NColorationItem(*item, nullptr) : nullptr;
    });
}

QELCOLOR_API void* qelColor_GetColorationItemAddr(void* coloration, int32_t index)
{
    return GuardHandle([&]() -> void* {
        return coloration && index >= 0 ? object<NColoration>(coloration)->GetAt(index) : nullptr;
    });
}

QELCOLOR_API int32_t qelColor_AppendColorationItem(void* coloration, void** item)
{
    if (!coloration || !item || !*item)
        return WColorFrame::kErrNullHandle;
    return WColorFrame::Guard([&] {
        object<NColoration>(coloration)->PushBack(object<NColorationItem>(*item), true);
        return WColorFrame::kNoErr;
    });
}

QELCOLOR_API int32_t qelColor_ColorationColorSubstitution(void* coloration, qelColor_SubstitutionProc callback,
                                                          void* user)
{
    if (!coloration)
        return WColorFrame::kErrFailed;
    return WColorFrame::Guard(
        [&] { return object<NColoration>(coloration)->ColorSubstitution(callback, user); });
}

// --- Items ---------------------------------------------------------------------------------------

QELCOLOR_API void* qelColor_CreateColorationItem(const char* channelName, int32_t channel, int32_t engine)
{
    return GuardHandle([&] {
        auto item = std::make_unique<NColorationItem>(engine, nullptr);
        item->SetAttributeForKey("ChannelName", channelName ? channelName : "");
        item->SetAttributeForKey("ChannelNo", static_cast<int>(channel));
        return item.release();
    });
}

QELCOLOR_API void qelColor_DeleteColorationItem(void** item)
{
    WColorFrame::Delete<NColorationItem>(item);
}

QELCOLOR_API uint32_t qelColor_ChecksumColorationItem(void* item)
{
    return checksumOf<NColorationItem>(item);
}
}
