// The channel pixels bundle on a large document: 'Read' of a 12-channel
// 8-bit 8192 x 8192 document (RGB and nine alpha channels) into a caller's layer port and
// 'Writ' of that buffer back over the whole document, played through the
// host stand-in, beside a plain copy of the same bytes (the floor). Every
// figure carries the resident high-water mark of its own run. A document
// that cannot be made or played skips the case with the host's reason.
//
// Smallest case: --benchmark_filter=.

#include "CPILayerPort.h"
#include "Descriptor.h"
#include "Host.h"
#include "HostFailure.h"
#include "PeakMemory.h"
#include "plugins/Runs.h"

#include "qelsdk/PIDocumentDesc.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 8192;
constexpr int kChannels = 12;
constexpr double kBytes = double(kSide) * kSide * kChannels;

struct Fixture {
    qelhost::Host host;
    PSChannelPortsSuite1* suite = nullptr;
    std::unique_ptr<CPILayerPort> buffer;
    qelhost::Document* document = nullptr;
    uint32_t event = 0;
    // Why the document could not be made; empty when it was.
    std::string failure;

    Fixture()
    {
        try {
            make();
        } catch (const std::exception& e) {
            failure = e.what();
        }
    }

    void make()
    {
        host.addBundle((std::filesystem::path(QEL_HIDDEN_FILTERS) / "ChannelPixelsHelper.plugin").string());
        qelhost::Document& doc =
            qelhost::documentForPlugin(host, plugInModeRGBColor, 8, kSide, kSide, 3, 72, "Bench");
        for (int a = 0; a < kChannels - 3; ++a) {
            qelhost::AlphaChannel alpha;
            alpha.name = "Alpha " + std::to_string(a + 1);
            alpha.alphaID = doc.nextAlphaId++;
            alpha.colorIndicates = FourCC("MskA");
            alpha.plane = std::make_shared<qelhost::Plane>(kSide, kSide, 8, 0);
            doc.alphas.push_back(alpha);
        }
        for (int c = 1; c <= kChannels; ++c) {
            qelhost::PlanePtr p = doc.channelPlane(c);
            for (size_t i = 0; i < p->bytes.size(); ++i)
                p->bytes[i] = uint8_t(i * 7 + size_t(c) * 31);
            p->touch();
        }
        document = &doc;
        const void* s = nullptr;
        host.acquireSuite(kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, &s);
        suite = const_cast<PSChannelPortsSuite1*>(static_cast<const PSChannelPortsSuite1*>(s));
        buffer = std::make_unique<CPILayerPort>(suite, 3, nullptr, 8);
        qelTypes::TChannelMap map{};
        map.composite = 7;
        map.extra = (uint64_t(1) << (kChannels - 3)) - 1;
        buffer->SetChannelMap(map);
        buffer->SetBounds(qelTypes::VRect{0, 0, kSide, kSide});
        event = host.strings().id("TvexRdWrChannelPixels_UniqueString");
        if (!host.bundle("ChannelPixelsHelper"))
            throw std::runtime_error("no ChannelPixelsHelper bundle");
        // Pages of the buffer and of the document touched once before timing.
        play("Read");
        if (doc.channelPlane(1)->bytes[1] != 7 + 31)
            throw std::runtime_error("the document changed");
        std::vector<uint8_t> row(kSide);
        ::VRect r{5, 0, 6, kSide};
        PixelMemoryDesc m{row.data(), kSide * 8, 8, 0, 8};
        CPIChannelPort* last = buffer->FindChannelByAlphaIndex(kChannels - 4);
        if (!last || suite->ReadPixelsFromLevel(last->GetPIChannelPort(), 0, &r, &m) != 0 ||
            row[1] != doc.channelPlane(kChannels)->bytes[size_t(5) * kSide + 1])
            throw std::runtime_error("the read did not reach the buffer");
    }

    void play(const char* command)
    {
        char pointer[40];
        std::snprintf(pointer, sizeof pointer, "bits(0x%016llx)",
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(buffer.get())));
        const std::string whole = "object('Rctn'){'Top ': 0; 'Left': 0; 'Btom': " + std::to_string(kSide) +
                                  "; 'Rght': " + std::to_string(kSide) + "}";
        const std::string text =
            std::string("{'Cmd ': enum('TCmd','") + command + "'); 'Pntr': " + pointer +
            "; 'Rapp': 0.0; 'RapD': 0.0; 'Prgs': 0.0; 'From': " + whole + "; 'T   ': " + whole +
            "; 'DOrg': false; 'CrCh': false; 'DOff': object('Pnt '){'Hrzn': 0; 'Vrtc': 0}; "
            "'CMCm': int64(7); 'CMLM': int64(0); 'CMTr': int64(0); 'CMMC': int64(0); "
            "'CMMT': int64(0); 'CMAC': int64(" +
            std::to_string((1 << (kChannels - 3)) - 1) + "); 'CMSl': int64(0)}";
        std::optional<qelhost::Descriptor> reply;
        if (const int16_t played = host.play(event, qelhost::descriptorFromText(text), 2, &reply))
            throw std::runtime_error(
                qelbench::FailedThroughHost(std::string("the play failed: ") + command, played, host));
        if (!reply || qelhost::toText(*reply) != "{'Rslt': enum('TRsl','OK  ')}")
            throw std::runtime_error(std::string("the play answered no success: ") + command + " " +
                                     (reply ? qelhost::toText(*reply) : std::string("(no reply)")));
    }

    // Plays a command of the timed loop; false, with the case skipped for
    // the reason, when the play failed.
    bool run(benchmark::State& state, const char* command)
    {
        try {
            play(command);
            return true;
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return false;
        }
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void Finish(benchmark::State& state)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kBytes));
    state.counters["peak_rss_MB"] = qelbench::PeakSinceResetMB();
}

void BM_BundleRead(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.failure.empty()) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    qelbench::ResetPeak();
    for (auto _ : state)
        if (!f.run(state, "Read"))
            break;
    Finish(state);
}

void BM_BundleWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    if (!f.failure.empty()) {
        state.SkipWithError(f.failure.c_str());
        return;
    }
    qelbench::ResetPeak();
    for (auto _ : state) {
        // A write changes the document, so the host stand-in would make its
        // merged image again when the next play hands it to the filter:
        // that is the stand-in's work, done outside the timing.
        state.PauseTiming();
        f.document->merged();
        state.ResumeTiming();
        if (!f.run(state, "Writ"))
            break;
    }
    Finish(state);
}

// The floor: the same bytes, channel by channel, from one place to another.
void BM_PlainCopy(benchmark::State& state)
{
    std::vector<std::vector<uint8_t>> from(kChannels), to(kChannels);
    for (int c = 0; c < kChannels; ++c) {
        from[size_t(c)].assign(size_t(kSide) * kSide, uint8_t(c));
        to[size_t(c)].assign(size_t(kSide) * kSide, 0);
    }
    qelbench::ResetPeak();
    for (auto _ : state) {
        for (int c = 0; c < kChannels; ++c)
            std::memcpy(to[size_t(c)].data(), from[size_t(c)].data(), from[size_t(c)].size());
        benchmark::DoNotOptimize(to.back().data());
    }
    Finish(state);
}

BENCHMARK(BM_BundleRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BundleWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
