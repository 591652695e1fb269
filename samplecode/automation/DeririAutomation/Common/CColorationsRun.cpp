/*
 * Carries one run from start to end: it starts the database and the image engine, passes through
 * the stages and closes everything again. Execute drives the order, and _stage turns whatever a
 * stage throws into mResult, so that a failure skips the later stages but still reaches _closing.
 * The resource methods move the colorations between the document and mWorking, as XML and as older
 * binary records, and report failures through check. The autorestore methods keep a copy of
 * mWorking in a file that _closing deletes. Flags such as mDatabaseOpen record what was started,
 * and only that is undone.
 */
#include "CColorationsRun.h"

#include "CDataContainer.h"
#include "CPSCMMConvertColor.h"
#include "CStPrefFileXML.h"
#include "CStProperties.h"
#include "ColorationsGlobals.h"
#include "NColorationSettingsFolder.h"
#include "ColorationsLock.h"
#include "ColorationsLog.h"
#include "ColorationsPrefKeys.h"
#include "Fbl.h"
#include "NColorationsUndo.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NProfile.h"
#include "NXML.h"
#include "PSApplicationInfo.h"
#include "PSDocumentInfo.h"
#include "PSLayerSection.h"
#include "PSRapportResources.h"
#include "PSStandardResources.h"
#include "PSXMLResources.h"
#include "QelVips.h"
#include "UColorationData.h"

#include <qelsdk/PIUSuites.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Packs four characters with the first in the highest byte, so "Colo" becomes 0x436F6C6F. These
// numbers serve as resource types and as relay commands.
constexpr uint32_t K(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

// The result that means a resource is not there. readResource turns it into false, and the removal
// code accepts it, since nothing was left to remove.
constexpr int16_t kNoResource = -109;
constexpr int32_t kUTF8 = 4;
// The two values of LocationFromString that ExecuteReadResources leaves as they are.
constexpr int kLocationEmbedded = 0;
constexpr int kLocationBinary = 4;

void printLocale()
{
    // A null second argument only asks for the current setting and changes nothing. The answer may
    // be null, hence the tests below.
    const char* all = std::setlocale(LC_ALL, nullptr);
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    // For whoever reads the log, never on the standard output the user reads.
    NLog::Debug(std::string("LC_ALL=") + (all ? all : "") + "\nLC_NUM=" + (numeric ? numeric : ""));
}

// A resource's bytes; false when there is none. Other failures are thrown.
bool readResource(CColorationsRun& run, uint32_t type, int32_t index, std::string& bytes)
{
    bool found = false;
    const int16_t code = psresources::ReadResourceBytes(type, index, bytes, found);
    if (code != 0 && code != kNoResource) {
        run.SetResultCode(code);
        throw int32_t(code);
    }
    return code == 0 && found;
}

// Records the code in the run before throwing it, so the result is set even where no _stage
// catches it. It throws int32_t, which _stage handles by that exact type.
void check(CColorationsRun& run, int32_t code)
{
    if (code != 0) {
        run.SetResultCode(code);
        throw code;
    }
}

NString nameOf(const NColoration& coloration)
{
    NString name;
    coloration.AttributeForKey("Name", name);
    return name;
}

} // namespace

CColorationsRun::CColorationsRun() = default;

CColorationsRun::~CColorationsRun()
{
    // After a full closing the five pointers are already null and this does nothing; it matters
    // when the object goes away without one.
    _freeCollections();
}

// The extension is applied on top of the decoded record, so it is read only when the record itself
// succeeded. A null extension means the record stands alone. The returned length is not used.
int32_t CColorationsRun::DecodeBinaryColoration(const std::string& record, const std::string* extension,
                                                NColoration& coloration, int engine)
{
    size_t length = 0;
    int32_t code =
        UColorationData::LoadFromStream(record.data(), record.size(), &coloration, &length, engine);
    if (code == 0 && extension)
        code = UColorationEXTData::LoadFromStream(extension->data(), extension->size(), &coloration, &length,
                                                  &ResolveNoProfile, nullptr, engine);
    return code;
}

int32_t CColorationsRun::DecodeBinaryCollection(const std::string& record, NColorations& collection)
{
    size_t length = 0;
    return UColorationsData::LoadFromStream(record.data(), record.size(), &collection, &length);
}

// The resolver handed to the loaders when no profile is to be looked up: it returns 0 and leaves
// the output pointer as it was.
int CColorationsRun::ResolveNoProfile(const char*, const char*, char**, void*)
{
    return 0;
}

// Without an open preferences file there is no error to report, so the answer is 0.
int16_t CColorationsRun::PreferencesLoadError() const
{
    return CStPrefFileXML::GetFile() ? CStPrefFileXML::GetLastError() : int16_t(0);
}

// --- The run ---------------------------------------------------------------------------------

template <class F> bool CColorationsRun::_stage(F&& body)
{
    // True means the body came to its end; mResult is then left alone, so a body may set it
    // itself, as the dialog stage does. Integer codes need two handlers because C++ matches a
    // thrown integer by its exact type: an int16_t is not caught as int32_t. The catch-all has no
    // code to take over and sets kFbar.
    try {
        body();
        return true;
    } catch (const TRunEnd& end) {
        // An ending the user chose or was told of: no failure to log.
        mResult = end.code;
    } catch (NException& e) {
        mResult = e.code();
        AddLogException(e);
    } catch (const fbl::xException& e) {
        mResult = e.get_ErrorCode();
        NException logged(e.what(), __LINE__, __FILE__, mResult);
        AddLogException(logged);
    } catch (int32_t code) {
        mResult = code;
        NException logged("Execute", __LINE__, __FILE__, code);
        AddLogException(logged);
    } catch (int16_t code) {
        mResult = code;
        NException logged("Execute", __LINE__, __FILE__, code);
        AddLogException(logged);
    } catch (...) {
        mResult = kFbar;
        NException logged("Execute", __LINE__, __FILE__, kFbar);
        AddLogException(logged);
    }
    return false;
}

int32_t CColorationsRun::Execute()
{
    // The defaults hold from the start, so that whatever ends the run writes
    // defined values.
    InitColorationConfig();
    uint32_t layers[256] = {};
    uint32_t capacity = 256;
    // Reducing the selection is a courtesy to the user; a host that cannot
    // do it leaves the run as it is.
    if (const int32_t code = PSUnicLayerSelection(layers, &capacity))
        AddLogMessage(NString("The layer selection was not reduced: " + NString::StringWithInt(code)));
    // Nothing has been started at this point, so returning needs no closing.
    if (mResult != 0)
        return mResult;

    printLocale();
    const char* numeric = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // pointer. Starting the database can change the numeric locale, and with it the decimal sign
    // used in reading and writing numbers; it is put back right after.
    const std::string keptNumeric = numeric ? numeric : "C";
    fbl::ValentinaInit(kDatabaseCache);
    // Each flag is set directly after its start, so _closing shuts down just what this run has
    // opened.
    mDatabaseOpen = true;
    std::setlocale(LC_NUMERIC, keptNumeric.c_str());
    printLocale();

    // Clears what an earlier run of the same object may have left.
    _freeCollections();
    mBinaryColorations = false;
    mAutorestorePath.clear();
    mAutorestoreBusy = false;

    QelVips::InitWorld(1024, kImageBudget, 0);
    mEngineStarted = true;
    if (mPlayOption == 1) {
        if (const int16_t code = CallTvexPRL(K("Stop")))
            AddLogMessage(NString("The panel relay did not stop: " + NString::StringWithInt(code)));
        // Set even when the stop call reported an error, so the relay is asked to start again in
        // either case.
        mRelayStopped = true;
    }
    RunStarted();

    // Answer 1 ends the run before a stage has begun. The short closing stops the engines but
    // writes nothing to the document or the preferences.
    if (PreferencesLoadError() == -999 && AskUnreadablePreferences() == 1) {
        _closing(false);
        return mResult;
    }

    // Each stage runs only if the ones before it came through. After a failure in the first, going
    // is false and the && keeps the later bodies from being called.
    bool going = _stage([&] {
        SetUpHostAndDocument();
        SetUpColorations();
    });
    going = going && _stage([&] { AssembleColorations(); });
    bool accepted = false;
    going = going && _stage([&] {
                // The dialog belongs to play option 1 alone; for other options accepted stays
                // false. An answer other than 0 becomes the run's result, and StoreResults is then
                // skipped.
                if (mPlayOption != 1)
                    return;
                const int32_t answer = PreviewAndMainDialog();
                if (answer != 0)
                    mResult = answer;
                accepted = answer == 0;
            });
    if (going && accepted)
        _stage([&] { StoreResults(); });
    // Reached after failed stages as well, since _stage lets no exception through.
    _closing(true);
    return mResult;
}

void CColorationsRun::_closing(bool full)
{
    if (full) {
        // The configuration is written on every full closing. InitColorationConfig has filled it
        // at the start of Execute, so the record is defined even if the set-up failed.
        char record[TExportColorationConfig::kStreamSize];
        SaveColorationConfigToStream(record);
        if (const int16_t code =
                WriteStandardResource(this, record, int32_t(sizeof record), K("cocf"), true)) {
            NException logged("Export configuration not written", __LINE__, __FILE__, code);
            AddLogException(logged);
            // An earlier failure keeps its place as the result; the failed write counts only when
            // the run had gone well so far.
            if (mResult == 0)
                mResult = code;
        }
        if (CStPrefFileXML::GetFile()) {
            // An empty path removes the key, so that an outdated path does not return in the next
            // run.
            if (mLayoutPath.Empty())
                CStPrefFileXML::RemoveKey(kColorationsLayoutPathPrefStr);
            else
                CStPrefFileXML::SetString(kColorationsLayoutPathPrefStr, mLayoutPath.DataBOM(kUTF8));
        }
        DeleteFileAutorestore();
        // The stage objects go before the collections, which they may still point into.
        FreeStageObjects();
        // The shared pointer is cleared before the object behind it is freed, so that it does not
        // dangle in between.
        CStProperties::SetProperties(nullptr);
        mAutomationProperties.reset();
        mDocumentColoration.reset();
        mUnchanged.reset();
        _freeCollections();
        // The coloration settings folder is made and freed by the set-up that
        // owns its type; between runs the pointer is clear.
        sColorationSettingsFolder = nullptr;
        sForceAsDefault = false;
        delete mSettingsFolder;
        mSettingsFolder = nullptr;
        // Only cleared and not deleted, unlike the settings folder just above.
        mDefaultSettings = nullptr;
        qelCMM_CloseProfile(&mDocumentProfileHandle);
        mDocumentProfile = TProfileDesc();
        mProgress = nullptr;
        delete mUndo;
        mUndo = nullptr;
        sColorationsUndo = nullptr;
    }
    // From here on both kinds of closing do the same. Each flag is cleared after its shutdown, so
    // a second call does nothing.
    if (mDatabaseOpen) {
        fbl::ValentinaShutDown();
        mDatabaseOpen = false;
    }
    if (mRelayStopped) {
        if (const int16_t code = CallTvexPRL(K("Strt")))
            AddLogMessage(NString("The panel relay did not start again: " + NString::StringWithInt(code)));
        mRelayStopped = false;
    }
    if (mEngineStarted) {
        QelVips::Terminate();
        mEngineStarted = false;
    }
}

void CColorationsRun::_freeCollections()
{
    // Works on the addresses of the pointers so that each can be set to null after its delete.
    // That makes repeated calls harmless, and Execute, _closing and the destructor all make them.
    for (NColorations** collection : {&mWorking, &mReference, &mDocument, &mLocal, &mRemote}) {
        delete *collection;
        *collection = nullptr;
    }
}

// --- Stages ----------------------------------------------------------------------------------

int32_t CColorationsRun::PreviewAndMainDialog()
{
    // Until the main dialog is there, nothing can be accepted.
    return -128;
}

// --- Document resources ----------------------------------------------------------------------

void CColorationsRun::ExecuteReadResources()
{
    bool found = false;
    int16_t code =
        ReadRapportResource(this, &mRapport, mDocumentWidth, mDocumentHeight, mImageLimit, true, &found);
    check(*this, code);
    check(*this, ReadRepeatResource(this, &mRepeat, mDocumentResolution, mDocumentMode, true));
    mBinaryColorations = false;

    NXML xml;
    check(*this, ReadXMLResource(this, xml, K("XCM ")));
    // A failure to decode the XML is not passed to check; it only leaves xmlColorations false, and
    // the binary records still get their turn.
    const int32_t loaded =
        mWorking->SetData(xml, NColorations::kAll, &ResolveNoProfile, this, mWorking->Engine());
    const bool xmlColorations = loaded == 0 && mWorking->Size(-1) > 0;

    std::string bytes;
    if (readResource(*this, K("Cols"), 1, bytes))
        check(*this, DecodeBinaryCollection(bytes, *mWorking));
    _readBinaryColorations();

    // The host's working profiles are set only when no colorations came from the XML, so a
    // collection read from there keeps its own.
    if (!xmlColorations) {
        for (const auto& [name, space] :
             {std::pair{&mRGBWorkingProfile, 1u}, std::pair{&mCMYKWorkingProfile, 4u}}) {
            if (name->empty())
                continue;
            NProfile profile(mWorking->Engine(), nullptr);
            if (profile.SetProfile(NString(*name), NPath()) == 0)
                mWorking->SetWorkingProfileBySpace(profile, space);
            else
                AddLogMessage(NString("Working profile not found: " + *name));
        }
    }

    for (auto it = mWorking->Begin(); it != mWorking->End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        if (!coloration)
            continue;
        // A coloration that now lives in the document must not keep a location that points
        // elsewhere. An empty or different location is replaced; embedded and binary ones stay.
        NString location;
        coloration->AttributeForKey("Location", location);
        const int code = NColoration::LocationFromString(location.Data(kUTF8));
        if (location.Empty() || (code != kLocationEmbedded && code != kLocationBinary))
            coloration->SetAttributeForKey("Location", "Embeded");
    }

    // Read only if the run has an object to take the data; a missing resource leaves that object
    // unchanged.
    if (mIDataDocument && readResource(*this, K("IDuD"), 1, bytes))
        check(*this, mIDataDocument->LoadFromStream(bytes.data(), long(bytes.size())));
}

void CColorationsRun::_readBinaryColorations()
{
    // Resources are numbered from 1, and the first number without a size ends the loop. The
    // matching extension is found under the same number in "Clxo" and may be missing.
    for (int32_t n = 1;; ++n) {
        int32_t size = 0;
        if (SizeStandardResource(this, &size, K("Colo"), n) != 0)
            return;
        std::string bytes, extension;
        if (!readResource(*this, K("Colo"), n, bytes))
            return;
        const bool hasExtension = readResource(*this, K("Clxo"), n, extension);
        auto* coloration = new NColoration();
        const int32_t code = DecodeBinaryColoration(bytes, hasExtension ? &extension : nullptr, *coloration,
                                                    mWorking->Engine());
        if (code != 0) {
            // Deleted before check, because check throws and the collection has not taken the
            // object yet.
            delete coloration;
            check(*this, code);
        }
        coloration->SetHSB2LCH(false);
        // Without auto-update the binary originals stay in the document, so their colorations are
        // marked and locked against editing. Record 3 named "Red" gets PS_RSRC_ID 3 and the name
        // "Red*".
        if (!mAutoUpdate) {
            coloration->SetAttributeForKey("PS_RSRC_ID", int(n));
            coloration->SetAttributeForKey("Name", NString(nameOf(*coloration).Data(kUTF8) + "*", kUTF8));
            coloration->SetAttributeForKey("LockEdit", "Y");
            if (mLegacyLock)
                coloration->SetAttributeForKey("Password", mLegacyLock->c_str());
            coloration->SetAttributeForKey("Location", "Binary");
        }
        mBinaryColorations = true;
        mWorking->PushBack(coloration, false);
    }
}

void CColorationsRun::ExecuteWriteResources()
{
    // Both start as false, which holds when the preferences give no value; ProfileFlags then picks
    // kSaveProfilesNotInstalled.
    bool embedded = false, install = false;
    CStPrefFileXML::GetBool(kColorationsEmbeddedProfilesPrefStr, &embedded);
    CStPrefFileXML::GetBool(kColorationsInfoInstallProfilesStr, &install);
    NXML xml = mWorking->Data(NColorations::kAll, ProfileFlags(embedded, install));
    // The XML is written before binary records are removed. If the writing fails, check throws and
    // the older records are still in the document.
    check(*this, WriteXMLResource(this, xml, K("XCM ")));
    if (mAutoUpdate) {
        for (const uint32_t type : {K("Colo"), K("Clxo")}) {
            // With auto-update both binary types are cleaned as a whole, since the XML now holds
            // their colorations. A type that was not there counts as done.
            const int16_t code = CleanStandardResource(this, type, 0);
            if (code != kNoResource)
                check(*this, code);
        }
    } else {
        _removeConvertedBinary();
    }
    if (mIDataDocument) {
        const uint32_t size = mIDataDocument->GetStreamSize();
        // The buffer takes its size from GetStreamSize, so that call and SaveToStream must agree
        // on the length.
        std::string stream(size, '\0');
        check(*this, mIDataDocument->SaveToStream(stream.data()));
        check(*this, WriteStandardResource(this, stream.data(), int32_t(size), K("IDuD"), true));
    }
}

// For each coloration that carries the "v80tov81" mark, looks for the stored record of the same
// name and removes it with its extension. The search decodes the records afresh from number 1 for
// each coloration, so it does not depend on numbers noted before an earlier removal.
void CColorationsRun::_removeConvertedBinary()
{
    for (auto it = mWorking->Begin(); it != mWorking->End(); ++it) {
        auto* coloration = dynamic_cast<NColoration*>(*it);
        NString mark;
        if (!coloration || !coloration->AttributeForKey("v80tov81", mark))
            continue;
        const NString name = nameOf(*coloration);
        for (int32_t n = 1;; ++n) {
            int32_t size = 0;
            if (SizeStandardResource(this, &size, K("Colo"), n) != 0)
                break;
            std::string bytes;
            if (!readResource(*this, K("Colo"), n, bytes))
                break;
            // The extension is not read here, as only the name is compared. A record that cannot
            // be decoded ends the search for this coloration without an error.
            NColoration stored;
            size_t length = 0;
            if (UColorationData::LoadFromStream(bytes.data(), bytes.size(), &stored, &length,
                                                mWorking->Engine()))
                break;
            if (nameOf(stored).Data(kUTF8) != name.Data(kUTF8))
                continue;
            check(*this, CleanStandardResource(this, K("Colo"), n));
            const int16_t code = CleanStandardResource(this, K("Clxo"), n);
            if (code != kNoResource)
                check(*this, code);
            // One record at most is removed per marked coloration.
            break;
        }
    }
}

// Embedding wins over installing: true with true gives kSaveProfiles, false with true gives 0, and
// false with false gives kSaveProfilesNotInstalled.
unsigned long CColorationsRun::ProfileFlags(bool embeddedProfiles, bool autoInstallProfiles)
{
    if (embeddedProfiles)
        return NColorations::kSaveProfiles;
    if (autoInstallProfiles)
        return 0;
    return NColorations::kSaveProfilesNotInstalled;
}

bool CColorationsRun::ColorationsHaveChanges() const
{
    // With auto-update the answer is yes without a comparison, so the converted form gets written
    // even if nobody edited anything.
    if (mAutoUpdate)
        return true;
    // The separately kept copy comes first and mReference steps in when there is none. With
    // nothing to compare, the answer is no change.
    NColorations* unchanged = mUnchanged ? mUnchanged.get() : mReference;
    if (!mWorking || !unchanged)
        return false;
    return !(*mWorking == *unchanged);
}

// The caller provides the buffer, which must hold TExportColorationConfig::kStreamSize bytes, as
// the one in _closing does.
int32_t CColorationsRun::SaveColorationConfigToStream(char* buffer) const
{
    return UExportColorationConfig::SaveToStream(mConfig, buffer);
}

int32_t CColorationsRun::LoadColorationConfigFromStream(const char* buffer, size_t size)
{
    return UExportColorationConfig::LoadFromStream(mConfig, buffer, size);
}

void CColorationsRun::InitColorationConfig()
{
    UExportColorationConfig::Init(mConfig);
}

// A document without the resource keeps the values from InitColorationConfig. A record that cannot
// be loaded is logged and does not end the run.
void CColorationsRun::ReadColorationConfig()
{
    std::string bytes;
    if (!readResource(*this, K("cocf"), 1, bytes))
        return;
    if (LoadColorationConfigFromStream(bytes.data(), bytes.size()) != 0)
        AddLogMessage(NString("The export configuration of the document was refused; the defaults stay"));
}

// --- Autorestore -----------------------------------------------------------------------------

void CColorationsRun::InitFileAutorestore(const std::string& folder, const char* documentTitle)
{
    mAutorestoreBusy = false;
    NPath name(documentTitle ? documentTitle : "");
    name.SetExtension("XCM");
    // Only the file name part of the title is appended, so a title that contains folders still
    // leads to a file directly in the given folder. A null title counts as an empty name.
    NPath path(folder);
    path.Append(name.GetFileName());
    mAutorestorePath = path.DataBOM(kUTF8);
}

// Answers no, and with that answer TestAutorestore leaves the collection and the file alone.
bool CColorationsRun::AskAutorestore(void*)
{
    return false;
}

void CColorationsRun::TellAutorestoreFailed(const std::string& path, int32_t code)
{
    AddLogLoadColoFile(NString(path), code, 0);
}

// Returns true only when mWorking has been replaced. A missing file, a refusal and a failed load
// all give false, and only the last is reported.
bool CColorationsRun::TestAutorestore(void* parentWindow)
{
    if (mAutorestorePath.empty() || !NFile(mAutorestorePath).Exists())
        return false;
    if (!AskAutorestore(parentWindow))
        return false;
    // Loaded apart first: a file that does not load leaves the document's
    // own colorations where they were.
    NColorations restored(mWorking ? mWorking->Engine() : 0);
    const int32_t code =
        restored.SetData(NPath(mAutorestorePath), NColorations::kAll, nullptr, nullptr, restored.Engine());
    if (code != 0) {
        TellAutorestoreFailed(mAutorestorePath, code);
        return false;
    }
    // The local collection belonged to the colorations being replaced, so it is emptied along with
    // them.
    if (mLocal)
        mLocal->Clear();
    *mWorking = restored;
    return true;
}

void CColorationsRun::DoAutorestore()
{
    // The busy flag turns away a second call that arrives while the first is still writing, so the
    // file is not written twice at once.
    if (mAutorestoreBusy || mAutorestorePath.empty() || !mWorking)
        return;
    mAutorestoreBusy = true;
    const int32_t code = mWorking->Data(NPath(mAutorestorePath), NColorations::kAll, 0);
    mAutorestoreBusy = false;
    // A failed save is only logged; the user's work goes on and the next call tries again.
    if (code != 0)
        AddLogSaveColoFile(NString(mAutorestorePath), code);
}

void CColorationsRun::DeleteFileAutorestore()
{
    if (mAutorestorePath.empty())
        return;
    // Runs in the middle of _closing, so an exception from the file classes is logged here; let
    // through, it would skip the freeing that follows.
    try {
        NFile file(mAutorestorePath);
        if (file.Exists())
            file.Remove(false);
    } catch (const std::exception& e) {
        NException logged(std::string("Autorestore file not deleted: ") + e.what(), __LINE__, __FILE__, -36);
        AddLogException(logged);
    }
}
