#pragma once

// CColorLibraryViewData: one open colour library as the colour library panel
// keeps it. The panel's library operations fill it; the view groups show
// the library it stands for, the title popup lists it, and the panel's
// messages and preferences read and write its search and scroll state.
//
// While the library is open the record holds two references to its
// database: its own (`database`) and one more taken when the database is
// opened (`openReference`); closing drops the second, destroying the record
// the first. Destroying a record releases the database and its paths only:
// the record set, the layout filler, the layout and the colour-management
// information are released by the panel's close before.
//
// `libraryID` names the library in messages and in the title popup: the
// CRC-32 of the UTF-8 text of `libraryPath` without byte-order mark, 0 while
// the library is closed. Texts of `stringFind` and `fieldFind` are at most
// 255 bytes and a terminating zero.

#include "Fbl.h"
#include "NPath.h"

#include <cstdint>

class CMemoryController;
class CVDBMarked;
class CLayoutFillFromVDB;
class CLayout;
class CVDBColorManagementInfo;

class CColorLibraryViewData {
public:
    // The layout is made empty on the given memory controller (the plug-in's
    // global one); the record set and the filler come when the library opens.
    explicit CColorLibraryViewData(CMemoryController* controller = nullptr);
    virtual ~CColorLibraryViewData();

    CColorLibraryViewData(const CColorLibraryViewData&) = delete;
    CColorLibraryViewData& operator=(const CColorLibraryViewData&) = delete;

    // The CRC-32 of the path's text in UTF-8, without byte-order mark.
    static uint32_t LibraryIDOf(const NPath& path);
    // What closing the library releases: the record set, the layout filler
    // and the layout, and the second reference to the database; the library
    // is closed afterwards (libraryID 0).
    void ReleaseOwned();
    // Sets libraryID from libraryPath (the library is open).
    void UpdateLibraryID() { libraryID = LibraryIDOf(libraryPath); }
    // Copies at most 255 bytes of the text into a 256-byte field, never
    // ending inside a UTF-8 character.
    static void CopyFindText(char (&field)[256], const char* text);

    fbl::smart_ptr<fbl::I_Database> database;
    fbl::smart_ptr<fbl::I_Database> openReference;
    bool isOpen = false;
    CVDBMarked* marked = nullptr;
    CLayoutFillFromVDB* layoutFill = nullptr;
    NPath workPath;
    NPath libraryPath;
    NPath lockPath;
    NPath fileName;
    CLayout* layout = nullptr;
    NPath layoutPath;
    int64_t originH = 0, originV = 0;
    float colorFind[4] = {0.5f, 0.5f, 0.5f, 0.0f};
    int16_t colorFindSpace = 0;
    char stringFind[256] = {};
    char fieldFind[256] = {};
    CVDBColorManagementInfo* colorInfo = nullptr;
    bool sharedFlag = false;
    uint32_t libraryID = 0;
};
