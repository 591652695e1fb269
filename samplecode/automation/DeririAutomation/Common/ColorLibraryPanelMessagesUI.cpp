// The colour library panel's messages: new libraries from a template,
// opening and importing files, showing a library by id, copies of the shown
// library, closing it, reloading the shared libraries and opening a layout,
// each on the view that asked (the first view for the plain requests); the
// grid, the search-all target and the messages the panel relays.
#include "ColorLibrarySuperViewGroup.h"

#include "ColorLibraryPanelLibrariesUI.h"
#include "ColorLibraryViewGroupUI.h"
#include "ColorationsPanelMessages.h"
#include "ColorationsSharedLibraries.h"

#include "CLayout.h"
#include "CProofingInfo.h"
#include "NColoration.h"
#include "UNProfileInfo.h"
#include "CStProfileList.h"
#include "CStRipSettings.h"
#include "ColorLibraryViewContainerPaneUI.h"
#include "NInkScheme.h"
#include "NInkSchemeFolder.h"
#include "TProfileDesc.h"
#include "UCVSvsViewDB.h"
#include "CVDBColorManagementInfo.h"
#include "NXML.h"
#include "U8BCOvsViewDB.h"
#include "UVDBDataBase_v3.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>

namespace msg = colorationspanels;

namespace {

// The open-error and already-open numbers are the same as the constants in
// ColorLibraryPanelLibraries, so a change to either must be made in both places.
constexpr long kStrOpenError = 16002, kStrCloseError = 16003, kStrLayoutError = 16004, kStrShowError = 16013,
               kStrAlreadyOpen = 16018, kStrFolderPrompt = 16061, kStrSharedError = 16922, kStrTooWide = 16931,
               kStrProgressTitle = 16904;
// The same value that TColorLibraryPanelHost::AssignProfile takes as its code for ink levels.
// There the name it hands back is an ink setting, not a profile.
constexpr int16_t kInkLevels = 0x4000;

// Paths and texts reach the panel with or without a leading byte order mark. File and database
// calls get them through here, because the mark would otherwise count as part of the file name.
std::string plain(const std::string& text)
{
    return NString::RemoveBOMEncoding(text);
}

// The extension in capitals without its dot, so "inks.Vdb" gives "VDB". A path without an
// extension gives an empty text, which _openFile handles like a text colour file.
std::string upperExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(plain(path)).extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    // The parameter is an unsigned char because toupper is undefined for negative values, which
    // bytes above 127 can be in a plain char.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return extension;
}

// A bare cast: nothing is copied and null stays null. The pointer carries no type, so the caller
// must know from the message that it really points to a std::string.
const std::string* textOf(void* data)
{
    return static_cast<const std::string*>(data);
}

} // namespace

// Reaches whoever listens to the panel, whereas _sendTo reaches a single view.
void ColorLibrarySuperViewGroup::_send(int32_t message, void* data)
{
    Announce(message, data);
}

// The panel stops listening while the view works, so whatever the view announces back meanwhile is
// dropped by the first test in ListenToMessage. Listening resumes only if it was on before: a call
// nested in another one finds it off and leaves it off, and the outermost call turns it on again.
void ColorLibrarySuperViewGroup::_sendTo(ColorLibraryViewGroup* view, int32_t message, void* data)
{
    if (!view)
        return;
    const bool listening = IsListening();
    StopListening();
    view->ListenToMessage(message, data);
    if (listening)
        StartListening();
}

// A null library empties the view. The closing paths do this first, so that a view is told to let
// go of a record before the record is closed.
void ColorLibrarySuperViewGroup::_showIn(ColorLibraryViewGroup* view, CColorLibraryViewData* library)
{
    _sendTo(view, kMsgShowInGroup, library);
}

// Depends on mView, which ListenToMessage points at the asking view for the length of a command.
// Inside a command this is therefore that view's library, or null when the view is empty.
CColorLibraryViewData* ColorLibrarySuperViewGroup::_shown() const
{
    return mView ? mView->GetSelectedLibrary() : nullptr;
}

// Saves the scroll position and the search terms in the record, so that they stay with the library
// and not with the view. It finds the record through the view's selection, so it must run before
// the view is given another library.
void ColorLibrarySuperViewGroup::_storeListState(ColorLibraryViewGroup* view)
{
    CColorLibraryViewData* library = view ? view->GetSelectedLibrary() : nullptr;
    ColorLibraryViewContainerPane* list = view ? view->GetListPane() : nullptr;
    if (!library || !list)
        return;
    library->originH = list->GetOriginH();
    library->originV = list->GetOriginV();
    // The record's field is overwritten only when the list hands out a field name. The copy takes
    // the size of the record's field, which must therefore not exceed this buffer.
    char field[256] = {};
    if (list->GetFieldFind(field))
        std::memcpy(library->fieldFind, field, sizeof library->fieldFind);
    list->GetStringFind(library->stringFind);
    NString profile;
    list->GetColorFind(library->colorFind, &library->colorFindSpace, &profile);
}

// The record gets its layout and proofing settings before it is announced and shown, so that
// listeners and the view meet a finished record. It must already be in the open list, because the
// settings are handed over by list position, and mView must be set.
void ColorLibrarySuperViewGroup::_announce(CColorLibraryViewData* record)
{
    mView->CopyCurrentLayout(record);
    mLibraries->UpdateProofingInfo(*mProofing, mLibraries->IndexOf(record));
    _send(msg::kMsgLibraryOpened, record);
    _showIn(mView, record);
    _send(msg::kMsgActiveLibraryView, mView);
}

void ColorLibrarySuperViewGroup::ListenToMessage(int32_t message, void* data)
{
    if (!IsListening())
        return;
    if (message >= msg::kMsgNewLibrary && message <= msg::kMsgViewRequestLast) {
        ColorLibraryViewGroup* view = mViews[0].get();
        if (message >= msg::kMsgViewRequestFirst) {
            auto* request = static_cast<TLibraryViewRequest*>(data);
            // View requests mirror the plain ones in the same order, so one fixed shift turns them
            // into plain requests. The request 3 above kMsgViewRequestFirst becomes the one 3
            // above kMsgNewLibrary. The two ranges must keep the same order for this to hold.
            message -= msg::kMsgViewRequestFirst - msg::kMsgNewLibrary;
            view = _viewOf(request ? request->view : nullptr);
            data = request ? request->data : nullptr;
        }
        ColorLibraryViewGroup* former = mView;
        // The command helpers work on mView and take no view argument. It is lent to the asking
        // view for the command and set back afterwards.
        mView = view;
        _command(message, data);
        mView = former;
        return;
    }
    switch (message) {
    case msg::kMsgProofingOn:
    case msg::kMsgProofingOff:
        // The data decides here, not the message: with a coloration its proofing is taken over,
        // and with null the settings go back to a fresh CProofingInfo, for both messages alike.
        if (auto* coloration = static_cast<NColoration*>(data)) {
            const NProofing proofing = coloration->Proofing();
            UNProofing2ProofingInfo::toCProofingInfo(&proofing, mProofing.get());
        } else {
            *mProofing = CProofingInfo(this);
        }
        // -1 addresses every open library. They are brought up to date before the message goes on,
        // so that a listener that reacts to it finds them with the new settings.
        mLibraries->UpdateProofingInfo(*mProofing, -1);
        _send(message, data);
        return;
    case msg::kMsgLibraryConverted: // colours imported or converted: the search bar refreshes
        _send(msg::kMsgRefreshSearchBar, nullptr);
        return;
    case msg::kMsgActiveLibraryView:
    case msg::kMsgClipboardFilled:
    case msg::kMsgLibraryRelay:
        _send(message, data);
        return;
    case msg::kMsgFieldSearchEnded:
        // Searching all views: the first view with records becomes the target.
        if (mSearch->GetSearchAll()) {
            // Goes row by row and stops at the first match, so at most one view is named. When all
            // lists are empty, no message goes out.
            for (int r = 0; r < mRows; ++r)
                for (int c = 0; c < mColumns; ++c)
                    if (ColorLibraryViewGroup* view = GetView(r, c);
                        view && view->GetListPane() && !view->GetListPane()->IsEmptyView()) {
                        // To every listener: the view named becomes the
                        // target, and the search bar learns its new view.
                        _send(msg::kMsgActiveLibraryView, view);
                        return;
                    }
        }
        return;
    case ItemPane::kMsgOffset:
    case ItemPane::kMsgInflate:
        // The dialog's move or resize: the panel lays its grid and its
        // search bar out again over its new rectangle. Handed to the views
        // one by one, each would grow by the whole change and the search
        // bar, which is no view, would stay where it was.
        ItemPane::ListenToMessage(message, data);
        return;
    case msg::kMsgLibraryViewGrid:
        if (data) {
            // Two counts packed into one number: the low 16 bits are the first argument of
            // SetViews, the upper ones the second. 0x00020003 gives 3 and 2.
            const int32_t value = *static_cast<const int32_t*>(data);
            SetViews(int16_t(value & 0xFFFF), value >> 16, true);
            DoOrganize();
        }
        return;
    default: {
        // Listening is off while the base class handles the message, as in _sendTo, so an
        // announcement that comes back to the panel during this time is ignored.
        const bool listening = IsListening();
        StopListening();
        GroupPane::ListenToMessage(message, data);
        if (listening)
            StartListening();
    }
    }
}

int16_t ColorLibrarySuperViewGroup::_command(int32_t message, void* data)
{
    // The data of kMsgShowLibrary is a 32-bit id and must not be read as a string. For the other
    // commands, including those that use no path, it has to be null or point to a std::string;
    // null gives an empty path.
    const std::string path = textOf(data) && message != msg::kMsgShowLibrary ? *textOf(data) : std::string();
    switch (message) {
    case msg::kMsgNewLibrary:
        return _newFromTemplate(path);
    case msg::kMsgOpenLibrary:
        return _openFile(path);
    case msg::kMsgShowLibrary:
        // Without data the id is 0, which _showByID takes as a request to empty the view.
        return _showByID(data ? *static_cast<const uint32_t*>(data) : 0);
    case msg::kMsgCopyLibrary:
    case msg::kMsgCopyLibraryEmpty:
        return _copyShown(path, message == msg::kMsgCopyLibrary);
    case msg::kMsgCloseLibrary:
        return _closeShown();
    case msg::kMsgReloadShared:
        return _reloadShared();
    case msg::kMsgLibraryLayout:
        return _openLayout(path);
    default:
        return 0;
    }
}

// Asks for a target, clones the template into it without its records, and opens the clone like any
// other library. The loop runs once; it is there so that a break from any step reaches the shared
// closing and reporting below.
int16_t ColorLibrarySuperViewGroup::_newFromTemplate(const std::string& templatePath)
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    const NPath source(templatePath);
    int16_t code = 0;
    std::unique_ptr<CColorLibraryViewData> opened;
    CColorLibraryViewData* copy = nullptr;
    do {
        NPath proposal = source;
        proposal.SetExtension("vdb");
        std::string chosen = proposal.DataBOM(NString::kEncodingUTF8);
        if (mHost->PutFile(chosen) != 0) {
            code = -128;
            break;
        }
        const std::optional<NPath> target = ColorLibraryPanelLibraries::ForcedVdbPath(*mHost, chosen);
        if (!target) {
            code = -128;
            break;
        }
        // Tested before anything is written, since the clone would otherwise replace the file it
        // is read from or one that is in use.
        if (NPath(*target) == source || libraries.IsOpenLibrary(*target)) {
            code = -48;
            break;
        }
        // A template that is already open is read through its existing record. `opened` then stays
        // empty, so the cleanup below does not close a library the user is working with.
        CColorLibraryViewData* from = nullptr;
        if (!libraries.IsOpenLibrary(source, &from)) {
            if ((code = libraries.OpenLibraryData(opened, source, false)) != 0)
                break;
            from = opened.get();
        }
        const std::string targetText = plain(target->Data(NString::kEncodingUTF8));
        // The last argument tells whether the records are copied too, as in _copyShown; here they
        // are not.
        if (!UVDBDataBase_v3::Clone(from->database, targetText.c_str(), false)) {
            code = -20;
            break;
        }
        int index = -1;
        if ((code = libraries.OpenLibrary(*target, &index)) != 0)
            break;
        if (!(copy = libraries.At(index))) {
            code = -109;
            break;
        }
        UVDBDataBase_v3::SetPassword(copy->database, "");
    } while (false);
    if (opened) {
        // Runs after success and failure alike. The closing code counts only when nothing failed
        // before, so the first failure is the one reported.
        const int16_t closed = libraries.CloseLibraryData(opened.get());
        if (code == 0)
            code = closed;
    }
    if (code == 0 && copy) {
        _announce(copy);
        _send(msg::kMsgRefreshSearchBar, nullptr);
        _send(msg::kMsgFitLibraryPanel, nullptr);
    } else if (code == -49) {
        mHost->Alert(mHost->String(kStrAlreadyOpen));
    } else if (code != -128 && code != 0) {
        // -128 gets no alert here: it stands for a cancelled dialog or for a refusal the user has
        // already been told about.
        mHost->AlertCode(kStrOpenError, code);
    }
    return code;
}

// The extension picks the way: XML can bring several libraries, VDB is opened as it is, ACO is
// imported as swatches, and everything else is read as text. The last two first need a new library
// to go into.
int16_t ColorLibrarySuperViewGroup::_openFile(const std::string& given)
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    const std::string kind = upperExtension(given);
    if (kind == "XML") {
        NXML document;
        if (!document.LoadFromFile(plain(given), true)) {
            // Nothing else says why nothing happened.
            mHost->AlertCode(kStrOpenError, -36);
            return -36;
        }
        std::string folder;
        if (mHost->GetFolder(mHost->String(kStrFolderPrompt), folder) != 0)
            return -128;
        const int16_t code = ImportLibrariesXML(&document, nullptr, folder, false);
        if (code == 0) {
            _send(msg::kMsgRefreshSearchBar, nullptr);
            _send(msg::kMsgFitLibraryPanel, nullptr);
        }
        return code;
    }
    // Stays -1 until a library is opened or made. _failOpening relies on this to tell whether
    // there is something to close, so a refusal with -49 leaves the library that is already open
    // alone.
    int index = -1;
    int16_t code = 0;
    if (kind == "VDB") {
        code = libraries.IsOpenLibrary(NPath(given)) ? int16_t(-49) : libraries.OpenLibrary(NPath(given), &index);
    } else {
        // A swatch or text colour file goes into a new library the user
        // names beside it.
        NPath proposal(given);
        proposal.SetExtension("vdb");
        std::string chosen = proposal.DataBOM(NString::kEncodingUTF8);
        if ((code = int16_t(mHost->PutFile(chosen))) == 0) {
            const std::optional<NPath> target = ColorLibraryPanelLibraries::ForcedVdbPath(*mHost, chosen);
            if (!target)
                code = -128;
            else if (libraries.IsOpenLibrary(*target))
                code = -49;
            else if ((code = libraries.ReplaceWithNewLibrary(*target, &index)) == 0 && libraries.At(index))
                code = kind == "ACO" ? _importSwatches(libraries.At(index), plain(given))
                                     : _importText(libraries.At(index), plain(given));
        }
    }
    // A success code without a record at the index counts as a failure, because _announce needs
    // the record.
    if (code == 0 && !libraries.At(index))
        code = -109;
    if (code == 0) {
        _announce(libraries.At(index));
        _send(msg::kMsgRefreshSearchBar, nullptr);
        _send(msg::kMsgFitLibraryPanel, nullptr);
        return 0;
    }
    return _failOpening(code, index);
}

// An exception becomes -38, so that _openFile always gets a code and can close the new library
// through _failOpening.
int16_t ColorLibrarySuperViewGroup::_importSwatches(CColorLibraryViewData* library, const std::string& path)
{
    mHost->Cursor(ColorLibraryPanelLibraries::kWatchCursor);
    try {
        return U8BCOvsViewDB::ImportFromColorLib(UVDBDataBase_v3::GetColorTable(library->database), path, 0, nullptr,
                                                 nullptr);
    } catch (...) {
        return -38;
    }
}

// Finds the colour space of the file, has the user name a matching profile or ink setting, stores
// that choice in the library and then imports the colours. Exceptions become -38, as in
// _importSwatches.
int16_t ColorLibrarySuperViewGroup::_importText(CColorLibraryViewData* library, const std::string& path)
{
    try {
        mHost->Cursor(ColorLibraryPanelLibraries::kWatchCursor);
        auto* info = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(library->database));
        if (!info)
            return -38;
        int16_t code = 0;
        // Turns the reader's answer into the code for the assign-profile dialog: 2 and 3 pass
        // unchanged, 1024 becomes kInkLevels, and any other answer becomes 0.
        switch (UCVSvsViewDB::GetColorSpaceFromColorLib(path)) {
        case 2:
            code = 2;
            break;
        case 3:
            code = 3;
            break;
        case 1024:
            code = kInkLevels;
            break;
        default:
            code = 0;
        }
        std::string name;
        if (!mHost->AssignProfile(code, name))
            return 0; // the library stays, empty
        std::string profileName;
        std::unique_ptr<qelTypes::TRipInkColors> inks;
        if (code == kInkLevels) {
            // An ink setting brings its own profile and its inks. If there are no settings or the
            // name is not among them, the profile name stays empty and the import gets null for
            // the inks.
            if (NInkSchemeFolder* registry = CStRipSettings::Settings()) {
                if (NInkScheme* scheme = registry->GetAsName(name)) {
                    profileName = NString::RemoveBOMEncoding(
                        ColorLibraryViewContainerPane::InkSettingProfile(NString(name, NString::kEncodingUTF8))
                            .Data(NString::kEncodingUTF8));
                    inks = std::make_unique<qelTypes::TRipInkColors>();
                    scheme->InkColors(inks.get());
                }
            }
            info->SetInkSettingName(name.c_str());
            info->SetInkEnable(1);
        } else {
            // A name of more than 256 bytes is treated as no name, which also skips the profile
            // lookup below.
            profileName = name.size() > 256 ? std::string() : name;
            info->SetInkEnable(0);
        }
        TProfileDesc description;
        // Keeps the two low bits: 2 and 3 stay as they are, while 0 and 0x4000 both give 0.
        description.colorSpace = int16_t(code & 3);
        if (!profileName.empty())
            CStProfileList::GetProfileItemByName(profileName, description, true, CStProfileList::kAllLists);
        char field[256] = {};
        // The stored name is the one in the description, not the text the user chose. At most 255
        // bytes are copied into the zeroed buffer, so its last byte stays zero and ends the text.
        std::strncpy(field, description.name.DataBOM().c_str(), sizeof field - 1);
        UVDBDataBase_v3::SetEmbededNameProfile(library->database, field, int(sizeof field));
        info->SetEmbedProfileInfo(description);
        // The progress title as a length-prefixed text of at most 64 bytes.
        const std::string title = mHost->String(kStrProgressTitle).substr(0, 64);
        // A title of 10 bytes makes a prompt of 11: the byte 10, then the text. The limit of 64
        // keeps the length within one byte.
        std::string prompt(1, char(title.size()));
        prompt += title;
        // The prompt and the inks are owned here and only lent to the import, so both must live
        // until it returns.
        return UCVSvsViewDB::ImportFromColorLib(UVDBDataBase_v3::GetColorTable(library->database), path, 0,
                                                nullptr, 0, reinterpret_cast<unsigned char*>(prompt.data()),
                                                inks.get());
    } catch (...) {
        return -38;
    }
}

// The common end of a failed _openFile or _copyShown: it reports the code, then undoes the opening
// if there was one. An index of -1 means that no library was made, and nothing is closed.
int16_t ColorLibrarySuperViewGroup::_failOpening(int16_t code, int index)
{
    if (code == -49)
        mHost->Alert(mHost->String(kStrAlreadyOpen));
    else if (code != -128)
        mHost->AlertCode(kStrOpenError, code);
    // A library made for a command that failed is closed again; its file
    // stays.
    if (CColorLibraryViewData* made = mLibraries->At(index)) {
        // Views showing the library are emptied first, so that none still has it selected when it
        // is closed.
        for (auto& view : mViews)
            if (view && view->GetSelectedLibrary() == made)
                _showIn(view.get(), nullptr);
        // A failed closing is only logged, so that the caller still gets the code of the failure
        // that led here.
        if (const int16_t closed = mLibraries->CloseLibrary(index))
            mHost->Log("ColorLibrary close after a failed command: " + std::to_string(closed));
    }
    return code;
}

int16_t ColorLibrarySuperViewGroup::_showByID(uint32_t id)
{
    // Must come before any view changes, because the state is stored in the library the view shows
    // at this moment.
    _storeListState(mView);
    CColorLibraryViewData* found = nullptr;
    if (id != 0) {
        // An unknown id is refused before any view has changed, so the asking view keeps its
        // library.
        if (!(found = mLibraries->FindByID(id))) {
            mHost->AlertCode(kStrShowError, -109);
            return -109;
        }
        // A view that shows the library takes this view's one: they swap.
        CColorLibraryViewData* before = _shown();
        // Keeps a library from ending up in two views. If this view shows A, another shows B, and
        // B is asked for here, the other view gets A and this one gets B. If this view was empty,
        // the other becomes empty.
        for (auto& view : mViews)
            if (view && view.get() != mView && view->GetSelectedLibrary() == found) {
                _storeListState(view.get());
                _showIn(view.get(), before);
            }
    }
    _showIn(mView, found);
    _send(msg::kMsgActiveLibraryView, mView);
    _send(msg::kMsgRefreshSearchBar, nullptr);
    _send(msg::kMsgFitLibraryPanel, nullptr);
    return 0;
}

// Clones the shown library to the given path, with its records or without them, opens the clone
// and carries the colour settings over. No dialog is shown, so the path must already be the final
// one.
int16_t ColorLibrarySuperViewGroup::_copyShown(const std::string& path, bool records)
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    CColorLibraryViewData* source = _shown();
    int index = -1;
    int16_t code = 0;
    const NPath target(path);
    // Each step runs only when the ones before it succeeded. The index is set by OpenLibrary
    // alone, so after an earlier failure _failOpening finds nothing to close.
    if (!source)
        code = -109;
    else if (libraries.IsOpenLibrary(target))
        code = -49;
    else if (!UVDBDataBase_v3::Clone(source->database, plain(target.Data(NString::kEncodingUTF8)).c_str(), records))
        code = -20;
    else if ((code = libraries.OpenLibrary(target, &index)) == 0 && !libraries.At(index))
        code = -109;
    if (code == 0) {
        CColorLibraryViewData* copy = libraries.At(index);
        auto* from = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(source->database));
        auto* to = static_cast<CVDBColorManagementInfo*>(UVDBDataBase_v3::GetXtra(copy->database));
        if (from && to) {
            // The profile is taken over only when it has a name. As in _importText, the name is
            // cut to 255 bytes and goes to the database, while the whole description goes to the
            // colour information.
            if (TProfileDesc* profile = from->GetEmbededProfileDesc(); profile && !profile->name.Empty()) {
                char field[256] = {};
                std::strncpy(field, profile->name.DataBOM().c_str(), sizeof field - 1);
                UVDBDataBase_v3::SetEmbededNameProfile(copy->database, field, int(sizeof field));
                to->SetEmbedProfileInfo(*profile);
            }
            const char* ink = from->GetInkSettingName();
            // The length includes the terminating zero: a name of 5 bytes is passed with 6. Name
            // and switch are written both to the database and to its colour information, so that
            // the two agree.
            UVDBDataBase_v3::SetRipSettingsName(copy->database, ink, int(std::strlen(ink)) + 1);
            UVDBDataBase_v3::SetRipSettingsEnable(copy->database, from->IsInkEnable());
            to->SetInkSettingName(ink);
            to->SetInkEnable(from->IsInkEnable());
        }
        UVDBDataBase_v3::SetPassword(copy->database, "");
        _announce(copy);
        _send(msg::kMsgRefreshSearchBar, nullptr);
        return 0;
    }
    return _failOpening(code, index);
}

// The order matters: the index is looked up and the closing announced while the record still
// exists, then the view lets go of it, and only then is it closed.
int16_t ColorLibrarySuperViewGroup::_closeShown()
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    CColorLibraryViewData* shown = _shown();
    const int index = libraries.IndexOf(shown);
    if (shown)
        _send(msg::kMsgLibraryClosing, shown);
    _showIn(mView, nullptr);
    _send(msg::kMsgActiveLibraryView, mView);
    _send(msg::kMsgRefreshSearchBar, nullptr);
    const int16_t code = libraries.CloseLibrary(index);
    if (code != 0)
        mHost->AlertCode(kStrCloseError, code);
    // The view takes the first library in list order that no view shows.
    for (int i = 0; i < libraries.Count(); ++i) {
        CColorLibraryViewData* next = libraries.At(i);
        // If the first of three libraries is shown in another view, the second is taken. If every
        // library is already shown somewhere, this view stays empty.
        const bool seen = std::any_of(mViews.begin(), mViews.end(), [next](const auto& view) {
            return view && view->GetSelectedLibrary() == next;
        });
        if (seen)
            continue;
        _showIn(mView, next);
        _send(msg::kMsgActiveLibraryView, mView);
        _send(msg::kMsgRefreshSearchBar, nullptr);
        break;
    }
    _send(msg::kMsgFitLibraryPanel, nullptr);
    return code;
}

int16_t ColorLibrarySuperViewGroup::_reloadShared()
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    int16_t code = 0;
    // The position moves on only past libraries that are not shared, because closing one brings
    // the next into its place. With A, S, T, B and S and T shared, S is closed at 1, then T at 1,
    // and B is passed. The first failed closing ends the loop.
    for (int i = 0; i < libraries.Count() && code == 0;) {
        CColorLibraryViewData* record = libraries.At(i);
        if (!record->sharedFlag) {
            ++i;
            continue;
        }
        // Listeners and views are told while the record still exists, as in _closeShown.
        _send(msg::kMsgLibraryClosing, record);
        for (auto& view : mViews)
            if (view && view->GetSelectedLibrary() == record)
                _showIn(view.get(), nullptr);
        code = libraries.CloseLibrary(i);
    }
    mHost->Cursor(ColorLibraryPanelLibraries::kWatchCursor);
    // The run fetches the set from the server again before it is read.
    if (code == 0 && mFetchShared)
        mFetchShared();
    // Without a data file there is nothing to import, and the command still succeeds.
    if (code == 0 && !sCLibsDataFile.empty()) {
        // The libraries are created in the folder of the XML file itself. The last argument marks
        // them as shared, which is how the next reload finds them.
        const std::filesystem::path file(plain(sCLibsDataFile));
        NXML document;
        if (!document.LoadFromFile(file.string(), true))
            code = -36;
        else
            code = ImportLibrariesXML(&document, nullptr, file.parent_path().string(), true);
    }
    if (code != 0)
        mHost->AlertCode(kStrSharedError, code);
    // Sent after a failure too, because some shared libraries may have been closed before it.
    _send(msg::kMsgFitLibraryPanel, nullptr);
    _send(msg::kMsgRefreshSearchBar, nullptr);
    return code;
}

int16_t ColorLibrarySuperViewGroup::_openLayout(const std::string& path)
{
    ColorLibraryPanelLibraries& libraries = *mLibraries;
    CColorLibraryViewData* shown = _shown();
    // The layout must fit the room one column of the grid has.
    const int room = GetMaxWidth() / std::max(mColumns, 1);
    const int16_t code = libraries.OpenLayout(NPath(path), libraries.IndexOf(shown), room);
    if (code == 0) {
        // Only the asking view is told, since the layout belongs to the library it shows.
        _sendTo(mView, msg::kMsgLibraryLayoutChanged, shown);
        _send(msg::kMsgFitLibraryPanel, nullptr);
    } else if (code == -500) {
        mHost->Alert(mHost->String(kStrTooWide));
    } else {
        mHost->AlertCode(kStrLayoutError, code);
    }
    DoOrganize();
    return code;
}
