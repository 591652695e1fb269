/*
 * Turns the file name in an element's attribute into an absolute path and keeps it beside the
 * loaded value. Resolve lets ProvidedName rewrite the name and its base folder, then ResolvePath
 * builds the path from both. Failures on the way are thrown, and Resolve turns them into one
 * report and a false answer. Export works from the refactored value, so it does nothing until one
 * has been written.
 */
#include "NRipFileResolution.h"

#include "NFile.h"
#include "NLog.h"
#include "NRipBaseObject.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipSourceUtils.h"
#include "NRipTicketFile.h"
#include "NRipVariableProvider.h"
#include "NRipWorkingPaths.h"
#include "QelRipEngineExceptions.h"

#include <cstdlib>
#include <memory>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

} // namespace

bool NRipFileResolver::Resolve(NRipBaseObject& element, const std::string& key, NRipBasePtrArray* providers,
                               bool builtInNames) const
{
    try {
        NString given;
        element.AttributeForKey(key, given, NRipBaseObject::kLoaded);
        if (given.Empty())
            return true;
        NString name = given;
        if (builtInNames && NRipTicketFile::BuiltInName(name.Data(kUTF8))) {
            element.SetAttributeForKey(key, NPath(name).GetFileName(), NRipBaseObject::kRefactored);
            return true;
        }
        NPath base = parentURL;
        if (!ProvidedName(name, base, providers, 0x1)) {
            element.SetAttributeForKey(key, "", NRipBaseObject::kRefactored);
            return true;
        }
        const NPath path = ResolvePath(name, base, &element);
        // The path is written before the file is tested, so a missing file still leaves the
        // candidate path in the refactored copy.
        element.SetAttributeForKey(key, NString(path.Data(kUTF8), kUTF8), NRipBaseObject::kRefactored);
        if (!NFile(path).Exists())
            throw QelNotFoundFileException(path.Data(kUTF8), QelNotFoundFileException::eCode);
        return true;
    } catch (const std::exception& exc) {
        HandleCaught(exc);
        return false;
    }
}

NPath NRipFileResolver::ResolvePath(const NString& name, const NPath& base, const NBaseObject* element) const
{
    const NPath kept(name);
    NPath path = kept;
    // With the base "/work/job", the name "img/a.tif" becomes "/work/job/img/a.tif"; without a
    // base the name stays relative until Absolute() below.
    if (path.IsRelative() && !base.Empty())
        path = NPath(base, path).Absolute();
    std::string replacement;
    // The handler gets both the name before joining and the joined path. A negative answer is a
    // refusal and raises the same exception as a missing file.
    if (NRipTicketFile::AskHandler(element, callback, callbackData, kept.Data(kUTF8), path.Data(kUTF8),
                                   &replacement) < 0)
        throw QelNotFoundFileException(path.Data(kUTF8), QelNotFoundFileException::eCode);
    if (!replacement.empty())
        path = NPath(replacement, kUTF8);
    // Repeated here because the replacement may itself be relative, or the base may have been
    // empty.
    path = path.Absolute();
    path.ResolveAlias();
    return path;
}

bool NRipFileResolver::ProvidedName(NString& name, NPath& base, NRipBasePtrArray* providers,
                                    uint64_t pathFlags)
{
    if (!providers)
        return true;
    // Each provider sees the name as the one before it left it, so the list's order decides the
    // result. Null entries match neither cast and are passed over.
    for (NRipBasePtr* entry : *providers) {
        NBaseObject* provider = entry ? entry->Ptr() : nullptr;
        if (auto* variables = dynamic_cast<NRipVariableSet*>(provider)) {
            std::string text = name.Data(kUTF8);
            variables->ReplaceStringVariables(text, -1, NRipBaseObject::kReplaceEmptyIfUnknown, false);
            const NString replaced(text, kUTF8);
            // A set that changed nothing must not set the base either, or the name would be joined
            // to the folder of a set that had no part in it.
            if (replaced.CompareNoCase(name) == 0)
                continue;
            name = replaced;
            // An emptied name ends the walk at once; Resolve then writes the empty name and
            // reports success.
            if (name.Empty())
                return false;
            if (!variables->GetParentURL().Empty())
                base = variables->GetParentURL();
        } else if (auto* paths = dynamic_cast<NRipWorkingPaths*>(provider)) {
            paths->Resolve(&name, pathFlags);
        }
    }
    return true;
}

int32_t NRipFileResolver::Export(NRipBaseObject& element, const std::string& key, NPath& folder, NString& name,
                                 uint64_t flags, NRipBasePtrArray* providers)
{
    NString refactored, loaded;
    element.AttributeForKey(key, refactored, NRipBaseObject::kRefactored);
    if (refactored.Empty() || refactored.Data(kUTF8)[0] == '@')
        return 0;
    element.AttributeForKey(key, loaded, NRipBaseObject::kLoaded);
    NString id;
    NPath file(refactored), reference(loaded);
    const int32_t result = NRipSourceUtils::ExportFile(folder, name, id, file, reference, flags, providers);
    if (result != 0)
        return result;
    // Reached only after a successful export. The refactored copy is left alone and still names
    // the file that was exported.
    if (flags & NRipSourceUtils::kExportRelink)
        element.SetAttributeForKey(key, reference, NRipBaseObject::kLoaded);
    return 0;
}

void NRipFileResolver::LogNotFound(const NString& refactored, const NString& loaded)
{
    NLogMessage log(__FILE__, __LINE__, "Refactor", "FATAL");
    if (refactored.Empty())
        log.messageSave("Souce file '%s' not found.", loaded.Data(kUTF8).c_str());
    else
        log.messageSave("Souce file '%s (%s)' not found.", refactored.Data(kUTF8).c_str(),
                        loaded.Data(kUTF8).c_str());
}
