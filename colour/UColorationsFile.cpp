#include "UColorationsFile.h"

#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "ULegacyReaders.h"

namespace UColorationsFile {

namespace {

// The collection made with the working profiles set, RGB first.
std::unique_ptr<NColorations> withProfiles(const char* rgbProfile, const char* cmykProfile, int engine)
{
    auto colorations = std::make_unique<NColorations>(engine);
    if (rgbProfile && *rgbProfile)
        colorations->SetWorkingProfileBySpace(NPath(NString(rgbProfile)), 1);
    if (cmykProfile && *cmykProfile)
        colorations->SetWorkingProfileBySpace(NPath(NString(cmykProfile)), 4);
    return colorations;
}

// The collection filled by the reader the extension of `file` calls for,
// with the file's own bytes when `bytes` is given.
std::unique_ptr<NColorations> read(std::unique_ptr<NColorations> colorations, const NPath& file,
                                   const char* bytes, size_t length, int index, TProfileResolverProc resolver,
                                   void* user, int engine)
{
    const NString extension = file.GetExtension();
    int32_t result = -1;
    if (extension.Empty() && !bytes) {
        // A name without an extension, as the path of an open file's
        // descriptor is: what parses as XML is read as XCM (a file that does
        // not parse changes nothing), anything else as XCL.
        result = colorations->SetData(file, index, resolver, user, engine);
        if (result == NColorations::kErrUnreadable)
            result =
                ULegacyReaders::LoadColorations(*colorations, ULegacyReaders::TColorationsSource::kFile, file,
                                                nullptr, 0, nullptr, 0, index, resolver, user, engine);
    } else if (extension.CompareNoCase(std::string("XCM")) == 0)
        result = bytes ? colorations->SetData(bytes, unsigned(length), index, resolver, user, engine)
                       : colorations->SetData(file, index, resolver, user, engine);
    else if (extension.CompareNoCase(std::string("XCL")) == 0)
        result = ULegacyReaders::LoadColorations(*colorations,
                                                 bytes ? ULegacyReaders::TColorationsSource::kFileImage
                                                       : ULegacyReaders::TColorationsSource::kFile,
                                                 file, bytes, bytes ? length : 0, nullptr, 0, index, resolver,
                                                 user, engine);
    return result == 0 ? std::move(colorations) : nullptr;
}

} // namespace

std::unique_ptr<NColorations> Load(std::unique_ptr<NColorations> colorations, const char* path, int index,
                                   TProfileResolverProc resolver, void* user, int engine)
{
    if (!path || !colorations)
        return nullptr;
    const NPath file{NString(path)};
    if (!NFile(file).Exists())
        return nullptr;
    return read(std::move(colorations), file, nullptr, 0, index, resolver, user, engine);
}

std::unique_ptr<NColorations> Load(const char* path, int index, const char* rgbProfile, const char* cmykProfile,
                                   TProfileResolverProc resolver, void* user, int engine)
{
    return Load(withProfiles(rgbProfile, cmykProfile, engine), path, index, resolver, user, engine);
}

std::unique_ptr<NColorations> LoadBytes(const char* bytes, size_t length, const char* path, int index,
                                        const char* rgbProfile, const char* cmykProfile,
                                        TProfileResolverProc resolver, void* user, int engine)
{
    if (!bytes || !path)
        return nullptr;
    return read(withProfiles(rgbProfile, cmykProfile, engine), NPath(NString(path)), bytes, length, index,
                resolver, user, engine);
}

} // namespace UColorationsFile
