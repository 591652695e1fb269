#include "PdfJob.h"

#include <cstdio>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::mutex jobsLock;
std::map<uint64_t, std::shared_ptr<CPdfJob>> jobs;
// Tokens are not small counters a settings text could name by chance.
uint64_t lastToken = 0x4A4F4200;

thread_local uint64_t threadJob = 0;

void show(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace

CPdfJob::CPdfJob() : _stopDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CPdfJob::~CPdfJob()
{
    if (_stopDescriptor >= 0)
        ::close(_stopDescriptor);
}

std::shared_ptr<CDocPDF> CPdfJob::Pdf(const std::string& path, std::string* refusal)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0)
        return nullptr;
    struct stat st {};
    if (::fstat(descriptor, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    const TIdentity identity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                             int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
    std::lock_guard<std::mutex> hold(_lock);
    const auto known = _documents.find(identity);
    if (known != _documents.end()) {
        ::close(descriptor);
        return known->second;
    }
    // A PDF refused is refused again at once, however often its job asks
    // (its repair is tried once); what is no PDF is answered again when
    // asked: the file is then read as PostScript, which costs only its
    // first bytes.
    const auto refused = _refusals.find(identity);
    if (refused != _refusals.end()) {
        ::close(descriptor);
        if (refusal)
            *refusal = refused->second;
        return nullptr;
    }
    std::string why;
    std::shared_ptr<CDocPDF> pdf = CDocPDF::Open(descriptor, path, &why, this);
    if (pdf)
        _documents[identity] = pdf;
    else if (!why.empty() && !Stopped())
        _refusals[identity] = why;
    if (refusal)
        *refusal = why;
    return pdf;
}

std::function<void(const std::string&)> CPdfJob::DocumentOutput(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return show;
    const TIdentity identity{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                             int64_t(st.st_mtim.tv_sec), int64_t(st.st_mtim.tv_nsec)};
    std::shared_ptr<TPrinted> printed;
    {
        std::lock_guard<std::mutex> hold(_lock);
        std::shared_ptr<TPrinted>& known = _printed[identity];
        if (!known)
            known = std::make_shared<TPrinted>();
        printed = known;
    }
    // This interpretation's text, and how much of it has been shown or
    // found to repeat what was printed before.
    struct TMine {
        std::string text;
        size_t seen = 0;
    };
    auto mine = std::make_shared<TMine>();
    return [printed, mine](const std::string& chunk) {
        std::lock_guard<std::mutex> hold(printed->lock);
        mine->text += chunk;
        const std::string& before = printed->text;
        while (mine->seen < mine->text.size() && mine->seen < before.size() &&
               mine->text[mine->seen] == before[mine->seen])
            mine->seen++;
        if (mine->seen == mine->text.size())
            return;
        show(mine->text.substr(mine->seen));
        mine->seen = mine->text.size();
        printed->text = mine->text;
    };
}

void CPdfJob::Forget()
{
    std::lock_guard<std::mutex> hold(_lock);
    _documents.clear();
    _refusals.clear();
    _printed.clear();
}

void CPdfJob::Stop()
{
    _stopped = true;
    if (_stopDescriptor >= 0) {
        const uint64_t one = 1;
        // The counter only ever grows, so the descriptor stays readable; a
        // write refused at the counter's limit finds it readable already.
        [[maybe_unused]] const ssize_t written = ::write(_stopDescriptor, &one, sizeof one);
    }
}

uint64_t PdfJobOpen()
{
    auto job = std::make_shared<CPdfJob>();
    std::lock_guard<std::mutex> hold(jobsLock);
    const uint64_t token = ++lastToken;
    jobs[token] = job;
    return token;
}

void PdfJobStop(uint64_t token)
{
    if (std::shared_ptr<CPdfJob> job = PdfJobFind(token))
        job->Stop();
}

void PdfJobClose(uint64_t token)
{
    std::shared_ptr<CPdfJob> job;
    {
        std::lock_guard<std::mutex> hold(jobsLock);
        const auto found = jobs.find(token);
        if (found == jobs.end())
            return;
        job = found->second;
        jobs.erase(found);
    }
    // A render of the job still open ends; nothing of the job is found
    // again.
    job->Stop();
    job->Forget();
}

std::shared_ptr<CPdfJob> PdfJobFind(uint64_t token)
{
    if (token == 0)
        return nullptr;
    std::lock_guard<std::mutex> hold(jobsLock);
    const auto found = jobs.find(token);
    return found == jobs.end() ? nullptr : found->second;
}

uint64_t PdfJobEnter(uint64_t token)
{
    const uint64_t previous = threadJob;
    threadJob = token;
    return previous;
}

void PdfJobLeave(uint64_t previous)
{
    threadJob = previous;
}

std::shared_ptr<CPdfJob> PdfJobOfThisThread()
{
    return PdfJobFind(threadJob);
}

std::shared_ptr<CDocPDF> OpenPdf(const std::string& path, const std::shared_ptr<CPdfJob>& job,
                                 std::string* refusal)
{
    if (job)
        return job->Pdf(path, refusal);
    return CDocPDF::Open(path, refusal);
}

std::function<void(const std::string&)> DocumentOutput(const std::string& path,
                                                       const std::shared_ptr<CPdfJob>& job)
{
    if (job)
        return job->DocumentOutput(path);
    return show;
}
