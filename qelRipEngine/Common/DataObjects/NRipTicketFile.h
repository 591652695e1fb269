#pragma once

// How the RIP engine reads a file that a job ticket names: a source, a
// nested ticket, a profile, a curve, a transform's file. Whoever wrote the
// ticket chose the name, and the file may change while the job runs (it
// may lie in a folder others write to), so every such file is read through
// here, at every level of nesting:
//   - Resolve: a relative name is read against the folder of the ticket that
//     holds the element naming it (a nested ticket's own folder), never
//     against the process's working folder.
//   - Ask: the caller's source handler (given to the job when it was made)
//     judges the path; a negative answer refuses the file. A container job's
//     own files (its extraction, made by the engine for that job alone) are
//     the job's and are not asked about.
//   - Open: the handler is asked about the path as the ticket names it (a
//     refusal names it so, never by where its links lead); the file is then
//     opened once (qelfolders::OpenForReading: links resolved into the path
//     opened, no link followed while opening, only a regular file, never
//     waited on), and the handler is asked again about the path actually
//     opened, on its path handle before the file is opened for reading, so
//     what was judged is what is read and a refused file is never opened. A file of the
//     job's sources is opened once a job: a transform that reads a source's
//     file gets the source's descriptor. What reads the file then reads the
//     descriptor (its bytes, or its DescriptorPath for a reader that opens
//     files by name).
// A refusal or a failure raises: QelNotFoundFileException (the path) for a
// missing file or one the handler refuses, QelFileCannotOpenException
// "<path> <reason>" for one that is no regular file or changed while it was
// opened.

#include "NPath.h"
#include "NRipPlainElement.h"
#include "NString.h"
#include "QelReadFile.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class NBaseObject;
class NRipJob;

class NRipTicketFile {
public:
    using TFile = std::shared_ptr<const qelfolders::TReadFile>;

    // The job whose ticket holds `element` (an element, a transform or a
    // resource of a job; the job itself), or null.
    static NRipJob* JobOf(const NBaseObject* element);
    // The outermost job above `element`: the job of the ticket a nested
    // ticket's job is part of (JobOf when it is nested in none), or null.
    static NRipJob* OutermostJobOf(const NBaseObject* element);

    // Whether `utf8` names a profile known by name, not a file: a name that
    // begins with "@" and has no folder in it ("@sRGB"), or one whose last
    // part is the key of one of the colour framework's built-in profiles
    // ("profiles/@sRGB"). Any other name with a folder names a file whatever
    // its last part ("sub/@x.icc"), judged and opened as every file a ticket
    // names.
    static bool BuiltInName(const std::string& utf8);

    // `name` as the ticket gives it, made absolute against the folder of the
    // ticket that holds `element` when relative (the working folder only
    // when there is no such folder). Names the engine keeps as they are
    // ("@sRGB", "$var") and the empty name come back unchanged.
    static NPath Resolve(const NBaseObject* element, const NString& name);

    // Resolve, then Ask: the path a transform or an element keeps for a
    // file its ticket names. Raises QelNotFoundFileException (the path) when
    // the handler refuses it or, with `mustExist`, when nothing is there;
    // the file is not opened.
    static NPath ResolveAllowed(const NBaseObject* element, const NString& given, bool mustExist = true);

    // Whether `element`'s job may read `path` (absolute), named `given` in
    // its ticket: true without a source handler and for a container job's
    // own files, else the handler's answer (a path it gives instead is put
    // into `replacement` when asked for, and freed otherwise).
    static bool Ask(const NBaseObject* element, const std::string& given, const std::string& path,
                    std::string* replacement = nullptr);
    // Whether `element`'s job reads under a source handler: whoever wrote
    // its ticket is not trusted with the files the job reads, so neither
    // with any it would write. Such a job writes only the outputs its
    // caller names; a file its ticket names for writing is refused.
    static bool Confined(const NBaseObject* element);
    // The same with the handler an element was given itself: its answer
    // (negative: refused), 0 without a handler and for a container job's own
    // files. Texts are UTF-8, handed to the handler behind the byte-order
    // mark.
    static int32_t AskHandler(const NBaseObject* element, NRipSourceHandler handler, void* data,
                              const std::string& given, const std::string& path, std::string* replacement);

    // The name a message gives the file at `path` (absolute) that
    // `element`'s job reads: a file of a container job's own extraction as
    // the container names it, "<container> (<entry>)", never by the engine's
    // private folder it was extracted to; any other as it is.
    static std::string NameOf(const NBaseObject* element, const std::string& path);

    // Opens `path` (absolute) for `element`, named `given`, as above (with
    // `missingIsNull` as OpenAnew).
    static TFile Open(const NBaseObject* element, const NPath& path, const NString& given,
                      bool missingIsNull = false);
    // The same without looking for a source of the job that holds the file
    // open already (what a source's own resource calls). With
    // `missingIsNull`, a missing file the handler does not refuse gives null.
    static TFile OpenAnew(const NBaseObject* element, const NPath& path, const NString& given,
                          bool missingIsNull = false);

    // Opens `path` (absolute) into `file` as qelfolders::OpenForReading does,
    // judged by `allowed` first on `path` as given (the handler names a
    // refusal so, resolving its links itself), then on the path handle of
    // what is opened, before anything is opened for reading. Its result, and
    // with `refused` set EPERM when either answer was no; nothing is read.
    static int OpenJudged(const std::string& path, const std::function<bool(const std::string& judged)>& allowed,
                          qelfolders::TReadFile& file, std::string& reason, bool& refused);

    // The whole file, at most `limit` bytes; QelFileCannotOpenException
    // "<name> cannot be read: <reason>" otherwise (`name` the file's path
    // when empty).
    static std::string ReadAll(const qelfolders::TReadFile& file, uint64_t limit,
                               const std::string& name = std::string());

    // The colour profile the file holds, loaded from its bytes (at most
    // kMaxProfileBytes) under its path (the name the profile answers as its
    // file); null when it holds none. The caller closes it.
    static constexpr uint64_t kMaxProfileBytes = uint64_t(256) << 20;
    static void* LoadProfile(const qelfolders::TReadFile& file);
};
