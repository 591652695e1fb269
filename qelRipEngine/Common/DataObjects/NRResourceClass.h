#pragma once

// The class of resource the job's cache makes for a source, by name of the
// class ("NRImageTIFF"), or empty when the source gets none:
//   1. a source with a "Provider" gets an NRImageCallback; a file without
//      "type" whose extension names a profile or a job ticket gets that
//      class (NRProfile, NRJob), since a catch-all loader may claim it;
//   2. a file that an image-engine loader reads: the loader's first suffix
//      compared without case with "." and each table name in order; no hit
//      gives NRImage;
//   3. otherwise the "type" attribute compared exactly with the names (no
//      match: no resource), or without one the file's extension compared
//      without case (no hit: NRUrl); no "type" and no URL: no resource.
// The file is looked at through a descriptor, opened once
// (qelfolders::OpenForReading: a loader's probe reads the checked file and
// never what its name leads to by then): a path that holds something other
// than a regular file (a FIFO, a device, a socket, a folder) raises
// QelFileCannotOpenException "<path> is not a regular file (<what>)", and is
// never opened for reading; an existing file that no loader reads, without
// "type" and without an extension, raises
// QelImageFormatNotSupportedException "no reader takes <path>". A missing
// file is left to the resource that opens it. The job's cache hands in the
// file it opened for the source; without one the file is opened here.
//
// A file that gets a plain NRUrl (an extension the table does not hold, or
// one of its URL kinds) is still a good source for what reads it by name (a
// curve, a layout, a variable); only an object that places it on a page
// would draw nothing, so RefusePlacing fails that object's job instead.

#include "NBaseObject.h"
#include "NPath.h"
#include "NString.h"
#include "QelReadFile.h"

#include <optional>
#include <string>

class NRResourceClass {
public:
    // The class of a table name, compared exactly or without case; empty
    // when the table does not hold it.
    static std::string ForName(const std::string& name, bool ignoreCase);
    // The first suffix of the image-engine loader that reads the file
    // (".tif"), or nothing when no loader reads it.
    static std::optional<std::string> LoaderSuffix(const qelfolders::TReadFile& file);
    // The same for the file at `url`, opened here; nothing for a missing
    // file or one that is no regular file.
    static std::optional<std::string> LoaderSuffix(const NPath& url);
    // The rule above; provider and type only when the source has them,
    // `opened` the file at `url` when the caller opened it.
    static std::string ForSource(bool hasProvider, const std::optional<NString>& type,
                                 const std::optional<NPath>& url,
                                 const qelfolders::TReadFile* opened = nullptr);
    // Raises "no reader takes <path>" when `resource`, the source an object
    // places, is a plain NRUrl of a file (no subclass: nothing of the engine
    // reads its bytes); any other resource, or a name the cache keeps as it
    // is ("@logo.lyt"), passes.
    static void RefusePlacing(const NBaseObject* resource);
};
