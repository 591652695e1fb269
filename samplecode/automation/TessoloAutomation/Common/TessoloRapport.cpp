/*
 * Keeps the records of a rapport run and moves them between the document's resources and memory,
 * next to the preferences, the message texts and the list of documents with automatic repeat.
 * Resource calls report codes, and _check turns a nonzero one into an exception, so an Execute
 * method stops at its first failure. Reading and rescaling rely on the document's size, which must
 * be filled in beforehand. The virtual methods in the middle are defaults that work without a
 * display, and TessoloPlugin replaces them.
 */
#include "TessoloRapport.h"

#include "TessoloExports.h"

#include "CStPrefFileXML.h"
#include "CStProgress.h"
#include "NColorations.h"
#include "NFile.h"
#include "NPath.h"
#include "PSRapportResources.h"
#include "URapportInfo.h"
#include "qelCMM.h"

#include <cstring>
#include <filesystem>
#include <system_error>

TessoloRapport::TessoloRapport()
{
    // The records are cleared as raw memory, so they must remain plain data without constructors
    // or virtual methods.
    std::memset(&_rapportInfo, 0, sizeof _rapportInfo);
    std::memset(&_autoRapportInfo, 0, sizeof _autoRapportInfo);
    std::memset(&_repeatInfo, 0, sizeof _repeatInfo);
}

TessoloRapport::~TessoloRapport() = default;

// --- Preferences -------------------------------------------------------------------------------

void TessoloRapport::ReadPreferences()
{
    // The parts are collected in a local array, and the reading stops at the first missing key, so
    // the member never ends up with a mix of old and new parts.
    uint16_t rgb[3] = {0, 0, 0};
    const bool all = CStPrefFileXML::GetUInt16("Interface.GuidesColor.red", &rgb[0]) &&
                     CStPrefFileXML::GetUInt16("Interface.GuidesColor.green", &rgb[1]) &&
                     CStPrefFileXML::GetUInt16("Interface.GuidesColor.blue", &rgb[2]);
    // Without all three the dialog manager's standard colour would be taken,
    // a conversion that leaves the colour as it is.
    if (all)
        std::memcpy(_guideColor, rgb, sizeof rgb);
    // A missing key counts as on; only a stored false switches the listener off.
    unsigned char active = 1;
    _listenerActive = CStPrefFileXML::GetBoolean("Listener.Active", &active) ? active : 1;
}

bool TessoloRapport::MigratePreferenceFile(const std::string& fileName, const std::string& formerFileName,
                                           const std::string& vendor, std::string& path)
{
    // The result is false only if the current file's path cannot be composed, and path is then
    // untouched. A former path that cannot be composed, or a failed copy, still gives true. The 4
    // is the encoding that TessoloPlugin.cpp calls kUTF8.
    NPath current, former;
    if (CStPrefFileXML::ComposeFilePath(NString(fileName, 4), NString(vendor, 4), current) != 0)
        return false;
    path = current.Data(4);
    if (CStPrefFileXML::ComposeFilePath(NString(formerFileName, 4), NString(vendor, 4), former) != 0)
        return true;
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path to(path), from(former.Data(4));
    // Copying only when the current file is absent keeps old settings from overwriting newer ones.
    // With ec passed, a failing test yields false instead of throwing.
    if (!fs::exists(to, ec) && fs::exists(from, ec)) {
        // The former file stays where it was; a copy that fails leaves the
        // plug-in on a new file, which is said.
        if (!fs::copy_file(from, to, ec))
            std::fprintf(stderr, "Rapport: the former preference file was not copied (%s)\n",
                         ec.message().c_str());
    }
    return true;
}

int TessoloRapport::ReloadProfileList(const std::string& markedPath)
{
    // The mark is removed just for the existence test; the load and save calls get the path as it
    // came. When there is no file yet, the current list is written to create one.
    const std::string plain = markedPath.rfind("\xEF\xBB\xBF", 0) == 0 ? markedPath.substr(3) : markedPath;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(plain), ec))
        return qelCMM_LoadProfileListFromFile(markedPath.c_str());
    return qelCMM_SaveProfileListToFile(markedPath.c_str());
}

void TessoloRapport::LoadMessageTexts()
{
    // Each text is cut to 255 bytes. The indices run against the numbers: 0 holds 16052 and 1
    // holds 16051.
    _messageTexts[0] = Text(16052).substr(0, 255);
    _messageTexts[1] = Text(16051).substr(0, 255);
}

// --- What the frame supplies, without a display --------------------------------------------------

std::string TessoloRapport::Text(int32 id)
{
    // Gives the number itself as text, so 16052 becomes "16052" and a message can still be traced
    // to its string.
    return std::to_string(id);
}

int32 TessoloRapport::AskQuestion(int32, const std::string&, bool)
{
    // Answers as if the first button had been pressed.
    return 1;
}

void TessoloRapport::ShowMessage(int32, const std::string& text)
{
    std::fprintf(stderr, "Rapport: %s\n", text.c_str());
}

int32 TessoloRapport::RunRapportDialog()
{
    // Same as Cancel in the dialog, so without a display the dialog step never confirms anything.
    return 2;
}

CStProgress* TessoloRapport::BeginProgress(bool)
{
    // Null stands for no progress window, so code that receives the result has to accept it.
    return nullptr;
}

void TessoloRapport::EndProgress(CStProgress*) {}

void TessoloRapport::SetProgressPrompt(CStProgress*, const std::string&) {}

int32 TessoloRapport::LoadRunResources()
{
    return 0;
}

int32 TessoloRapport::UnloadRunResources()
{
    return 0;
}

std::string TessoloRapport::DisplayName() const
{
    return "Qz Rapport";
}

int32_t TessoloRapport::UnitOfPopupIndex(int32_t index)
{
    // The popup index counts from 1: index 1 gives 6, index 3 gives 0 and index 7 gives 2, while 0
    // or 8 falls outside and gives 5.
    static constexpr int32_t kUnits[] = {6, 3, 0, 1, 7, 9, 2};
    return index >= 1 && index <= 7 ? kUnits[index - 1] : 5;
}

// --- Records ---------------------------------------------------------------------------------------

void TessoloRapport::_check(int32 code)
{
    if (code != 0) {
        // The code is stored before the throw so that it outlives the exception. A handler must
        // catch int32, the type thrown.
        _result = code;
        throw int32(code);
    }
}

void TessoloRapport::ExecuteReadResources()
{
    bool found = false;
    _check(ReadRapportResource(this, &_rapportInfo, uint32(_documentInfo.width), uint32(_documentInfo.height),
                               uint32(sImageMaxSize), true, &found));
    // Reached only after a successful read, so a failure leaves the earlier flag in place.
    _rapportFound = found;
    _check(ReadRepeatResource(this, &_repeatInfo, _documentInfo.resolution, _documentInfo.mode, true));
}

void TessoloRapport::ExecuteWriteResources()
{
    // The two writes are not one unit: if the second fails, the first record has already been
    // written.
    _check(WriteRapportResource(this, &_rapportInfo));
    _check(WriteRepeatResource(this, &_repeatInfo));
}

void TessoloRapport::ExecuteReadAutoRapportResources()
{
    _check(ReadAutoRapportResource(this, &_autoRapportInfo));
}

void TessoloRapport::ExecuteWriteAutoRapportResources()
{
    _check(WriteAutoRapportResource(this, &_autoRapportInfo));
}

void TessoloRapport::ExecuteReadRappResizeResources()
{
    bool found = false;
    // As stored, at the size it was made for: the resize scales by the new
    // size over that one, and rescales the record when it writes it.
    _check(ReadRapportResource(this, &_rapportInfo, uint32(_documentInfo.width), uint32(_documentInfo.height),
                               0, false, &found));
}

void TessoloRapport::ExecuteWriteRappResizeResources()
{
    // Changes the record in memory as well as the stored one, and has to come before the write so
    // that the resource carries the new size.
    URapportInfo::UpdateRapport(_rapportInfo, uint32(_documentInfo.width), uint32(_documentInfo.height));
    _check(WriteRapportResource(this, &_rapportInfo));
}

void TessoloRapport::UpdateRepeatAutoRapport()
{
    // Empties every slot first, with -1 marking a free one, then hands them out in layer order.
    // Three layers fill slots 0 to 2 and leave the rest at -1; layers beyond kSlots get none.
    for (int i = 0; i < qelTypes::TAutoRapportInfo::kSlots; ++i) {
        for (double& v : _autoRapportInfo.layerSlots[i])
            v = 0;
        _autoRapportInfo.layerIDs[i] = -1;
    }
    for (size_t i = 0; i < _layers.size() && i < size_t(qelTypes::TAutoRapportInfo::kSlots); ++i)
        _autoRapportInfo.layerIDs[i] = _layers[i].layerID;
}

int TessoloRapport::SlotOf(int32_t layerID, bool claim)
{
    // The whole table is searched before a slot is claimed, so a layer that has one never gets a
    // second. An id of -1 would match a free slot, so callers must pass a real layer id.
    for (int i = 0; i < qelTypes::TAutoRapportInfo::kSlots; ++i)
        if (_autoRapportInfo.layerIDs[i] == layerID)
            return i;
    if (!claim)
        return -1;
    for (int i = 0; i < qelTypes::TAutoRapportInfo::kSlots; ++i)
        if (_autoRapportInfo.layerIDs[i] == -1) {
            // A free slot may still hold values from earlier use, so they are zeroed before the
            // new layer takes it.
            for (double& v : _autoRapportInfo.layerSlots[i])
                v = 0;
            _autoRapportInfo.layerIDs[i] = layerID;
            return i;
        }
    // All slots are taken: the layer gets none and is skipped.
    return -1;
}

// --- The automatic-repeat document list --------------------------------------------------------------

int32_t TessoloGetAutoRapportDocID(int32_t documentID, uint8_t* active)
{
    for (const TAutoRapportDocument& d : sAutoRapportDocID)
        if (d.documentID == documentID) {
            // A null pointer is allowed and turns the call into a plain test of whether the
            // document is listed.
            if (active)
                *active = d.active;
            return 1;
        }
    return 0;
}

void TessoloSetAutoRapportDocID(int32_t documentID, uint8_t active)
{
    for (TAutoRapportDocument& d : sAutoRapportDocID)
        if (d.documentID == documentID) {
            d.active = active;
            return;
        }
    // Reached only when no entry matched, so setting the same document twice changes its entry and
    // does not add another.
    sAutoRapportDocID.push_back({documentID, active});
}
