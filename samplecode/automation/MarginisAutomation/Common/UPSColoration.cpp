/*
 * Loads a document's colorations, brings them in step with its channels and prepares them for a
 * preview. ReadPreviewColorations drives the other two methods in a fixed order: relative path,
 * reading, name, update, proofing. Failures travel in two ways: a present resource that cannot be
 * read is thrown as an int32, other codes are returned. Nothing here catches the throw, so callers
 * have to expect both.
 */
#include "UPSColoration.h"

#include "NColoration.h"
#include "NPath.h"
#include "NProfile.h"
#include "NXML.h"
#include "PSStandardResources.h"
#include "PSXMLResources.h"
#include "UColorationData.h"
#include "UNColoration.h"

#include <memory>
#include <vector>

namespace {

constexpr uint32 kXCM = 0x58434D20;  // 'XCM '
constexpr uint32 kCols = 0x436F6C73; // 'Cols'
constexpr uint32 kColo = 0x436F6C6F; // 'Colo'
constexpr uint32 kClxo = 0x436C786F; // 'Clxo'
constexpr int16 kMissing = -109;

// The resource whole; `present` false when it is missing. A read failure of
// a present one is raised.
std::vector<char> ReadWhole(ResourcesHelperCaller* caller, uint32 type, int32 index, bool& present,
                            int16& code)
{
    int32 size = 0;
    // Any nonzero code counts as not present; it is handed back in code, and the caller decides
    // whether it is an error.
    code = SizeStandardResource(caller, &size, type, index);
    present = code == 0;
    std::vector<char> bytes;
    if (!present)
        return bytes;
    bytes.resize(size_t(size > 0 ? size : 0));
    // Passed by address and read again after the call: the vector takes the length found there, so
    // the parsers are given that size and not the one asked for first.
    int32 length = size;
    if (const int16 err = ReadStandardResource(caller, bytes.data(), &length, type, index))
        throw int32(err);
    bytes.resize(size_t(length > 0 ? length : 0));
    return bytes;
}

} // namespace

int _defaultReadResources_fn(const char*, const char*, char**, void*)
{
    return 0;
}

int32_t UPSColoration::ReadColorationResources(ResourcesHelperCaller* caller, NColorations& colorations,
                                               const std::string& rgbProfile, const std::string& cmykProfile,
                                               TReadProc, void*, int engine)
{
    NXML xml;
    if (const int16 err = ReadXMLResource(caller, xml, kXCM))
        throw int32(err);
    // The XML form is used only if SetData answers 0 and at least one coloration results;
    // otherwise the binary resources are read. This return skips the working profiles set at the
    // end.
    if (!xml.Empty() && colorations.SetData(xml, NColorations::kAll, nullptr, nullptr, engine) == 0 &&
        colorations.Size() > 0)
        return 0;

    bool present = false;
    int16 code = 0;
    const std::vector<char> header = ReadWhole(caller, kCols, 1, present, code);
    if (present) {
        size_t used = 0;
        UColorationsData::LoadFromStream(header.data(), header.size(), &colorations, &used);
    }
    // Numbers start at 1. With 'Colo' 1 to 3 and 'Clxo' 1 and 2, three colorations are stored: the
    // third is pushed first, then its absent extension ends the loop.
    for (int32 n = 1;; ++n) {
        const std::vector<char> body = ReadWhole(caller, kColo, n, present, code);
        if (!present)
            break;
        // Owned here until release(), so a throw while the extension is being read deletes the
        // half-built coloration.
        auto coloration = std::make_unique<NColoration>(engine, nullptr);
        size_t used = 0;
        UColorationData::LoadFromStream(body.data(), body.size(), coloration.get(), &used, engine);
        const std::vector<char> extension = ReadWhole(caller, kClxo, n, present, code);
        if (present)
            UColorationEXTData::LoadFromStream(extension.data(), extension.size(), coloration.get(), &used,
                                               nullptr, nullptr, engine);
        colorations.PushBack(coloration.release(), false);
        if (!present)
            break; // a coloration without its extension is the last one read
    }
    colorations.SetWorkingProfileBySpace(NProfile(NString(rgbProfile, 4), engine, nullptr), 1);
    colorations.SetWorkingProfileBySpace(NProfile(NString(cmykProfile, 4), engine, nullptr), 4);
    // code comes from the lookup that ended the loop. Running out of resources gives -109, the
    // normal end, and becomes 0; another code is passed on.
    return code == kMissing ? 0 : code;
}

int32_t UPSColoration::UpdateColorationResources(NColorations& colorations, qelTypes::TChannelMap& map,
                                                 const std::vector<TChannelInfo>& channels,
                                                 const std::string& background, const std::string& name,
                                                 bool composite, int engine)
{
    const NString backgroundName(background, 4);
    if (colorations.Size() > 0) {
        for (int i = 0; i < colorations.Size(); ++i)
            UNColoration::UpdateColorationFromMap(colorations.GetAt(unsigned(i)), &map, channels,
                                                  backgroundName, composite, 0, NString(), engine);
        NColoration* first = colorations.GetAt(0);
        for (int i = 1; first && i < first->Size(); ++i)
            if (NColorationItem* item = first->GetAt(unsigned(i)))
                item->SetAttributeForKey("Visible", "Y");
        return 0;
    }
    // Filling and naming must come before release(), after which made is null.
    auto made = std::make_unique<NColoration>(engine, nullptr);
    UNColoration::FillColorationFromMap(made.get(), &map, channels, backgroundName, composite, engine);
    made->SetAttributeForKey("Name", NString(name, 4));
    colorations.PushBack(made.release(), false);
    return 0;
}

int32_t UPSColoration::ReadPreviewColorations(ResourcesHelperCaller* caller, NColorations& colorations,
                                              const std::string& folder, const std::string& title,
                                              const std::string& rgbProfile, const std::string& cmykProfile,
                                              qelTypes::TChannelMap& map, const std::vector<TChannelInfo>& channels,
                                              const std::string& background, const std::string& name)
{
    constexpr int32_t kUTF8 = 4;
    // Drops a leading UTF-8 byte order mark; rfind from position 0 can match only at the start of
    // the text.
    const auto unmarked = [](std::string text) {
        return text.rfind("\xEF\xBB\xBF", 0) == 0 ? text.substr(3) : text;
    };
    colorations.SetRelativePath(NPath(NString(unmarked(folder), kUTF8)));
    if (const int32_t code = ReadColorationResources(caller, colorations, rgbProfile, cmykProfile))
        return code;
    // The mark goes first so that dot positions count from the real name: "a.b.psd" becomes "a.b",
    // while ".psd", with its dot at 0, stays whole.
    std::string base = unmarked(title);
    if (const size_t dot = base.find_last_of('.'); dot != std::string::npos && dot > 0)
        base.resize(dot);
    colorations.SetAttributeForKey("Name", NString(base, kUTF8));
    // Looked up after the reading, because the flag is an attribute of the collection, and before
    // the update that takes it. A failed lookup sets it to false whatever the call left there.
    bool composite = false;
    if (!colorations.AttributeForKey("UseCompositeChannels", &composite))
        composite = false;
    if (const int32_t code = UpdateColorationResources(colorations, map, channels, background.substr(0, 64),
                                                       name.substr(0, 64), composite))
        return code;
    // Comes after the update so that a coloration made there, for a document that had none, has
    // its proofing switched off too.
    if (colorations.Size(-1) > 0)
        if (NColoration* first = colorations.GetAt(0))
            first->ProofingAddr()->SetAttributeForKey("Active", "N");
    return 0;
}
