#pragma once

// The resolution of a file that an output-setting element names in one
// attribute (a profile's "Filename", a colour engine's settings file): the
// loaded value, with its "${...}" variables replaced by the providers (an
// empty result resolves to the empty name), a working-path prefix resolved,
// made absolute against the element's folder or the variables' folder, passed
// through the caller's resolution callback and with aliases resolved, is
// written into the element's refactored copy under the same attribute. It
// succeeds when the value is empty or the file exists; a missing file is
// reported to the error handler as QelNotFoundFileException.
//
// With `builtInNames`, a value that names a profile known by name
// (NRipTicketFile::BuiltInName) has only its last part written and nothing
// is tested; any other is a file's name whatever its last part.

#include "NPath.h"
#include "NRipPlainElement.h"

#include <cstdint>
#include <string>

class NRipBaseObject;
class NRipBasePtrArray;

struct NRipFileResolver {
    NPath parentURL;
    NRipSourceHandler callback = nullptr;
    void* callbackData = nullptr;

    bool Resolve(NRipBaseObject& element, const std::string& key, NRipBasePtrArray* providers,
                 bool builtInNames) const;

    // `name` joined to `base` when relative, passed through the callback (a
    // refusal raises QelNotFoundFileException with the path), made absolute
    // and with aliases resolved; whether the file exists is not tested. The
    // callback is not asked about a file of the container job above
    // `element` (NRipTicketFile::AskHandler).
    NPath ResolvePath(const NString& name, const NPath& base, const NBaseObject* element = nullptr) const;

    // The name as the providers leave it, in list order: a variable set
    // replaces its variables (unknown ones by the empty text) and, when that
    // changed the name, its folder becomes `base`; working paths resolve
    // their names with `pathFlags`. False when a variable set emptied it.
    static bool ProvidedName(NString& name, NPath& base, NRipBasePtrArray* providers, uint64_t pathFlags);

    // Copies the resolved file of `key` into an exported job (nothing for an
    // empty name or one beginning with "@"); with kExportRelink the loaded
    // copy then names the exported file. ExportFile's code.
    static int32_t Export(NRipBaseObject& element, const std::string& key, NPath& folder, NString& name,
                          uint64_t flags, NRipBasePtrArray* providers);

    // The FATAL record of a file that did not resolve: the name as given
    // alone while nothing was resolved, else the candidate path and the
    // name as given.
    static void LogNotFound(const NString& refactored, const NString& loaded);
};
