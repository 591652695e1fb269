#pragma once

// ColorLibraryPanelLibraries: the libraries that the colour library panel
// has open (at most 20, in the order of opening; a position is the library
// index every operation takes) and the operations that open, create, look
// up, close and lay out them, with the panel's stored list of libraries and
// the import of libraries described in XML.
//
// Opening decides how a library file is used:
// - in place, with a lock file beside it ("usr" extension, holding this
//   run's user identifier without a terminating zero), when this run can
//   write the file and no other user holds it. The lock file is made
//   exclusively, so two runs never both take it; one that holds another
//   text, or cannot be read, is another user's. Closing removes only a lock
//   file that this run made or that holds its identifier.
// - as a read-only copy (mode 1411) in a fresh private folder ("cdb" and a
//   random part, 0700) of the temporary folder otherwise; closing removes
//   the copy and the folder, following no link. The copy carries the
//   temporary lock password (kColorLibTempLockStr).
// - through an upgrade copy, which the user names, for versions 600 to 623;
//   versions up to 599 are refused.
//
// Results are 16-bit codes: 0, -128 cancelled or refused with an alert
// shown, -108 no database made or opened, -49 already open, -48 a new
// library's destination is its template or open, -38 unexpected, -36 an XML
// document without libraries, -20 copy failed, -109 no such library,
// -20002 index out of range, -500 layout too wide; other values are the
// database's own codes.
//
// What needs the user (alerts, file dialogs, the watch cursor, the log) goes
// through TColorLibraryPanelHost, so that tests can answer it.

#include "CColorLibraryViewData.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CLayout;
class CMemoryController;
class CProofingInfo;
class NXML;

// What the library operations ask of the dialog around them.
class TColorLibraryPanelHost {
public:
    virtual ~TColorLibraryPanelHost() = default;
    // The plug-in's string resource (UTF-8, may begin with the mark).
    virtual std::string String(long id) = 0;
    virtual void Alert(const std::string& text) = 0;
    // The string resource followed directly by the code.
    virtual void AlertCode(long id, long code) = 0;
    // A yes-or-no question; true for yes.
    virtual bool Question(const std::string& text) = 0;
    // The file-save dialog proposing `path` (UTF-8); 0 when confirmed, with
    // the chosen path in `path`.
    virtual int PutFile(std::string& path) = 0;
    // The folder dialog with a prompt; 0 when confirmed, the folder (UTF-8)
    // in `folder`.
    virtual int GetFolder(const std::string& prompt, std::string& folder) = 0;
    // The assign-profile dialog (19151) for a colour-space code (0x4000: ink
    // levels, the name an ink setting); true when confirmed, with the name
    // chosen.
    virtual bool AssignProfile(int16_t code, std::string& name) = 0;
    virtual void Cursor(const char* name) = 0;
    virtual void Log(const std::string& line) = 0;
    // Minimum width of one view for a layout (the first view's measure).
    virtual int MinWidthByLayout(CLayout* layout) = 0;
};

// This run's user identifier, written into lock files and shown in the log:
// drawn once per run from the system's random source.
extern const std::string& sUUIDStr;

class ColorLibraryPanelLibraries {
public:
    static constexpr size_t kMaxLibraries = 20;
    static constexpr long kStrOpenError = 16002, kStrAlreadyOpen = 16018, kStrTooMany = 16924,
                          kStrTooOld = 16930, kStrNoProfile = 16932, kStrInUse = 16942,
                          kStrReplaceQuestion = 16273;
    static constexpr const char* kWatchCursor = "Photoshop Cursor Watch";
    // A file that cannot be moved or made beside a library.
    static constexpr int16_t kIOError = -36;

    ColorLibraryPanelLibraries(TColorLibraryPanelHost& host, CMemoryController* memory, void* owner);
    ~ColorLibraryPanelLibraries();
    ColorLibraryPanelLibraries(const ColorLibraryPanelLibraries&) = delete;
    ColorLibraryPanelLibraries& operator=(const ColorLibraryPanelLibraries&) = delete;

    int16_t OpenLibraryData(std::unique_ptr<CColorLibraryViewData>& record, const NPath& path, bool create);
    int16_t OpenLibrary(const NPath& path, int* index);
    // A new library never takes the place of a file: a file at the path
    // refuses it.
    int16_t CreateLibrary(const NPath& path, int* index);
    // A new library in place of the file at the path, which the user agreed
    // to replace in the save dialog: the file steps aside until the library
    // exists and comes back when it cannot be made (its code is answered).
    int16_t ReplaceWithNewLibrary(const NPath& path, int* index);
    bool IsOpenLibrary(const NPath& path, CColorLibraryViewData** record = nullptr) const;
    int16_t CloseLibrary(int index);
    int16_t CloseLibraryData(CColorLibraryViewData* record);
    int16_t DefaultLayout(int index);
    // With a room per view (> 0), fails with -500 when the layout needs more.
    int16_t OpenLayout(const NPath& path, int index, int roomPerView);

    int Count() const { return int(_libraries.size()); }
    CColorLibraryViewData* At(int index) const;
    int IndexOf(const CColorLibraryViewData* record) const;
    CColorLibraryViewData* FindByID(uint32_t id) const;
    const std::vector<CColorLibraryViewData*>& Libraries() const { return _libraries; }

    // Hands a copy of the proofing settings to the library at `index`, or to
    // every open library for -1.
    void UpdateProofingInfo(const CProofingInfo& proofing, int index);
    // The searched field name of every open library (255 bytes at most).
    void SetFindField(const char* text);

    // The proposed name of an upgrade copy: the last "_v3" of the base name
    // becomes "_v5" (or "_v5" is appended), extension "vdb".
    static NPath UpgradeName(const NPath& path);
    // The confirmed path with the extension "vdb"; when the forced extension
    // names another existing file, the user is asked first (nothing: no).
    static std::optional<NPath> ForcedVdbPath(TColorLibraryPanelHost& host, const std::string& chosen);

    // The stored list of libraries (preference file): libraries stored as
    // FilePath.ID0 .. ID19 are opened (missing files skipped), each with its
    // stored layout (the standard one when it cannot be read) and shared
    // flag; `opened` is called with each record.
    void LoadLibraries(const std::function<void(CColorLibraryViewData*)>& opened);
    // Writes the list; older entries of the three keys are removed.
    void SaveLibraries() const;

    // ImportLibrariesXML: creates a library for every "ColorLibrary" element
    // under "ColorLibraries" in the folder and fills it. `imported` is given
    // each library made (to copy a view's layout and show it); shared
    // libraries get the shared-library password and the shared flag.
    int16_t ImportLibrariesXML(NXML* document, const std::string& folder, bool shared,
                               const std::function<void(CColorLibraryViewData*)>& imported);

    // The shared-library password in its one-way form: the installation's
    // setting (QEL_COLORLIB_SHARED_LOCK, in UPasswordHash's form) or the
    // form of the default "QJX".
    static const std::string& SharedLockForm();

    // Seams for tests: whether the run may write a library file in place
    // (null: the file system is asked), and the folder where read-only
    // copies go (empty: the system's temporary folder).
    static void SetWritableTest(std::function<bool(const std::string& path)> test);
    static void SetTemporaryFolder(const std::string& folder);

private:
    int16_t _openLibrary(const NPath& path, int* index, bool create);
    bool _writable(const NPath& path) const;
    // In place: the lock file is taken or the library is another user's.
    bool _takeLock(const NPath& path, NPath& lockPath);
    int16_t _readOnlyCopy(const NPath& path, NPath& workPath);
    void _attachInfo(CColorLibraryViewData& record);
    void _inkSetting(CColorLibraryViewData& record);
    void _profile(CColorLibraryViewData& record);
    void _alertWithPath(long id, const NPath& path, bool macRoman);
    void _closeAfterFailure(int index);

    TColorLibraryPanelHost& _host;
    CMemoryController* _memory;
    void* _owner;
    std::vector<CColorLibraryViewData*> _libraries;
};
