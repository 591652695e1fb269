#include "PdfJob.h"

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

} // namespace

CPdfJob::CPdfJob() : _stopDescriptor(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CPdfJob::~CPdfJob()
{
    if (_stopDescriptor >= 0)
        ::close(_stopDescriptor);
}

std::shared_ptr<CDocPDF> CPdfJob::Pdf(const std::string& path)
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
    // What is no PDF is answered again when asked: the file is then read
    // as PostScript, which costs only its first bytes.
    std::shared_ptr<CDocPDF> pdf = CDocPDF::Open(descriptor, path);
    if (pdf)
        _documents[identity] = pdf;
    return pdf;
}

void CPdfJob::Forget()
{
    std::lock_guard<std::mutex> hold(_lock);
    _documents.clear();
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

std::shared_ptr<CDocPDF> OpenPdf(const std::string& path, const std::shared_ptr<CPdfJob>& job)
{
    if (job)
        return job->Pdf(path);
    return CDocPDF::Open(path);
}
