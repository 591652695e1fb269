// Saving and opening documents: the host's own container by its extension,
// the formats the host serves (see io/FileFormats.h), then format plug-ins
// by extension. Without any of these a class the host cannot write answers
// -30900, unless the test setting formatFallback = qhd writes the host's
// container under the asked name and journals the class it stands for.

#include "Commands.h"
#include "io/DocumentIO.h"
#include "io/FileFormats.h"
#include "plugins/Bundle.h"
#include "suites/Objects.h"

#include <filesystem>
#include <fstream>

namespace qelhost {

namespace {

// The result keeps its dot, so "Photo.PSD" gives ".psd", and a name without an extension gives an
// empty string. The cast matters because std::tolower is undefined for negative char values.
std::string lowerExtension(const std::string& path)
{
    std::string e = std::filesystem::path(path).extension().string();
    for (char& c : e)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return e;
}

// 0 means that the extension names no class, and writeDocument then looks for a format by the
// extension itself.
uint32_t classOfExtension(const std::string& e)
{
    if (e == ".psd")
        return FourCC("Pht3");
    if (e == ".psb")
        return FourCC("Pht8");
    if (e == ".tif" || e == ".tiff")
        return FourCC("TIFF");
    return 0;
}

// A file that cannot be opened or has fewer than four bytes makes the read fail and counts as no
// container.
bool isQhdFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    char magic[4] = {};
    return in.read(magic, 4) && (std::string(magic, 4) == "QHD1" || std::string(magic, 4) == "QHD2");
}

// A value of another type is treated like a missing key. Since an empty path throws as well,
// callers get a path they need not test.
std::string aliasOf(const Descriptor& d, uint32_t key)
{
    const Item* it = d.find(key);
    const auto* bytes = it && it->type == FourCC("alis") ? std::get_if<std::string>(&it->value) : nullptr;
    if (!bytes)
        throw HostError(kErrKeyMissing, "no file alias under " + fourCCText(key));
    const std::string path = aliasPath(*bytes);
    if (path.empty())
        throw HostError(kErrParam, "empty file path");
    return path;
}

} // namespace

// Tries the ways to write in a fixed order and stops at the first that takes the document. It
// changes neither path, title nor the dirty mark; that is left to saveDocument.
void writeDocument(Host& h, Document& doc, const std::string& path, uint32_t cls, const Descriptor& options)
{
    const std::string ext = lowerExtension(path);
    // Class 0 means the caller leaves the choice to the extension, as a save in place does.
    if (cls == 0)
        cls = classOfExtension(ext);
    const std::string name = std::filesystem::path(path).filename().string();
    // An explicit class wins over the extension: "a.qhd" asked for as 'TIFF' does not take this
    // branch and goes on to the lookup by class.
    if (ext == ".qhd" && (cls == 0 || cls == FourCC("QHD1"))) {
        saveQhd(doc, path);
        return;
    }
    if (const FileFormat* f = cls ? fileFormatForClass(cls) : fileFormatForExtension(ext)) {
        try {
            f->write(doc, path, cls, options);
            h.journal().add("save " + f->name + " " + fourCCText(cls) + " " + name);
            return;
        } catch (const HostError& e) {
            // A document the format does not take goes on to the others.
            if (e.code() != kErrNotAvailable)
                throw;
        }
    }
    if (Bundle* b = h.bundleForExtension(ext); b && b->manifest.kind == BundleKind::Format) {
        h.saveWithFormat(doc, path, b, options);
        return;
    }
    if (h.config().formatFallbackQhd) {
        saveQhd(doc, path);
        h.journal().add("save fallback qhd " + (cls ? fourCCText(cls) : ext) + " " + name);
        return;
    }
    throw HostError(kErrNotAvailable, "no format writes " + (cls ? fourCCText(cls) : ext));
}

// The first two branches fill doc and share adoptOpened. The plug-in branch returns early because
// openWithFormat already hands back a document held by the host, and only its path is set here.
Document& readDocument(Host& h, const std::string& path)
{
    if (!std::filesystem::is_regular_file(path))
        throw HostError(kErrFileNotFound, "no file " + path);
    const std::string ext = lowerExtension(path);
    std::unique_ptr<Document> doc;
    // With the fallback on, the first bytes decide and not the extension, because writeDocument
    // may have put the container under a name such as "x.psd". This has to come before the format
    // lookup, which would go by the extension.
    if (ext == ".qhd" || (h.config().formatFallbackQhd && isQhdFile(path))) {
        doc = openQhd(path);
        if (ext != ".qhd")
            h.journal().add("open fallback qhd " + std::filesystem::path(path).filename().string());
    } else if (const FileFormat* f = fileFormatForExtension(ext)) {
        doc = f->read(path);
        h.journal().add("open " + f->name + " " + std::filesystem::path(path).filename().string());
    } else if (Bundle* b = h.bundleForExtension(ext); b && b->manifest.kind == BundleKind::Format) {
        Document& made = h.openWithFormat(path, b);
        made.path = path;
        return made;
    } else {
        throw HostError(kErrNotAvailable, "no format reads " + path);
    }
    return adoptOpened(h, std::move(doc), path);
}

// Takes over the document; path, title and the clean state are set while the pointer is still
// held, since adopt empties it.
Document& adoptOpened(Host& h, std::unique_ptr<Document> doc, const std::string& path)
{
    doc->path = path;
    doc->title = std::filesystem::path(path).filename().string();
    doc->dirty = false;
    return h.adopt(std::move(doc));
}

// With 'As  ' the document is written to the path under 'In  ' in the given class, without it to
// its own file. The document's fields change only after writeDocument returns, so a failed save
// leaves it dirty and under its old path.
Reply saveDocument(Host& h, const Descriptor& d)
{
    Document& doc = d.find(FourCC("null")) ? resolveDocument(h, nullReference(d), 0) : h.requireTarget();
    const ObjectValue* as = d.find(FourCC("As  ")) ? d.object(FourCC("As  ")) : nullptr;
    if (!as) {
        // Saved in place: the document's own file and format.
        if (doc.path.empty())
            throw HostError(kErrNotAvailable, "the document has never been saved");
        writeDocument(h, doc, doc.path, 0, {});
        doc.dirty = false;
        return std::nullopt;
    }
    const std::string path = aliasOf(d, FourCC("In  "));
    writeDocument(h, doc, path, as->cls, *as->descriptor);
    // With 'Cpy ' true only a copy is written: the document keeps its path and title and stays
    // dirty if it was.
    if (!d.boolean(FourCC("Cpy ")).value_or(false)) {
        doc.path = path;
        doc.title = std::filesystem::path(path).filename().string();
        doc.dirty = false;
    }
    return std::nullopt;
}

Reply openDocument(Host& h, const Descriptor& d, uint32_t option)
{
    std::string path;
    if (d.find(FourCC("null"))) {
        path = aliasOf(d, FourCC("null"));
    } else {
        // The dialog is asked only when 'null' is absent and option is 1; with a path given, no
        // dialog comes up even with option 1.
        if (option != 1)
            throw HostError(kErrKeyMissing, "'Opn ' needs a file under 'null' or the dialog");
        // The open dialog: a cancelled one gives no reply.
        const auto answer = h.responders().fileDialog("");
        if (!answer)
            return std::nullopt;
        path = *answer;
    }
    readDocument(h, path);
    // With option 1 the path is returned as an alias, whether it came from the dialog or from the
    // descriptor, so the caller can repeat the command without asking.
    if (option != 1)
        return std::nullopt;
    Descriptor reply;
    reply.put(FourCC("null"), Item::alias(aliasBytes(path)));
    return reply;
}

} // namespace qelhost
