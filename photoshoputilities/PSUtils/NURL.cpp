/*
 * Performs blocking HTTP requests through libcurl and keeps the answer in a buffer that grows as
 * data arrives. The request methods differ in mode and body and meet in _perform, which puts the
 * callbacks and the body's position into the object, because libcurl hands its callbacks only a
 * pointer to it. One object can therefore serve one request at a time. The result is libcurl's own
 * code, or one of the class's values when set-up fails or the caller aborts.
 */
#include "NURL.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <new>

NIMPLEMENT_DYNAMIC(NURL, NBaseObject)

#ifdef QEL_NURL_TESTING
#include "NURLTesting.h"

#include <string>

namespace {
std::string gTrustedAuthority;
// Makes TCurlSession stop before it touches libcurl, so a request ends with kInitFailed.
bool gFailInitialisation = false;
} // namespace

void nurltesting::SetTrustedAuthority(const std::string& pemFile)
{
    gTrustedAuthority = pemFile;
}

void nurltesting::FailInitialisation(bool fail)
{
    gFailInitialisation = fail;
}
#endif

namespace {

// Global set-up and clean-up around one request, easy handle included.
class TCurlSession {
public:
    // A constructor that returns early leaves the handle null, which is how _perform learns of the
    // failure.
    TCurlSession()
    {
#ifdef QEL_NURL_TESTING
        if (gFailInitialisation)
            return;
#endif
        if (curl_global_init(CURL_GLOBAL_ALL) != CURLE_OK)
            return;
        _global = true;
        _easy = curl_easy_init();
    }
    // The easy handle has to go before the global clean-up, and that clean-up may only answer a
    // set-up that succeeded.
    ~TCurlSession()
    {
        if (_easy)
            curl_easy_cleanup(_easy);
        if (_global)
            curl_global_cleanup();
    }
    // A copy would clean up the same handle twice.
    TCurlSession(const TCurlSession&) = delete;
    TCurlSession& operator=(const TCurlSession&) = delete;

    CURL* easy() const { return _easy; }

private:
    bool _global = false;
    CURL* _easy = nullptr;
};

} // namespace

NURL::~NURL()
{
    delete[] _data;
}

// In form data a '+' is read as a space, so it is sent as %2B. Nothing else is changed: "a+b"
// becomes "a%2Bb", 5 bytes, which is the 3 + 2 * 1 reserved below.
std::string NURL::EscapeBody(const char* body, size_t bodyLength)
{
    std::string escaped;
    if (!body)
        return escaped;
    escaped.reserve(bodyLength + 2 * static_cast<size_t>(std::count(body, body + bodyLength, '+')));
    for (size_t i = 0; i < bodyLength; ++i) {
        if (body[i] == '+')
            escaped += "%2B";
        else
            escaped += body[i];
    }
    return escaped;
}

// Gives the first multiple of kBufferStep above the sum, so at least one byte is spare. With no
// capacity yet, a chunk of exactly one step gets two steps.
size_t NURL::GrownCapacity(size_t capacity, size_t chunk)
{
    return (chunk + capacity) / kBufferStep * kBufferStep + kBufferStep;
}

int32_t NURL::GetURL(const std::string& url, int32_t timeOutSeconds, AbortProc abort, void* abortData,
                     ProgressProc progress, void* progressData)
{
    return _perform(TMode::Get, url, nullptr, 0, timeOutSeconds, abort, abortData, progress, progressData);
}

int32_t NURL::SendURL(const std::string& url, const char* body, size_t bodyLength, int32_t timeOutSeconds,
                      AbortProc abort, void* abortData, ProgressProc progress, void* progressData)
{
    return _perform(TMode::Send, url, body, bodyLength, timeOutSeconds, abort, abortData, progress,
                    progressData);
}

int32_t NURL::RequestURL(const std::string& url, const char* body, size_t bodyLength, int32_t timeOutSeconds,
                         AbortProc abort, void* abortData, ProgressProc progress, void* progressData)
{
    return _perform(TMode::Request, url, body, bodyLength, timeOutSeconds, abort, abortData, progress,
                    progressData);
}

// The block stays the object's and may move or be overwritten when a later request receives data.
// No terminator is added, so it must be read together with GetDataSize.
const char* NURL::GetDataAddr() const
{
    return _data;
}

// After a failed or aborted transfer this counts the bytes that arrived before it ended.
size_t NURL::GetDataSize() const
{
    return _dataSize;
}

int32_t NURL::_perform(TMode mode, const std::string& url, const char* body, size_t bodyLength,
                       int32_t timeOutSeconds, AbortProc abort, void* abortData, ProgressProc progress,
                       void* progressData)
{
    // Set afresh for each request, so an earlier abort or body cannot leak into this one.
    _aborted = 0;
    _abort = abort;
    _abortData = abortData;
    _progress = progress;
    _progressData = progressData;
    _sendBody = nullptr;
    _sendPosition = 0;
    _sendSize = 0;

    TCurlSession session;
    CURL* curl = session.easy();
    if (!curl)
        return kInitFailed;

    // The body goes out as given unless it holds a '+': then an escaped copy
    // lives for the request.
    if (!body)
        bodyLength = 0;
    std::string escaped;
    const char* sent = body;
    size_t sentLength = bodyLength;
    // Only a body that is sent and holds a '+' pays for a copy.
    if (mode != TMode::Get && bodyLength > 0 && std::memchr(body, '+', bodyLength)) {
        escaped = EscapeBody(body, bodyLength);
        sent = escaped.data();
        sentLength = escaped.size();
    }

    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // Statuses from 400 up become an error code instead of a stored error page.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its time-outs, which matters in a process with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (timeOutSeconds != kNoTimeOut)
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeOutSeconds));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
#ifdef QEL_NURL_TESTING
    if (!gTrustedAuthority.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, gTrustedAuthority.c_str());
#endif

    switch (mode) {
    case TMode::Get:
        // Only the size is reset; the block is kept for reuse. An upload skips this, so it leaves
        // earlier data readable.
        _dataSize = 0;
        // A redirect is not followed here, and its status is below 400, so it counts as success.
        // Request mode does follow redirects.
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &NURL::_receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        break;
    case TMode::Send:
        _sendBody = sent;
        _sendSize = sentLength;
        curl_easy_setopt(curl, CURLOPT_POST, 1L);
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sentLength));
        // No POSTFIELDS is set in this mode, so libcurl fetches the body piece by piece through
        // _send, which also lets the caller see progress and abort.
        curl_easy_setopt(curl, CURLOPT_READFUNCTION, &NURL::_send);
        curl_easy_setopt(curl, CURLOPT_READDATA, this);
        // Nobody reads the server's answer to an upload; it is dropped
        // rather than written to the process's standard output.
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &NURL::_drop);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        break;
    case TMode::Request:
        _dataSize = 0;
        if (sentLength > 0) {
            // libcurl keeps the pointer and makes no copy, so sent must stay valid until the
            // transfer ends; escaped is declared outside the switch for that reason. The explicit
            // size allows zero bytes in the body.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(sentLength));
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, sent);
        } else {
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
        }
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &NURL::_receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
        break;
    }

    const CURLcode result = curl_easy_perform(curl);
    // The pointer may lead into escaped, which is gone once this method returns.
    _sendBody = nullptr;
    // Looked at first, because libcurl reports an abort from _receive as a plain write error.
    if (_aborted)
        return kAborted;
    return static_cast<int32_t>(result);
}

// Remembers the answer in _aborted, since the callbacks can only tell libcurl to stop and not why.
bool NURL::_askAbort()
{
    if (_abort && _abort(_abortData)) {
        _aborted = 1;
        return true;
    }
    return false;
}

size_t NURL::_receive(char* bytes, size_t size, size_t count, void* self)
{
    NURL& url = *static_cast<NURL*>(self);
    const size_t chunk = size * count;
    // For an empty chunk, 0 is the full count, so the transfer goes on.
    if (chunk == 0)
        return 0;
    // Any count other than the chunk's makes libcurl end the transfer.
    if (url._askAbort())
        return 0;
    if (url._dataSize + chunk > url._dataCapacity) {
        const size_t capacity = GrownCapacity(url._data ? url._dataCapacity : 0, chunk);
        // An exception must not pass through libcurl's C code, so a failed allocation ends the
        // transfer by count instead. The old block is freed only after the copy, so the data
        // received so far survives.
        char* grown = new (std::nothrow) char[capacity];
        if (!grown)
            return 0;
        if (url._dataSize > 0)
            std::memcpy(grown, url._data, url._dataSize);
        delete[] url._data;
        url._data = grown;
        url._dataCapacity = capacity;
    }
    std::memcpy(url._data + url._dataSize, bytes, chunk);
    url._dataSize += chunk;
    // The second number is the buffer's capacity, not the expected total; in _send it is the
    // body's full size.
    if (url._progress)
        url._progress(static_cast<int64_t>(url._dataSize), static_cast<int64_t>(url._dataCapacity),
                      url._progressData);
    return chunk;
}

size_t NURL::_send(char* buffer, size_t size, size_t count, void* self)
{
    NURL& url = *static_cast<NURL*>(self);
    // Returning 0 would mean the end of the body, so an abort needs its own value.
    if (url._askAbort())
        return CURL_READFUNC_ABORT;
    // The position moves on with each call: a 10-byte body and a 4-byte buffer give 4, 4, 2 and,
    // if asked again, 0 for the end.
    const size_t left = url._sendSize - url._sendPosition;
    const size_t n = std::min(size * count, left);
    if (n > 0)
        std::memcpy(buffer, url._sendBody + url._sendPosition, n);
    url._sendPosition += n;
    if (url._progress)
        url._progress(static_cast<int64_t>(url._sendPosition), static_cast<int64_t>(url._sendSize),
                      url._progressData);
    return n;
}

// Claims the whole chunk as handled, as any other count would fail the upload.
size_t NURL::_drop(char*, size_t size, size_t count, void*)
{
    return size * count;
}
