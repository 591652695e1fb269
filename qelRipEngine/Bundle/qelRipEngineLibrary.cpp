// The exported qelRE_ functions of the engine bundle: the library's life,
// the classification of a ticket, the job handles and the frame every call
// on a handle runs its work in. No exception leaves these functions.

#include "CRipEngineData.h"
#include "NErrorHandler.h"
#include "NLog.h"
#include "NRipErrorBoundary.h"
#include "NRipJobLimits.h"
#include "NRipJobXJB.h"
#include "NRipProfileGate.h"
#include "NRipSources.h"
#include "NRipTicketElements.h"
#include "NRipTicketFile.h"
#include "NRipUtils.h"
#include "NXML.h"
#include "QelReadStop.h"
#include "QelRipEngineErrorManager.h"
#include "QelRipEngineExceptions.h"
#include "QelRipEngineNotificationCenter.h"
#include "QelReadFile.h"
#include "QelVips.h"
#include "RipCallFrame.h"
#include "RipErrorRegister.h"
#include "RipOwnBundle.h"
#include "RipProcessTemp.h"
#include "TXJBCache.h"
#include "qelRE.h"

#include <vips/vips.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <strings.h>

namespace {

std::mutex gLibraryMutex;
QelRipEngineErrorManager* gErrors = nullptr;
QelRipEngineNotificationCenter* gCentre = nullptr;
// Keys of the classifications' own handlers: above every process id.
std::atomic<uint64_t> gFormatKey{uint64_t(1) << 63};

QelRipEngineErrorManager& errors()
{
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (!gErrors)
        gErrors = new QelRipEngineErrorManager;
    return *gErrors;
}

uint64_t processKey()
{
    return static_cast<uint64_t>(::getpid());
}

unsigned long long address(const void* pointer)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointer));
}

// Makes a handler current on this thread for a scope.
class ThreadHandler {
public:
    explicit ThreadHandler(NErrorHandler* handler) : _previous(NErrorHandler::setForThread(handler)) {}
    ~ThreadHandler() { NErrorHandler::setForThread(_previous); }
    ThreadHandler(const ThreadHandler&) = delete;
    ThreadHandler& operator=(const ThreadHandler&) = delete;

private:
    NErrorHandler* _previous;
};

// Hands what was raised to the current handler: an NException as it is, a
// libvips error as a QelVipsException with libvips' text; anything else is
// not an engine error and is only logged.
void reportCurrent()
{
    try {
        throw;
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        if (!HandleVipsError())
            NLog::Error(std::string("qelRipEngine: ") + exc.what());
    } catch (...) {
        NLog::Error("qelRipEngine: unknown exception");
    }
}

bool equalsNoCase(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// False when the text does not parse (the parser raises), with what the
// parser said in `why`.
bool parseText(const std::string& text, NXML& xml, std::string* why = nullptr,
               const std::vector<uint64_t>& leaveOut = {})
{
    try {
        std::istringstream input(text);
        return xml.LoadFromStream(input, leaveOut);
    } catch (const NException& e) {
        if (why)
            *why = e.message();
        return false;
    }
}

// False when the file does not load, with what the parser said (the line
// and column where it stopped) in `why`.
bool loadFile(const std::string& path, NXML& xml, std::string* why = nullptr,
              const std::vector<uint64_t>& leaveOut = {})
{
    try {
        std::ifstream input(path, std::ios::binary);
        if (!input) {
            if (why)
                *why = std::strerror(errno);
            return false;
        }
        return xml.LoadFromStream(input, leaveOut);
    } catch (const NException& e) {
        if (why)
            *why = e.message();
        return false;
    }
}

// The bytes of a file; false with why (the system's words) when it cannot
// be read.
bool readFile(const std::string& path, std::string& bytes, std::string& why)
{
    std::ifstream input(path, std::ios::binary);
    if (input) {
        std::ostringstream all;
        all << input.rdbuf();
        if (input.good() || input.eof()) {
            bytes = all.str();
            return true;
        }
    }
    why = std::strerror(errno);
    return false;
}

// A refused ticket as its report names it: the ticket, then why (for a file
// that does not parse, the parser's words with their line and column).
std::string refusedTicket(const std::string& ticket, const std::string& why)
{
    return why.empty() ? ticket : ticket + ": " + why;
}

// A path of an existing regular file; a missing path or a folder is text.
bool isRegularFile(const NPath& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path.Data(NString::kEncodingUTF8), error);
}

// The most a ticket file may hold that is read whole.
constexpr uint64_t kMaxTicketBytes = uint64_t(kQelREDefaultMaxTicketBytes);

// The cap a job's caller gave for its ticket file as the engine holds it:
// the engine's own when none (not a positive number) or a larger one.
uint64_t ticketCap(long long given)
{
    return given > 0 && uint64_t(given) < kMaxTicketBytes ? uint64_t(given) : kMaxTicketBytes;
}

// Refuses the ticket file (or container) when it holds more than a cap its
// caller gave, naming the file, its size as it is now and the cap, in the
// words of the queue monitor's refusal of a drop over it. The engine's own
// cap says so as every file read whole does (NRipTicketFile::ReadAll).
void refuseOverCap(const qelfolders::TReadFile& file, uint64_t cap)
{
    struct stat st {};
    if (cap >= kMaxTicketBytes || !file.IsOpen() || ::fstat(file.fd(), &st) != 0 ||
        uint64_t(st.st_size) <= cap)
        return;
    // In its own words: the file opened well, it is only too large.
    throw QelRuntimeException(file.path() + ": it is " + std::to_string(st.st_size) +
                                  " bytes, over the ticket size cap of " + std::to_string(cap) +
                                  " bytes (MaxTicketSize)",
                              0);
}

// Opens the job's ticket file once, the way every file a ticket names is
// opened (qelfolders::OpenForReading: links resolved into the path opened,
// none followed while opening, a regular file only, never waited on), into
// `file`; and has the job's source handler, when it has one, judge the path
// actually opened. Everything of the job then reads that descriptor: a
// ticket replaced after it was queued (by a link, another file) is never
// read through its name. A text that names nothing (a missing path, a
// folder) leaves `file` closed: the text is the ticket's XML. What is no
// regular file, or is refused, raises.
void openTicket(const std::string& given, NRipSourceHandler handler, void* userData,
                qelfolders::TReadFile& file)
{
    // The text of a ticket, not the name of one.
    const size_t first = given.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || given[first] == '<')
        return;
    std::error_code error;
    const std::string absolute = std::filesystem::absolute(given, error).string();
    if (absolute.empty() || error)
        return;
    std::string reason;
    bool refused = false;
    const int failed = NRipTicketFile::OpenJudged(
        absolute,
        [&](const std::string& judged) {
            return NRipTicketFile::AskHandler(nullptr, handler, userData, given, judged, nullptr) >= 0;
        },
        file, reason, refused);
    // A name that leads nowhere is judged by where it points before it is
    // taken for text: a link to a missing file outside is refused in the
    // words of a link to one that exists.
    if (refused)
        throw QelNotFoundFileException(absolute, QelNotFoundFileException::eCode);
    if (failed == ENOENT || failed == ENOTDIR || failed == ENAMETOOLONG ||
        (failed == EINVAL && std::filesystem::is_directory(absolute, error)))
        return;
    if (failed != 0)
        throw QelFileCannotOpenException(given + " " + reason, QelFileCannotOpenException::eCode);
}

// The ticket file's bytes, read through its descriptor: at most `cap`, as
// far as the file was when the read began, however it grows meanwhile.
std::string ticketBytes(const qelfolders::TReadFile& file, uint64_t cap = kMaxTicketBytes)
{
    refuseOverCap(file, cap);
    return NRipTicketFile::ReadAll(file, cap);
}

// A ticket file as it was read once through its descriptor: its bytes and
// their one parse, which its classification looked at and its load takes
// (the job keeps the parse itself as its loaded copy: held once, not beside
// a clone, while the objects load). The bytes go once they are parsed.
struct TReadTicket {
    std::string text;
    std::unique_ptr<NXML> xml = std::make_unique<NXML>();
    // Its elements as checked before the parse, which left out those the
    // engine does not read.
    TTicketElements elements;
    // Whether `text` and `elements` are the ticket's: it was classified, and
    // parsed too when `read` (a ticket whose objects would not fit the
    // engine's memory is not: its load refuses it before any parse).
    bool checked = false;
    bool read = false;
};

// Checks the ticket's elements before it is parsed (NRipTicketElements.h):
// the elements the engine does not read are then left out of its parse,
// and only as many of them are kept as a job tells.
TTicketElements checkElements(std::istream& input)
{
    return CheckTicketElements(input, size_t(kQelREShownWarnings));
}

// The job format code; raises why a text or file is not a ticket. For a
// file, `why` gets the reason without the file's name. `opened` is the
// ticket file as openTicket opened it (closed for a text); without it the
// file is opened here. A ticket file's bytes and their parse go into
// `read` when given, so the job loads what was classified. A ticket file
// beyond `cap` bytes is refused unread.
int classify(const char* job, std::string* why, const qelfolders::TReadFile* opened = nullptr,
             TReadTicket* read = nullptr, uint64_t cap = kMaxTicketBytes)
{
    const NPath path(job);
    qelfolders::TReadFile own;
    if (!opened) {
        openTicket(path.Data(NString::kEncodingUTF8), nullptr, nullptr, own);
        opened = &own;
    }
    if (!opened->IsOpen()) {
        NXML xml;
        if (!parseText(NString(job).Data(NString::kEncodingUTF8), xml))
            throw QelXMLParseErrorException("XML stream error", QelXMLParseErrorException::eCode);
        if (!equalsNoCase(xml.GetMainKey(), "Job"))
            throw QelInvalidJobException("Not a valid qelRipEngine job format",
                                         QelInvalidJobException::eCode);
        return kQelREJobFormatText;
    }
    const std::string extension = path.GetExtension().Data(NString::kEncodingUTF8);
    if (equalsNoCase(extension, "xjb"))
        return kQelREJobFormatContainer;
    if (!equalsNoCase(extension, "xml") && !equalsNoCase(extension, "tjb"))
        return -1;
    TReadTicket unkept;
    TReadTicket& ticket = read ? *read : unkept;
    const std::string bytes = path.Data(NString::kEncodingUTF8);
    ticket.text = ticketBytes(*opened, cap);
    std::istringstream checking(ticket.text);
    ticket.elements = checkElements(checking);
    ticket.checked = true;
    // Its parse would spend the memory its objects are refused for.
    if (int64_t(ticket.elements.objects) <= DefaultRipJobLimits().maxObjects &&
        !ObjectsFitMemory(double(ticket.elements.objects)))
        return kQelREJobFormatTicket;
    if (!parseText(ticket.text, *ticket.xml, why, ticket.elements.unreadAt))
        throw QelXMLParseErrorException(refusedTicket(bytes, why ? *why : std::string()),
                                        QelXMLParseErrorException::eCode);
    std::string().swap(ticket.text);
    if (!equalsNoCase(ticket.xml->GetMainKey(), "Job")) {
        if (why)
            *why = "its root element is " + ticket.xml->GetMainKey() + ", not Job";
        throw QelInvalidJobException("Not a valid qelRipEngine job format", QelInvalidJobException::eCode);
    }
    ticket.read = true;
    return kQelREJobFormatTicket;
}

// The code, or -1 with what went wrong handed to the current handler: why
// the text is not a ticket, or what kept it from being looked at (out of
// memory included), which the caller must not take for "not a ticket".
int classifyReported(const char* job, std::string* why = nullptr,
                     const qelfolders::TReadFile* opened = nullptr, TReadTicket* read = nullptr,
                     uint64_t cap = kMaxTicketBytes)
{
    try {
        return classify(job, why, opened, read, cap);
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    } catch (...) {
        NErrorHandler::handle();
    }
    return -1;
}

// The ticket as messages and traces name it: its text without the caller's
// byte-order mark.
std::string ticketName(const std::string& job)
{
    return NString::RemoveBOMEncoding(job);
}

// A print scheme argument: empty for none, which a null text and a text of
// the byte-order mark alone both say (the queue monitor marks an empty RIP
// settings path).
std::string schemeText(const char* text)
{
    if (!text || std::strcmp(text, "\xEF\xBB\xBF") == 0)
        return std::string();
    return text;
}

// Whether a print scheme argument that is no file is meant as XML text: the
// text of a path never begins with "<".
bool looksLikeXML(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    return first != std::string::npos && text[first] == '<';
}

// What the print schemes given for the job are judged against: the
// ticket's variables, merged with those of the scheme files in their order,
// and the ticket's Sources' URLs that use them, its warnings naming the
// ticket as `ticket` does; `files`, the scheme files merged, in order.
struct TSchemeJudge {
    std::string ticket;
    TTicketVariableUses uses;
    std::vector<std::string> files;
};

// The URLs that a variable defined empty leaves, each told on the ticket's
// line once every print scheme is merged (a later scheme may define the
// variable again): those of the scheme files first, then the ticket's own.
void warnOfEmptyVariables(const TSchemeJudge& judge, QelRipEngineErrorHandler& handler)
{
    if (judge.ticket.empty())
        return;
    std::vector<std::string> from = judge.files;
    from.emplace_back();
    for (const std::string& file : from)
        for (const TTicketMistake& warning : EmptyVariablesInUrls(judge.uses.urls, judge.uses.variables, file))
            handler.warning(judge.ticket + ": " + TicketMistakeText(warning));
}

// Loads a print scheme (a path of a file or its XML text) and merges it into
// the job, so that a later scheme's values win. A refusal names the file
// and why (missing, not a file, the parser's words), or for a text the
// parser's words; what the scheme's elements reported stands alone. A
// scheme file's Variables whose value is their text are warned of with
// its line; its variables are merged into `judge` (warnOfEmptyVariables).
void applyPrintScheme(NRipJob& job, const std::string& text, QelRipEngineErrorHandler& handler,
                      TSchemeJudge& judge)
{
    NXML xml;
    const NPath path(text.c_str());
    // As the caller meant it: without the byte-order mark that marks UTF-8.
    const std::string shown = NString::RemoveBOMEncoding(text);
    std::unique_ptr<NRipPrintScheme> scheme;
    std::string why;
    std::vector<TTicketMistake> warnings;
    if (isRegularFile(path)) {
        // Read once: its parse and its variables' lines are of these bytes.
        std::string bytes;
        if (!readFile(path.Data(NString::kEncodingUTF8), bytes, why) || !parseText(bytes, xml, &why))
            throw QelInvalidSettingsFileException(refusedTicket(shown, why),
                                                  QelInvalidSettingsFileException::eCode);
        std::istringstream variables(bytes);
        warnings = MergeSchemeVariables(variables, shown, judge.uses.variables);
        if (std::find(judge.files.begin(), judge.files.end(), shown) == judge.files.end())
            judge.files.push_back(shown);
        scheme = std::make_unique<NRipPrintScheme>(path.Parent(), nullptr);
    } else if (!looksLikeXML(shown)) {
        std::error_code error;
        throw QelInvalidSettingsFileException(
            shown + (std::filesystem::exists(shown, error) ? " is not a file" : " does not exist"),
            QelInvalidSettingsFileException::eCode);
    } else {
        if (!parseText(NString(text.c_str()).Data(NString::kEncodingUTF8), xml, &why))
            throw QelInvalidSettingsFileException("the RIP settings text does not parse: " + why,
                                                  QelInvalidSettingsFileException::eCode);
        scheme = std::make_unique<NRipPrintScheme>();
    }
    const TThreadReports reports;
    if (scheme->SetData(&xml) != 0)
        RaiseFailure(reports, QelInvalidSettingsFileException(shown, QelInvalidSettingsFileException::eCode));
    for (const TTicketMistake& warning : warnings)
        handler.warning(shown + ": " + TicketMistakeText(warning));
    // A depth the scheme gives is not the ticket's line's.
    NString depth;
    if (scheme->OutputAddr()->ValueForKey(NRipOutput::Value::kBitsPerComponent, depth,
                                          NRipBaseObject::kLoaded))
        job.SetDepthLine(0);
    job.PrintSchemeAddr()->Merge(*scheme);
    job.OutputAddr()->Merge(*scheme->OutputAddr());
    job.EncodingOptionsAddr()->Merge(*scheme->EncodingOptionsAddr());
    job.NotificationLinksAddr()->Merge(*scheme->NotificationLinksAddr());
}

// Loads the ticket file into the job; the elements of it that the engine
// does not read are told to the caller as warnings, and the job goes on; a
// value that cannot mean what it says fails it (NRipTicketElements.h).
// Reports name the ticket as `shown` (a container's ticket by the container
// and its entry, not by its extraction). A ticket opened already (`opened`)
// is read, and checked for the warnings, through its descriptor alone; one
// its classification read and parsed already (`parsed`) is not read again.
TTicketVariableUses loadTicketFile(NRipJob& job, const NPath& path, QelRipEngineErrorHandler& handler,
                                   const std::string& shown, const qelfolders::TReadFile* opened = nullptr,
                                   TReadTicket* parsed = nullptr)
{
    TReadTicket own;
    TReadTicket& ticket = parsed && parsed->checked ? *parsed : own;
    NXML& xml = *ticket.xml;
    const std::string bytes = path.Data(NString::kEncodingUTF8);
    std::string why;
    // An opened ticket is read once, its bytes serving the load and the
    // check of its elements alike.
    if (!ticket.checked && opened) {
        ticket.text = ticketBytes(*opened);
        std::istringstream checking(ticket.text);
        ticket.elements = checkElements(checking);
    } else if (!ticket.checked) {
        std::ifstream checking(bytes, std::ios::binary);
        ticket.elements = checkElements(checking);
    }
    // A ticket whose objects would hold more than the engine's memory is
    // refused before it is parsed: its parse and its objects would spend
    // that memory first. One beyond the cap on objects is refused by the
    // cap, with the count the job makes of them.
    if (int64_t(ticket.elements.objects) <= job.Limits().maxObjects)
        CheckObjectMemory("The ticket " + path.GetFileName().Data(NString::kEncodingUTF8),
                          double(ticket.elements.objects));
    const std::string& text = ticket.text;
    const TTicketElements& read = ticket.elements;
    if (!ticket.read && (opened ? !parseText(text, xml, &why, read.unreadAt)
                                : !loadFile(bytes, xml, &why, read.unreadAt))) {
        NLog::Fatal("Error loading " + bytes + " ticket");
        throw QelInvalidJobException(refusedTicket(shown, why), QelInvalidJobException::eCode);
    }
    job.SetFileName(path);
    // What the ticket spells wrong is told first, and a value that cannot
    // mean what it says refuses it with its line, before the elements'
    // own validation, which knows no lines, refuses it without. Those
    // beyond the ones a job tells are counted as the handler counts them.
    for (const TUnreadElement& element : read.unread)
        handler.warning(UnreadElementWarning(shown, element));
    handler.countWarnings(read.unreadBeyond);
    // The URLs the ticket's variables defined empty leave are told once
    // the job's print schemes are merged (qelRE_CreateJobCapped); a ticket
    // refused here gets none, and they are told with its other warnings.
    const TTicketMistake* refusal = nullptr;
    for (const TTicketMistake& mistake : read.mistakes)
        if (mistake.ofVariables)
            continue;
        else if (!mistake.refused)
            handler.warning(shown + ": " + TicketMistakeText(mistake));
        else if (!refusal)
            refusal = &mistake;
    if (refusal) {
        for (const TTicketMistake& mistake : read.mistakes)
            if (mistake.ofVariables)
                handler.warning(shown + ": " + TicketMistakeText(mistake));
        throw QelRuntimeException(TicketMistakeText(*refusal), 0);
    }
    // The element that refuses the ticket tells why, naming itself.
    const TThreadReports reports;
    std::string().swap(ticket.text);
    if (job.SetDataTaken(std::move(ticket.xml)) != 0)
        RaiseFailure(reports, QelInvalidJobException(shown, QelInvalidJobException::eCode));
    // What the job leaves of the ticket's variables later names its line.
    job.SetVariableValues(read.variableValues);
    job.SetObjectLines(read.objectLines);
    job.SetDepthLine(read.depthLine);
    // What the job finds wrong with a source's URL later names its line.
    NRipSources& sources = *job.SourcesAddr();
    for (size_t i = 0; i < sources.Size(); ++i) {
        NString id;
        if (!sources[i]->AttributeForKey("Id", id, NRipBaseObject::kLoaded))
            continue;
        std::string key = id.Data(NString::kEncodingUTF8);
        key.erase(0, key.find_first_not_of(" \t\r\n"));
        key.erase(key.find_last_not_of(" \t\r\n") + 1);
        if (const auto line = read.sourceLines.find(key); line != read.sourceLines.end())
            sources[i]->SetTicketLine(line->second);
    }
    return read.variableUses;
}

// Why a container gave no ticket: the engine reads the ticket from the one
// folder at the container's top, as zipping a job's folder makes it; a
// ticket zipped on its own lies at the top instead, and is named.
std::string noTicketInFolder(NRipJobXJB& xjb)
{
    std::string atTop;
    for (const NString& entry : xjb.Entries()) {
        const std::string name = entry.Data(NString::kEncodingUTF8);
        if (name.find('/') == std::string::npos && name.size() > 4 &&
            strcasecmp(name.c_str() + name.size() - 4, ".xml") == 0) {
            atTop = name;
            break;
        }
    }
    return "The container " + xjb.GetSourcePath().Data(NString::kEncodingUTF8) +
           " holds no ticket in a folder at its top" +
           (atTop.empty() ? std::string() : " (" + atTop + " lies at the top itself)") +
           ": put the ticket and its sources in one folder and zip the folder, not its files, as "
           "'zip -r job.xjb job' does beside the folder job";
}

// A container's ticket as reports name it: "<container> (<entry>)".
std::string containerTicketName(NRipJobXJB& xjb)
{
    const std::string ticket = xjb.FileName().Data(NString::kEncodingUTF8);
    const std::string folder = xjb.GetFolder().Data(NString::kEncodingUTF8);
    const std::string entry = !folder.empty() && ticket.compare(0, folder.size(), folder) == 0
                                  ? ticket.substr(folder.size() + (folder.back() == '/' ? 0 : 1))
                                  : ticket;
    return xjb.GetSourcePath().Data(NString::kEncodingUTF8) + " (" + entry + ")";
}

// The calling thread's notification filter set to a job for a scope.
class ThreadFilter {
public:
    explicit ThreadFilter(NBaseObject* job) { QelRipEngineNotificationCenter::SaveFilter(job); }
    ~ThreadFilter() { QelRipEngineNotificationCenter::RestoreFilter(); }
    ThreadFilter(const ThreadFilter&) = delete;
    ThreadFilter& operator=(const ThreadFilter&) = delete;
};

// Steps of the call frame a function asks for.
constexpr unsigned kFilter = 0x1;
constexpr unsigned kPreprocess = 0x2;
constexpr unsigned kCancel = 0x4;
constexpr unsigned kAllSteps = kFilter | kPreprocess | kCancel;

// Inside a catch: what is being caught, or, once the handle was aborted,
// the cancellation, which is what stopped the work however it failed.
void reportStopped(const CRipEngineData& data)
{
    if (!data.aborted) {
        reportCurrent();
        return;
    }
    try {
        data.RaiseIfAborted();
    } catch (...) {
        reportCurrent();
    }
}

// Closes the job's images and drops its pages: on the thread that holds the
// handle, with no call running on it. Its failures are reported.
int abortHeld(CRipEngineData& data)
{
    try {
        const int result = int(data.engine->Abort());
        data.preprocessed = false;
        return result;
    } catch (...) {
        reportCurrent();
    }
    return -1;
}

// Counts a call on the handle while it runs; the outermost one carries out
// an abort that came from another thread meanwhile once its work is done.
class TCall {
public:
    explicit TCall(CRipEngineData& data) : _data(data) { ++_data.calls; }
    ~TCall()
    {
        if (--_data.calls == 0 && _data.abortPending.exchange(false) && _data.engine)
            abortHeld(_data);
    }
    TCall(const TCall&) = delete;
    TCall& operator=(const TCall&) = delete;

private:
    CRipEngineData& _data;
};

// Runs `work` on the handle: the lock, the job's share of the PDF framework
// on this thread, the process's refactor and render lock with the job's
// colour set-up installed, the handle's own error
// handler on this thread (the process's first one stays current for callers
// beyond the frame), the notification filter of the job on this thread, the
// preprocessing on demand and the cancellation checks before and after the
// work; failures are reported and give -1.
// A warning of the job to the handle's caller, through the handler of its
// callback; logged when the caller registered none.
void tellWarning(CRipEngineData& data, const std::string& text)
{
    if (data.ownHandler)
        data.ownHandler->warning(text);
    else
        NLog::Warning(text);
}

template <class Work> int frame(void* handle, unsigned steps, Work work)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data || !data->job)
        return -1;
    NAutoMutexLock lock(&data->mutex);
    TCall call(*data);
    // The PDF files the call opens on this thread are the job's: each read
    // once for the job, whatever asks.
    const qelvips::PdfJobOnThisThread pdf(&data->job->CacheAddr()->PdfShare());
    // So are the profile files its documents name by path.
    const NRipProfileGate profiles(data->job.get());
    // And the ink schemes its calls resolve by name.
    const NRipInkSchemes::TUse schemes(data->job->InkSchemes());
    // The image engine's working profiles are the process's: one job's
    // refactor and render at a time, each with its own set-up installed.
    NAutoMutexLock colour(&g_RefactorMutex);
    errors().InstallFirst(processKey());
    ThreadHandler own(data->ownHandler ? static_cast<NErrorHandler*>(data->ownHandler)
                                       : NErrorHandler::get());
    std::optional<ThreadFilter> filter;
    if (steps & kFilter)
        filter.emplace(data->job.get());
    // The job's reads of XML meanwhile (the refactor's, a nested ticket's)
    // stop at their next element once the handle is aborted.
    const qelxml::TReadStop readStop([data] { return data->aborted.load(); });
    struct TFlush {
        QelRipEngineErrorHandler* handler;
        ~TFlush()
        {
            if (handler)
                handler->flushWarnings();
        }
    } flush{data->ownHandler};
    try {
        if ((steps & kPreprocess) && !data->preprocessed && data->Preprocess() != 0)
            return -1;
        if (data->job->UseColourSetUp() != 0)
            throw QelRuntimeException("Init working profiles error", 0);
        if (steps & kCancel)
            data->RaiseIfAborted();
        const int result = work(*data);
        // What the job warned of while the work ran is told as it ends.
        for (const std::string& warning : data->job->TakeWarnings())
            tellWarning(*data, warning);
        // An abort that came while the work ran is the call's answer.
        if (steps & kCancel)
            data->RaiseIfAborted();
        return result;
    } catch (...) {
        reportStopped(*data);
    }
    return -1;
}

} // namespace

// The frame for the handle functions of the bundle's other sources.
int qelre::RunFrame(void* handle, unsigned steps, const std::function<int(CRipEngineData&)>& work)
{
    return frame(handle, steps, work);
}

void qelre::ReportCurrent()
{
    reportCurrent();
}

int qelre::ReportedFailure(const std::string& failure, const std::function<int()>& work)
{
    int result = -1;
    bool reported = false;
    {
        const TThreadReports counting;
        result = work();
        reported = counting.Any();
    }
    if (result != 0 && !reported)
        NErrorHandler::handle(QelRuntimeException(failure, 0));
    return result;
}

QelRipEngineErrorManager& qelre::ErrorRegister()
{
    return errors();
}

extern "C" {

QEL_RE_API const char* qelRE_VersionLibrary()
{
    return "2.4.0.17";
}

QEL_RE_API int qelRE_InitLibrary()
{
    return qelRE_InitLibraryWithCacheEx(0, 0);
}

QEL_RE_API int qelRE_InitLibraryWithCache(int cacheMiB)
{
    return qelRE_InitLibraryWithCacheEx(cacheMiB, 0);
}

QEL_RE_API int qelRE_InitLibraryWithCacheEx(int cacheMiB, unsigned)
{
    try {
        // In 64 bits: 4096 MiB must not wrap to 0; the image engine caps it.
        const uint64_t mib = cacheMiB > 0 ? static_cast<uint64_t>(cacheMiB) : 64;
        QelVips::InitWorld(1024, static_cast<unsigned long>(mib * 1024 * 1024), 0);
        {
            NAutoMutexLock colour(&g_RefactorMutex);
            NRipJob::ForgetInstalledColourSetUp();
            if (QelVips::InitWorkingProfiles(nullptr, nullptr, nullptr, nullptr, nullptr, 0) != 0)
                return -1;
        }
        qelre::RegisterOwnBundle();
        // What killed processes extracted is theirs no longer, nor the
        // temporary folders of their own that killed programs left beside
        // this program's or in the user's other private temporary folders.
        TXJBCache::SweepLeftovers(NPath::Temp());
        qelre::ForEachProcessTempBase([](const std::string& folder) {
            TXJBCache::SweepLeftovers(NPath(folder + "/", NString::kEncodingUTF8));
        });
        errors();
        std::lock_guard<std::mutex> lock(gLibraryMutex);
        if (!gCentre) {
            gCentre = new QelRipEngineNotificationCenter;
            NNotificationCenter::set(gCentre);
        }
        return 0;
    } catch (...) {
        reportCurrent();
    }
    return -1;
}

QEL_RE_API int qelRE_DoneLibrary()
{
    try {
        QelVips::Terminate();
    } catch (...) {
        reportCurrent();
    }
    TXJBCache::Process().Flush(nullptr);
    std::lock_guard<std::mutex> lock(gLibraryMutex);
    if (gCentre) {
        NNotificationCenter::set(&NNotificationCenter::defaultCenter());
        delete gCentre;
        gCentre = nullptr;
    }
    // Handles still open keep their handlers: the register lives on.
    return 0;
}

QEL_RE_API int qelRE_Flush()
{
    return TXJBCache::Process().Flush(nullptr);
}

QEL_RE_API int qelRE_FlushJob(const char* container)
{
    if (!container)
        return -1;
    const NPath path(container);
    return TXJBCache::Process().Flush(&path);
}

QEL_RE_API void qelRE_SetActiveThreads(int count)
{
    vips_concurrency_set(count);
}

QEL_RE_API int qelRE_SetJobLimits(double maxPagePixels, double maxPageBytes, long long maxTicketObjects)
{
    const TRipJobLimits limits{maxPagePixels, maxPageBytes, static_cast<int64_t>(maxTicketObjects)};
    return SetDefaultRipJobLimits(limits) ? 0 : -1;
}

QEL_RE_API int qelRE_ImageProviderSpace(int space)
{
    return NRipUtils::_vipsSpaceFromSpaceInt(space);
}

QEL_RE_API int qelRE_GetPages()
{
    return 1;
}

QEL_RE_API int qelRE_GetPrintRect()
{
    return 0;
}

QEL_RE_API int qelRE_GetPrintInfo()
{
    return 0;
}

QEL_RE_API int qelRE_GetJobFormat(const char* job)
{
    return qelRE_GetJobFormatEx(job, nullptr);
}

QEL_RE_API int qelRE_GetJobFormatEx(const char* job, qelRE_ErrorHandlerCB errorCallback)
{
    if (!job)
        return -1;
    try {
        if (!errorCallback)
            return classifyReported(job);
        const uint64_t key = gFormatKey++;
        QelRipEngineErrorHandler* handler =
            errors().Register(key, errorCallback, const_cast<char*>(job), false);
        int code = -1;
        {
            ThreadHandler current(handler);
            code = classifyReported(job);
        }
        errors().Remove(key, handler);
        return code;
    } catch (...) {
        reportCurrent();
    }
    return -1;
}

QEL_RE_API void* qelRE_CreateJob(const char* job, const char* printScheme, const char* basePrintScheme,
                                 unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                 qelRE_SourceHandlerCB sourceResolver,
                                 qelRE_ColorSubstitutionCB colourSubstitution, void* userData)
{
    return qelRE_CreateJobCapped(job, printScheme, basePrintScheme, flags, errorCallback, sourceResolver,
                                 colourSubstitution, userData, nullptr, 0);
}

QEL_RE_API void* qelRE_CreateJobStoppable(const char* job, const char* printScheme,
                                          const char* basePrintScheme, unsigned flags,
                                          qelRE_ErrorHandlerCB errorCallback,
                                          qelRE_SourceHandlerCB sourceResolver,
                                          qelRE_ColorSubstitutionCB colourSubstitution, void* userData,
                                          qelRE_StopCB stop)
{
    return qelRE_CreateJobCapped(job, printScheme, basePrintScheme, flags, errorCallback, sourceResolver,
                                 colourSubstitution, userData, stop, 0);
}

QEL_RE_API void* qelRE_CreateJobCapped(const char* job, const char* printScheme, const char* basePrintScheme,
                                       unsigned flags, qelRE_ErrorHandlerCB errorCallback,
                                       qelRE_SourceHandlerCB sourceResolver,
                                       qelRE_ColorSubstitutionCB colourSubstitution, void* userData,
                                       qelRE_StopCB stop, long long maxTicketBytes)
{
    const uint64_t cap = ticketCap(maxTicketBytes);
    CRipEngineData* data = nullptr;
    QelRipEngineErrorHandler* handler = nullptr;
    const std::string jobText = job ? job : "";
    try {
        const std::string scheme = schemeText(printScheme);
        const std::string baseScheme = schemeText(basePrintScheme);
        data = new CRipEngineData(flags);
        NAutoMutexLock lock(&data->mutex);
        handler =
            errors().Register(processKey(), errorCallback, userData, (flags & CRipEngineData::kTrace) != 0);
        data->ownHandler = handler;
        // Every text of the job names its files as its ticket does, from
        // the moment the job is made.
        const auto nameFilesOfTheJob = [handler, data] {
            handler->SetNames([job = data->job.get()](const std::string& text) {
                return job->NamedAsItsTicket(text);
            });
        };
        errors().InstallFirst(processKey());
        ThreadHandler own(handler);
        // The caller's stop, asked at every element the load reads, raises
        // the handle's abort as an abort of a later call would.
        const qelxml::TReadStop readStop([data, stop, userData] {
            if (!data->aborted && stop && stop(userData) != 0)
                data->aborted = true;
            return data->aborted.load();
        });
        // What the load warned of beyond the shown ones, told in one line
        // as the call ends, whatever its end.
        struct TFlush {
            QelRipEngineErrorHandler* handler;
            ~TFlush() { handler->flushWarnings(); }
        } flush{handler};
        try {
            std::string why;
            auto resolver = reinterpret_cast<NRipSourceHandler>(sourceResolver);
            const NPath path(jobText.c_str());
            // Opened once and judged here; the check, the load, the warnings
            // and a container's entries all read this descriptor.
            auto ticket = std::make_shared<qelfolders::TReadFile>();
            openTicket(path.Data(NString::kEncodingUTF8), resolver, userData, *ticket);
            // A ticket file is read and parsed once: the job is loaded from
            // the bytes it was classified on.
            TReadTicket read;
            const int code = classifyReported(jobText.c_str(), &why, ticket.get(), &read, cap);
            TSchemeJudge judge;
            NXML loaded;
            switch (code) {
            case kQelREJobFormatTicket:
                data->job = std::make_unique<NRipJob>(path.Parent(), nullptr, resolver, userData);
                nameFilesOfTheJob();
                data->engine = std::make_unique<NRipEngine>(data->job.get(), nullptr);
                judge.ticket = path.Data(NString::kEncodingUTF8);
                judge.uses = loadTicketFile(*data->job, path, *handler, judge.ticket, ticket.get(), &read);
                break;
            case kQelREJobFormatText:
                data->job = std::make_unique<NRipJob>(NPath(), nullptr, resolver, userData);
                nameFilesOfTheJob();
                data->engine = std::make_unique<NRipEngine>(data->job.get(), nullptr);
                if (!parseText(NString(jobText.c_str()).Data(NString::kEncodingUTF8), loaded))
                    throw QelXMLParseErrorException(ticketName(jobText), QelXMLParseErrorException::eCode);
                if (const TThreadReports reports; data->job->SetData(&loaded) != 0)
                    RaiseFailure(reports,
                                 QelInvalidJobException(ticketName(jobText), QelInvalidJobException::eCode));
                break;
            case kQelREJobFormatContainer: {
                // Extracts the container's first level; the cache counts the
                // handle among the users of its folder.
                const TThreadReports reading;
                // A container that grew past its caller's cap since it was
                // admitted is not read.
                refuseOverCap(*ticket, cap);
                auto container = std::make_unique<NRipJobXJB>(path, ticket, nullptr, resolver, userData);
                NRipJobXJB& xjb = *container;
                data->job = std::move(container);
                nameFilesOfTheJob();
                data->engine = std::make_unique<NRipEngine>(data->job.get(), nullptr);
                TXJBCache::Process().Push(xjb.GetSourcePath(), xjb.GetFolder());
                data->containerPushed = true;
                if (xjb.FileName().Empty()) {
                    NLog::Fatal("Error loading " + ticketName(jobText) + " ticket");
                    // A container read whole has no ticket where one is
                    // looked for; one that failed to read said why, and
                    // its failure, naming the container, is only logged.
                    if (reading.Any())
                        RaiseFailure(reading, QelInvalidJobException(ticketName(jobText),
                                                                     QelInvalidJobException::eCode));
                    throw QelInvalidJobException(noTicketInFolder(xjb), QelInvalidJobException::eCode);
                }
                judge.ticket = containerTicketName(xjb);
                judge.uses = loadTicketFile(xjb, xjb.FileName(), *handler, judge.ticket);
                break;
            }
            default:
                throw QelInvalidJobFormatException(refusedTicket(ticketName(jobText), why),
                                                   QelInvalidJobFormatException::eCode);
            }
            data->RaiseIfAborted();
            if (colourSubstitution)
                data->job->SetColorSustitutionFn(
                    reinterpret_cast<NRipJob::ColorSubstitutionFn>(colourSubstitution), userData);
            if (flags & CRipEngineData::kSaveTickets) {
                if (NDataContainer* ticket = data->job->GetData(0)) {
                    NPath saved = NPath::Current();
                    saved.SetFileName("Job.xml");
                    ticket->SaveToFile(saved.Data(NString::kEncodingUTF8));
                    delete ticket;
                }
            }
            if (!baseScheme.empty())
                applyPrintScheme(*data->job, baseScheme, *handler, judge);
            if (!scheme.empty())
                applyPrintScheme(*data->job, scheme, *handler, judge);
            // The URLs the variables defined empty leave, as the print
            // schemes left the job's variables.
            warnOfEmptyVariables(judge, *handler);
            data->RaiseIfAborted();
            data->job->SetFlags(flags);
            if (flags & CRipEngineData::k8Bits) {
                data->engine->SetOutputBPC(8);
                data->flags |= CRipEngineData::kChanged;
            }
            if (flags & CRipEngineData::k16Bits) {
                data->engine->SetOutputBPC(16);
                data->flags |= CRipEngineData::kChanged;
            }
            if (flags & CRipEngineData::kRefactorAtOnce) {
                // As in every call on the handle: the job's PDF files are
                // read in its share.
                const qelvips::PdfJobOnThisThread pdf(&data->job->CacheAddr()->PdfShare());
    // So are the profile files its documents name by path.
    const NRipProfileGate profiles(data->job.get());
                if (const TThreadReports reports; data->job->Refactor(0, nullptr) != 0)
                    RaiseFailure(reports, QelRefactorFailedException(ticketName(jobText),
                                                                     QelRefactorFailedException::eCode));
                data->RaiseIfAborted();
            }
        } catch (...) {
            reportStopped(*data);
            throw;
        }
    } catch (...) {
        if (handler)
            handler->SetNames(nullptr);
        if (data)
            delete data;
        data = nullptr;
        if (handler)
            errors().Remove(processKey(), handler);
        if (flags & CRipEngineData::kTrace)
            std::printf("qelRipEngine - qelRE_CreateJob with handle:0 of file:%s\n",
                        ticketName(jobText).c_str());
        return nullptr;
    }
    if (flags & CRipEngineData::kTrace)
        std::printf("qelRipEngine - qelRE_CreateJob with handle:%llu job:%llu of file:%s\n", address(data),
                    address(data->job.get()), ticketName(jobText).c_str());
    return data;
}

QEL_RE_API int qelRE_Abort(void* handle)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data)
        return 0;
    if (data->flags & CRipEngineData::kTrace)
        std::printf("qelRipEngine - qelRE_Abort with handle:%llu job:%llu\n", address(data),
                    address(data->job.get()));
    if (!data->job)
        return -1;
    // No waiting for the lock: the running call notices the flag at its next
    // check.
    data->aborted = true;
    // Only flags, which a running call checks (the cancellation checks, the
    // job's checks between its steps, the kill of the image it writes); the
    // outermost call drops the job's images and pages on its own thread
    // when it returns. Raised before the engine exists too: the first
    // call's refactor runs before it is made.
    data->job->RequestAbort();
    if (!data->engine)
        return -1;
    ThreadHandler own(data->ownHandler ? static_cast<NErrorHandler*>(data->ownHandler)
                                       : NErrorHandler::get());
    data->abortPending = true;
    data->preprocessed = false;
    if (data->mutex.TryLock()) {
        struct TUnlock {
            NMutex& mutex;
            ~TUnlock() { mutex.Unlock(); }
        } unlock{data->mutex};
        // No call runs on the handle (the lock is recursive: a callback of
        // a running call on this thread counts as one): abort at once.
        if (data->calls == 0 && data->abortPending.exchange(false))
            return abortHeld(*data);
    }
    return 0;
}

QEL_RE_API void qelRE_CloseJob(void** handle)
{
    if (!handle || !*handle)
        return;
    auto* data = static_cast<CRipEngineData*>(*handle);
    qelRE_Abort(data);
    {
        // The call still running stops at its next check and gives the lock back.
        NAutoMutexLock lock(&data->mutex);
    }
    if (data->ownHandler) {
        data->ownHandler->SetNames(nullptr);
        errors().Remove(processKey(), data->ownHandler);
        data->ownHandler = nullptr;
    }
    errors().InstallFirst(processKey());
    if (data->flags & CRipEngineData::kTrace)
        std::printf("qelRipEngine - qelRE_CloseJob with handle:%llu job:%llu\n", address(data),
                    address(data->job.get()));
    delete data;
    *handle = nullptr;
}

QEL_RE_API int qelRE_Reset(void* handle)
{
    return frame(handle, kAllSteps, [](CRipEngineData& data) {
        data.job->OutputPrintSchemeAddr()->Clear();
        return data.engine->Reset();
    });
}

QEL_RE_API int qelRE_SetProgressCB(void* handle, qelRE_ProgressCB callback, void* userData)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data)
        return -1;
    NAutoMutexLock lock(&data->mutex);
    data->progress = callback;
    data->progressData = userData;
    if (data->engine)
        data->engine->SetNotifyFn(callback, userData);
    return 0;
}

QEL_RE_API int qelRE_SetPageProgressCB(void* handle, qelRE_PageProgressCB callback, void* userData)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data)
        return -1;
    NAutoMutexLock lock(&data->mutex);
    data->pageProgress = callback;
    data->pageProgressData = userData;
    if (data->engine)
        data->engine->SetPageNotifyFn(callback, userData);
    return 0;
}

QEL_RE_API int qelRE_SetErrorHandlerCB(void* handle, qelRE_ErrorHandlerCB callback, void* userData)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data)
        return -1;
    NAutoMutexLock lock(&data->mutex);
    data->error = callback;
    data->errorData = userData;
    // The handle's own handler: its errors go to the new callback.
    if (data->ownHandler) {
        data->ownHandler->callback = callback;
        data->ownHandler->userData = userData;
    }
    return 0;
}

QEL_RE_API int qelRE_SetSourceProviderCB(void* handle, const char* sourceId, void* callback, void* userData)
{
    auto* data = static_cast<CRipEngineData*>(handle);
    if (!data)
        return -1;
    if (!data->engine || !data->job)
        return 0;
    try {
        NAutoMutexLock lock(&data->mutex);
        data->job->AddSourceProvider(NString(sourceId ? sourceId : ""), callback, userData);
        return 0;
    } catch (...) {
        reportCurrent();
    }
    return -1;
}

} // extern "C"
