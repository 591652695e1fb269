/*
 * Walks a folder tree and gathers its coloration files into the target collection. SetFolder
 * starts the walk, which hands each file to the static callback; this passes it to _load, which
 * reads into a collection of its own and then adds that to the target. Marking comes once, after
 * the walk, and covers the whole target.
 */
#include "NColorationsLoadFromFolder.h"

#include "CPSCMMConvertColor.h"
#include "CStRipSettings.h"
#include "ColorationsLog.h"
#include "NFile.h"
#include "NPath.h"
#include "UColorationsXCL.h"
#include "ULogFailure.h"
#include "UPasswordHash.h"

#include <exception>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

bool logColorationFiles()
{
    NInkScheme* local = CStRipSettings::GetLocalSettings(std::string());
    bool log = false;
    // Missing settings or a missing key count as no logging.
    return local && local->JobSettingsAddr()->ProcessingOptionsAddr()->ValueForKey("LogColoFiles", &log) && log;
}

} // namespace

NColorationsLoadFromFolder::NColorationsLoadFromFolder(NColorations* target, int32_t location, bool lock,
                                                       const NString& password)
    : mTarget(target), mLocation(location), mLock(lock), mPassword(password)
{
}

void NColorationsLoadFromFolder::SetFolder(const std::string& folder)
{
    if (!mTarget || NString::RemoveBOMEncoding(folder).empty())
        return;
    NPath path{NString(folder)};
    path.MakeDirectory();
    NDirectoryIterator walk(&ProcessFile, false);
    // A walk that stops early is logged, and what was loaded by then is still marked.
    if (walk.Iterate(NFile(path.DataBOM(kUTF8)), true, this, -1) != 0)
        ULogFailure("colorations folder walked in part: " + path.Data(kUTF8), -36);
    _mark();
}

int32_t NColorationsLoadFromFolder::ProcessFile(const NFile& file, void* loader)
{
    // The walker takes a plain function, so the loader travels as the user data.
    auto* self = static_cast<NColorationsLoadFromFolder*>(loader);
    try {
        self->_load(file);
    } catch (const std::exception& e) {
        // One file that throws is one failed file; the walk goes on.
        ULogFailure("coloration file not read: " + file.Path().Data(kUTF8), e);
        self->mFailed.push_back(file.Path().DataBOM(kUTF8));
    }
    return 0;
}

void NColorationsLoadFromFolder::_load(const NFile& file)
{
    NString extension = file.Path().GetExtension();
    extension.Uppercase();
    const std::string kind = extension.Data(kUTF8);
    if (kind != "XCL" && kind != "XCM")
        return;
    const int engine = CPSCMMConvertColor::GetCurrentEngine();
    // Reading into a separate collection means that a reader that throws midway adds nothing to
    // the target.
    NColorations read(engine);
    const int32_t result =
        kind == "XCL"
            ? UColorationsXCL::LoadFromFile(file.Path(), &read, NColorations::kAll, nullptr, nullptr, engine)
            : read.SetData(file.Path(), NColorations::kAll, nullptr, nullptr, engine);
    if (read.Size() > 0) {
        // Runs while the colorations are still in the collection they were read into, before they
        // join the target's.
        read.PropagateWorkingProfiles();
        for (auto it = read.Begin(); it != read.End(); ++it)
            if (auto* coloration = dynamic_cast<NColoration*>(*it))
                coloration->SetLoadPath(file.Path());
        *mTarget += read;
    }
    if (logColorationFiles())
        AddLogLoadColoFile(NString(file.Path().DataBOM(kUTF8)), result, read.Size());
    (result != 0 ? mFailed : mLoaded).push_back(file.Path().DataBOM(kUTF8));
}

void NColorationsLoadFromFolder::_mark()
{
    static const char* const kLocations[] = {"Embeded", "Local", "Remote"};
    // Depends on the password alone, so it is worked out once for all colorations.
    const bool oneWay = UPasswordHash::IsOneWayForm(mPassword.Data(kUTF8));
    bool toldPassword = false;
    for (auto it = mTarget->Begin(); it != mTarget->End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        if (!coloration)
            continue;
        // The range test also keeps the index inside the table of three names.
        if (mLocation >= kEmbedded && mLocation <= kRemote)
            coloration->SetAttributeForKey("Location", kLocations[mLocation]);
        // Passes on just the colorations whose attribute is present and false; a missing attribute
        // or one already true skips the rest.
        bool locked = true;
        if (!mLock || !coloration->AttributeForKey("LockEdit", &locked) || locked)
            continue;
        coloration->SetAttributeForKey("LockEdit", "Y");
        if (oneWay) {
            coloration->SetAttributeForKey("Password", mPassword);
        } else if (!toldPassword) {
            // Told once per call, however many colorations are locked this way; their own password
            // attribute is left untouched.
            ULogFailure("colorations locked without a password: the lock setting is not in the one-way form",
                        -50);
            toldPassword = true;
        }
    }
}
