// Format bundles. Reading: filter file, then read prepare, start (the host
// makes the document, in the bundle's frame swapped when it asks to
// transpose), continue until no data is left, finish; the resource blocks
// it hands back become the document's resources. Writing: options,
// estimate and write, each prepare/start/continue/finish, with the
// document's description, resource blocks and an open file. The bundle
// writes a new file beside the target, which replaces the target only when
// every phase succeeded; a failed or cancelled write leaves the old file as
// it was (and no new one), and a failure after an alert (the format's own
// refusal) is told in the alert's words.

#include "Runs.h"

#include "../ResourceBlocks.h"
#include "../suites/CallbackRecords.h"
#include "../suites/Objects.h"
#include "../suites/Suites.h"

#include "QelSafeSave.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <unistd.h>

namespace qelhost {

namespace {

struct FormatRun {
    FormatRecord* record = nullptr;
    Document* doc = nullptr;
    bool reading = true;
};

FormatRun* gFormat = nullptr;

PixelExchange exchangeOf(const FormatRun& run)
{
    const FormatRecord& r = *run.record;
    PixelExchange x = qelhost::exchangeOf(r);
    // A bundle that asked for transposition (and was offered it) exchanges
    // the document's columns as its rows, reading and writing alike.
    x.transposed = r.needTranspose && r.canTranspose;
    x.toDocument = run.reading;
    return x;
}

OSErr formatAdvance()
{
    return OSErr(guarded([&](Host&) {
        if (gFormat && gFormat->doc)
            exchangePixels(*gFormat->doc, exchangeOf(*gFormat));
    }));
}

struct File {
    int fd = -1;
    ~File()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

void fillCommon(Host& host, Bundle& b, FormatRecord& r, PIDescriptorParameters& params)
{
    fillHostProcs(host, b, r);
    r.maxData = 64 << 20;
    r.descriptorParameters = &params;
    r.advanceState = formatAdvance;
    r.canTranspose = host.config().canTranspose;
    params.writeDescriptorProcs = writeDescriptorProcs();
    params.readDescriptorProcs = readDescriptorProcs();
}

// Runs prepare/start/continue/finish of one phase (first selector given).
// The write start is where a format shows its dialog: the host's hooks
// see it as the format's "write start" call.
int16_t phase(Host& host, Bundle& b, FormatRun& run, int16 first, bool loop)
{
    FormatRecord& r = *run.record;
    int16_t result = callSelector(host, b, first, &r);
    if (result)
        return result;
    r.data = nullptr;
    if (first + 1 == formatSelectorWriteStart)
        for (const auto& hook : std::vector(host.beforeCall))
            hook(b, Host::kFormatCaller, Host::kFormatWriteStart);
    if ((result = callSelector(host, b, int16(first + 1), &r)) != 0)
        return result;
    if (loop)
        for (int round = 0; r.data; ++round) {
            if (round == (1 << 20))
                return int16_t(kErrNotAvailable);
            exchangePixels(*run.doc, exchangeOf(run));
            if ((result = callSelector(host, b, int16(first + 2), &r)) != 0)
                return result;
        }
    return callSelector(host, b, int16(first + 3), &r);
}

void freeHandle(Host& host, Handle h)
{
    if (h && host.store().alive(h))
        disposeHandle(host, h, "format run");
}

} // namespace

Document& runFormatRead(Host& host, Bundle& b, const std::string& path)
{
    File file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (file.fd < 0)
        throw HostError(kErrFileNotFound, "cannot open " + path);
    FormatRecord r{};
    PIDescriptorParameters params{};
    fillCommon(host, b, r, params);
    r.dataFork = file.fd;
    FormatRun run{&r, nullptr, true};
    FormatRun* outer = gFormat;
    gFormat = &run;
    int16_t result = 0;
    Document* made = nullptr;
    try {
        Host::BundleCall call(host, b);
        result = callSelector(host, b, formatSelectorFilterFile, &r);
        if (result == 0)
            result = callSelector(host, b, formatSelectorReadPrepare, &r);
        if (result == 0)
            result = callSelector(host, b, formatSelectorReadStart, &r);
        if (result == 0) {
            // The bundle's frame: with transposition its rows are the document's columns.
            const bool t = r.needTranspose && r.canTranspose;
            const std::string title = std::filesystem::path(path).filename().string();
            made = &documentForPlugin(host, r.imageMode, r.depth, t ? r.imageSize.v : r.imageSize.h,
                                      t ? r.imageSize.h : r.imageSize.v, r.planes, double(r.imageHRes) / 65536.0, title);
            run.doc = made;
            if (r.imageMode == plugInModeIndexedColor)
                for (int i = 0; i < 256; ++i) {
                    made->palette[size_t(3 * i)] = char(r.redLUT[i]);
                    made->palette[size_t(3 * i + 1)] = char(r.greenLUT[i]);
                    made->palette[size_t(3 * i + 2)] = char(r.blueLUT[i]);
                }
            r.data = nullptr;
            for (int round = 0; result == 0; ++round) {
                if (round == (1 << 20))
                    throw HostError(kErrNotAvailable, b.manifest.name + " never ends its data");
                if ((result = callSelector(host, b, formatSelectorReadContinue, &r)) != 0 || !r.data)
                    break;
                exchangePixels(*made, exchangeOf(run));
            }
        }
        if (result == 0)
            result = callSelector(host, b, formatSelectorReadFinish, &r);
        if (result == 0 && r.imageRsrcData)
            readResourceBlocks(handleBytes(host, r.imageRsrcData, "format read"), *made);
    } catch (...) {
        gFormat = outer;
        freeHandle(host, r.imageRsrcData);
        if (made)
            host.close(made->id);
        throw;
    }
    gFormat = outer;
    freeHandle(host, r.imageRsrcData);
    if (result != 0 && made)
        host.close(made->id);
    failOn(result, b, "a read selector");
    made->path = path;
    made->dirty = false;
    return *made;
}

void runFormatWrite(Host& host, Bundle& b, Document& doc, const std::string& path, const Descriptor& options)
{
    const size_t alertsBefore = host.responders().shownAlerts.size();
    qelfolders::PendingSave save(path);
    if (save.error())
        throw HostError(kErrFileNotFound, "cannot create " + path + ": " + std::strerror(save.error()));
    FormatRecord r{};
    PIDescriptorParameters params{};
    fillCommon(host, b, r, params);
    params.playInfo = host.config().formatDialogs ? plugInDialogDisplay : plugInDialogDontDisplay;
    r.dataFork = save.fd();
    r.imageMode = int16(doc.mode);
    r.imageSize = Point{int16(std::min(doc.height, 32767)), int16(std::min(doc.width, 32767))};
    r.depth = int16(doc.depth);
    r.planes = int16(doc.channelCount());
    r.imageHRes = r.imageVRes = Fixed(doc.resolution * 65536.0 + 0.5);
    if (doc.mode == ImageMode::Indexed && doc.palette.size() >= 768)
        for (int i = 0; i < 256; ++i) {
            r.redLUT[i] = uint8(doc.palette[size_t(3 * i)]);
            r.greenLUT[i] = uint8(doc.palette[size_t(3 * i + 1)]);
            r.blueLUT[i] = uint8(doc.palette[size_t(3 * i + 2)]);
        }
    const std::string blocks = resourceBlocks(doc);
    r.imageRsrcData = blocks.empty() ? nullptr : newHandle(host, blocks, "host");
    r.imageRsrcSize = int32(blocks.size());
    params.descriptor = options.items.empty() ? nullptr
                                              : reinterpret_cast<PIDescriptorHandle>(newHandle(host, toBinary(options), "host"));
    const Handle sentRsrc = r.imageRsrcData;
    const Handle sentDesc = reinterpret_cast<Handle>(params.descriptor);
    FormatRun run{&r, &doc, false};
    FormatRun* outer = gFormat;
    gFormat = &run;
    int16_t result = 0;
    const size_t unshown = host.responders().unshownDialogs.size();
    try {
        Host::BundleCall call(host, b);
        result = phase(host, b, run, formatSelectorOptionsPrepare, false);
        if (result == 0)
            result = phase(host, b, run, formatSelectorEstimatePrepare, false);
        if (result == 0)
            result = phase(host, b, run, formatSelectorWritePrepare, true);
    } catch (...) {
        result = int16_t(kErrParam);
    }
    gFormat = outer;
    freeHandle(host, sentRsrc);
    if (r.imageRsrcData != sentRsrc)
        freeHandle(host, r.imageRsrcData);
    freeHandle(host, sentDesc);
    if (reinterpret_cast<Handle>(params.descriptor) != sentDesc)
        freeHandle(host, reinterpret_cast<Handle>(params.descriptor));
    if (result != 0 || host.responders().unshownDialogs.size() > unshown) {
        // Cancelled or failed: the unfinished file goes, the old one stays.
        save.Abandon();
        failOnUnshownDialog(host, unshown);
        // A format that refuses a document says why in an alert; its words
        // are the failure's.
        const auto& shown = host.responders().shownAlerts;
        std::string why;
        for (size_t i = alertsBefore; i < shown.size(); ++i)
            why += (why.empty() ? "" : "; ") + shown[i].text;
        if (!why.empty())
            throw HostError(result, b.manifest.name + " refused to write " +
                                        std::filesystem::path(path).filename().string() + ": " + why);
        failOn(result, b, "a write selector");
    }
    if (const int error = save.Commit())
        throw HostError(-36 /* input/output error */, "cannot write " + path + ": " + std::strerror(error));
}

Document& Host::openWithFormat(const std::string& path, Bundle* format)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    Bundle* b = format ? format : bundleForExtension(std::filesystem::path(path).extension().string());
    if (!b || b->manifest.kind != BundleKind::Format)
        throw HostError(kErrNotAvailable, "no format reads " + path);
    Document& doc = runFormatRead(*this, *b, path);
    _journal.add("open " + b->manifest.name + " " + std::filesystem::path(path).filename().string());
    return doc;
}

void Host::saveWithFormat(Document& doc, const std::string& path, Bundle* format, const Descriptor& options)
{
    std::lock_guard<std::recursive_mutex> lock(_mutex);
    Bundle* b = format ? format : bundleForExtension(std::filesystem::path(path).extension().string());
    if (!b || b->manifest.kind != BundleKind::Format)
        throw HostError(kErrNotAvailable, "no format writes " + path);
    runFormatWrite(*this, *b, doc, path, options);
    _journal.add("save " + b->manifest.name + " " + std::filesystem::path(path).filename().string());
}

} // namespace qelhost
