#pragma once

#include "NInkScheme.h"
#include "NString.h"
#include "qelTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

// The ink schemes of one folder, kept for the whole process so that a
// coloration whose ink setting names a scheme can be printed through it.
// The list is empty until a folder is loaded; each load replaces it. One
// mutex guards it: a load takes it to empty the list and again for each
// file, a search holds it while it walks the list, so a search during a
// reload sees the list between two files. Schemes found are handed out as
// copies, which stay valid after a reload.
//
// A thread may work on a list of its own instead (TOwn, SetThreadList): a
// RIP job's, so that the job resolves the schemes of its own settings only,
// whatever job ran before it or runs beside it on another thread, and leaves
// the process's list (the plug-ins') as it was. Every call below made on
// that thread then works on that list.
class NInkSchemeList {
public:
    enum : int32_t { kErrFolder = -109 };

    // A list of its own, empty until a folder is loaded into it.
    class TOwn;
    static TOwn* NewOwn();
    static void DeleteOwn(TOwn* own);
    // From now on the calls of this thread work on `own` (null: the
    // process's list); answers the list they worked on before, for the
    // caller to put back. `own` must outlive its use on the thread.
    static TOwn* SetThreadList(TOwn* own);

    // Empties the list, then walks the folder and every folder below it and
    // appends every valid scheme read from a file whose extension is "xml"
    // in any case, in walk order (names in byte order within a folder);
    // other files and unreadable schemes are skipped. The walk goes from
    // descriptors (qelfolders::WalkFolderWithoutLinks): the links of the
    // folder's own path resolved once, a link below it is not followed (it and
    // what lies below it are left out, logged), and each file is read, at
    // most 16 MiB, through the descriptor it was opened and checked on. 0;
    // -1 when the folder cannot be walked (the list then stays empty); -109
    // for a null folder or an exception.
    static int32_t LoadFolder(const char* folder, int engine);
    // The walk LoadFolder makes, handing each scheme read (valid or not) to
    // `found` instead of keeping it: for a folder of schemes of its own. 0;
    // -1 when the folder cannot be walked.
    static int32_t WalkFolder(const char* folder, int engine,
                              const std::function<void(std::unique_ptr<NInkScheme> scheme)>& found);
    // A copy of the first scheme whose "Name" equals the name without regard
    // to case, owned by the caller; null when none.
    static NInkScheme* CopyByName(const NString& name);
    static size_t Size();
    static void Clear();

    // The ink-colour table of a scheme as the framework hands it out: the
    // scheme's "Space" as the colour space (left alone without one), then
    // for each of its first 32 inks the low byte of "ID" (left alone without
    // one), "ShortName" and "LongName" as stored (UTF-8) cut to their fields
    // at a character boundary and zero-terminated, "RGB" as three bytes and
    // the low byte of "ChromundPosition" (255 without one). Throws when an
    // attribute does not read; the table is then filled as far as it got.
    static void Information(const NInkScheme& scheme, qelTypes::TRipInkColors& table);
};
