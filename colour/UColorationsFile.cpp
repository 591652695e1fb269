#include "UColorationsFile.h"

#include "NFile.h"
#include "NPath.h"
#include "NString.h"
#include "ULegacyReaders.h"

namespace UColorationsFile {

std::unique_ptr<NColorations> Load(std::unique_ptr<NColorations> colorations, const char* path, int index,
                                   TProfileResolverProc resolver, void* user, int engine)
{
    if (!path || !colorations)
        return nullptr;
    const NPath file{NString(path)};
    if (!NFile(file).Exists())
        return nullptr;
    const NString extension = file.GetExtension();
    int32_t result = -1;
    if (extension.CompareNoCase(std::string("XCM")) == 0)
        result = colorations->SetData(file, index, resolver, user, engine);
    else if (extension.CompareNoCase(std::string("XCL")) == 0)
        result = ULegacyReaders::LoadColorations(*colorations, ULegacyReaders::TColorationsSource::kFile, file,
                                                 nullptr, 0, nullptr, 0, index, resolver, user, engine);
    return result == 0 ? std::move(colorations) : nullptr;
}

std::unique_ptr<NColorations> Load(const char* path, int index, const char* rgbProfile, const char* cmykProfile,
                                   TProfileResolverProc resolver, void* user, int engine)
{
    auto colorations = std::make_unique<NColorations>(engine);
    if (rgbProfile && *rgbProfile)
        colorations->SetWorkingProfileBySpace(NPath(NString(rgbProfile)), 1);
    if (cmykProfile && *cmykProfile)
        colorations->SetWorkingProfileBySpace(NPath(NString(cmykProfile)), 4);
    return Load(std::move(colorations), path, index, resolver, user, engine);
}

} // namespace UColorationsFile
