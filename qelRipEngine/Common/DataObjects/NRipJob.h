#pragma once

// The job ticket: the in-memory form of one RIP job (XML root "Job") and the
// root of its element tree. It owns one element for each part of the job
// (sources, layout with its pages, output, print scheme with the job's
// variables, output print scheme, notification links) plus its source cache
// and encoding options; each has the job as its parent.
//
// Reading takes the children Sources, Layout, Output, PrintScheme,
// Variables (into the print scheme's variables), OutputPrintScheme and
// Notifications, in that order, each the first child of that name without
// regard to case; the first element that refuses its child fails the load.
// The loaded copy keeps the attributes of "Job" and the children no element
// reads. Writing puts those first, then the elements that are not empty, in
// the order sources, layout, output, print scheme, notifications, with
// "version" set to kVersion; the output print scheme is never written.
//
// Look-ups: keys are "name" or "Element.name" ("Element@n.name": the number
// is ignored); element names compare without regard to case. Every output
// accessor reads the refactored copy of the output (index 1), so before a
// refactor each answers its default.
//
// Source look-ups (GetSourceURLbyID and the others) go through the source
// cache, filled by StartCache (the refactor and "InitCache"); before that
// they answer "none". Ids compare without regard to case, URLs byte for
// byte. ResolveSource finds a profile or file by its file name among the
// sources, the working and output profiles and the job's folder (searched
// without following links to folders and at most kSearchDepth deep, never
// when the job has no folder), then asks the caller's source handler; a file
// the job finds is judged and opened as every file a ticket names and held
// by the job, and its reader is handed the descriptor's path.
//
// The working profiles and ink-scheme folder that _initColorManagement sets
// up are the image engine's, process-wide. The job keeps what it set up
// (its colour set-up), and UseColourSetUp installs it again when another
// job's is installed: the engine interface holds g_RefactorMutex over every
// call's refactor and render and makes the job's own set-up current first,
// so one job never converts with another's profiles.
//
// A job is used by one thread at a time. Every job's refactor is serialised
// by the process-wide recursive g_RefactorMutex.

#include "NDictionary.h"
#include "NMutex.h"
#include "NRipBaseObject.h"
#include "NRipCache.h"
#include "NRipChildRead.h"
#include "NRipColourTransforms.h"
#include "NRipEncodingOptions.h"
#include "NRipInkSchemes.h"
#include "NRipJobLimits.h"
#include "NRipLayout.h"
#include "NRipNotificationLinks.h"
#include "NRipOutput.h"
#include "NRipOutputPrintScheme.h"
#include "NRipPrintScheme.h"
#include "NRipSources.h"
#include "NRipTicketFile.h"
#include "NRipUnresolvedValues.h"
#include "QelLoadFile.h"
#include "QelVImage.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class NFile;
class NRipFonts;
class NRipPage;
class NRipObject;
class NRipTransform;

extern NMutex g_RefactorMutex;

// The ticket file a job is built from and the folder of the job.
struct NRipJobFile {
    NString path;
    NPath folder;
};

// A named source provider (filled by the job's sources).
struct NJobSourceProvider_data {
    void* provider = nullptr;
    void* user = nullptr;
    bool operator==(const NJobSourceProvider_data&) const = default;
};

class NRipJob : public NRipBaseObject {
    NDECLARE_DYNAMIC(NRipJob)
public:
    static constexpr const char* kVersion = "2.4.0.17";
    // How the job reads a child of "Job" named `name` (its look-up ignores
    // case and takes the first of a name); any other stays in the loaded
    // copy, read by no one.
    static NRipChildRead ReadsElement(const std::string& name);
    using ColorSubstitutionFn = int32_t (*)(int32_t, void*, void*);

    NRipJob();
    NRipJob(const NPath& folder, NBaseObject* parent, NRipSourceHandler handler, void* user);
    // Raises QelRuntimeException "Job file load error" when the file does not
    // load as XML (the report names the file).
    NRipJob(const NRipJobFile& file, NBaseObject* parent, NRipSourceHandler handler, void* user);
    NRipJob(NDataContainer* data, const NPath& folder, NBaseObject* parent, NRipSourceHandler handler,
            void* user);
    NRipJob(const NRipJob& other, NBaseObject* parent);
    // An empty job, or one loaded from `data`, under `parent`; the name is
    // always "Job".
    NRipJob(const std::string& name, NBaseObject* parent);
    NRipJob(const std::string& name, NDataContainer* data, NBaseObject* parent);
    // Logs what fails instead of letting it end the process.
    ~NRipJob() override;

    // --- Data ---------------------------------------------------------------------
    void Clone(NRipBaseObject& other) override;
    virtual NRipJob& operator=(const NRipJob& other);
    int32_t SetData(NDataContainer* data) override;
    // As SetData, the job keeping `data` itself (a ticket's one parse) as its
    // loaded copy instead of a clone of it, so that the ticket's elements are
    // not held once more while its objects load; -1 for a null one.
    int32_t SetDataTaken(std::unique_ptr<NDataContainer> data);
    NDataContainer* GetData(int32_t index) override;
    // -1 when the file or text does not load as XML (reported with its path).
    int32_t Load(NFile& file, const NPath& folder, NBaseObject* parent, NRipSourceHandler handler,
                 void* user);
    int32_t Load(const NString& text, const NPath& folder, NBaseObject* parent, NRipSourceHandler handler,
                 void* user);
    virtual int32_t PrepareFile(NPath path);
    void Clear() override;
    bool Empty(int32_t index) override;

    // --- Look-ups --------------------------------------------------------------------
    using NRipBaseObject::ChildAttributeForKey;
    using NRipBaseObject::ChildValueForKey;
    using NRipBaseObject::ParentAttributeForKey;
    using NRipBaseObject::ParentValueForKey;
    bool ParentAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    bool ChildAttributeForKey(const std::string& key, NString& value, int32_t index) override;
    bool ParentValueForKey(const std::string& key, NString& value, int32_t index) override;
    bool ChildValueForKey(const std::string& key, NString& value, int32_t index) override;

    // Under g_RefactorMutex, once until Unrefactor: the print scheme, the
    // output print scheme, then with the providers (this job, the caller's,
    // the print scheme's variables and working paths when not empty, the
    // system variables) the sources and the notification links; each member
    // of the output print scheme that is not empty replaces the Output's
    // child of its kind (a colour engine or its CMM also makes the Output's
    // "Space" "MULTICHANNEL"), and the Output is refactored. The first
    // non-zero answer is the job's. Then the cache is started (a source
    // that cannot be prepared is logged and left out) and the layout with
    // its pages and their members is refactored; a failure there fails the
    // job (-1).
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // Drops the job's refactored copy; with kUnrefactorMembers also the
    // sources', layout's, output's and both print schemes'; then asks the
    // parent job.
    void Unrefactor(uint64_t flags) override;
    // "Job.name": the base name of the job's file name ("" without one), 0.
    // Another attribute of "Job": with bit 0 of the flags (or, when they are
    // 0, of the replace mode) empty and 0, else reported and -1. Any other
    // element: -1, the value untouched.
    int32_t ReplaceValue(const std::string& key, NString& value, int32_t index, uint64_t flags) override;
    // Writes the job's resources and, unless kExportNoXml is set, the job
    // XML "<name>.xml" into the folder (saved atomically); 0, an element's
    // failure, or -1 when the XML cannot be made or written.
    int32_t Export(NPath& folder, NString& name, uint64_t flags, NRipBasePtrArray* providers) override;
    static constexpr uint64_t kExportFromJob = 0x1000000;
    static constexpr uint64_t kExportNoXml = 0x2000000;

    // Asks every cached image resource to stop (Kill), then to close, and
    // waits until the work that still held the job's images beyond the call
    // that started it has let go of them (HoldImages), for at most 3
    // seconds: 0 once it has (at once when nothing holds them), -1 when a
    // hold stayed that long or on error (logged "Error trying to abort a job
    // ticket"). 0 at once for a cache without an image. Runs on the thread
    // that holds the job (its handle's lock), never while another thread
    // renders it.
    virtual int32_t Abort();
    // A hold on the job's images by work that goes on beyond the call that
    // started it (the image library's thread that frees an asynchronous
    // read's render, with the images it read): held until the returned
    // object's last copy goes, on any thread. Abort waits for every hold.
    std::shared_ptr<void> HoldImages();
    // The most Abort waits for the holds, in seconds; negative restores the
    // 3 seconds. A seam for tests.
    static void SetAbortLimitForTests(double seconds);
    // An abort from another thread while a call renders the job: only raises
    // flags, the one the running call checks (the engine kills the image it
    // writes when it sees it) and the stop of the job's PDF share, which ends
    // a page the interpreter is drawing (one that never ends included) at
    // once; the images are closed by Abort, on the thread that holds the
    // job, once the call has returned. Once raised they stay.
    void RequestAbort()
    {
        _abortRequested = true;
        _readsStop->store(true);
        _cache.PdfShare().Stop();
    }
    bool AbortRequested() const { return _abortRequested; }
    // The flag RequestAbort raises for the reads of the job's sources: every
    // image its resources open fails its next request once it is raised
    // (NRImage::SetReadsStop, NRImage::ReadOnceImage).
    qelvips::TReadStop ReadsStop() const { return _readsStop; }
    // Raises the cancellation (RaiseProcessCancelled) once an abort was
    // requested of the job that holds `element` (the element itself when it
    // is one) or of any job that holds that one, as the job of a nested
    // ticket is held by its source; nothing for an element outside a job.
    // The one check each phase makes between the objects, cells, sources,
    // pages and files it goes through, so a stop costs one step, never the
    // rest of the ticket. `step` names the check for the test seam.
    static void StopIfAborted(const NBaseObject* element, const char* step);
    // For tests: called on the checking thread with the step's name, the
    // element and its job at each StopIfAborted of an element in a job,
    // before the flags are read (a test raises the abort at that very point
    // and counts the steps); null restores none. Process-wide; set only
    // while no job runs.
    using AbortCheckSeam = void (*)(const char* step, const NBaseObject* element, NRipJob* job, void* user);
    static void SetAbortCheckSeamForTests(AbortCheckSeam seam, void* user);

    NBaseObject* FontsCenter() override;
    NBaseObject* CacheCenter() override;
    void AddObservers() override;
    void RemoveObservers() override;

    // --- Output accessors (refactored output; defaults otherwise) ---------------------
    double OutputResolutionX() override;
    double OutputResolutionY() override;
    int32_t OutputSpace() override;
    int32_t OutputBPC() override;
    int32_t OutputChannels() override;
    // The channels of a space code without a count of its own (grey 1, Lab
    // and RGB 3, CMYK 4, five to eight channels); 0 for any other code.
    static int32_t ChannelsBySpace(int32_t space);
    NString OutputProfileEngine() override;
    NString OutputProfileFilename() override;
    NString OutputProfileSpace() override;
    NString OutputProfileIntent() override;
    bool OutputProfileBPC() override;
    bool OutputProfileWPF() override;
    bool OutputProfileBPF() override;
    bool OutputProfileHIPC() override;
    bool OutputProfileLOPC() override;
    NString OutputProfileQuality() override;
    bool OutputProfileGamutchk() override;
    // 1 and the inks' refactored elements appended, 0 without inks.
    int32_t OutputInkSet(NDataContainerArray& inks) override;
    // The inks' "ShortName" in the Mac Roman encoding.
    int32_t OutputInkNames(std::vector<NString>& names) override;
    // "LAB32" (L*, a*, b* times 100, space 7) or "RGB" (times 257, space 0;
    // white when missing); opacity 0, kind 2.
    int32_t OutputInkColors(std::vector<_DisplayInfo>& colours) override;
    NString OutputPath() override;
    NPath OutputFileName() override;
    NString OutputFormat() override;
    NString OutputCompressionType() override;
    int32_t OutputCompressionValue() override;
    int32_t OutputEncodingTileWidth() override;
    int32_t OutputEncodingTileHeight() override;
    NString OutputByteOrder() override;
    bool OutputAntialiasing() override;
    NString OutputRipEngine() override;
    NString OutputExtraParams() override;
    int32_t OutputCopies() override;
    bool OutputCollateCopies() override;
    bool OutputSplit() override;
    NPath OutputRipCMMSchema() override;
    NPath OutputRipSettingsFolder() override;
    int32_t WorkingCMM() override;
    // The working profile files as the engine's readers take them: once the
    // refactor has opened a file for one, its descriptor's path
    // (NRipTicketFile), so whatever reads it reads the file that was judged;
    // before that, and for a built-in "@" name, the name as given.
    NPath WorkingRGBProfile() override;
    NPath WorkingCMYKProfile() override;
    // The output profile file the refactor opened (null when the output
    // names none or a built-in "@" profile), and the name the engine's
    // readers that take a name read it by: that file's descriptor path, else
    // OutputProfileFilename.
    NRipTicketFile::TFile OutputProfileOpened() const { return _profileFiles.output; }
    NString OutputProfileRead();
    virtual NString OutputPhotometric();
    // Fills every argument from the accessors (the lists are extended); 0.
    int32_t OutputOptions(double& resolutionY, double& resolutionX, int32_t& space, NString& profile,
                          int32_t& bits, NString& baseConfig, NString& extraParams, NString& path,
                          NPath& fileName, NString& format, std::vector<NString>& inkNames,
                          std::vector<_DisplayInfo>& inkColours, int32_t& channels, NString& compressionType,
                          int32_t& compressionValue, NString& byteOrder, int32_t& tileWidth,
                          int32_t& tileHeight, bool& antialiasing, NString& ripEngine,
                          NString& encodingExtraParams, NString& photometric);

    // --- The job's own output conversion -----------------------------------------------------
    // A new "ConvertProfile" transform (owned by the caller) made from the
    // output profile settings when they name a profile file or a space; null
    // otherwise or when the element does not load (reported).
    NRipTransform* CheckOutputProfile();
    // The same, with the ticket's space code `space` (0 "MULTICHANNEL",
    // 1 "GRAY", 3 "LAB", 4 "CMYK", 6 "RGB", 14..17 "NCHA5".."NCHA8") used when
    // the settings name no space; null for a code without a name and no
    // space in the settings.
    NRipTransform* CheckOutputSpace(int32_t space);
    // How an object's image (as the object's transforms make it, of
    // `channels` channels and the ticket's space code `imageSpace`) reaches a
    // page of the output's space: the space-conversion transform it needs
    // (null for none; owned by the caller) and the channels it has after
    // that. Raises QelInvalidOutputSpaceException, naming the page's space,
    // the source, what is missing and the element to add, when the ticket
    // does not give what the page needs (NRipJobSpaceFit.cpp). `original`,
    // when given, answers the source's image before the object's transforms
    // (null when it has none), asked only by a refusal of an output
    // profile, which then names the source's own space.
    struct TSpaceFit {
        NRipTransform* conversion = nullptr;
        int32_t channels = 0;
    };
    TSpaceFit CheckOutputSpaceFit(const QelVImage& image, int32_t imageSpace, int32_t channels,
                                  const NString& source,
                                  const std::function<const QelVImage*()>& original = {});

    // --- Automatic transforms of an object ----------------------------------------------------
    NRipTransform* CheckBitsPerComponent();
    // The repeat of an object in repeat mode 1: its own settings, else the
    // record stored in its image; null when the image cannot be had.
    NRipTransform* CheckRapport(NRipObject* object);
    NRipTransform* CheckChromund();
    NRipTransform* CheckChromundCMM();
    // The RIP CMM element's transform unless its "flags" word is odd.
    NRipTransform* CheckOutputCMMEngine();
    NRipTransform* CheckInkset();
    // Band counts learned from a white 10 x 10 probe, never the object's image.
    NRipTransform* CheckChromundBandDifference(NRipBaseObject* transform);
    NRipTransform* CheckChromundCMMBandDifference();
    // The bands to add (or, negative, to remove) for the output's channel
    // count; none for an image with transparency, whose colour the page's
    // composition fits to its plates.
    NRipTransform* CheckBandDifference(NRipObject* object, int32_t bands, int32_t transparencyIndex);
    // The channels of the object's page: the InkSet's NumChannels, else the
    // output space's, else (MULTICHANNEL) the object's source's; 0 when none
    // of them can be had.
    int32_t PageChannelsFor(NRipObject* object);

    // --- Warnings -------------------------------------------------------------------------------
    // A warning of the job (what the job does that the ticket may not
    // expect, and goes on): kept once, however often it is made (a page
    // rendered again, an object refactored again), until the caller is told.
    // Said of the ticket ("<ticket>: <text>"), as the ticket's check says
    // its own: every warning of the job is made here, none prefixed by its
    // maker.
    void AddWarning(const std::string& text);
    // The warnings made since the last call, in the order they were made.
    std::vector<std::string> TakeWarnings();

    // --- The names of the files the job opened, for messages (NRipJobFileNames.cpp) ----------
    // Notes that `file`, opened for this job or a ticket nested in it, is
    // named `shown` by its ticket (or container: NRipTicketFile::NameOf).
    // One name a file the job opened (the last noted). Thread-safe.
    void NoteFileName(const NRipTicketFile::TFile& file, const std::string& shown);
    // `text` (a message of the job) with every other name of a file the job
    // holds open replaced by the name its ticket gives it: the descriptor's
    // path a reader was handed ("/proc/self/fd/<n>"), the path its links
    // lead to, the engine's private folder a container's file was extracted
    // to. The one road from a reader's words to the user's. Thread-safe.
    std::string NamedAsItsTicket(const std::string& text) const;
    // Warns of the plates of an object's image (`plates` of them, its
    // transparency band not counted) that its page leaves out: the extra
    // channels after the colour channels when the image is `converted` to
    // the page's space, else those beyond the page's channels. The warning
    // names each plate (by its channel name, else its number) and the
    // source: "The CMYK page leaves out the plates Gold and Scarlet of
    // design.tif".
    void WarnOfLeftOutPlates(NRipObject* object, const QelVImage& image, int32_t plates, bool converted,
                             const NString& source);
    // Appends the map-LUT and ink-limit transforms; -1 before a refactor.
    int32_t CheckOutputMapLut(std::vector<NRipTransform*>& list);
    NRipTransform* CheckColorSampler();
    NRipTransform* CheckColoration(NRipObject* object);
    // Sets up the image engine's working profiles (process-wide) from the
    // output; raises QelRuntimeException "Init working profiles error".
    void _initColorManagement();
    // Installs the job's colour set-up (its working profiles, ink-scheme
    // folder and working CMM) for the process unless it is the one
    // installed; nothing before the job's first refactor. 0, or the image
    // engine's non-zero result. Call under g_RefactorMutex.
    int32_t UseColourSetUp();
    // Someone else set the image engine's working profiles (the library's
    // start): the next UseColourSetUp installs the job's again.
    static void ForgetInstalledColourSetUp();
    // The refactored Output's resolution, units, space, channel count and
    // depth where the ticket leaves them out, from the cached sources.
    void _fillOutputDefaults();
    bool _insideAnotherJob() const;
    // Records this ticket's objects and its nested sources in the tree of
    // the outermost job and raises the object cap's refusal when the tree's
    // objects pass the cap (TNestedTickets), before any nested source is
    // loaded.
    void _countNestedTickets();
    int32_t _provider(const std::string& key, NString& value, uint64_t flags);

    // --- Source look-ups -------------------------------------------------------------------
    virtual bool GetSourceURLbyID(const NString& id, NPath& path);
    virtual NString GetSourceIDbyURL(const NPath& path);
    virtual int32_t GetSourceImagebyID(const NString& id, QelVImage& image);
    virtual int32_t GetSourceImagebyURL(const NPath& path, QelVImage& image);
    NBaseObject* GetSourceObjectByID(const NString& id) override;
    virtual const NRuntimeClass* GetSourceTypeById(const NString& id);
    virtual int32_t GetSourceDataById(const NString& id, NString& data);
    virtual NString GetSourceDataEncodingById(const NString& id);
    int32_t SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers) override;
    NBaseObject* GetSourceObjectByURL(const NPath& path);
    // True and the colorations of the source as XML text when the source of
    // that Id is a colorations resource; false otherwise, the text unchanged.
    virtual bool GetSourceXCMbyID(const NString& id, NString& text);
    // Whether a conditional element may use the source: an unknown Id is
    // valid; a source without URL is not; a "SetID" must name a variable set.
    bool ValidSourcebyID(const NString& id);
    // The number of cached sources that share the image engine's memory:
    // image resources plus the most cache transforms of one page, minus
    // nested jobs (may be negative).
    int32_t GetChachedItems();
    // The same with the pages whose objects' cache transforms count (the
    // most of one page).
    int32_t GetChachedItems(const std::vector<NRipPage*>& pages);
    // Stops the cache and starts it again over the sources with the working
    // colour engine and the print scheme's variables and working paths.
    // `objects` are the providers the layout's objects are refactored with,
    // which the render settings of a PDF or PostScript source read their
    // values through; without them, the print scheme's variables and the
    // sources.
    int32_t StartCache(NRipBasePtrArray* objects = nullptr);

    // --- Source providers ------------------------------------------------------------------
    // Stored under the name (without regard to case); a name met again gets
    // the new pair.
    bool AddSourceProvider(const NString& name, void* callback, void* user);
    bool GetSourceProvider(const NString& name, void*& callback, void*& user) const;

    // --- Plain accessors ---------------------------------------------------------------------
    // Copies of the members without a parent, for callers that keep them beyond the job.
    std::unique_ptr<NRipSources> Sources() { return _detachedCopy(_sources); }
    std::unique_ptr<NRipLayout> Layout() { return _detachedCopy(_layout); }
    std::unique_ptr<NRipOutput> Output() { return _detachedCopy(_output); }
    std::unique_ptr<NRipPrintScheme> PrintScheme() { return _detachedCopy(_printScheme); }
    std::unique_ptr<NRipOutputPrintScheme> OutputPrintScheme() { return _detachedCopy(_outputPrintScheme); }
    NRipSources* SourcesAddr() { return &_sources; }
    NRipLayout* LayoutAddr() { return &_layout; }
    NRipOutput* OutputAddr() { return &_output; }
    NRipPrintScheme* PrintSchemeAddr() { return &_printScheme; }
    NRipCache* CacheAddr() { return &_cache; }
    // The ink schemes of the job's own settings: what its calls resolve.
    const NRipInkSchemes& InkSchemes() const { return _inkSchemes; }
    NRipOutputPrintScheme* OutputPrintSchemeAddr() { return &_outputPrintScheme; }
    NRipEncodingOptions* EncodingOptionsAddr() { return &_encodingOptions; }
    NRipNotificationLinks* NotificationLinksAddr() { return &_notificationLinks; }
    void SetSources(NRipSources& sources) { _sources = sources; }
    void SetLayout(NRipLayout& layout) { _layout = layout; }
    void SetOutput(NRipOutput& output) { _output = output; }
    void SetPrintScheme(NRipPrintScheme& scheme) { _printScheme = scheme; }
    void SetOutputPrintScheme(NRipOutputPrintScheme& scheme) { _outputPrintScheme = scheme; }
    void SetOutputEncodingOptions(NRipEncodingOptions& options) { _encodingOptions = options; }
    void SetNotificationLinks(NRipNotificationLinks& links) { _notificationLinks = links; }
    uint64_t Flags() const { return _jobFlags; }
    void SetFlags(uint64_t flags) { _jobFlags = flags; }
    const NPath& FileName() const { return _fileName; }
    void SetFileName(const NPath& name) { _fileName = name; }
    // The caps the job is held to (NRipJobLimits), the process's defaults
    // when it was made; a load counts the ticket's objects against them.
    const TRipJobLimits& Limits() const { return _limits; }
    void SetLimits(const TRipJobLimits& limits) { _limits = limits; }
    // The values of the ticket's pages and objects that hold a variable,
    // with their lines, as its check found them (NRipUnresolvedValues):
    // those the job leaves unresolved are refused, naming their line.
    const TVariableValues& VariableValues() const { return _variableValues; }
    void SetVariableValues(TVariableValues values) { _variableValues = std::move(values); }
    // The line of each of the ticket's objects, under ObjectValuesKey, as its
    // check found them; 0 for an object the check did not see.
    int32_t ObjectLine(const std::string& key) const
    {
        const auto found = _objectLines.find(key);
        return found == _objectLines.end() ? 0 : found->second;
    }
    void SetObjectLines(std::map<std::string, int> lines) { _objectLines = std::move(lines); }
    // The line of the ticket's Output BitsPerComponent, which asks for the
    // page's depth; 0 when the ticket writes none, or a print scheme gave
    // the depth instead.
    int32_t DepthLine() const { return _depthLine; }
    void SetDepthLine(int32_t line) { _depthLine = line; }
    // "The ticket <file name>" ("The ticket" without a file), as the caps'
    // refusals name it.
    std::string TicketTitle() const;
    // The cache every colour conversion of the job takes its transform from
    // (NRipColourTransforms); null when none could be made.
    qelCMM_Cache ColourTransforms() { return _colourTransforms.Cache(); }
    // A repetition whose count the ticket leaves to its variables makes
    // `more` objects beyond those the ticket was counted with when it was
    // read: raises the cap's refusal (QelRuntimeException) when the ticket's
    // objects and all made so far since the job's refactor began pass the
    // object cap, before the repetition builds them.
    void CountMadeObjects(int64_t more);
    NPath ParentURL() const { return _parentURL; }
    void SetParentURL(const NPath& folder);
    NRipSourceHandler SourceHandler() const { return _sourceHandler; }
    void* SourceHandlerData() const { return _sourceHandlerData; }
    NRipSourceHandler GetSourceHandlerFn() const { return _sourceHandler; }
    void* GetSourceHandlerUserData() const { return _sourceHandlerData; }
    void SetColorSustitutionFn(ColorSubstitutionFn fn, void* user)
    {
        _colorSubstitution = fn;
        _colorSubstitutionData = user;
    }
    ColorSubstitutionFn GetColorSustitutionFn() const { return _colorSubstitution; }
    void* GetColorSustitutionFnUserData() const { return _colorSubstitutionData; }
    // The profile resolver the colour framework calls with the job as its
    // data while it reads. Found by the job: the file is judged and opened
    // as every file a ticket names (NRipTicketFile; a source's own
    // descriptor when it is one) and held by the job, and the answer is a
    // new C-allocated buffer of the descriptor path's length + 5 holding the
    // UTF-8 mark, that path and a NUL, and that size, so that what reads the
    // name reads the file judged. Found by the source handler: its text
    // (read up to its NUL) and its length. -1 when not found (a refusing
    // handler is reported as QelNotFoundFileException with the name), when
    // the file found is refused or is no regular file (reported), or on
    // error.
    static int ResolveSource(const char* path, const char* second, char** resolved, void* job);
    // The file at `path` (absolute), named `given` by the job's ticket or a
    // document it names, judged and opened as every such file and held
    // while the job lives: a file the job holds already (a profile, one
    // found before) is not opened again.
    NRipTicketFile::TFile HeldFile(const NPath& path, const NString& given);
    // The same with the path found itself, not opened: for what names the
    // file (an export copies it under its name).
    static int ResolveSourceName(const char* path, const char* second, char** resolved, void* job);
    static constexpr int32_t kSearchDepth = 16;

    // --- Information documents and stored files (NRipJobInfo.cpp) ------------------------------
    // The "JobInfo" document (owned by the caller) of the job whose parent
    // is its engine (an NRipPageProvider); null without a layout or an
    // engine, or when the text does not parse. kInfoProfile adds the output
    // profile, kInfoCoverage the first page's coverage document. Errors
    // while the values are gathered reach the caller.
    static constexpr uint64_t kInfoProfile = 0x100;
    static constexpr uint64_t kInfoCoverage = 0x400;
    virtual NDataContainer* GetJobInfo(uint64_t options);
    // The "PageInfo" document of a page (owned by the caller); null (and
    // reported) for a page that does not exist or on any failure.
    virtual NDataContainer* GetPageInfo(int32_t page, uint64_t options);
    // The documents' texts before they are parsed: "" where the documents
    // are null for want of a layout or an engine; PageInfoText raises
    // QelInvalidPageNumberException for a page that does not exist.
    std::string JobInfoText(uint64_t options);
    std::string PageInfoText(int32_t page, uint64_t options);
    // "_preview/page_<n>.jpg" in the job's folder when it exists, else empty.
    virtual NPath PreviewFile(int32_t page);
    // The stored preview of the page opened for reading as every file a
    // ticket names (NRipTicketFile): the job's source handler judges it, and
    // it is read only where it lies in the job's own folder (or container),
    // reached through no link there, from the descriptor opened; null when
    // the job has none. Raises QelFileCannotOpenException "<path> <reason>"
    // (the path as the job's folder names it) for one refused, reached
    // through a link, or that is no regular file.
    NRipTicketFile::TFile OpenPreviewFile(int32_t page);
    // A stored "jobinfo.xml" (any case) in the job's folder or a folder
    // directly inside it; empty when none or the job has no file. The
    // search passes over every link that leads out of the folder: nothing
    // outside it is listed.
    virtual NPath InfoFile();
    // A stored "pageinfo_<n>.xml" for the page, searched as InfoFile.
    virtual NPath PageInfoFile(int32_t page);
    // The stored information files opened as OpenPreviewFile opens the
    // stored preview (the same road, the same refusals); null when the job
    // has none.
    NRipTicketFile::TFile OpenInfoFile();
    NRipTicketFile::TFile OpenPageInfoFile(int32_t page);
    // The text of a stored information file opened above, read from its
    // descriptor: at most kMaxInfoBytes (the largest document the engine
    // writes, its profile in hexadecimal), else QelFileCannotOpenException
    // "<path> cannot be read: <reason>" (the path as the job's folder or
    // container names it).
    static constexpr uint64_t kMaxInfoBytes = 2 * NRipTicketFile::kMaxProfileBytes + (uint64_t(1) << 20);
    std::string ReadStoredInfo(const NRipTicketFile::TFile& file);
    static int32_t _searchInfoFile_fn(const NFile& file, void* found);
    // `search` points to a TPageInfoSearch.
    static int32_t _searchPageInfoFile_fn(const NFile& file, void* search);
    struct TPageInfoSearch {
        int32_t page = 0;
        NPath found;
    };

private:
    // A stored file the job found at `stored` below its folder, opened for
    // OpenPreviewFile, OpenInfoFile and OpenPageInfoFile.
    NRipTicketFile::TFile openStoredFile(const NPath& stored);

    std::atomic<bool> _abortRequested{false};
    std::shared_ptr<std::atomic<bool>> _readsStop = std::make_shared<std::atomic<bool>>(false);
    // The holds HoldImages gave that have not gone yet; shared with each
    // hold, which may go after the job.
    struct THolds;
    std::shared_ptr<THolds> _holds;
    // The job whose abort stops this one too: the job an export's working
    // copy was made of (null for any other).
    const NRipJob* _stoppedWith = nullptr;
    // What _initColorManagement installed; `serial` tells one set-up from
    // another (0: none yet).
    struct TColourSetUp {
        std::string rgbFile, cmykFile, inkSchemeFolder;
        int32_t cmm = 0;
        uint64_t serial = 0;
    };
    TColourSetUp _colourSetUp;
    // The profile files _initColorManagement opened, each held while the job
    // lives: a reader may open a descriptor path handed out by an earlier
    // refactor as long as the job's images live, so a file replaced by a
    // later refactor stays open among `earlier`.
    struct TProfileFiles {
        NRipTicketFile::TFile output, rgb, cmyk;
        std::vector<NRipTicketFile::TFile> earlier;
    };
    TProfileFiles _profileFiles;
    // The profile files opened by this job and the jobs nested in it, kept
    // by the outermost job while it lives: every job of one ticket reads the
    // same output and working profiles, each opened once a job.
    std::vector<NRipTicketFile::TFile> _sharedProfiles;
    // The files HeldFile opened, held while the job lives.
    std::vector<NRipTicketFile::TFile> _resolvedFiles;
    static int _resolveSource(const char* path, char** resolved, void* job, bool open);
    // Opens the profile file `name` (refactored, absolute) names for `held`
    // unless `held` is that file already: judged and opened as every file a
    // ticket names, then read as a colour profile. `what` names it in the
    // refusal ("the RGB working profile"); `prefix` goes before the refusal.
    void _openProfile(const NString& name, NRipTicketFile::TFile& held, const std::string& what,
                      const std::string& prefix);
    template <class T> static std::unique_ptr<T> _detachedCopy(T& member)
    {
        auto copy = std::make_unique<T>();
        copy->Clone(member);
        copy->SetParent(nullptr);
        return copy;
    }
    void _init(const NPath& folder, NRipSourceHandler handler, void* user);
    // Loads from `data`, or from `taken` where `data` is null, which it keeps.
    int32_t _load(NDataContainer* data, std::unique_ptr<NDataContainer> taken = nullptr);
    NDataContainer* _save(int32_t index);
    void _copy(const NRipJob& other);
    void _clear();
    void _addObservers();
    void _removeObservers();
    void _destroy();
    // The refactored output's value or attribute for the key.
    bool _value(const std::string& key, NString& value);
    // The refactored "NumChannels" asked of the job's children.
    bool _numChannels(int32_t& channels);
    // Drops the band order CheckInkset made.
    void _forgetInkOrder();
    bool _attribute(const std::string& key, NString& value);
    NString _text(const std::string& key, const char* byDefault, bool attribute);
    bool _flag(const std::string& key, bool byDefault, bool attribute);
    int32_t _number(const std::string& key, int32_t byDefault, bool attribute);
    double _resolution(const std::string& key);
    std::vector<NRipBaseObject*> _elements(bool withOutputPrintScheme);
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* providers) override;
    // The output print scheme's refactored members over the Output's children.
    void _applyOutputPrintScheme();

    NPath _parentURL;
    NRipSourceHandler _sourceHandler = nullptr;
    void* _sourceHandlerData = nullptr;
    ColorSubstitutionFn _colorSubstitution = nullptr;
    void* _colorSubstitutionData = nullptr;
    NRipInkSchemes _inkSchemes;
    NRipSources _sources;
    NRipLayout _layout;
    NRipOutput _output;
    NRipPrintScheme _printScheme;
    NRipCache _cache;
    NRipOutputPrintScheme _outputPrintScheme;
    NRipEncodingOptions _encodingOptions;
    NRipNotificationLinks _notificationLinks;
    uint64_t _jobFlags = 0;
    std::unique_ptr<NRipFonts> _fonts;
    int32_t _workingCMM = 0;
    NPath _fileName;
    TRipJobLimits _limits = DefaultRipJobLimits();
    // The files NoteFileName was told of, each with its ticket's name: the
    // descriptor's path while the file is open (a number used again once it
    // is closed), the path opened as long as the job lives (a message made
    // while a source was open may be told after it was closed).
    struct TFileName {
        std::weak_ptr<const qelfolders::TReadFile> file;
        int fd = -1;
        std::string shown;
    };
    mutable std::mutex _fileNamesMutex;
    // By the path opened.
    std::unordered_map<std::string, TFileName> _fileNames;
    // Every warning made (each once) and how many of them were told.
    NMutex _warningsMutex;
    std::vector<std::string> _warnings;
    size_t _warningsTold = 0;
    // The band order of the output's inks that CheckInkset makes the
    // objects' transforms from, made once a refactor (null: none), and
    // whether it was made.
    std::unique_ptr<NDataContainer> _inkOrder;
    NRipColourTransforms _colourTransforms;
    bool _inkOrderMade = false;
    // The objects the ticket's layout wrote when it was read, and those its
    // repetitions made beyond them since the refactor began.
    int64_t _writtenObjects = 0;
    int64_t _madeObjects = 0;
    // The tickets nested below the job, shared with them (see
    // _countNestedTickets).
    std::shared_ptr<TNestedTickets> _nestedTickets = std::make_shared<TNestedTickets>();
    NDictionary<NJobSourceProvider_data> _sourceProviders;
    TVariableValues _variableValues;
    std::map<std::string, int> _objectLines;
    int32_t _depthLine = 0;
};
