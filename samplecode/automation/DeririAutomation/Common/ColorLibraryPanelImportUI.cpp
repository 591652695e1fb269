// The colour library panel's stored list of libraries (paths, layouts and
// shared flags in the preference file) and the import of libraries that an
// XML document describes (the shared libraries and a user's XML file).
#include "ColorLibraryPanelLibrariesUI.h"

#include "CStPrefFileXML.h"
#include "ColorationsPrefKeys.h"
#include "NXML.h"
#include "UPasswordHash.h"
#include "UVDBDataBase_v3.h"
#include "UXMLvsViewDB.h"

#include <cstdlib>
#include <unistd.h>

namespace {

std::string utf8(const NPath& path)
{
    return NString::RemoveBOMEncoding(path.Data(NString::kEncodingUTF8));
}

// An empty path counts as missing. The check is for presence only, so a file that exists may still
// fail to open.
bool exists(const NPath& path)
{
    return !path.Empty() && ::access(utf8(path).c_str(), F_OK) == 0;
}

std::string key(const char* field, unsigned n)
{
    return colorationsprefs::LibraryEntryKey(field, n);
}

// A value from the environment is taken only when it is already in one-way form; otherwise a form
// is made here, and it is empty if that fails.
std::string chooseSharedLockForm()
{
    if (const char* installed = std::getenv("QEL_COLORLIB_SHARED_LOCK");
        installed && UPasswordHash::IsOneWayForm(installed))
        return installed;
    return UPasswordHash::Make("QJX").value_or(std::string());
}

} // namespace

const std::string& ColorLibraryPanelLibraries::SharedLockForm()
{
    // Chosen on the first call and kept for the whole run, so a later change of the environment
    // has no effect.
    static const std::string form = chooseSharedLockForm();
    return form;
}

// Reopens the stored libraries in their stored order. One that is missing or fails to open is
// skipped without ending the loop, so positions in the open list can differ from the stored
// numbers.
void ColorLibraryPanelLibraries::LoadLibraries(const std::function<void(CColorLibraryViewData*)>& opened)
{
    for (unsigned n = 0; n < kMaxLibraries; ++n) {
        std::string stored;
        // The first number without a path ends the list, which is why SaveLibraries numbers its
        // entries from 0 without holes.
        if (!CStPrefFileXML::GetString(key(kColorLibSubFilePathStr, n).c_str(), stored))
            break;
        const NPath path(stored);
        if (!exists(path))
            continue;
        int index = -1;
        if (OpenLibrary(path, &index) != 0 || !At(index))
            continue;
        CColorLibraryViewData* record = At(index);
        std::string layout;
        // OpenLibrary has already set the standard layout, so this replaces it only when a stored
        // layout exists. A room of 0 skips the width check, and a layout that fails to load brings
        // the standard one back.
        if (CStPrefFileXML::GetString(key(kColorLibSubLayoutPathStr, n).c_str(), layout) && exists(NPath(layout)) &&
            OpenLayout(NPath(layout), index, 0) != 0) {
            if (const int16_t code = DefaultLayout(index))
                _host.Log("ColorLibrary standard layout not set: " + std::to_string(code));
        }
        bool shared = false;
        if (CStPrefFileXML::GetBool(key(kColorLibSubSharedFlagStr, n).c_str(), &shared))
            record->sharedFlag = shared;
        // Called last, so that the callback sees the record with its final layout and shared flag.
        if (opened)
            opened(record);
    }
}

void ColorLibraryPanelLibraries::SaveLibraries() const
{
    // Old entries go first. If five were stored and two are saved now, numbers 2 to 4 would
    // otherwise remain and LoadLibraries would open them again.
    for (const char* field : {kColorLibSubFilePathStr, kColorLibSubLayoutPathStr, kColorLibSubSharedFlagStr})
        CStPrefFileXML::RemoveKey(colorationsprefs::SubKey(kColorLibPrefStr, field).c_str());
    for (unsigned n = 0; n < _libraries.size(); ++n) {
        const CColorLibraryViewData* record = _libraries[n];
        CStPrefFileXML::SetString(key(kColorLibSubFilePathStr, n).c_str(),
                                  record->libraryPath.DataBOM(NString::kEncodingUTF8));
        // An empty layout path stands for the standard layout; with no key written, LoadLibraries
        // keeps what OpenLibrary set.
        if (!record->layoutPath.Empty())
            CStPrefFileXML::SetString(key(kColorLibSubLayoutPathStr, n).c_str(),
                                      record->layoutPath.DataBOM(NString::kEncodingUTF8));
        CStPrefFileXML::SetBool(key(kColorLibSubSharedFlagStr, n).c_str(), record->sharedFlag);
    }
}

// The code of the close is logged and not returned, so the import still reports its own failure.
// The record is deleted here, and pointers to it must not be used afterwards.
void ColorLibraryPanelLibraries::_closeAfterFailure(int index)
{
    if (const int16_t code = CloseLibrary(index))
        _host.Log("ColorLibrary close after a failed import: " + std::to_string(code));
}

// Makes one library file in the folder for each ColorLibrary element and fills it with that
// element's colours. The first failure ends the import, but libraries imported before it stay
// open. The result is -36 when the document has no such element at all.
int16_t ColorLibraryPanelLibraries::ImportLibrariesXML(NXML* document, const std::string& folder, bool shared,
                                                       const std::function<void(CColorLibraryViewData*)>& imported)
{
    NDataContainerArray elements;
    if (!document || !document->GetObjectsForKey("ColorLibraries", elements) || elements.empty())
        return -36;
    bool met = false;
    int16_t result = 0;
    for (NDataContainer* entry : elements) {
        if (result != 0)
            break;
        NXML& element = *static_cast<NXML*>(entry);
        if (element.GetMainKey() != "ColorLibrary")
            continue;
        met = true;
        std::string name;
        // A name that would reach outside the folder is no name.
        if (!element.GetMainAttributeByName("Name", name) || name.empty() || name == "." || name == ".." ||
            name.find('/') != std::string::npos) {
            _host.AlertCode(kStrOpenError, -1);
            result = -1;
            break;
        }
        NPath path(folder + "/", NString::kEncodingUTF8);
        path.SetFileName(NString(name + ".vdb", NString::kEncodingUTF8));
        if (IsOpenLibrary(path)) {
            _host.Alert(_host.String(kStrAlreadyOpen));
            result = -49;
            break;
        }
        int index = -1;
        result = CreateLibrary(path, &index);
        // A success without a record is turned into an error, because the code below uses the
        // record unchecked.
        if (result == 0 && !At(index))
            result = -109;
        if (result != 0) {
            // -128 ends the import without another message: it is the code for a cancelled step,
            // or for one such as the library limit that has already alerted.
            if (result != -128)
                _host.AlertCode(kStrOpenError, result);
            // CreateLibrary can fail after adding the library to the list, when its standard
            // layout does not load; the index is then valid and the library has to be closed.
            if (At(index))
                _closeAfterFailure(index);
            break;
        }
        CColorLibraryViewData* record = At(index);
        try {
            _host.Cursor(kWatchCursor);
            result = UXMLvsViewDB::ImportFromColorLib(UVDBDataBase_v3::GetColorTable(record->database), &element, 0,
                                                      nullptr, nullptr);
            // The shared lock is set only after the colours have been imported without error; if
            // it cannot be set, the whole import of this library counts as failed.
            if (result == 0 && shared && !UVDBDataBase_v3::SetPasswordForm(record->database, SharedLockForm()))
                result = -38;
            record->sharedFlag = shared;
            if (result == 0 && imported)
                imported(record);
        } catch (...) {
            record->sharedFlag = shared;
            result = -38;
        }
        if (result == -128) {
            _closeAfterFailure(index);
        } else if (result != 0) {
            _host.AlertCode(kStrOpenError, result);
            _closeAfterFailure(index);
        }
    }
    return met ? result : -36;
}
