#pragma once

// Export of the files a job ticket refers to: ExportFile copies one file (or
// folder) into the export folder, chooses the sub-folder it lands in,
// rewrites the reference to point at the copy and lets the job's cached
// resource of the same source export the files it depends on.
//
// Sub-folders: a relative reference keeps its own folder inside the export
// folder ("images/a.tif" lands in "<folder>/images/"); a reference through a
// variable lands where the variable's value says; everything else, and
// anything that would land outside the export folder (".." in a reference or
// a value), goes into a sub-folder named by the unsigned decimal CRC-32 of
// the UTF-8 bytes, with byte-order mark, of the original's folder, so files of
// one folder stay together and equal names from different folders do not
// collide. Every copy is written beside its destination and renamed over it,
// so a failed copy leaves an older file whole. Folder copies walk no folder
// twice and fail on a tree deeper than kMaxFolderDepth levels.

#include "NPath.h"
#include "NString.h"

#include "NException.h"

#include <cstdint>
#include <memory>

class NFile;
class NRipBasePtrArray;

class NRipSourceUtils {
public:
    // Export flags; other bits are handed on untouched.
    static constexpr uint64_t kExportRelink = 0x1000000;
    static constexpr uint64_t kExportNested = 0x2000000;
    static constexpr uint64_t kExportOverwrite = 0x4000000;
    static constexpr uint64_t kExportFolders = 0x8000000;
    static constexpr int32_t kMaxFolderDepth = 64;

    // `url` is the resolved file or folder, `reference` the name as the
    // ticket writes it (rewritten with kExportRelink unless it holds a
    // variable, whose value is changed instead). 0, or -1 after the error
    // handler has the exception; files already copied stay.
    static int32_t ExportFile(NPath& folder, NString& name, NString& id, NPath& url, NPath& reference,
                              uint64_t flags, NRipBasePtrArray* providers);

    struct TCopyContext {
        NPath base;        // the folder being copied
        NPath destination; // where its tree goes
        uint64_t flags = 0;
        std::unique_ptr<NException> error; // what stopped the walk
    };

    // The per-file step of a folder copy (context: a TCopyContext): 0, or 1
    // with the failure kept in the context, which ends the walk.
    static int32_t _copyTo_fn(const NFile& file, void* context);

    // The sub-folder name of a folder: the unsigned decimal CRC-32 of its
    // UTF-8 text with byte-order mark.
    static NString ChecksumFolderName(const NPath& folder);

private:
    // One entry of a folder copy; raises what ends the walk.
    static void copyEntry(const NFile& file, TCopyContext& context);
};
