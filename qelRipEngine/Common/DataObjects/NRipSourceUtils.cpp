/*
 * Copies one file or folder tree into an export folder and makes the ticket refer to the copy.
 * ExportFile first settles the target folder, then copies, then relinks, and last lets a cached
 * resource export into that same target; each step relies on the one before. For a folder, the
 * directory iterator calls _copyTo_fn for each entry, which leaves the work to copyEntry and
 * carries a failure back in the shared TCopyContext. Exceptions inside ExportFile become the
 * result -1.
 */
#include "NRipSourceUtils.h"

#include "NRipCache.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NRipBasePtr.h"
#include "NRipErrorBoundary.h"
#include "NRipVariableProvider.h"
#include "QelRipEngineExceptions.h"

#include <filesystem>
#include <iterator>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// Normalizing works on the text alone: "a/../b" becomes "b" without a look at the disk, and
// symbolic links are not followed.
std::filesystem::path fsPath(const NPath& path)
{
    return std::filesystem::path(path.Data(kUTF8)).lexically_normal();
}

NPath fromFs(const std::filesystem::path& path)
{
    return NPath(path.string(), kUTF8);
}

// True when `candidate` (relative paths against the current folder) lies in
// `folder` or is it, once "." and ".." are taken out.
bool inside(const NPath& candidate, const NPath& folder)
{
    const auto c = fsPath(candidate.Absolute());
    const auto f = fsPath(NPath(folder).MakeDirectory().Absolute());
    // With the folder "/out/", "/out/a/../b" gives "b" and is inside, while "/out/../x" normalizes
    // to "/x", gives "../x" and is not. An empty result means that no relative path exists between
    // the two.
    const auto relative = c.lexically_relative(f);
    return !relative.empty() && *relative.begin() != "..";
}

// The first variable's name: between the first "${" and the next "}".
bool firstVariable(const std::string& text, std::string& variable)
{
    // "${dir}/${name}.tif" yields "dir". Without a closing brace the answer is false and
    // `variable` keeps its old content.
    const size_t start = text.find("${");
    if (start == std::string::npos)
        return false;
    const size_t end = text.find('}', start + 2);
    if (end == std::string::npos)
        return false;
    variable = text.substr(start + 2, end - start - 2);
    return true;
}

// Gives null for a null entry, an entry without an object and an object of another kind, so
// callers can pass over mixed provider lists.
NRipVariableSet* variableSet(NRipBasePtr* entry)
{
    NBaseObject* element = entry ? entry->Ptr() : nullptr;
    return element && element->IsKindOf(NRipVariableSet::GetThisClass())
               ? static_cast<NRipVariableSet*>(element)
               : nullptr;
}

// Copies a file to `destination` through a temporary file beside it.
void copyFile(const NPath& source, const NPath& destination)
{
    // The temporary file lies in the destination's own folder, so the rename need not cross
    // volumes and the destination never holds a half-written copy.
    const NPath folder = NPath(destination).MakeParent();
    const NPath temporary = NFile::TempFile(folder, NString("part"));
    try {
        NFile(source).CopyTo(NString(temporary));
        NFile(temporary).RenameTo(NString(destination));
    } catch (...) {
        // A failure to remove the temporary file goes to the error handler alone, so that the
        // rethrow below still reports what stopped the copy.
        try {
            NFile(temporary).Remove();
        } catch (const NException& exc) {
            NErrorHandler::handle(exc);
        }
        throw;
    }
}

} // namespace

NString NRipSourceUtils::ChecksumFolderName(const NPath& folder)
{
    NChecksum crc;
    crc.Update(NString(folder.Data(kUTF8), kUTF8).DataBOM());
    // The number is unsigned here, unlike the signed one that names a source's temporary folder:
    // with all bits set this gives "4294967295", not "-1".
    return NString(NString::StringWithUInt(crc.Checksum()), kUTF8);
}

int32_t NRipSourceUtils::ExportFile(NPath& folder, NString& name, NString& id, NPath& url, NPath& reference,
                                    uint64_t flags, NRipBasePtrArray* providers)
{
    // Nothing to export counts as success, and the reference stays as it is.
    if (url.Empty())
        return 0;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NPath target = folder;
        const std::string written = reference.Data(kUTF8);
        const bool hasVariables = written.find("${") != std::string::npos;
        // Becomes true once a branch has settled on a place within the export folder; while false,
        // the checksum sub-folder is used below.
        bool chosen = false;
        std::string variable;
        if (hasVariables) {
            // Raised before anything is copied, since the variable cannot be looked up without
            // providers.
            if (!providers)
                throw QelExportFileException("empty arguments in variable source",
                                             QelExportFileException::eCode);
            if (firstVariable(written, variable)) {
                for (NRipBasePtr* entry : *providers) {
                    NRipVariableSet* variables = variableSet(entry);
                    NString value;
                    if (!variables || !variables->ValueVariable(NString(variable, kUTF8), value, 1))
                        continue;
                    // With the export folder "/out" and no parent URL, the value "images/a.tif"
                    // leads to "/out/images", "a.tif" to "/out", and "/data/a.tif" to "/out/" plus
                    // the checksum name of "/data". A parent URL of the variable set takes the
                    // place of "/out" as the starting point.
                    NPath candidate = folder;
                    const NPath parentURL = variables->GetParentURL();
                    if (!parentURL.Empty())
                        candidate = parentURL;
                    const NPath valuePath(value.Data(kUTF8), kUTF8);
                    const NPath valueFolder = valuePath.Parent();
                    if (valuePath.IsRelative()) {
                        if (!valueFolder.Empty())
                            candidate = NPath(candidate, valueFolder);
                    } else {
                        candidate = NPath(candidate, ChecksumFolderName(valueFolder).Data());
                    }
                    // A value may not lead the copy out of the export folder.
                    if (inside(candidate, folder)) {
                        target = fromFs(fsPath(candidate.Absolute()));
                        chosen = true;
                    }
                    // The first set that knows the variable decides, even when its folder was
                    // refused; later sets are not asked.
                    break;
                }
            } else {
                chosen = true; // no complete variable: the export folder itself
            }
        } else if (written.find('$') == std::string::npos && reference.IsRelative()) {
            // "images/a.tif" keeps its folder "images"; "../a.tif" fails the inside test and falls
            // back to the checksum name. Absolute references, and those with a "$" that opens no
            // variable, do not come here and fall back too.
            const NPath referenceFolder = reference.Parent();
            if (referenceFolder.Empty()) {
                chosen = true;
            } else {
                const NPath candidate(target, referenceFolder);
                if (inside(candidate, folder)) {
                    target = fromFs(fsPath(candidate.Absolute()));
                    chosen = true;
                }
            }
        }
        if (!chosen)
            target = NPath(target, ChecksumFolderName(url.Parent()).Data());
        target.MakeDirectory();

        NFile targetFolder(target);
        if (!targetFolder.Exists())
            targetFolder.CreateFolders();

        NFile source(url);
        const bool isFolder = source.IsDirectory();
        NPath sourcePath = url;
        if (isFolder)
            sourcePath.MakeFile();
        const NPath destination(target, sourcePath.GetFileName());
        const bool exists = NFile(destination).Exists();
        // An existing destination without the overwrite flag is left alone and is no failure: the
        // steps below still link to it.
        if (!exists || (flags & kExportOverwrite)) {
            if (isFolder) {
                // The flag is asked for just when a folder would really be copied; one that
                // already stands at the destination passes without it.
                if (!(flags & kExportFolders))
                    throw QelExportFileException(url.Data(kUTF8), QelExportFileException::eCode);
                TCopyContext context;
                context.base = NPath(url).MakeDirectory();
                context.destination = NPath(destination).MakeDirectory();
                context.flags = flags;
                // Folders are reported too, so that a tree deeper than the
                // limit fails instead of losing its deepest files.
                NDirectoryIterator walk(&_copyTo_fn, true);
                // The walk may go one level past the limit, 65 for 64, so that copyEntry meets the
                // first folder that is too deep and raises.
                const int32_t walked = walk.Iterate(NFile(context.base), true, &context, kMaxFolderDepth + 1);
                // The failure kept by the callback says more than the walk's negative result, so
                // it is raised first.
                if (context.error)
                    context.error->rethrow();
                if (walked < 0)
                    throw QelExportFileException(url.Data(kUTF8), QelExportFileException::eCode);
            } else {
                copyFile(url, destination.Absolute());
            }
        }

        // Relinking follows the copy: if copying raises, neither the reference nor a variable has
        // been changed.
        if (flags & kExportRelink) {
            if (hasVariables) {
                if (!providers)
                    throw QelExportFileException(written, QelExportFileException::eCode);
                if (!firstVariable(written, variable))
                    return 0; // nothing names the copy; nor is there a cache to ask
                for (NRipBasePtr* entry : *providers) {
                    NRipVariableSet* variables = variableSet(entry);
                    if (!variables)
                        continue;
                    // Each set is offered the path relative to its own parent URL, or to the
                    // export folder if it has none, until one accepts the change. From "/out", the
                    // copy "/out/images/a.tif" is offered as "images/a.tif".
                    NPath base = variables->GetParentURL();
                    if (base.Empty())
                        base = folder;
                    const NPath relative = destination.Relative(NPath(base).MakeDirectory());
                    if (variables->ChangeVariable(NString(variable, kUTF8), relative, 0))
                        break;
                }
            } else {
                reference = destination.Relative(NPath(folder).MakeDirectory());
            }
        }

        if (!providers)
            return 0;
        if (!id.Empty() && !providers->empty()) {
            // Resources export into `target`, beside the copy, and the added flag tells them that
            // the call is nested.
            const uint64_t nested = flags | kExportNested;
            for (NRipBasePtr* entry : *providers) {
                NBaseObject* element = entry ? entry->Ptr() : nullptr;
                if (auto* cache = dynamic_cast<NRipCache*>(element)) {
                    // The job's own cache: its resource of the source (a
                    // nested job, colorations) exports what it depends on.
                    if (NRObject* resource = cache->ObjectCacheByID(id))
                        resource->Export(target, name, static_cast<unsigned long>(nested), providers);
                    break;
                }
                if (!element || !element->IsKindOf(NRipResourceCache::GetThisClass()))
                    continue;
                // The resource's own export does not decide this file's.
                static_cast<NRipResourceCache*>(element)->ExportResource(id, target, name, nested, providers);
                // The search ends at the first cache of either kind, whether or not it knows the
                // id.
                break;
            }
        }
        return 0;
    });
}

// Exceptions are kept in the context instead of passing through the iterator. A clone is stored
// because the caught object ends with its handler; ExportFile rethrows it after the walk.
int32_t NRipSourceUtils::_copyTo_fn(const NFile& file, void* data)
{
    auto* context = static_cast<TCopyContext*>(data);
    try {
        copyEntry(file, *context);
        return 0;
    } catch (const NException& exc) {
        context->error.reset(exc.clone());
    } catch (const std::exception& exc) {
        context->error = std::make_unique<QelRuntimeException>(exc.what(), 0);
    }
    return 1;
}

void NRipSourceUtils::copyEntry(const NFile& file, TCopyContext& context_)
{
    TCopyContext* context = &context_;
    if (file.IsDirectory()) {
        // A folder at "a/b" below the base counts as 2 levels; 64 pass and 65 raise.
        const auto levels = fsPath(file.Path()).lexically_relative(fsPath(context->base));
        if (std::distance(levels.begin(), levels.end()) > kMaxFolderDepth)
            throw QelExportFileException("Folder tree deeper than " + std::to_string(kMaxFolderDepth) +
                                             " levels: " + file.Path().Data(kUTF8),
                                         QelExportFileException::eCode);
        // Nothing is created for the folder itself. Folders come into being as parents of the
        // entries below, so an empty one leaves no trace in the copy.
        return;
    }
    const NPath relative = file.Path().Relative(context->base);
    const NPath destination(context->destination, relative);
    NFile parent(NPath(destination).MakeParent());
    if (!parent.Exists())
        parent.CreateFolders();
    // Noted before the copy because it decides twice: whether the entry is skipped, and whether a
    // failed copy ends the walk (no older file) or is merely reported (an older one remains).
    const bool existed = NFile(destination).Exists();
    if (!file.IsFile() || (existed && !(context->flags & kExportOverwrite)))
        return;
    try {
        copyFile(file.Path(), destination.Absolute());
    } catch (const NException& exc) {
        if (!existed)
            throw QelRuntimeException(
                "NRipSourceUtils::CopyTo can't overwrite file '" + destination.Data(kUTF8) + "'", 0);
        // The older copy stays; the failure is still reported.
        NErrorHandler::handle(exc);
    }
}
