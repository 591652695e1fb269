/*
 * Runs another job ticket as if it were an image. Load parses the ticket into an inner job, ties
 * it to the enclosing job and refactors it; GetImage, Resize and Export call Load themselves when
 * no inner job exists yet. GetImage then stacks the pages into the image it keeps, and Resize
 * drops that image so that the next GetImage builds it anew. The inner job's cache is shared with
 * the enclosing job's cache centre, so the inner job is let go through _releaseJob, which undoes
 * that sharing first.
 */
#include "NRJob.h"

#include "NChecksum.h"
#include "NErrorHandler.h"
#include "NException.h"
#include "NLog.h"
#include "NRipCache.h"
#include "NRipErrorBoundary.h"
#include "NRipJob.h"
#include "NRipLayout.h"
#include "NRipPage.h"
#include "NRipTicketElements.h"
#include "NRipVariables.h"
#include "NXML.h"
#include "QelRipEngineErrorHandler.h"
#include "QelRipEngineExceptions.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

NIMPLEMENT_DYNAMIC(NRJob, NRImage)

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The file's path with links and "." or ".." resolved, so that two
// spellings of one ticket compare equal.
std::string canonical(const NPath& path)
{
    std::error_code error;
    const std::filesystem::path resolved =
        std::filesystem::weakly_canonical(std::filesystem::path(path.Data(kUTF8)), error);
    // On an error the raw text stands in, so such a path matches only its own spelling. Otherwise
    // "/jobs/a/../b.xml" and "/jobs/b.xml" compare equal when "a" is a plain folder.
    return error ? path.Data(kUTF8) : resolved.string();
}

// A new pointer of `given`'s class pointing where it points.
NRipBasePtr* clonePointer(NRipBasePtr* given)
{
    NBaseObject* made = given->GetRuntimeClass()->CreateObject();
    auto* copy = dynamic_cast<NRipBasePtr*>(made);
    // An object of another class is deleted here, not leaked, and null tells the caller to leave
    // the provider out. On success the caller takes over the new pointer.
    if (!copy) {
        delete made;
        return nullptr;
    }
    copy->Clone(given);
    return copy;
}

// Hands an error of the inner job's work to the error handler and logs its
// text at level ERROR.
void reportAndLog(const char* where, const std::exception& exc)
{
    // The image library's error is tried first and wrapped in an engine exception, so the handler
    // receives it with an engine code. Engine exceptions follow with their own message(); what()
    // serves the rest.
    if (const auto* vips = dynamic_cast<const vips::VError*>(&exc)) {
        const QelVipsException error(vips->what(), QelVipsException::eCode);
        NErrorHandler::handle(error);
        NLog::Error(std::string(where) + ": " + error.message());
    } else if (const auto* n = dynamic_cast<const NException*>(&exc)) {
        NErrorHandler::handle(*n);
        NLog::Error(std::string(where) + ": " + n->message());
    } else {
        NErrorHandler::handle(exc);
        NLog::Error(std::string(where) + ": " + exc.what());
    }
}

// The elements of the nested ticket `input` read that the engine does not
// read, told as the root ticket's are: warnings to the caller's handler, the
// job going on; to the log when no engine handler listens.
void warnUnreadElements(std::istream& input, const std::string& file)
{
    // The XML parse has read the stream and may have left its fail or end flag set; with the fail
    // flag set, seekg would do nothing.
    input.clear();
    if (!input.seekg(0)) {
        NLog::Warning("NRJob::Load: " + file + " cannot be read again; its elements are not checked");
        return;
    }
    auto* handler = dynamic_cast<QelRipEngineErrorHandler*>(NErrorHandler::get());
    for (const TUnreadElement& element : UnreadTicketElements(input, file)) {
        const std::string text = UnreadElementWarning(file, element);
        if (handler)
            handler->warning(text);
        else
            NLog::Warning(text);
    }
}

} // namespace

// Both constructors make an empty list and SetArguments only swaps in another, so _arguments is
// never null and Load may dereference it unchecked.
NRJob::NRJob() : _arguments(std::make_unique<NRipBasePtrArray>())
{
    NRJob::UpdateChecksum();
}

// A copy is a resource of its own: it starts without inner job or arguments.
NRJob::NRJob(const NRJob& other) : NRImage(other), _arguments(std::make_unique<NRipBasePtrArray>())
{
    // Replaces the checksum taken from the other image with one for this object's address;
    // otherwise the copy could pass for equal to its original.
    NRJob::UpdateChecksum();
}

// An exception leaving a destructor would end the program, so it is logged instead. The inner job
// is released here explicitly because destroying the _job member alone would skip the cache's
// Forget.
NRJob::~NRJob()
{
    try {
        NRImage::Close();
        _releaseJob();
    } catch (const std::exception& exc) {
        NLog::Error(std::string("NRJob::~NRJob: ") + exc.what());
    }
}

NRJob& NRJob::operator=(NRJob& other)
{
    Clone(other);
    return *this;
}

void NRJob::Clone(NRJob&) {}

void NRJob::UpdateChecksum()
{
    NChecksum crc;
    crc.Update(std::to_string(reinterpret_cast<uintptr_t>(this)));
    _checksum = crc.Checksum();
}

// The new list is complete before it replaces the old one, so an exception on the way leaves the
// former arguments in force. Null `arguments` empties the list. An inner job that is already
// loaded is not refactored here: the new arguments reach it at the next Load.
void NRJob::SetArguments(NString& setId, unsigned long flags, NRipBasePtrArray* arguments)
{
    auto list = std::make_unique<NRipBasePtrArray>();
    if (arguments)
        for (NRipBasePtr* given : *arguments) {
            if (!given)
                continue;
            if (auto* variables = dynamic_cast<NRipVariables*>(given->Ptr()))
                list->PushShared(new NRipVariables(*variables, setId, nullptr));
            else if (NRipBasePtr* copy = clonePointer(given))
                list->push_back(copy);
        }
    _arguments = std::move(list);
    _setId = setId;
    _argumentFlags = flags;
}

// The parent may be the job itself or an element somewhere inside it; in the second case the
// search goes up to an enclosing job. Null means the resource stands under no job, and Load then
// skips what it would take from one.
NRipJob* NRJob::_outerJob() const
{
    NBaseObject* parent = GetParent();
    if (auto* job = dynamic_cast<NRipJob*>(parent))
        return job;
    auto* element = dynamic_cast<NRipBaseObject*>(parent);
    return element ? static_cast<NRipJob*>(element->ParentKindOf(NRipJob::GetThisClass())) : nullptr;
}

void NRJob::_checkChain() const
{
    const std::string mine = canonical(_fileName);
    size_t depth = 0;
    for (NBaseObject* above = GetParent(); above;) {
        if (auto* job = dynamic_cast<NRipJob*>(above)) {
            // The count covers the jobs above this one. With kMaxDepth at 16, fifteen enclosing
            // jobs pass and the sixteenth throws, so the chain holds at most 16 jobs including
            // this one.
            if (++depth >= kMaxDepth)
                throw QelInvalidJobException("Nested jobs deeper than " + std::to_string(kMaxDepth) + ": " +
                                                 _fileName.Data(kUTF8),
                                             QelInvalidJobException::eCode);
            // A job without a file name has no path to compare, but it still counts towards the
            // depth.
            if (!job->FileName().Empty() && canonical(job->FileName()) == mine)
                throw QelInvalidJobException("Nested job " + _fileName.Data(kUTF8) + " contains itself",
                                             QelInvalidJobException::eCode);
        }
        auto* element = dynamic_cast<NRipBaseObject*>(above);
        // The climb ends at the top, or at the first object that is no NRipBaseObject.
        above = element ? element->Parent() : nullptr;
    }
}

// Does nothing without an inner job, so callers need not check first. Forget needs the inner cache
// still alive, hence the reset comes last.
void NRJob::_releaseJob()
{
    if (!_job)
        return;
    // The root job's cache shares the inner cache's resources; they must
    // not outlive the cache they belong to there.
    if (auto* parent = dynamic_cast<NRipBaseObject*>(GetParent()))
        if (auto* centre = dynamic_cast<NRipCache*>(parent->CacheCenter()))
            centre->Forget(_job->CacheAddr());
    _job.reset();
}

int32_t NRJob::Load(NRipBasePtrArray* providers)
{
    try {
        if (_fileName.Empty())
            throw QelNotFoundFileException("(Empty)", QelNotFoundFileException::eCode);
        // The old image and inner job go before anything can fail: a reload refused by _checkChain
        // or by the parser leaves no stale job behind.
        NRImage::Close();
        _releaseJob();
        _checkChain();

        NRipJob* outer = _outerJob();
        auto job =
            std::make_unique<NRipJob>(GetParentURL(), nullptr, outer ? outer->SourceHandler() : nullptr,
                                      outer ? outer->SourceHandlerData() : nullptr);
        if (outer)
            job->SetColorSustitutionFn(outer->GetColorSustitutionFn(),
                                       outer->GetColorSustitutionFnUserData());
        // The inner job hangs under this resource's own parent. A nested job inside it therefore
        // climbs past it to the outer jobs in _checkChain, which is what makes a cycle through
        // several tickets visible.
        job->SetParent(GetParent());

        const std::string file = _fileName.Data(kUTF8);
        // The ticket as its source opened it, whatever its name leads to now.
        const NRipTicketFile::TFile opened = OpenedFile();
        std::ifstream input(opened->DescriptorPath(), std::ios::binary);
        NXML xml;
        if (!input || !xml.LoadFromStream(input))
            throw QelLoadException(file, QelLoadException::eCode);
        // This name is what _checkChain compares when a source inside the inner job is a nested
        // job too.
        job->SetFileName(_fileName);
        if (job->SetData(&xml) != 0)
            throw QelLoadException("Nested job " + file + " does not load", QelLoadException::eCode);
        warnUnreadElements(input, file);

        if (outer) {
            std::unique_ptr<NRipOutput> output = outer->Output();
            NRipCMM* cmm = output->RipCMMAddr();
            if (!cmm->Active()) {
                cmm->SetFlags(cmm->Flags() | 1);
                cmm->Clear();
                if (!(_argumentFlags & kKeepOutput))
                    job->SetOutput(*output);
            }
            // kKeepOutput does not extend to the flags: the outer job's are set even when the
            // inner job keeps its own output.
            job->SetFlags(outer->Flags());
        }

        NRipBasePtrArray list;
        list.Append(*_arguments);
        if (providers)
            list.Append(*providers);
        // The member takes the job before the refactor, so a failed one can be undone by
        // _releaseJob, cache entries included.
        _job = std::move(job);
        if (_job->Refactor(0, &list) != 0) {
            _releaseJob();
            throw QelRefactorFailedException("Nested job " + file + " does not refactor",
                                             QelRefactorFailedException::eCode);
        }
        return 0;
    } catch (const std::exception& exc) {
        reportAndLog("NRJob::Load", exc);
    }
    return -1;
}

// The providers count only when this call does the loading; a job already loaded is refactored
// again without them.
QelVImage* NRJob::GetImage(NRipBasePtrArray* providers)
{
    if (!_job && Load(providers) != 0)
        return nullptr;
    if (_image)
        return _image.get();
    try {
        if (_job->Refactor(0, nullptr) != 0)
            throw QelRefactorFailedException("Nested job does not refactor",
                                             QelRefactorFailedException::eCode);
        std::vector<NRipPage*> pages;
        // A job with no pages answers null without a report, while a missing page in the list
        // below throws and is reported.
        if (_job->LayoutAddr()->PagesAddr(pages, NRipBaseObject::kRefactored) != 0 || pages.empty())
            return nullptr;
        for (NRipPage* page : pages) {
            NRipJob::StopIfAborted(_job.get(), "nested page");
            if (!page)
                throw QelInvalidJobException("A nested job's page is missing", QelInvalidJobException::eCode);
            const QelVImage image = page->CreateImage(nullptr);
            if (!_image) {
                if (!image.isValid())
                    throw QelInvalidJobException("A nested job's first page has no image",
                                                 QelInvalidJobException::eCode);
                // The first page starts the stack and each later one is inserted at the height
                // reached so far. Pages 1000, 500 and 700 high start at 0, 1000 and 1500.
                _image = std::make_unique<QelVImage>(image);
            } else {
                *_image = _image->qelInsert(image, 0, _image->Ysize());
            }
        }
    } catch (const std::exception& exc) {
        reportAndLog("NRJob::GetImage", exc);
    } catch (...) {
        // What is caught here is no std::exception and carries no text to pass on, so only the log
        // hears of it.
        NLog::Error("Error trying to do pre-process");
    }
    return _image.get();
}

void NRJob::Resize(const NString& width, const NString& height, unsigned long flags)
{
    // Resize returns nothing, so the -1 values merely end the work early. Pages resized before a
    // failing one keep their new size.
    HandledOr<int32_t>(-1, [&]() -> int32_t {
        if (!_job && Load(nullptr) != 0)
            return -1;
        if (_job->Refactor(0, nullptr) != 0)
            return -1;
        std::vector<NRipPage*> pages;
        if (_job->LayoutAddr()->PagesAddr(pages, NRipBaseObject::kRefactored) != 0)
            return -1;
        // The stacked image shows the old sizes.
        _image.reset();
        for (NRipPage* page : pages)
            if (!page || page->Resize(width, height, flags) != 0)
                return -1;
        return 0;
    });
}

// Load reports its own failures, so it runs outside the handler that covers the rest. When the
// inner export fails, the caller's variables sets are left as they were.
int32_t NRJob::Export(NPath& folder, NString& name, unsigned long flags, NRipBasePtrArray* providers)
{
    // A nested job no page has shown yet still has files to export.
    if (!_job && Load(nullptr) != 0)
        return -1;
    return HandledOr<int32_t>(-1, [&]() -> int32_t {
        NRipBasePtrArray list;
        std::vector<NRipVariables*> pending;
        if (providers)
            for (NRipBasePtr* given : *providers) {
                if (!given)
                    continue;
                NBaseObject* element = given->Ptr();
                if (auto* variables = dynamic_cast<NRipVariables*>(element)) {
                    // The inner job works on a copy narrowed to the set identifier. `list` holds
                    // the copy and `pending` only points to it, so the list has to live until the
                    // values are written back.
                    auto* copy = new NRipVariables(*variables, _setId, _job.get());
                    list.PushShared(copy);
                    pending.push_back(copy);
                } else if (dynamic_cast<NRipCache*>(element)) {
                    // The caller's cache is replaced by the inner job's own.
                    list.PushDirect(_job->CacheAddr());
                } else if (NRipBasePtr* copy = clonePointer(given)) {
                    list.push_back(copy);
                }
            }
        if (_job->Export(folder, name, flags, &list) != 0)
            return -1;
        // Copies and originals are paired by order alone, so both loops must pick out the
        // variables sets in the same way. For providers {A, cache, B}, pending is {A', B'}: A
        // takes A', the cache is passed over and B takes B'.
        auto next = pending.begin();
        for (NRipBasePtr* given : providers ? *providers : list)
            if (auto* variables = given ? dynamic_cast<NRipVariables*>(given->Ptr()) : nullptr) {
                if (next == pending.end())
                    break;
                variables->ChangeSet(_setId.Data(kUTF8), **next++);
            }
        return 0;
    });
}

NDataContainer* NRJob::GetData()
{
    return _job ? _job->GetData(NRipBaseObject::kRefactored) : nullptr;
}
