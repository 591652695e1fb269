#pragma once

// Opening an engine image from a file already opened for reading
// (qelfolders::TReadFile), so that the pixels read are those of the file that
// was checked, whatever its name leads to by then. Every loader reads the
// descriptor's path (/proc/self/fd/N); no name is ever parsed for loader
// options: they are given apart, by the loader's own property names, with
// their own types. The file stays open as long as the image (and any image
// made from it) lives.
//
// The loader is the one whose probe takes the file's bytes, chosen from
// the descriptor alone among the readers of sources: the engine's own
// loaders and libvips' built-in readers of VIPS and PPM files, never another
// loader of libvips or its modules (ImageMagick's reads an SVG's pictures by
// name and starts delegate programs): the engine's own probes read its path; libvips' and its
// modules' read a stream of it or its first bytes, never a name (a probe
// by name may resolve the descriptor's path and open what the name leads to
// by then), and a loader of theirs with neither form is used only when
// named. It is built outside
// libvips' operation cache: a descriptor's path names another file once the
// descriptor is closed, so no load of one may be handed out for another. A
// file that only one of the older format classes reads (PKSP) opens through
// it, without options. A PDF or PostScript page loses the transparency band
// the renderer adds, as the older PDF format gives it.

#include "QelExport.h"
#include "QelReadFile.h"
#include "QelVImage.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace qelvips {

struct TLoadOption {
    std::string name;
    bool isText = false;
    int number = 0;
    std::string text;

    static TLoadOption Number(const std::string& name, int value) { return {name, false, value, {}}; }
    static TLoadOption Text(const std::string& name, const std::string& value)
    {
        return {name, true, 0, value};
    }
};

// A flag another thread raises to stop a read (a job's stop).
using TReadStop = std::shared_ptr<const std::atomic<bool>>;

// Keeps `file` open until `image` is gone: for an operation that reads the
// file by its descriptor's path whenever it needs it.
QEL_VIPS_API void HoldOpen(VipsImage* image, const std::shared_ptr<const qelfolders::TReadFile>& file);

// The nickname of the loader LoadFile takes for `file` when given none;
// null when no reader of sources takes it or its bytes cannot be read. A descriptor is
// probed once: later calls answer what its first probe found.
QEL_VIPS_API const char* LoaderOf(const qelfolders::TReadFile& file);

// The image of `file`; with `loader` (a nickname, "qeltiffload") that loader,
// refused when its probe does not take the file. `access` is the reading
// its pixels get: a sequential image gives its lines once, from the top
// down, to one reader (a loader that decodes so then holds a few lines,
// however large the file); random access may read any area any number of
// times (such a loader then decodes the image whole). Once `stop` is raised
// every request of the image fails ("the read was stopped"), whatever the
// access and however much of it is decoded already; where the loader reads
// its lines in order and takes one (the engine's PNG and JPEG file readers)
// it also ends that read at its next line, a whole decode for random access
// included. The image keeps it. The older format classes read as they always do.
// Throws vips::VError with libvips' text ("<loader>: ...", "not a known
// file format").
QEL_VIPS_API QelVImage LoadFile(const std::shared_ptr<const qelfolders::TReadFile>& file,
                                const std::string& loader = std::string(),
                                const std::vector<TLoadOption>& options = {},
                                VipsAccess access = VIPS_ACCESS_RANDOM, const TReadStop& stop = {});

} // namespace qelvips
