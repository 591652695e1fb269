#pragma once

// How exported pages reach their destination: the options carried after an
// output path's file name, the names of the files of a multi-page or
// multi-copy export, a page title made one safe name component, a free name
// beside an existing file and the move of a written file to its place.
//
// Names: "%s_p%d_c%d" with several pages and copies, "%s_p%d" with several
// pages, "%s_%d" (page number) with one copy, else "%s_c%d"; numbers count
// from 1. A free name is the path itself, else "base-N.ext" for the first N
// from 1 under which nothing exists.
//
// Moves: the source and the destination are on one volume when the folders
// that hold them have the same device (st_dev). On one volume a straight
// move renames the source over the destination, any other first renames it
// to a temporary ".tmp" file beside the destination and that over the
// destination; across volumes the bytes are copied into a file beside the
// destination that replaces it once whole (qelfolders::PendingSave), so a
// failed copy never leaves a partial file under the destination's name.
// Before it takes the name the file is flushed to the disk and given its
// final mode: a replaced file's mode is kept, a new file gets 0666 less the
// process's umask.
//
// Never replacing (kNeverReplace), a moved or copied file takes the first
// free name in one step that refuses a taken one (qelfolders::
// RenameNoReplace): a file that appears under that name meanwhile is passed
// over for the next, never replaced, and a name other than the destination
// is logged. Whatever fails, the destination and every other existing file
// keep their bytes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class NRipJob;

namespace ripexport {

// Flags of the page export that decide how files reach their place.
constexpr uint64_t kStraightMove = 0x1000000;
constexpr uint64_t kNeverReplace = 0x2000000;
// With kNeverReplace: the file takes the destination's own name or fails
// (QelRuntimeException naming it), never a free name beside it; for the one
// file a caller names, whose name it then shows as the file written.
constexpr uint64_t kOnlyThisName = 0x10000000;
// With kNeverReplace: the destination's folder is opened once with no link
// followed in any of its parts, and the file is made and named in it by
// that descriptor (openat, renameat), so a folder replaced by a link while
// the job ran fails the move (QelRuntimeException naming the folder) and
// nothing is written where the link leads. For a caller whose folder has
// its links resolved already.
constexpr uint64_t kNoLinkInFolder = 0x20000000;

// Splits the last component of `path` at ":": the target is the path with
// that component's first piece as its file name, `pieces` the pieces after
// it (empty ones kept). A path without ":" in its file name is its own
// target, with no pieces.
void SplitOutputPath(const std::string& path, std::string& target, std::vector<std::string>& pieces);

// Stores the pieces' encoding options in the job's output encoding options
// by the target's extension: TIFF compression, tile or strip layout and extra
// parameters; JPEG and PNG compression value. Others are ignored.
void ApplyEncodingOptions(NRipJob& job, const std::string& extension, const std::vector<std::string>& pieces);

std::string FormatFileName(const std::string& base, int32_t page, int32_t pageCount, int32_t copy,
                           int32_t copies);

// The next page and copy of a multi-file export: with one copy the page
// runs; with several and collate the page runs first, else the copy.
void NextPageAndCopy(int32_t& page, int32_t& copy, int32_t pageCount, int32_t copies, bool collate);

// The title as one file-name component: "/", "\\", NUL and every control
// character become "_". QelRuntimeException for "." and "..", which name
// folders, not files.
std::string SafeComponent(const std::string& title);

// The path, or the first "base-N.ext" beside it that does not exist.
std::string FreeFileName(const std::string& path);

// Moves `source` to `destination` under the flags above: 0 with the name
// the file took in `taken` (when given: the destination, or a free name
// beside it), or -1 after reporting why (the source stays where it was when
// nothing was moved).
int32_t MoveExportFile(const std::string& source, const std::string& destination, uint64_t flags,
                       std::string* taken = nullptr);

// Why a writer that failed on a file of about `bytes` bytes in `folder`
// found no room there: "No space left on device" when the folder's file
// system has fewer bytes free, else the system's reason as a file of the
// folder's own meets a byte written at that size (a file-size limit, a
// quota; the file removed at once); empty when there is room, so the
// writer's own reason stands.
std::string NoRoomFor(const std::string& folder, uint64_t bytes);

// The mode new output files get (a replaced file keeps its own): 0666 less
// the process's umask.
uint32_t OutputFileMode();

// Tests decide sameness of volume in place of the device test; an empty
// function restores it.
void SetSameVolumeTest(std::function<bool(const std::string& a, const std::string& b)> test);

// Tests are told each free name a file never replacing one is about to
// take, just before it takes it (to make a file appear there meanwhile); an
// empty function ends it.
void SetBeforeNamingTest(std::function<void(const std::string& name)> test);

} // namespace ripexport
