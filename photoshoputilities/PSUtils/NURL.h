#pragma once

// One blocking HTTP request at a time over libcurl: a download (GetURL), an
// upload of a body by POST (SendURL), or a request whose reply stays in
// memory (RequestURL: POST with a body, GET without one).
//
// Bodies are sent as the caller gives them except that every '+' goes out as
// %2B (the caller's body is otherwise already encoded). Replies are kept in a
// buffer the object owns until it is destroyed or the next request reuses it
// (the used size starts again at 0); it grows in steps of 10,240 bytes.
//
// Every request fails on HTTP error statuses (400 and above) and always
// verifies the server's certificate and host name over HTTPS. Results: 0
// success; 100 libcurl could not be initialised; -2 the abort callback
// stopped the transfer; any other value is libcurl's own result (22 HTTP
// error status, 28 time-out, 60 a certificate that does not verify, ...).
//
// libcurl's global state is set up and cleaned up around every request, so
// requests are made from one thread.

#include "NBaseObject.h"

#include <cstddef>
#include <cstdint>
#include <string>

class NURL : public NBaseObject {
    NDECLARE_DYNAMIC(NURL)

public:
    // Answers true to stop the transfer.
    using AbortProc = bool (*)(void* data);
    // Bytes moved so far, the size they are counted against (the reply
    // buffer's capacity when receiving, the body size when sending) and the
    // caller's data.
    using ProgressProc = void (*)(int64_t count, int64_t size, void* data);

    static constexpr int32_t kNoTimeOut = -1;
    static constexpr int32_t kInitFailed = 100;
    static constexpr int32_t kAborted = -2;
    static constexpr size_t kBufferStep = 10240;

    NURL() = default;
    NURL(const NURL&) = delete;
    NURL& operator=(const NURL&) = delete;
    ~NURL() override;

    // Downloads the URL into the reply buffer; redirections are not followed.
    virtual int32_t GetURL(const std::string& url, int32_t timeOutSeconds, AbortProc abort, void* abortData,
                           ProgressProc progress, void* progressData);
    // Sends the body by POST; the server's reply is read and dropped.
    virtual int32_t SendURL(const std::string& url, const char* body, size_t bodyLength, int32_t timeOutSeconds,
                            AbortProc abort, void* abortData, ProgressProc progress, void* progressData);
    // POST with the body when one is given (not null, not empty), else GET;
    // the reply goes into the reply buffer and redirections are followed.
    virtual int32_t RequestURL(const std::string& url, const char* body, size_t bodyLength,
                               int32_t timeOutSeconds, AbortProc abort, void* abortData, ProgressProc progress,
                               void* progressData);
    // The reply bytes of the last GetURL or RequestURL (null before the first).
    virtual const char* GetDataAddr() const;
    virtual size_t GetDataSize() const;

    // The body as it is sent: every '+' as %2B.
    static std::string EscapeBody(const char* body, size_t bodyLength);
    // The capacity the reply buffer grows to when a chunk does not fit: the
    // chunk size plus the old capacity, rounded down to a multiple of the
    // step, plus one step (a first buffer starts from a capacity of 0).
    static size_t GrownCapacity(size_t capacity, size_t chunk);

private:
    enum class TMode { Get, Send, Request };

    int32_t _perform(TMode mode, const std::string& url, const char* body, size_t bodyLength,
                     int32_t timeOutSeconds, AbortProc abort, void* abortData, ProgressProc progress,
                     void* progressData);
    bool _askAbort();
    static size_t _receive(char* bytes, size_t size, size_t count, void* self);
    static size_t _send(char* buffer, size_t size, size_t count, void* self);
    static size_t _drop(char* bytes, size_t size, size_t count, void* self);

    // Reply buffer.
    char* _data = nullptr;
    size_t _dataSize = 0;
    size_t _dataCapacity = 0;
    // Upload state.
    const char* _sendBody = nullptr;
    size_t _sendPosition = 0;
    size_t _sendSize = 0;
    // Set when the abort callback asked to stop.
    uint8_t _aborted = 0;
    AbortProc _abort = nullptr;
    void* _abortData = nullptr;
    ProgressProc _progress = nullptr;
    void* _progressData = nullptr;
};
