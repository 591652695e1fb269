/*
 * Turns a job ticket into member elements, resolves their values and answers look-ups about the
 * output and the sources. Loading hands each child of the ticket to the member that reads it.
 * Refactor then resolves the members in an order where each step can use what the earlier ones
 * made: print schemes, sources, output, colour management, cache, output defaults and last the
 * layout. The output accessors read the refactored values, so Refactor comes before them, and
 * Unrefactor drops those values for another round. Jobs nest through their parents: the outermost
 * job gives the fonts and the cache centre, sets the memory limit and keeps the object count of
 * all nested tickets.
 */
#include "NRipJob.h"

#include "NRJob.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NFile.h"
#include "NLog.h"
#include "NNotificationCenter.h"
#include "NRipErrorBoundary.h"
#include "NRipBasePtr.h"
#include "NRColorations.h"
#include "NRImage.h"
#include "NRUrl.h"
#include "NRipCacheTransform.h"
#include "NRipObject.h"
#include "NRipPage.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "NRipFonts.h"
#include "NRipLeadingNumber.h"
#include "NRipSystem.h"
#include "NXML.h"
#include "NRipUtils.h"
#include "NRipValidator.h"
#include "QelVips.h"
#include "TOutputChanges.h"

#include <strings.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

NIMPLEMENT_DYNAMIC(NRipJob, NRipBaseObject)

NMutex g_RefactorMutex;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The children of "Job" in the order they are read.
enum TChild { kSources, kLayout, kOutput, kPrintScheme, kVariables, kOutputPrintScheme, kNotifications };
// Indexed by TChild, and the readers in _load stand in the same order, so a new child needs its
// place in all three.
constexpr const char* kChildNames[] = {
    "Sources", "Layout", "Output", "PrintScheme", "Variables", "OutputPrintScheme", "Notifications"};

bool same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The ticket at `path` into `xml`; a failure is reported with the path.
bool loadTicket(const std::string& path, NXML& xml)
{
    try {
        std::ifstream input(path, std::ios::binary);
        if (!input)
            throw QelFileNotFoundException("the file cannot be opened");
        // A false from the parser is passed on without a report; only an NException is reported
        // here with the path, and an exception of another kind goes on to the caller.
        return xml.LoadFromStream(input);
    } catch (const NException& exc) {
        NErrorHandler::handle(
            QelRuntimeException("Job file " + path + " does not load: " + exc.message(), 0));
        return false;
    }
}

// Up to three numbers separated by commas, full stop as decimal point.
bool readTriple(const std::string& text, double out[3])
{
    // All three numbers are needed for true, but those read before a failure stay in `out`:
    // "50,10" writes 50 and 10, finds no comma and answers false with the third entry as it was.
    // Text after the third number is ignored.
    const char* at = text.data();
    const char* end = at + text.size();
    for (int i = 0; i < 3; ++i) {
        while (at < end && *at == ' ')
            ++at;
        // from_chars reads a full stop as the decimal point in every locale, but skips no blanks
        // itself, hence the loops around it.
        const auto [next, error] = std::from_chars(at, end, out[i]);
        if (error != std::errc())
            return false;
        at = next;
        while (at < end && *at == ' ')
            ++at;
        if (i < 2) {
            if (at >= end || *at != ',')
                return false;
            ++at;
        }
    }
    return true;
}

// Rounds to the nearest whole number and keeps the low 16 bits, so a negative value is stored in
// two's complement: -1250 becomes 64286.
uint16_t component(double value)
{
    return static_cast<uint16_t>(static_cast<int32_t>(std::lround(value)));
}

// Starts the cache without a list of objects, so StartCache makes its own from the variables and
// the sources.
int OnInitCache(void* observer, void*)
{
    if (auto* job = dynamic_cast<NRipJob*>(static_cast<NBaseObject*>(observer)))
        job->StartCache();
    return 0;
}

// _addObservers pairs these names with their callbacks by index, while _removeObservers walks the
// whole array; a name added here needs its callback there.
const char* const kOutputChanges[] = {"OutputProfile", "OutputRipCMM", "OutputBPC"};

// A dynamic_cast cannot start from void*, so the pointer goes back to NBaseObject first; an
// observer that is no job gives null.
NRipJob* jobOf(void* observer)
{
    return dynamic_cast<NRipJob*>(static_cast<NBaseObject*>(observer));
}

// A missing job or payload is passed over with 0, but a profile the output refuses leaves this
// handler as an exception. The other two output handlers raise nothing of their own.
int OnOutputProfile(void* observer, void* payload)
{
    NRipJob* job = jobOf(observer);
    if (!job || !payload)
        return 0;
    auto& change = *static_cast<TOutputProfileChange*>(payload);
    if (!job->OutputAddr()->SetOutputProfile(change.filename, change.cmm, change.space, change.intent,
                                             change.blackPoint, change.whiteProof, change.blackProof,
                                             change.hiResPreCalc, change.loResPreCalc, change.quality,
                                             change.gamutCheck))
        throw QelRuntimeException("OnOutputProfile runtime exception.", 0);
    return 0;
}

int OnOutputRipCMM(void* observer, void* payload)
{
    NRipJob* job = jobOf(observer);
    if (!job || !payload)
        return 0;
    const auto& change = *static_cast<const TOutputRipCMMChange*>(payload);
    job->OutputAddr()->SetOutputRipCMM(change.engine, change.filename, change.curve, change.flags);
    return 0;
}

// The payload is a bare int32_t here, not one of the change structures.
int OnOutputBPC(void* observer, void* payload)
{
    NRipJob* job = jobOf(observer);
    if (job && payload)
        job->OutputAddr()->SetOutputBPC(*static_cast<const int32_t*>(payload));
    return 0;
}

} // namespace

// --- Construction -----------------------------------------------------------------------

NRipJob::NRipJob() : NRipBaseObject("Job", nullptr)
{
    _init(NPath(), nullptr, nullptr);
}

// The other constructors that take a folder or a ticket delegate to this one. It reads no data: it
// gives the folder to the elements that resolve paths, and _init sets the handler, the parents and
// the observers.
NRipJob::NRipJob(const NPath& folder, NBaseObject* parent, NRipSourceHandler handler, void* user)
    : NRipBaseObject("Job", parent), _sources(folder, this), _output(folder, this, handler, user),
      _printScheme(folder, this), _cache(folder, this), _outputPrintScheme(folder, this)
{
    _init(folder, handler, user);
}

NRipJob::NRipJob(const NRipJobFile& file, NBaseObject* parent, NRipSourceHandler handler, void* user)
    : NRipJob(file.folder, parent, handler, user)
{
    // The delegated constructor has finished by now, so the object counts as constructed: when the
    // load throws, the destructor runs and takes the observers away again.
    NXML xml;
    if (!loadTicket(file.path.Data(kUTF8), xml))
        throw QelRuntimeException("Job file load error", 0);
    _fileName = NPath(file.path);
    _load(&xml);
}

NRipJob::NRipJob(NDataContainer* data, const NPath& folder, NBaseObject* parent, NRipSourceHandler handler,
                 void* user)
    : NRipJob(folder, parent, handler, user)
{
    _load(data);
}

NRipJob::NRipJob(const NRipJob& other, NBaseObject* parent) : NRipBaseObject("Job", parent)
{
    // The copy starts as an empty job with its own parents and observers. Clone reports a failure
    // instead of throwing, so construction goes on with what was copied up to then.
    _init(NPath(), nullptr, nullptr);
    Clone(const_cast<NRipJob&>(other));
}

NRipJob::NRipJob(const std::string&, NBaseObject* parent) : NRipJob(NPath(), parent, nullptr, nullptr) {}

NRipJob::NRipJob(const std::string&, NDataContainer* data, NBaseObject* parent)
    : NRipJob(data, NPath(), parent, nullptr, nullptr)
{
}

NRipJob::~NRipJob()
{
    // An exception out of a destructor ends the process; a job that cannot be
    // torn down cleanly is logged instead.
    LoggedTeardown("NRipJob::~NRipJob", [&] { _destroy(); });
}

void NRipJob::_destroy()
{
    // The order matters: the observers go before the base data is disposed, so that no
    // notification reaches a job half torn down, and the cache is stopped after that.
    _fonts.reset();
    _removeObservers();
    NRipBaseObject::_dispose();
    _cache.Stop();
    // Gives back the whole share that the refactor divided among the cached items: where 1000
    // units of memory and 3 items had set a limit of 200, it is 600 again.
    QelVips::SetMaxMemory(static_cast<unsigned long>(static_cast<double>(QelVips::GetGlobalMemory()) * 0.6));
#if defined(__GLIBC__)
    // What the job freed goes back to the system: the allocator keeps the
    // freed pages of its arenas, held among blocks still in use, for the
    // process's next allocations, and the monitor, which runs job after job
    // in one process, stayed at the peak of its largest job whatever small
    // jobs followed. A nested job's memory goes with its outer job's.
    if (!_insideAnotherJob())
        malloc_trim(0);
#endif
}

// The order is also the order of look-ups, where the first member that answers wins. The output
// print scheme can be left out because the look-ups that climb to the parents ask it last, and
// only in a job without a parent element.
std::vector<NRipBaseObject*> NRipJob::_elements(bool withOutputPrintScheme)
{
    std::vector<NRipBaseObject*> elements = {&_sources, &_layout, &_output, &_printScheme, &_cache};
    if (withOutputPrintScheme)
        elements.push_back(&_outputPrintScheme);
    elements.push_back(&_notificationLinks);
    return elements;
}

// Brings the job to an empty state with a new folder and handler, for the constructors and for
// both forms of Load. The base's own data is not cleared here, which is why Load does that itself
// after this call.
void NRipJob::_init(const NPath& folder, NRipSourceHandler handler, void* user)
{
    _parentURL = folder;
    _sourceHandler = handler;
    _sourceHandlerData = user;
    _sources.SetProvider(handler, user);
    _output.SetProvider(handler, user);
    _colorSubstitution = nullptr;
    _colorSubstitutionData = nullptr;
    for (NRipBaseObject* element : _elements(true)) {
        element->Clear();
        element->SetParent(this);
    }
    _jobFlags = 0;
    _fonts.reset();
    _workingCMM = 0;
    _fileName = NPath();
    _addObservers();
}

// --- Observers ------------------------------------------------------------------------------

void NRipJob::_addObservers()
{
    // Removing first makes the call repeatable: a job that already observes does not end up with
    // its callbacks registered twice.
    _removeObservers();
    if (auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter())) {
        centre->addObserver(this, new NNotification("InitCache", this), &OnInitCache);
        centre->addObserver(this, new NNotification(kOutputChanges[0], this), &OnOutputProfile);
        centre->addObserver(this, new NNotification(kOutputChanges[1], this), &OnOutputRipCMM);
        centre->addObserver(this, new NNotification(kOutputChanges[2], this), &OnOutputBPC);
    }
    for (NRipBaseObject* element : _elements(true))
        element->AddObservers();
    NRipBaseObject::AddObservers();
}

void NRipJob::_removeObservers()
{
    if (!ObserversAdded())
        return;
    if (auto* centre = dynamic_cast<NNotificationCenter*>(NotificationCenter())) {
        centre->removeObserver(this, "InitCache");
        for (const char* name : kOutputChanges)
            centre->removeObserver(this, name);
    }
    for (NRipBaseObject* element : _elements(true))
        element->RemoveObservers();
    NRipBaseObject::RemoveObservers();
}

void NRipJob::AddObservers()
{
    _addObservers();
}

void NRipJob::RemoveObservers()
{
    _removeObservers();
}

// --- Copies ----------------------------------------------------------------------------------

void NRipJob::_copy(const NRipJob& other)
{
    if (&other == this)
        return;
    // Fonts, ink schemes, opened files and the band order are left out below: they belong to the
    // job that made them, and the copy gets its own when it needs them.
    NRipBaseObject::_copy(other);
    _parentURL = other._parentURL;
    _sourceHandler = other._sourceHandler;
    _sourceHandlerData = other._sourceHandlerData;
    _colorSubstitution = other._colorSubstitution;
    _colorSubstitutionData = other._colorSubstitutionData;
    auto& from = const_cast<NRipJob&>(other);
    const std::pair<NRipBaseObject*, NRipBaseObject*> members[] = {
        {&_sources, &from._sources},
        {&_layout, &from._layout},
        {&_output, &from._output},
        {&_printScheme, &from._printScheme},
        {&_cache, &from._cache},
        {&_outputPrintScheme, &from._outputPrintScheme},
        {&_notificationLinks, &from._notificationLinks}};
    for (const auto& [mine, theirs] : members) {
        mine->Clone(*theirs);
        // Set again after Clone, so that look-ups climbing from the member reach this job and not
        // the one copied from.
        mine->SetParent(this);
    }
    _jobFlags = other._jobFlags;
    _workingCMM = other._workingCMM;
    _fileName = other._fileName;
    _limits = other._limits;
    _writtenObjects = other._writtenObjects;
}

void NRipJob::Clone(NRipBaseObject& other)
{
    // An element of another kind is passed over without a report, and the job stays as it is.
    auto* job = dynamic_cast<NRipJob*>(&other);
    if (!job)
        return;
    try {
        _copy(*job);
    } catch (...) {
        // A partial copy is what Clone promises on failure.
        NErrorHandler::handle();
    }
}

NRipJob& NRipJob::operator=(const NRipJob& other)
{
    Clone(const_cast<NRipJob&>(other));
    return *this;
}

// --- Load and save -----------------------------------------------------------------------------

NRipChildRead NRipJob::ReadsElement(const std::string& name)
{
    return ReadsOneOf(name, kChildNames, NRipChildRead::kFirst);
}

// Takes the ticket as `data`, or as `taken`, whose ownership passes to the job; with both given,
// `data` is the one read. The base makes the loaded copy, then each known child leaves that copy
// and goes to its member. What stays is the root's attributes and the children no member reads; a
// child kept in both places would be held twice.
int32_t NRipJob::_load(NDataContainer* data, std::unique_ptr<NDataContainer> taken)
{
    if (!data && !taken)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        if ((data ? NRipBaseObject::_load(data) : NRipBaseObject::_loadTaken(std::move(taken))) != 0)
            return -1;
        NDataContainer* loaded = _getById(kLoaded);
        const std::string root = loaded->GetMainKey();
        // In the order of TChild. The job's "Variables" go to the print scheme's variables
        // element, and since "PrintScheme" is read before them, the scheme's own load cannot
        // replace what they bring.
        NRipBaseObject* readers[] = {
            &_sources,           &_layout,           &_output, &_printScheme, _printScheme.VariablesAddr(),
            &_outputPrintScheme, &_notificationLinks};
        std::vector<std::string> read;
        for (int i = kSources; i <= kNotifications; ++i) {
            NXML child;
            const bool found = loaded->GetObjectForKey(std::string("Job.") + kChildNames[i], child, -1);
            // Its reader owns it: the job's copy lets it go before it loads
            // (the layout's elements are otherwise held once more meanwhile).
            // The look-up ignores case, so the removal goes by its spelling.
            if (found)
                loaded->RemoveObjectForKey(root, std::vector<std::string>{child.GetMainKey()});
            // Counted before any object is built: building and composing
            // each costs time in proportion.
            if (found && i == kLayout) {
                _writtenObjects = CountTicketObjects(child);
                _madeObjects = 0;
                CheckObjectCount(TicketTitle(), _writtenObjects, _limits);
            }
            // A member that cannot read its child ends the load with -1; the members read before
            // it keep their new data.
            if (found && readers[i]->SetData(&child) != 0)
                return -1;
            // Every copy renders the objects again: they count as many
            // times as there are copies.
            if (found && i == kOutput) {
                NString copies;
                double count = 0;
                // The layout comes before the output in the order of reading, so the written
                // objects are already counted. Only the leading number of the text is read, and
                // only a count above 1 adds work: 200 objects with 5 copies are checked as 5 times
                // 200.
                if (_output.ValueForKey(NRipOutput::Value::kCopies, copies, kLoaded) &&
                    std::sscanf(copies.Data(kUTF8).c_str(), "%lf", &count) == 1 && count > 1)
                    CheckCopies(TicketTitle(), count, _writtenObjects, _limits);
            }
            read.push_back(kChildNames[i]);
        }
        // The look-up ignores case, so the removal must too.
        NDataContainerArray children;
        loaded->GetObjectsForKey(root, children);
        std::vector<std::string> spelled;
        // A second child of a known name, in whatever case, is read by no member and leaves the
        // copy too. The spellings are gathered first and removed in one go, so no child is removed
        // while the list is still being walked.
        for (NDataContainer* child : children)
            for (const std::string& name : read)
                if (same(child->GetMainKey(), name.c_str()))
                    spelled.push_back(child->GetMainKey());
        if (!spelled.empty())
            loaded->RemoveObjectForKey(root, spelled);
        return 0;
    });
}

int32_t NRipJob::SetData(NDataContainer* data)
{
    return _load(data);
}

int32_t NRipJob::SetDataTaken(std::unique_ptr<NDataContainer> data)
{
    return _load(nullptr, std::move(data));
}

NDataContainer* NRipJob::_save(int32_t index)
{
    // Held by a unique_ptr until the end, so a failure while the members are added frees the
    // half-made document and answers null instead of a partial one.
    std::unique_ptr<NDataContainer> out(NRipBaseObject::_save(index));
    if (!out)
        return nullptr;
    const bool saved = HandledOr<bool>(false, [&] {
        const std::string root = out->GetMainKey();
        out->SetAttributeForKey(root, "version", kVersion);
        NDataContainerArray children;
        // Job-level variables are kept by the print scheme and written inside it; a ticket
        // without a print scheme writes them back where they were read, so none are lost.
        NRipBaseObject* schemeOrVariables = &_printScheme;
        if (_printScheme.EmptyBesidesVariables(index))
            schemeOrVariables = _printScheme.VariablesAddr();
        // A member is written only when it holds something under `index` and gives data for it, so
        // empty members leave no empty elements. The children go in as this list orders them.
        for (NRipBaseObject* element : std::initializer_list<NRipBaseObject*>{
                 &_sources, &_layout, &_output, schemeOrVariables, &_notificationLinks})
            if (!element->Empty(index))
                if (NDataContainer* data = element->GetData(index))
                    children.push_back(data);
        if (!children.empty())
            out->InsertObjectsIntoKey(root, children); // what did not go in is left out, as the writer says
        return true;
    });
    return saved ? out.release() : nullptr;
}

NDataContainer* NRipJob::GetData(int32_t index)
{
    return _save(index);
}

int32_t NRipJob::Load(NFile& file, const NPath& folder, NBaseObject*, NRipSourceHandler handler, void* user)
{
    // A job that is loaded again loses its former data before the file is opened. If the file then
    // fails to load, the job stays empty, with the new folder and handler, and answers -1.
    _init(folder, handler, user);
    NRipBaseObject::Clear();
    NXML xml;
    const NPath& filePath = static_cast<const NFile&>(file).Path();
    const std::string path = filePath.Data(kUTF8);
    if (!loadTicket(path, xml))
        return -1;
    // Set only once the file has been parsed, but before the members read it, so that the checks
    // made during the load can name the ticket.
    _fileName = filePath;
    return _load(&xml);
}

int32_t NRipJob::Load(const NString& text, const NPath& folder, NBaseObject*, NRipSourceHandler handler,
                      void* user)
{
    // The same start as for a file, but no file name is set afterwards: a job made from text is
    // called just "The ticket" in messages.
    _init(folder, handler, user);
    NRipBaseObject::Clear();
    NXML xml;
    const bool loaded = HandledOr<bool>(false, [&] {
        std::istringstream input(text.Data(kUTF8));
        return xml.LoadFromStream(input);
    });
    return loaded ? _load(&xml) : -1;
}

int32_t NRipJob::PrepareFile(NPath)
{
    return 0;
}

void NRipJob::_clear()
{
    Clear();
    _notificationLinks.Clear();
    _workingCMM = 0;
}

// The notification links survive this call; _clear drops them as well.
void NRipJob::Clear()
{
    NRipBaseObject::Clear();
    for (NRipBaseObject* element : _elements(true))
        if (element != &_notificationLinks)
            element->Clear();
}

// The cache and the notification links do not count, so a job holding nothing else is empty.
// Unrefactor uses this to tell whether there are refactored values to drop.
bool NRipJob::Empty(int32_t index)
{
    for (NRipBaseObject* element : std::initializer_list<NRipBaseObject*>{&_sources, &_layout, &_output,
                                                                          &_printScheme, &_outputPrintScheme})
        if (!element->Empty(index))
            return false;
    return NRipBaseObject::Empty(index);
}

void NRipJob::SetParentURL(const NPath& folder)
{
    // The folder goes to the same five elements that the constructor gave it to; one left out
    // would go on resolving its paths against the old folder.
    _parentURL = folder;
    for (NRipPlainElement* element : std::initializer_list<NRipPlainElement*>{
             &_sources, &_printScheme, &_cache, &_outputPrintScheme})
        element->SetParentURL(folder);
    _output.SetParentURL(folder);
}

// The question climbs as long as the parent is an element, so nested jobs share the fonts of the
// outermost one. Only a job without such a parent makes the object, on the first request.
NBaseObject* NRipJob::FontsCenter()
{
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->FontsCenter();
    if (!_fonts)
        _fonts = std::make_unique<NRipFonts>();
    return _fonts.get();
}

// Climbs as FontsCenter does. The source look-ups further down search the job's own _cache
// instead, so in a nested job the two can be different caches.
NBaseObject* NRipJob::CacheCenter()
{
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->CacheCenter();
    return &_cache;
}

// --- Refactor -------------------------------------------------------------------------------------

int32_t NRipJob::Refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // One mutex serves all jobs of the process, so refactors on different threads run one after
    // another. It is taken before the ink schemes are put in use, and C++ ends the two in reverse
    // order: the former scheme list is back before the next job gets the lock.
    NAutoMutexLock lock(&g_RefactorMutex);
    // Its settings load their schemes into the job's own list, and its
    // colorations find theirs there.
    const NRipInkSchemes::TUse schemes(_inkSchemes);
    return _refactorOnce(flags, providers);
}

void NRipJob::_forgetInkOrder()
{
    _inkOrder.reset();
    _inkOrderMade = false;
}

// A ticket read from "flyer.xml" is called "The ticket flyer.xml".
std::string NRipJob::TicketTitle() const
{
    return "The ticket" + (_fileName.Empty() ? std::string() : " " + _fileName.GetFileName().Data(kUTF8));
}

// Checked at each addition, together with the objects written in the ticket, so that too many
// repetitions are noticed while they are being made: 300 written and 50 made count as 350.
void NRipJob::CountMadeObjects(int64_t more)
{
    _madeObjects = PlusObjects(_madeObjects, more);
    CheckObjectCount(TicketTitle(), PlusObjects(_writtenObjects, _madeObjects), _limits);
}

int32_t NRipJob::_refactor(uint64_t flags, NRipBasePtrArray* providers)
{
    // What the repetitions make beyond the ticket's written objects is
    // counted anew with every refactor, and the output's band order made anew.
    _madeObjects = 0;
    _forgetInkOrder();
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        // The print schemes come first because the variables and working paths they hold serve as
        // providers for everything after them. A result other than 0 ends the refactor, and the
        // later members stay unresolved.
        if (const int32_t result = _printScheme.Refactor(flags, providers))
            return result;
        if (const int32_t result = _outputPrintScheme.Refactor(flags, providers))
            return result;
        // The providers handed to the members: the job, those of the caller, then the variables
        // and working paths where they have refactored values. The NRipSystem is made for this
        // list and pushed as shared, while the others are objects that live elsewhere.
        NRipBasePtrArray list;
        list.PushDirect(this);
        if (providers)
            list.Append(*providers);
        if (!_printScheme.VariablesAddr()->Empty(kRefactored))
            list.PushDirect(_printScheme.VariablesAddr());
        if (!_printScheme.WorkingPathsAddr()->Empty(kRefactored))
            list.PushDirect(_printScheme.WorkingPathsAddr());
        list.PushShared(new NRipSystem());
        for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{&_sources, &_notificationLinks})
            if (const int32_t result = member->Refactor(flags, &list))
                return result;
        // Has to come before the output's refactor: it replaces parts of the output and writes to
        // its loaded values, which that refactor then resolves.
        _applyOutputPrintScheme();
        if (const int32_t result = _output.Refactor(flags, &list))
            return result;
        NString cmm;
        // An engine the ticket names is kept. The default is written before colour management is
        // set up, so that an engine is named by then.
        if (!_output.WorkingProfilesAddr()->AttributeForKey("CMM", cmm, kRefactored))
            _output.WorkingProfilesAddr()->SetAttributeForKey("CMM", "lcms", kRefactored);
        _workingCMM = 0;
        _initColorManagement();
        // A source that cannot be prepared ends the refactor: the cache has
        // reported it (or logged "Cache error" for what is not an error of
        // the system) and a job rendered without it would be wrong. The
        // render settings of a PDF's pages read the objects' values as the
        // objects will resolve them.
        list.PushDirect(&_sources);
        if (const int32_t result = StartCache(&list))
            return result;
        // From here on the steps need the started cache: nested tickets are found among its
        // objects, and the defaults come from its images. The layout follows last, when the
        // output's values are complete.
        _countNestedTickets();
        _fillOutputDefaults();
        if (_layout.Refactor(flags, &list) != 0)
            return -1;
        // A nested job leaves the limit to its outermost job. The count of items can come out as 0
        // or below, which is taken as 1; with 1000 units of memory and 3 items the limit is 200.
        if (!_insideAnotherJob()) {
            // Shared among the cached images; a job without any still gets
            // the whole share, never a division by zero.
            const int32_t items = std::max<int32_t>(1, GetChachedItems());
            QelVips::SetMaxMemory(static_cast<unsigned long>(
                static_cast<double>(QelVips::GetGlobalMemory()) * 0.6 / static_cast<double>(items)));
        }
        return 0;
    });
}

// Adds this ticket to the record kept by the outermost job and checks the sum against that job's
// limits. The climb passes through elements that are no jobs and goes on after the first job
// found, so `root` ends as the topmost one.
void NRipJob::_countNestedTickets()
{
    NRipJob* root = this;
    for (NBaseObject* above = Parent(); above;) {
        if (auto* job = dynamic_cast<NRipJob*>(above))
            root = job;
        auto* element = dynamic_cast<NRipBaseObject*>(above);
        above = element ? element->Parent() : nullptr;
    }
    // A nested ticket shows up in the cache as an NRJob object, so the cache must be started
    // before this is called.
    std::vector<std::string> nested;
    for (auto item = _cache.Begin(); item != _cache.End(); ++item)
        if (const auto* ticket = dynamic_cast<const NRJob*>(item->object.get()))
            nested.push_back(ticket->GetFileName().Data(kUTF8));
    // A job that neither nests a ticket nor is nested in one was checked by itself when it was
    // loaded.
    if (root == this && nested.empty())
        return;
    // The record is always the root's, so tickets on every level add to one total; this job gives
    // its own file, its own count and the files it nests.
    const int64_t all =
        root->_nestedTickets->Record(_fileName.Data(kUTF8), _writtenObjects, std::move(nested), root->_fileName.Data(kUTF8));
    CheckObjectCount(root->TicketTitle() + " with the tickets it nests", all, root->_limits);
}

// Answers whether a job stands anywhere above, not just as the direct parent. The walk ends at the
// first parent that is not an element.
bool NRipJob::_insideAnotherJob() const
{
    for (NBaseObject* above = Parent(); above;) {
        if (dynamic_cast<NRipJob*>(above))
            return true;
        auto* element = dynamic_cast<NRipBaseObject*>(above);
        above = element ? element->Parent() : nullptr;
    }
    return false;
}

// Completes the refactored output values the ticket leaves open, from the images in the cache
// where there are any and from fixed values otherwise. It writes only to the refactored data, so
// the loaded ticket stays as it was read.
void NRipJob::_fillOutputDefaults()
{
    NString text;
    if (!_output.ValueForKey("ResolutionUnits", text, kRefactored))
        _output.SetValueForKey("ResolutionUnits", "dpi", kRefactored);
    double x = 0, y = 0;
    // Read with a point for their decimals whatever the process's locale.
    if (_output.ValueForKey("ResolutionX", text, kRefactored))
        x = RipNumberOf(text.Data(kUTF8));
    if (_output.ValueForKey("ResolutionY", text, kRefactored))
        y = RipNumberOf(text.Data(kUTF8));
    // Both directions are replaced as soon as one is missing or zero: a ticket with 300 for X and
    // no Y gets both from the cache, or 72 by 72 when the cache has no resolution to give.
    if (x == 0 || y == 0) {
        if (!_cache.MaxResolution(x, y))
            x = y = 72;
        _output.SetValueForKey("ResolutionX", x, kRefactored);
        _output.SetValueForKey("ResolutionY", y, kRefactored);
    }
    // 6 is RGB, as in the table of OutputSpace, and stands when neither the ticket nor the cache
    // gives a space.
    int32_t code = 6;
    bool channelsSet = false;
    // A count below 1 is not written, but the question still counts as answered, so the step for
    // spaces without a band count does not ask the cache again.
    auto writeChannels = [&](int32_t channels) {
        if (channels >= 1)
            _output.InksetAddr()->SetAttributeForKey("NumChannels", channels, kRefactored);
        channelsSet = true;
    };
    if (_output.ValueForKey("Space", text, kRefactored)) {
        code = NRipUtils::_translateFromTicketSpace(text);
    } else {
        // The space and the channels are taken from the cache together, so that the number of
        // channels fits the space chosen here.
        if (_cache.MaxSpace(code)) {
            int32_t channels = 1;
            if (!_cache.MaxChannels(channels))
                channels = 1;
            writeChannels(channels);
        } else {
            code = 6;
        }
        _output.SetValueForKey("Space", NRipUtils::_translateFromSpaceInt(code), kRefactored);
    }
    NString numChannels;
    // A space whose own band count is 0 does not tell the number of channels. Unless the ink set
    // names one, the images in the cache decide, and without them it is 1.
    if (!channelsSet && !_output.InksetAddr()->AttributeForKey("NumChannels", numChannels, kRefactored) &&
        NRipUtils::_bandsBySpaceInt(code) == 0) {
        int32_t channels = 1;
        if (!_cache.MaxChannels(channels))
            channels = 1;
        writeChannels(channels);
    }
    if (!_output.ValueForKey("BitsPerComponent", text, kRefactored)) {
        int32_t bits = 8;
        if (!_cache.MaxBPC(bits))
            bits = 8;
        _output.SetValueForKey("BitsPerComponent", bits, kRefactored);
    }
}

void NRipJob::Unrefactor(uint64_t flags)
{
    // The images the objects shared, and the band order, were made of what
    // changes now.
    _cache.PlacedImages().Clear();
    _forgetInkOrder();
    // The placed images and the band order above are dropped even when this ends the call, since
    // they can exist without refactored values in the job.
    if (Empty(kRefactored))
        return;
    _deleteById(kRefactored);
    // Without this flag only the job's own refactored values go and the members keep theirs. The
    // parent is told in either case.
    if (flags & kUnrefactorMembers)
        for (NRipBaseObject* member : std::initializer_list<NRipBaseObject*>{
                 &_sources, &_layout, &_output, &_printScheme, &_outputPrintScheme})
            member->Unrefactor(flags);
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        parent->Unrefactor(flags);
}

int32_t NRipJob::ReplaceValue(const std::string& key, NString& value, int32_t, uint64_t flags)
{
    return _provider(key, value, flags);
}

// Answers "Job.name" with the ticket's file name without folder and extension: for
// "jobs/flyer.xml" it gives "flyer". A key of another element gets -1 without a report, since it
// is not the job's to answer.
int32_t NRipJob::_provider(const std::string& key, NString& value, uint64_t flags)
{
    const size_t dot = key.find('.');
    const std::string element = key.substr(0, dot);
    if (!same(element, "Job"))
        return -1;
    const std::string attribute = dot == std::string::npos ? std::string() : key.substr(dot + 1);
    if (same(attribute, "name")) {
        value = NString(std::filesystem::path(_fileName.Data(kUTF8)).stem().string(), kUTF8);
        return 0;
    }
    // Flags of 0 mean the job's own replace mode. With the lowest bit set an unknown attribute
    // becomes an empty text and counts as found; without it the attribute is reported and the
    // answer is -1.
    const uint64_t mode = flags != 0 ? flags : static_cast<uint64_t>(ReplaceMode());
    if (!(mode & 1)) {
        NErrorHandler::handle(QelRuntimeException("NRipJob::_provider of var '" + key + "' not found", 0));
        return -1;
    }
    value = NString("", kUTF8);
    return 0;
}

// Only the parts the output print scheme really holds replace those of the output; the rest of the
// output stays as the ticket gave it.
void NRipJob::_applyOutputPrintScheme()
{
    const NString multichannel("MULTICHANNEL", kUTF8);
    if (!_outputPrintScheme.InksetAddr()->Empty(kRefactored))
        _output.SetInkset(*_outputPrintScheme.InksetAddr());
    if (!_outputPrintScheme.ChromundAddr()->Empty(kRefactored)) {
        _output.SetChromund(*_outputPrintScheme.ChromundAddr());
        // Written to the loaded values, because the refactored ones are made from the output right
        // after this. A space the ticket names is overruled: with Chromund or ChromundCMM settings
        // the output is multichannel.
        _output.SetValueForKey("Space", multichannel, kLoaded);
    }
    if (!_outputPrintScheme.ChromundCMMAddr()->Empty(kRefactored)) {
        _output.SetChromundCMM(*_outputPrintScheme.ChromundCMMAddr());
        _output.SetValueForKey("Space", multichannel, kLoaded);
    }
    if (!_outputPrintScheme.OutputProfileAddr()->Empty(kRefactored))
        _output.SetOutputProfile(*_outputPrintScheme.OutputProfileAddr());
    if (!_outputPrintScheme.OutputMaplutAddr()->Empty(kRefactored))
        _output.SetOutputMaplut(*_outputPrintScheme.OutputMaplutAddr());
}

// --- Look-ups ------------------------------------------------------------------------------------

bool NRipJob::ChildAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    // A key without a dot is looked for in the job and then in each member. With a dot, the first
    // part picks the element: "Output.Copies" asks the output for "Copies".
    std::string element, attribute;
    int32_t n = -1;
    DecomposeKey(key, element, attribute, n);
    if (key.find('.') == std::string::npos) {
        if (AttributeForKey(key, value, index))
            return true;
        for (NRipBaseObject* member : _elements(true))
            if (member->ChildAttributeForKey(key, value, index))
                return true;
        return false;
    }
    if (same(element, "Job") && AttributeForKey(attribute, value, index))
        return true;
    // The member with the element's name gives the final answer: if it lacks the attribute, no
    // other member is asked.
    for (NRipBaseObject* member : _elements(true))
        if (same(element, member->MainKey().c_str()))
            return member->ChildAttributeForKey(attribute, value, index);
    return false;
}

// Searches the job and its members before climbing to the parent, so the nearest value wins. The
// output print scheme is asked last, and only by a job with no parent element; in a nested job the
// parent's answer stands.
bool NRipJob::ParentAttributeForKey(const std::string& key, NString& value, int32_t index)
{
    if (AttributeForKey(key, value, index))
        return true;
    for (NRipBaseObject* member : _elements(false))
        if (member->ChildAttributeForKey(key, value, index))
            return true;
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->ParentAttributeForKey(key, value, index);
    return _outputPrintScheme.ChildAttributeForKey(key, value, index);
}

bool NRipJob::ChildValueForKey(const std::string& key, NString& value, int32_t index)
{
    if (ValueForKey(key, value, index))
        return true;
    for (NRipBaseObject* member : _elements(true))
        if (member->ChildValueForKey(key, value, index))
            return true;
    return false;
}

bool NRipJob::ParentValueForKey(const std::string& key, NString& value, int32_t index)
{
    if (AttributeForKey(key, value, index))
        return true;
    for (NRipBaseObject* member : _elements(false))
        if (member->ChildValueForKey(key, value, index))
            return true;
    if (auto* parent = dynamic_cast<NRipBaseObject*>(Parent()))
        return parent->ParentValueForKey(key, value, index);
    return _outputPrintScheme.ChildValueForKey(key, value, index);
}

// --- Output accessors ---------------------------------------------------------------------------------

bool NRipJob::_value(const std::string& key, NString& value)
{
    return _output.ValueForKey(key, value, kRefactored);
}

// Unlike _value, this also takes keys that lead into the output's child elements, such as
// "OutputProfile.CMM". The `attribute` argument of the three helpers below chooses between the
// two.
bool NRipJob::_attribute(const std::string& key, NString& value)
{
    return _output.ChildAttributeForKey(key, value, kRefactored);
}

// The default stands in for a missing key only; a key that is present with an empty text gives the
// empty text.
NString NRipJob::_text(const std::string& key, const char* byDefault, bool attribute)
{
    NString found;
    if (attribute ? _attribute(key, found) : _value(key, found))
        return found;
    return NString(byDefault, kUTF8);
}

// The default counts only when the key is missing. A text that is found is judged by _isTrueWord
// alone, so an unknown word can turn off a flag whose default is true.
bool NRipJob::_flag(const std::string& key, bool byDefault, bool attribute)
{
    NString found;
    if (!(attribute ? _attribute(key, found) : _value(key, found)))
        return byDefault;
    return _isTrueWord(found);
}

int32_t NRipJob::_number(const std::string& key, int32_t byDefault, bool attribute)
{
    NString found;
    if (!(attribute ? _attribute(key, found) : _value(key, found)))
        return byDefault;
    return found.IntValue();
}

// Answers in dots per inch: 120 with the units "pixel/cm" gives 304.8, and units of another name
// leave the number as it is. A missing number or missing units give 72.
double NRipJob::_resolution(const std::string& key)
{
    NString number, units;
    if (!_value(key, number) || !_value(NRipOutput::Value::kResolutionUnits, units))
        return 72;
    const double value = number.DoubleValue();
    return units.CompareNoCase("pixel/cm") == 0 ? value * 2.54 : value;
}

double NRipJob::OutputResolutionX()
{
    return _resolution(NRipOutput::Value::kResolutionX);
}

double NRipJob::OutputResolutionY()
{
    return _resolution(NRipOutput::Value::kResolutionY);
}

// 0 is a real answer, the multichannel space; -1 means that there is no space or one not listed
// here.
int32_t NRipJob::OutputSpace()
{
    static const std::pair<const char*, int32_t> kSpaces[] = {
        {"RGB", 6},    {"CMYK", 4},   {"LAB", 3},    {"GRAY", 1},  {"MULTICHANNEL", 0},
        {"NCHA5", 14}, {"NCHA6", 15}, {"NCHA7", 16}, {"NCHA8", 17}};
    NString space;
    if (!_value(NRipOutput::Value::kSpace, space))
        return -1;
    for (const auto& [name, code] : kSpaces)
        if (space.CompareNoCase(name) == 0)
            return code;
    return -1;
}

int32_t NRipJob::OutputBPC()
{
    return _number(NRipOutput::Value::kBitsPerComponent, 8, false);
}

// A stated number of channels goes before the one that follows from the space. For a multichannel
// or unknown space the result is 0 if none is stated.
int32_t NRipJob::OutputChannels()
{
    NString found;
    if (_attribute("NumChannels", found))
        return found.IntValue();
    return ChannelsBySpace(OutputSpace());
}

int32_t NRipJob::ChannelsBySpace(int32_t space)
{
    switch (space) {
    case 1:
        return 1;
    case 3:
    case 6:
        return 3;
    case 4:
        return 4;
    case 14:
    case 15:
    case 16:
    case 17:
        // The codes 14 to 17 are the spaces "NCHA5" to "NCHA8", so 14 gives 5 and 17 gives 8.
        return space - 9;
    default:
        return 0;
    }
}

NString NRipJob::OutputProfileEngine()
{
    // The output profile's own engine goes before that of the working profiles.
    NString engine;
    if (_attribute("OutputProfile.CMM", engine) || _attribute("WorkingProfile.CMM", engine))
        return engine;
    return NString("lcms", kUTF8);
}

// clang-format off
NString NRipJob::OutputProfileFilename() { return _text("OutputProfile.Filename", "", true); }
NString NRipJob::OutputProfileSpace() { return _text("OutputProfile.Space", "", true); }
NString NRipJob::OutputProfileIntent() { return _text("OutputProfile.intent", "relative", true); }
bool NRipJob::OutputProfileBPC() { return _flag("OutputProfile.blackPoint", true, true); }
bool NRipJob::OutputProfileWPF() { return _flag("OutputProfile.whiteProof", false, true); }
bool NRipJob::OutputProfileBPF() { return _flag("OutputProfile.blackProof", false, true); }
bool NRipJob::OutputProfileHIPC() { return _flag("OutputProfile.hiResPreCalc", true, true); }
bool NRipJob::OutputProfileLOPC() { return _flag("OutputProfile.loResPreCalc", false, true); }
NString NRipJob::OutputProfileQuality() { return _text("OutputProfile.quality", "normal", true); }
bool NRipJob::OutputProfileGamutchk() { return _flag("OutputProfile.GamutCheck", false, true); }
NString NRipJob::OutputPath() { return _text(NRipOutput::Value::kOutputPath, "", false); }
NString NRipJob::OutputCompressionType() { return _text("OutputEncodingOptions.CompressionType", "", true); }
int32_t NRipJob::OutputCompressionValue() { return _number("OutputEncodingOptions.CompressionValue", 0, true); }
int32_t NRipJob::OutputEncodingTileWidth() { return _number("OutputEncodingOptions.TileWidth", 0, true); }
int32_t NRipJob::OutputEncodingTileHeight() { return _number("OutputEncodingOptions.TileHeight", 0, true); }
NString NRipJob::OutputByteOrder() { return _text("OutputEncodingOptions.ByteOrder", "", true); }
bool NRipJob::OutputAntialiasing() { return _flag(NRipOutput::ValueKey(NRipOutput::Value::kAntialiasing), false, true); }
NString NRipJob::OutputRipEngine() { return _text("RipCMM.engine", "", true); } // the RipCMM element's engine
NString NRipJob::OutputExtraParams() { return _text("OutputEncodingOptions.ExtraParams", "", true); }
// 0 means that the ticket names no number of copies, so a caller must not multiply by the result
// unchecked.
int32_t NRipJob::OutputCopies() { return _number(NRipOutput::Value::kCopies, 0, false); }
bool NRipJob::OutputCollateCopies() { return _flag(NRipOutput::Value::kCollate, true, true); }
bool NRipJob::OutputSplit() { return _flag(NRipOutput::ValueKey(NRipOutput::Value::kSplit), false, true); }
NPath NRipJob::OutputRipCMMSchema() { return NPath(_text("RipCMM.Filename", "", true)); }
NPath NRipJob::OutputRipSettingsFolder() { return NPath(_text("RipSettings.Foldername", "", true)); }
int32_t NRipJob::WorkingCMM() { return _workingCMM; }
NString NRipJob::OutputPhotometric() { return _text("OutputEncodingOptions.TifPhotometric", "", true); }
// clang-format on

// A format of the list is taken in any case ("Png", "TIF"), and the output's
// extension is written as the list writes it; any other text is left to
// the writers, which name what they do not write.
NString NRipJob::OutputFormat()
{
    const NString text = _text(NRipOutput::Value::kOutputFormat, "", false);
    const int word = NRipValidator::ListedWord(text.Data(NString::kEncodingUTF8), NRipOutput::kFormatWords);
    return word < 0 ? text : NString(NRipOutput::kFormatWords[word], NString::kEncodingUTF8);
}

NPath NRipJob::OutputFileName()
{
    NString name;
    if (!_value(NRipOutput::Value::kOutputFileName, name))
        return NPath();
    return _outputFileName(name, OutputFormat());
}

NPath NRipJob::WorkingRGBProfile()
{
    // Once the job holds the profile file open, the answer is its descriptor's path instead of the
    // name in the ticket, so readers get the very file that was opened. WorkingCMYKProfile and
    // OutputProfileRead follow the same rule.
    if (_profileFiles.rgb)
        return NPath(_profileFiles.rgb->DescriptorPath(), kUTF8);
    NString file;
    return _output.WorkingProfileFile("RGB", kRefactored, file) ? NPath(file) : NPath();
}

NPath NRipJob::WorkingCMYKProfile()
{
    if (_profileFiles.cmyk)
        return NPath(_profileFiles.cmyk->DescriptorPath(), kUTF8);
    NString file;
    return _output.WorkingProfileFile("CMYK", kRefactored, file) ? NPath(file) : NPath();
}

NString NRipJob::OutputProfileRead()
{
    return _profileFiles.output ? NString(_profileFiles.output->DescriptorPath(), kUTF8)
                                : OutputProfileFilename();
}

// Appends to `inks` and answers 1, or 0 when there are no inks and nothing was added. Each entry
// of `found` is set to null once moved, so that one array alone holds the container.
int32_t NRipJob::OutputInkSet(NDataContainerArray& inks)
{
    NDataContainerArray found;
    _output.Inks(kRefactored, found);
    if (found.empty())
        return 0;
    for (NDataContainer*& ink : found) {
        inks.push_back(ink);
        ink = nullptr; // handed over
    }
    return 1;
}

// Each ink adds an entry, even one without a "ShortName", so the names stay in step by index with
// the colours of OutputInkColors. The names are converted to Mac Roman, unlike the UTF-8 text of
// the ticket.
int32_t NRipJob::OutputInkNames(std::vector<NString>& names)
{
    NDataContainerArray inks;
    _output.Inks(kRefactored, inks);
    if (inks.empty())
        return 0;
    for (NDataContainer* ink : inks) {
        std::string text;
        ink->GetMainAttributeByName("ShortName", text);
        NString name(text, kUTF8);
        name.Convert(NString::kEncodingMacRoman);
        names.push_back(name);
    }
    return 1;
}

int32_t NRipJob::OutputInkColors(std::vector<_DisplayInfo>& colours)
{
    NDataContainerArray inks;
    _output.Inks(kRefactored, inks);
    if (inks.empty())
        return 0;
    for (NDataContainer* ink : inks) {
        _DisplayInfo colour;
        colour.kind = 2;
        std::string text;
        double numbers[3] = {0, 0, 0};
        // A Lab colour goes before an RGB one. Its numbers are stored as hundredths: "50,-12.5,20"
        // becomes 5000, 64286 and 2000, the second being -1250 in 16 bits. Numbers that cannot be
        // read stay 0.
        if (ink->GetMainAttributeByName("LAB32", text)) {
            readTriple(text, numbers);
            colour.space = 7;
            for (int i = 0; i < 3; ++i)
                colour.components[i] = component(numbers[i] * 100);
        } else {
            // An ink with neither colour is shown white. The fraction is cut off and the factor
            // 257 spreads 8 bits over 16, so that 255 becomes 65535 and 128 becomes 32896.
            if (!ink->GetMainAttributeByName("RGB", text))
                text = "255,255,255";
            readTriple(text, numbers);
            colour.space = 0;
            for (int i = 0; i < 3; ++i)
                colour.components[i] = component(std::trunc(numbers[i]) * 257);
        }
        colours.push_back(colour);
    }
    return 1;
}

// The resolution in Y comes before the one in X. Both are doubles, so the compiler does not notice
// when a caller swaps them. The ink names and colours are appended to what the vectors already
// hold.
int32_t NRipJob::OutputOptions(double& resolutionY, double& resolutionX, int32_t& space, NString& profile,
                               int32_t& bits, NString& baseConfig, NString& extraParams, NString& path,
                               NPath& fileName, NString& format, std::vector<NString>& inkNames,
                               std::vector<_DisplayInfo>& inkColours, int32_t& channels,
                               NString& compressionType, int32_t& compressionValue, NString& byteOrder,
                               int32_t& tileWidth, int32_t& tileHeight, bool& antialiasing,
                               NString& ripEngine, NString& encodingExtraParams, NString& photometric)
{
    resolutionY = OutputResolutionY();
    resolutionX = OutputResolutionX();
    space = OutputSpace();
    profile = OutputProfileFilename();
    bits = OutputBPC();
    baseConfig = NString("", kUTF8);
    extraParams = NString("", kUTF8);
    // Settings for ChromundCMM go before those for Chromund, and the two are never mixed. With
    // neither, both texts stay empty.
    if (!_output.ChromundCMMAddr()->Empty(kRefactored)) {
        _attribute("ChromundCMM.ChromundCMMSettings", baseConfig);
        _attribute("ChromundCMM.ChromundCMMVariables", extraParams);
    } else if (!_output.ChromundAddr()->Empty(kRefactored)) {
        _attribute("Chromund.BaseConfig", baseConfig);
        _attribute("Chromund.ExtraParams", extraParams);
    }
    path = OutputPath();
    fileName = OutputFileName();
    format = OutputFormat();
    OutputInkNames(inkNames);
    OutputInkColors(inkColours);
    channels = OutputChannels();
    compressionType = OutputCompressionType();
    compressionValue = OutputCompressionValue();
    byteOrder = OutputByteOrder();
    tileWidth = OutputEncodingTileWidth();
    tileHeight = OutputEncodingTileHeight();
    antialiasing = OutputAntialiasing();
    ripEngine = OutputRipEngine();
    encodingExtraParams = OutputExtraParams();
    photometric = OutputPhotometric();
    return 0;
}

// --- Source look-ups ------------------------------------------------------------------------------------

namespace {

// Reports an exception of a source look-up and logs it under the operation.
void reportLookUp(const char* operation)
{
    // To be called from within a catch block only: the bare throw raises the current exception
    // again to learn its kind, and without one it would end the process. The particular kinds are
    // caught before std::exception, which is logged but not given to the error handler.
    std::string text = "Unknown";
    try {
        throw;
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
        text = exc.what();
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        text = exc.message();
    } catch (const std::exception& exc) {
        text = exc.what();
    } catch (...) {
        // Of no known kind: logged below as "Unknown".
    }
    NLog::Error(std::string("NRipJob::") + operation + ": " + text);
}

} // namespace

NBaseObject* NRipJob::GetSourceObjectByID(const NString& id)
{
    return _cache.ObjectCacheByID(id);
}

NBaseObject* NRipJob::GetSourceObjectByURL(const NPath& path)
{
    return _cache.ObjectCacheByURL(path);
}

// Answers false for an unknown id and for a cached object that is no NRUrl, and leaves `path`
// alone then.
bool NRipJob::GetSourceURLbyID(const NString& id, NPath& path)
{
    auto* url = dynamic_cast<NRUrl*>(GetSourceObjectByID(id));
    if (!url)
        return false;
    path = url->GetFileName();
    return true;
}

NString NRipJob::GetSourceIDbyURL(const NPath& path)
{
    // The paths are compared as text, so another spelling of the same file is not found. The first
    // match gives the id, and no match gives an empty one.
    for (auto at = _cache.Begin(); at != _cache.End(); ++at)
        if (auto* url = dynamic_cast<NRUrl*>(at->object.get()))
            if (url->GetFileName().ToString() == path.ToString())
                return at->id;
    return NString();
}

int32_t NRipJob::GetSourceImagebyID(const NString& id, QelVImage& image)
{
    try {
        auto* resource = dynamic_cast<NRImage*>(GetSourceObjectByID(id));
        QelVImage* held = resource ? resource->GetImage(nullptr) : nullptr;
        if (!held)
            return 0;
        image = *held;
        return 1;
    } catch (...) {
        reportLookUp("GetSourceImagebyID");
        return 0;
    }
}

// Answers 0 for success and -1 for failure, where GetSourceImagebyID answers 1 and 0: the results
// of the two cannot be exchanged. This one also lets the caller supply the providers the image is
// made with.
int32_t NRipJob::SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray* providers)
{
    try {
        auto* resource = dynamic_cast<NRImage*>(_cache.ObjectCacheByID(id));
        QelVImage* held = resource ? resource->GetImage(providers) : nullptr;
        if (!held)
            return -1;
        image = *held;
        return 0;
    } catch (...) {
        reportLookUp("SourceImagebyID");
        return -1;
    }
}

int32_t NRipJob::GetSourceImagebyURL(const NPath& path, QelVImage& image)
{
    try {
        auto* resource = dynamic_cast<NRImage*>(GetSourceObjectByURL(path));
        if (!resource)
            return 0;
        // An image resource that gives no image still answers that it is one.
        if (QelVImage* held = resource->GetImage(nullptr))
            image = *held;
        return 1;
    } catch (...) {
        reportLookUp("GetSourceImagebyURL");
        return 0;
    }
}

bool NRipJob::GetSourceXCMbyID(const NString& id, NString& text)
{
    try {
        auto* colorations = dynamic_cast<NRColorations*>(GetSourceObjectByID(id));
        if (!colorations)
            return false;
        // Asks twice: the call without a buffer gives the size, the second one fills the buffer.
        // One byte more than the size is set aside and zeroed, and the text ends at the first NUL
        // or at `size`, whichever comes first.
        unsigned long size = 0;
        if (colorations->DataProvider("Colorations", nullptr, &size) != 0)
            return false;
        std::vector<char> buffer(size + 1, '\0');
        unsigned long room = size + 1;
        if (colorations->DataProvider("Colorations", buffer.data(), &room) != 0)
            return false;
        text = NString(std::string(buffer.data(), strnlen(buffer.data(), size)), kUTF8);
        return true;
    } catch (...) {
        reportLookUp("GetSourceXCMbyID");
        return false;
    }
}

// The first source with the id decides: it needs a URL and, where it names a set, that set must
// exist among the variables. An id that no source has is valid, and so is one whose check raises
// an exception handled below.
bool NRipJob::ValidSourcebyID(const NString& id)
{
    try {
        for (auto at = _sources.Begin(); at != _sources.End(); ++at) {
            NString found;
            (*at)->AttributeForKey("Id", found, kRefactored);
            if (found.CompareNoCase(id.Data(kUTF8)) != 0)
                continue;
            NString url;
            if (!(*at)->AttributeForKey("URL", url, kRefactored) || url.Empty())
                return false;
            NString set;
            if (!(*at)->AttributeForKey("SetID", set, kRefactored))
                return true;
            return _printScheme.VariablesAddr()->ExistSet(set.Data(kUTF8));
        }
        return true;
    } catch (const vips::VError& exc) {
        NErrorHandler::handle(QelVipsException(exc.what(), QelVipsException::eCode));
        return true;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return true;
    }
}

const NRuntimeClass* NRipJob::GetSourceTypeById(const NString&)
{
    return NRUrl::GetThisClass();
}

int32_t NRipJob::GetSourceDataById(const NString&, NString&)
{
    return -1;
}

NString NRipJob::GetSourceDataEncodingById(const NString&)
{
    return NString();
}

int32_t NRipJob::GetChachedItems()
{
    std::vector<NRipPage*> pages;
    _layout.PagesAddr(pages, kRefactored); // a walk that fails counts the pages it reached
    return GetChachedItems(pages);
}

// Counts the images in the cache, adds the largest number of objects with a cache transform found
// on one page and takes off the nested jobs. With 5 images, pages with 2 and 3 such objects and 1
// nested job the answer is 5 + 3 - 1 = 7.
int32_t NRipJob::GetChachedItems(const std::vector<NRipPage*>& pages)
{
    auto* centre = dynamic_cast<NRipCache*>(CacheCenter());
    if (!centre)
        centre = &_cache;
    int32_t images = 0;
    int32_t nested = 0;
    for (auto at = centre->Begin(); at != centre->End(); ++at) {
        images += dynamic_cast<NRImage*>(at->object.get()) ? 1 : 0;
        // Climbs the chain of base classes by name, so a class derived from NRJob counts too; the
        // break keeps an object from being counted more than once.
        for (const NRuntimeClass* kind = at->object->GetRuntimeClass(); kind;
             kind = kind->_pfnGetBaseClass ? kind->_pfnGetBaseClass() : nullptr)
            if (std::string(kind->_className) == "NRJob") {
                ++nested;
                break;
            }
    }
    // A running maximum over the pages: a layout of any length counts whole.
    int32_t most = 0;
    for (NRipPage* page : pages) {
        std::vector<NRipObject*> objects;
        // A page whose objects cannot be listed is left out of the maximum and does not end the
        // count.
        if (page->ObjectsAddr(&objects, kRefactored) != 0)
            continue;
        int32_t count = 0;
        for (NRipObject* object : objects)
            if (NRipTransformManager* manager = object->GetTransformationManager())
                count += manager->Find(NRipCacheTransform::GetThisClass()) ? 1 : 0;
        most = std::max(most, count);
    }
    return images + most - nested;
}

// Works with two lists: `providers` holds the variables and working paths, and `objects` is what
// the caller has resolved so far. Without a caller's list one is made of the variables and the
// sources; it is declared at function level so that it still lives when the cache starts.
int32_t NRipJob::StartCache(NRipBasePtrArray* objects)
{
    NRipBasePtrArray providers;
    if (!_printScheme.VariablesAddr()->Empty(kRefactored))
        providers.PushDirect(_printScheme.VariablesAddr());
    if (!_printScheme.WorkingPathsAddr()->Empty(kRefactored))
        providers.PushDirect(_printScheme.WorkingPathsAddr());
    NRipBasePtrArray own;
    if (!objects) {
        if (!_printScheme.VariablesAddr()->Empty(kRefactored))
            own.PushDirect(_printScheme.VariablesAddr());
        own.PushDirect(&_sources);
        objects = &own;
    }
    // The files the sources hold open stay theirs: a restart opens none again.
    const std::vector<NRipCacheFile> held = _cache.HeldFiles();
    // The held files were copied out before this stop and go back in with the start, so the order
    // of the three steps must stay.
    _cache.StopForStart();
    return _cache.Start(&_sources, WorkingCMM(), 0, &providers, held, objects);
}

bool NRipJob::AddSourceProvider(const NString& name, void* callback, void* user)
{
    return _sourceProviders.SetObjectForKey(name.Data(kUTF8), NJobSourceProvider_data{callback, user});
}

// `callback` and `user` are written only when the name is known.
bool NRipJob::GetSourceProvider(const NString& name, void*& callback, void*& user) const
{
    NJobSourceProvider_data data;
    if (!_sourceProviders.ObjectForKey(name.Data(kUTF8), data))
        return false;
    callback = data.provider;
    user = data.user;
    return true;
}

// --- Resolution -----------------------------------------------------------------------------------------

namespace {

// The last component of a path as written ("a/b/c.icc" gives "c.icc").
std::string lastComponent(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The UTF-8 mark, the bytes and a NUL in a C-allocated buffer of the
// path's length + 5; the buffer's size is the answer.
int toResolved(const std::string& path, char** resolved)
{
    // The mark takes 3 bytes and the end 1, so one byte is left over: a path of 10 bytes gives a
    // buffer of 15 with 13 bytes of text. calloc has zeroed the rest, which ends the text. The
    // buffer is the caller's to free.
    const size_t size = path.size() + 5;
    char* buffer = static_cast<char*>(calloc(size, 1));
    if (!buffer)
        return -1;
    const std::string marked = NString::AddBOMEncoding(path, NString::kEncodingUTF8);
    memcpy(buffer, marked.data(), std::min(marked.size(), size - 1));
    *resolved = buffer;
    return static_cast<int>(size);
}

// The first file named `name` (without case) under `folder`, neither
// following links to folders nor going deeper than `depth` levels.
std::string searchFolder(const std::filesystem::path& folder, const std::string& name, int depth)
{
    // The calls take an error code instead of throwing, and an error while stepping ends the
    // search as if nothing had been found. Folders are visited in the file system's order, so
    // among several files of the name no particular one is promised.
    std::error_code error;
    auto options = std::filesystem::directory_options::skip_permission_denied;
    for (std::filesystem::recursive_directory_iterator at(folder, options, error), end; !error && at != end;
         at.increment(error)) {
        if (at->is_symlink(error) && at->is_directory(error)) {
            at.disable_recursion_pending();
            continue;
        }
        if (at->is_directory(error)) {
            // Entries directly in `folder` have depth 0, so with a depth of 2 files are found up
            // to two folders further down and those below are not visited.
            if (at.depth() >= depth)
                at.disable_recursion_pending();
            continue;
        }
        if (strcasecmp(at->path().filename().string().c_str(), name.c_str()) == 0)
            return at->path().string();
    }
    return {};
}

} // namespace

// Gives the job's open file for a path and opens it only if it is not held yet. Canonical paths
// are compared, so two spellings of one file share one descriptor. A new file is kept in
// _resolvedFiles, because the resolver hands out only the descriptor's path, which is of use only
// while the file stays open.
NRipTicketFile::TFile NRipJob::HeldFile(const NPath& path, const NString& given)
{
    const std::string canonical = qelfolders::CanonicalPath(path.Data(kUTF8));
    for (const NRipTicketFile::TFile* held : {&_profileFiles.output, &_profileFiles.rgb, &_profileFiles.cmyk})
        if (*held && (*held)->path() == canonical)
            return *held;
    for (const NRipTicketFile::TFile& held : _resolvedFiles)
        if (held->path() == canonical)
            return held;
    NRipTicketFile::TFile opened = NRipTicketFile::Open(this, path, given);
    _resolvedFiles.push_back(opened);
    return opened;
}

int NRipJob::ResolveSource(const char* path, const char*, char** resolved, void* job)
{
    return _resolveSource(path, resolved, job, true);
}

// Unlike ResolveSource, this opens nothing and answers with the path as it was found.
int NRipJob::ResolveSourceName(const char* path, const char*, char** resolved, void* job)
{
    return _resolveSource(path, resolved, job, false);
}

// Looks in turn among the sources, the working profiles, the output profile, the job's folder and
// last in the source handler; the first hit ends the search. The answer is a length above 0 with
// the text in `resolved`, or -1.
int NRipJob::_resolveSource(const char* path, char** resolved, void* job, bool open)
{
    auto* self = static_cast<NRipJob*>(job);
    if (!self || !resolved)
        return -1;
    // No exception leaves this function: an NException is reported and becomes -1, and others
    // become -1 without a report.
    try {
        const std::string requested = path ? NString::RemoveBOMEncoding(path) : std::string();
        const std::string name = lastComponent(requested);
        // The file found, as its reader reads it: opened and held by the
        // job, the answer its descriptor's path.
        const auto found = [&](const std::string& file) {
            if (!open)
                return toResolved(file, resolved);
            const NPath at(file, kUTF8);
            return toResolved(self->HeldFile(at.Absolute(), NString(requested, kUTF8))->DescriptorPath(),
                              resolved);
        };
        for (auto at = self->_sources.Begin(); at != self->_sources.End(); ++at) {
            NString id;
            // Each source passed on the way must have an "Id": one without it ends the whole
            // search with -1, even if a later source would match.
            if (!(*at)->AttributeForKey("Id", id, kRefactored))
                throw QelRuntimeException("Source ID not found", 0);
            NString url;
            (*at)->AttributeForKey("URL", url, kRefactored);
            const std::string bytes = url.Data(kUTF8);
            // Only the last components are compared, and with case: a request for "x/logo.pdf"
            // finds a source whose URL is "art/logo.pdf". The two profile look-ups below match in
            // the same way.
            if (!bytes.empty() && lastComponent(bytes) == name)
                return found(bytes);
        }
        NRipWorkingProfiles* working = self->_output.WorkingProfilesAddr();
        for (auto at = working->Begin(); at != working->End(); ++at) {
            NString file;
            (*at)->AttributeForKey("Filename", file, kRefactored);
            const std::string bytes = file.Data(kUTF8);
            if (!bytes.empty() && lastComponent(bytes) == name)
                return found(bytes);
        }
        NString output;
        self->_output.OutputProfileAddr()->AttributeForKey("Filename", output, kRefactored);
        if (const std::string bytes = output.Data(kUTF8); !bytes.empty() && lastComponent(bytes) == name)
            return found(bytes);
        // A job made from text has no folder: nothing to search then.
        const std::string folder = self->_parentURL.Data(kUTF8);
        if (!folder.empty() && !requested.empty()) {
            // A path of its own is judged as it is, never looked at here:
            // whether it leads anywhere is no answer a refusal may give.
            const std::filesystem::path candidate = std::filesystem::path(folder) / requested;
            std::error_code error;
            // The request is first tried as a path relative to the job's folder; only then is the
            // folder searched for the bare name, without case and no deeper than kSearchDepth.
            if (std::filesystem::path(requested).is_relative() && std::filesystem::is_regular_file(candidate, error))
                return found(candidate.string());
            if (!name.empty())
                if (const std::string walked = searchFolder(folder, name, kSearchDepth); !walked.empty())
                    return found(walked);
        }
        if (!self->_sourceHandler)
            return -1;
        const std::string markedName = NString::AddBOMEncoding(name, NString::kEncodingUTF8);
        const std::string markedPath = NString::AddBOMEncoding(requested, NString::kEncodingUTF8);
        char* answer = nullptr;
        // Both texts go to the handler with the UTF-8 mark in front: the bare name first, then the
        // request as it came.
        const int32_t result =
            self->_sourceHandler(markedName.c_str(), markedPath.c_str(), &answer, self->_sourceHandlerData);
        if (result < 0) {
            // The handler may have set a buffer even though it failed; it is freed here, so a
            // handler must allocate its answer with malloc or its kin.
            free(answer);
            throw QelNotFoundFileException(NString(requested, kUTF8).Data(NString::kEncodingMacRoman),
                                           QelNotFoundFileException::eCode);
        }
        // A handler that reports success but sets no text counts as not having found the file.
        if (!answer)
            return -1;
        *resolved = answer;
        // The buffer passes to the caller as the handler made it. The number is the length of the
        // text without its end, whereas toResolved answers with the size of the whole buffer.
        return static_cast<int>(strlen(answer));
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
        return -1;
    } catch (...) {
        return -1;
    }
}
