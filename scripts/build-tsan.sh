#!/usr/bin/env bash
# Builds the ThreadSanitizer configuration and runs the tests of the code
# that several threads share: every test that runs a piece of the project's
# code on more than one thread, whether the test starts the threads or the
# code hands its work to worker threads itself (the thread pool, the band
# runner, the hot folder's watcher, the engine's asynchronous reads, the
# monitor's worker and preview threads on the real engine, the halftone
# screens' regions beside the error diffusion's thread, the program
# qelRipTicket's worker beside its interrupt watcher). clang,
# -DQEL_TSAN=ON (-O1, line tables, thin archives), only the programs those
# tests need; every program carries GLib's locks told to the sanitizer
# (testsupport/tsan/GLibHandOffs.cpp). Last, races planted in our code
# where outside libraries run it (a signal handler, a generate function on
# a libvips worker, a GLib thread, a slot Qt's event loop runs for a
# QThread) must be reported (TsanPlantedRace): the
# suppressions name no code of ours, on any thread. One entry, Qt's, also
# hides races between our code and the memory Qt's own code copies, reads,
# writes or frees (scripts/tsan.supp says which, and why no narrower entry
# holds).
#   scripts/build-tsan.sh [build-dir]     (default build/tsan)
# QEL_JOBS sets the parallel jobs (default: the processor count).
#
# Left out, each for its reason:
# - The window test programs: GTK, wxWidgets and the X libraries are not
#   built with the sanitizer, so each of their own thread hand-offs would be
#   reported, and none of those programs starts a thread of the project's.
# - The three programs that already compile their own code with
#   ThreadSanitizer alone (spectro_i1_button_tsan, varicomp_median_tsan,
#   qel_spectrometer_i1_event_tsan): they run in the instrumented build's
#   test phase.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-build/tsan}
jobs=${QEL_JOBS:-$(nproc)}

for tool in clang clang++; do
    command -v "$tool" >/dev/null 2>&1 || { echo "error: $tool is missing (packages.txt lists it)" >&2; exit 1; }
done

launcher=()
if command -v ccache >/dev/null 2>&1; then
    # As scripts/configure.sh: paths relative to the clone, its folder left
    # out of the hash, so another clone hits the same cache.
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$root/$build" -G Ninja "${launcher[@]}" \
    -DCMAKE_BUILD_TYPE=Debug -DQEL_TSAN=ON -DQEL_BUILD_BENCH=OFF

# Programs run whole: all their code is shared by threads (the engine bundle
# with its error register and notification centre, the queue monitor with
# its hot folders and worker threads, the monitor's worker and preview
# threads on the real engine and its bundles (RealEngineRun), the layer
# procedures, which the band runner splits onto the worker threads).
whole=(
    qel_ripengine_common_tests
    qel_ripengine_bundle_tests
    qel_ripmonitor_tests
    qel_ripmonitor_engine_tests
    qel_layerprocs_tests
)
# Programs of which only some suites run: those whose tests run the code on
# several threads, each suite whole.
declare -A suites=(
    # The thread pool, the hot folder, timers, locks and events, threads and
    # named objects between processes, the log, the error handler's
    # per-thread handlers, the exported events, file locks waited for on
    # another thread, thread ids, XML copies taken from another thread.
    [qel_foundation_tests]="ThreadPool Hotfolder Timer Mutex Event AutoMutexLock Thread NamedEvent NamedMutex
        LogTest ErrorHandler QelUT FileLock NFile NProcess NXMLThreads"
    # The engine's reads of one image from two threads, its shared pointers
    # and the XMP reads.
    [qel_ripengine_dataobjects_tests]="NRipEngineAsyncReads NRipBasePtr NRipUtilsXMP"
    # The layer reader on band threads.
    [qel_layerfilters_tests]="LayerReader"
    # The screens built on several threads, colour mixes built on the pool,
    # the tile file lock, the mixed-band halftone operation (screening
    # regions on libvips' threads beside the error diffusion's own), the
    # TIFF reader's state read by libvips' workers from eight threads, its
    # process-wide pixel cache read and evicted from many threads at once,
    # the writers' callbacks handed slabs' regions by libvips' sinks, a PNG
    # or JPEG decoder read once from the top by libvips' workers (a PNG's
    # lines decoded ahead on a thread of its own, read again, stopped), a
    # PNG's image data inflated on a thread of its own while its lines are
    # taken, reductions sharing their coefficients across threads, small
    # images of a page made whole once by the first of libvips' workers
    # that meets them.
    [qel_image_tests]="ClusterScreen Vlrs FileLock HalftoneOperation TiffReadThreads TiffPixelCache SinkSlabs LoadFileReadThreads QelLoadFile ReduceRows PngImageData InsertMany"
    # Transforms, grids and spectral conversion shared by threads.
    [qelcmm_tests]="Threads GridThreads Spectral"
    # Safe saves of one file from several threads.
    [qel_folders_tests]="SafeSave"
    # The simulated instrument's button on its own thread.
    [spectro_simulator_tests]="I1Sim"
    # Modal windows asked for off the main thread.
    [qel_cocoa_tests]="QelCocoaModal"
    # The critical region.
    [qel_maccore_tests]="CriticalRegion"
    # The host's suites called from band threads, lent merged images read by
    # several threads, large pages touched by several threads.
    [qelhost_tests]="Suites FilterMergedImage LargePages"
    # Coverage counted on bands.
    [qel_spandera_tests]="CoverageFilter CoverageStage"
    # The median on bands; the separation layer's batches on bands.
    [qel_varicomp_common_tests]="MedianKernel MedianFilter"
    [qel_varicomp_layers_tests]="SeparationBatches TileBatches SeparationLayer"
    # Ink schemes read while another thread reloads them; a job's promised
    # profiles asked for on threads that do not judge its paths.
    [qel_colour_tests]="InkSchemeList PromisedProfile"
    # Ghostscript's bands rendered on a thread of their own, two at once;
    # a job's documents shared by its renderers' threads.
    [qel_pdf_gs_tests]="Ghostscript"
    # A session's draw or close waited on by one thread while another stops
    # its job.
    [qel_pdfkit_tests]="GsSession"
    # The PDF page program's strips encoded on several threads.
    [qelPdfPage_strip_tests]="StripWriter"
    # The repeat detection's rows and columns scored at once.
    [qel_rapport_tests]="RapportDetection"
    [qel_rapportcommon_tests]="RapportDetection"
    # The child reaper's thread.
    [qel_launch_tests]="Launch"
    # A program's own temporary folder refused while a second thread runs.
    [qel_ripengine_startup_tests]="TProcessTemp"
)
# Programs of which single tests run: those that run the code threads share
# on a small fixture, where the program's other tests run the same threads
# on larger pages or only one thread of it.
declare -A tests=(
    # The program qelRipTicket: its worker beside its interrupt watcher, as
    # the watcher aborts the worker and as the worker ends a small page of
    # its own; the engine's threads under it run in the programs above.
    [qelRipTicket_tests]="RipTicket.AnInterruptStopsAPageThatNeverEndsAndTheRunSaysSo
        RipTicket.AKilledRunsTemporaryFolderGoesAtTheNextStart"
    # Format tables made by several threads at once.
    [qelcmm_tests]="FormatTables.ThreadsMakingTheSameTablesAtOnceAgree"
    # Two unzips at once.
    [qel_foundation_tests]="Zip.TwoThreadsExtractAtOnce"
)
# The races planted in our code (image/tests/tsan), by program: each
# program's test is named, so a planted race that no longer runs is an
# error, not a check quietly gone.
declare -A planted=(
    [qel_tsan_planted_race]=TsanPlantedRace.OurSignalHandlerIsReported
    [qel_tsan_planted_generate_race]=TsanPlantedRace.OurGenerateFunctionOnALibvipsWorkerIsReported
    [qel_tsan_planted_glib_thread_race]=TsanPlantedRace.OurCodeOnAGLibThreadIsReported
    [qel_tsan_planted_qt_slot_race]=TsanPlantedRace.OurSlotRunByQtsEventLoopIsReported
)
targets=("${whole[@]}" "${!suites[@]}" "${!tests[@]}" "${!planted[@]}")
cmake --build "$root/$build" --parallel "$jobs" --target "${targets[@]}"
echo "ThreadSanitizer build: $(du -sh "$root/$build" | cut -f1) in $root/$build"
cd "$root/$build"

# The suites of the whole programs, as the programs list them: a suite's
# line is "Suite.", "Prefix/Suite." when parametrised, "Suite/0.  # ..."
# when typed.
names=()
for program in "${whole[@]}"; do
    path=$(find . -name "$program" -type f -perm -u+x -print -quit)
    [ -n "$path" ] || { echo "error: $program was not built in $root/$build" >&2; exit 1; }
    listing=$("$path" --gtest_list_tests)
    while IFS= read -r suite; do
        names+=("$suite")
    done < <(awk '/^[^ ]/ { sub(/[.] *(#.*)?$/, "", $0); n = split($0, p, "/");
                           print (n > 1 && p[n] !~ /^[0-9]+$/) ? p[n] : p[1] }' <<<"$listing" | sort -u)
done
for program in "${!suites[@]}"; do
    for suite in ${suites[$program]}; do
        names+=("$suite")
    done
done
singles=()
for program in "${!tests[@]}"; do
    for test in ${tests[$program]}; do
        singles+=("$test")
    done
done
singles+=("${planted[@]}")
# A single test or planted race that is named but no longer there is an
# error, not a test quietly left out.
listed=$(ctest -N)
for test in "${singles[@]}"; do
    grep -qE "Test +#[0-9]+: ${test//./[.]}\$" <<<"$listed" ||
        { echo "error: $test is not a test of $root/$build" >&2; exit 1; }
done
pattern=$(printf '%s\n' "${names[@]}" | sort -u | paste -sd '|')
single=$(printf '%s\n' "${singles[@]}" | sed 's/[.]/[.]/' | paste -sd '|')
# The run's output is kept in <build>/ctest.log too, so the test script
# can name the tests that failed at its end.
set +e
ctest --no-tests=error --output-on-failure --parallel "$jobs" \
    -R "^(([^/.]+/)?($pattern)(/[0-9]+)?\\.|($single)\$)" | tee ctest.log
exit "${PIPESTATUS[0]}"
