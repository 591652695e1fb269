// Import bundles: prepare, start (the host makes the document the bundle
// describes), continue until no data is left, finish, all again while the
// bundle asks to acquire again, then finalize when both sides want it. The
// descriptor handle the bundle writes becomes 'Usng' of the reply.

#include "Runs.h"

#include "../suites/CallbackRecords.h"
#include "../suites/Objects.h"
#include "../suites/Suites.h"

namespace qelhost {

namespace {

// Lets the argument-less advanceState callback reach the import in progress. The doc field stays
// null until Start has succeeded, so an advance made during Prepare or Start moves no pixels.
struct ImportRun {
    Host* host = nullptr;
    ImportRecord* record = nullptr;
    Document* doc = nullptr;
};

// Points at a local of runImport, which must put the previous value back on every way out,
// exceptions included. Saving the previous value lets imports of different bundles nest.
ImportRun* gImport = nullptr;

void importAdvance()
{
    guarded([&](Host&) {
        if (gImport && gImport->doc)
            exchangePixels(*gImport->doc, exchangeOf(*gImport->record));
    });
}

// Gives "Untitled" for a null or empty name. It reads at most 4096 UTF-16 units, which bounds the
// scan when the terminator is missing.
std::string titleOf(const uint16* name)
{
    if (!name)
        return "Untitled";
    std::u16string t;
    for (size_t i = 0; name[i] && i < 4096; ++i)
        t.push_back(char16_t(name[i]));
    return t.empty() ? "Untitled" : utf8FromUtf16(t);
}

// Limits the Continue calls of one acquisition to 1,048,576, so a bundle that never clears its
// data cannot hang the host. The count starts afresh when the bundle acquires again.
constexpr int kMaxRounds = 1 << 20;

} // namespace

std::optional<Descriptor> runImport(Host& host, Bundle& b, const ObjectValue& request, uint32_t option)
{
    PIDescriptorParameters params{};
    params.playInfo = int16(option);
    // A request without a descriptor still sends a handle, holding an empty descriptor.
    params.descriptor = reinterpret_cast<PIDescriptorHandle>(
        newHandle(host, toBinary(request.descriptor ? *request.descriptor : Descriptor{}), "host"));
    params.writeDescriptorProcs = writeDescriptorProcs();
    params.readDescriptorProcs = readDescriptorProcs();
    const Handle sent = reinterpret_cast<Handle>(params.descriptor);
    const uint64_t sentSerial = host.store().serialOf(sent);

    ImportRecord r{};
    fillHostProcs(host, b, r);
    r.descriptorParameters = &params;
    r.advanceState = importAdvance;
    r.canFinalize = host.config().canFinalize;
    r.canReadBack = false;

    ImportRun run{&host, &r, nullptr};
    ImportRun* outer = gImport;
    gImport = &run;
    int16_t result = 0;
    bool wantFinalize = false;
    const size_t unshown = host.responders().unshownDialogs.size();
    try {
        Host::BundleCall call(host, b);
        do {
            // The record is reused for every pass, so the last pass's answers are cleared first. A
            // stale acquireAgain would loop without end, and a stale doc would let an early
            // advance write into the previous document.
            r.acquireAgain = false;
            r.data = nullptr;
            run.doc = nullptr;
            r.maxData = 64 << 20;
            if ((result = callSelector(host, b, acquireSelectorPrepare, &r)) != 0)
                break;
            // Read straight after Prepare: later changes to the record's flag do not count, and
            // with several passes the last Prepare decides.
            wantFinalize = r.wantFinalize;
            if ((result = callSelector(host, b, acquireSelectorStart, &r)) != 0)
                break;
            // The resolution is 16.16 fixed point: 4718592 / 65536 gives 72. Each pass makes its
            // own document.
            run.doc = &documentForPlugin(host, r.imageMode, r.depth, r.imageSize.h, r.imageSize.v, r.planes,
                                         double(r.imageHRes) / 65536.0, titleOf(r.documentName));
            for (int round = 0; result == 0; ++round) {
                if (round == kMaxRounds)
                    throw HostError(kErrNotAvailable, b.manifest.name + " never ends its data");
                if ((result = callSelector(host, b, acquireSelectorContinue, &r)) != 0 || !r.data)
                    break;
                exchangePixels(*run.doc, exchangeOf(r));
            }
            if (result != 0)
                break;
            if ((result = callSelector(host, b, acquireSelectorFinish, &r)) != 0)
                break;
        } while (r.acquireAgain);
        // Runs once after the last pass, not once per document, and is skipped when any selector
        // failed.
        if (result == 0 && wantFinalize && r.canFinalize)
            result = callSelector(host, b, acquireSelectorFinalize, &r);
    } catch (...) {
        gImport = outer;
        takeDescriptorHandle(host, sent, sentSerial, reinterpret_cast<Handle>(params.descriptor), false);
        throw;
    }
    // The global is restored and the handle taken back before the two checks below, since either
    // may throw. An unshown dialog is reported ahead of the bundle's own result code.
    gImport = outer;
    // The handle the import wrote is its answer.
    const auto left =
        takeDescriptorHandle(host, sent, sentSerial, reinterpret_cast<Handle>(params.descriptor), false);
    failOnUnshownDialog(host, unshown);
    failOn(result, b, "an import selector");
    std::optional<Descriptor> reply;
    if (left) {
        reply.emplace();
        reply->put(FourCC("Usng"), Item::object(request.cls, descriptorFromBinary(*left)));
    }
    return reply;
}

} // namespace qelhost
