// NURL against a server of the test's own on 127.0.0.1 (plain HTTP, and
// HTTPS with a certificate the test makes, which the client cannot verify).
#include "NURL.h"
#include "NURLTesting.h"

#include "PeerProgram.h"
#include "TempDir.h"

#include <Poco/Event.h>
#include <Poco/Net/Context.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/NetSSL.h>
#include <Poco/Net/SecureServerSocket.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Poco::Net::HTTPRequestHandler;
using Poco::Net::HTTPResponse;
using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;

// A reply body whose bytes tell their own position.
std::string pattern(size_t n)
{
    // Byte i is the letter at i modulo 26, so pattern(3) is "abc" and byte 26 is 'a' again.
    // Comparing a reply with it shows lost, repeated or misplaced chunks as well as a wrong
    // length.
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

// What the server saw of the last request, and the stall's release.
struct TServerState {
    // Guards the three strings below, which a server thread writes and the test thread reads. The
    // event does its own locking.
    std::mutex lock;
    std::string method;
    std::string body;
    std::string contentLength;
    // False makes the event manual-reset: once set it stays set, so a handler that starts waiting
    // afterwards passes straight through.
    Poco::Event release{false};
};

// /bytes?n=N answers N pattern bytes; /status?code=C answers that status;
// /redirect answers 302 to /bytes?n=64 with the body "moved"; /stall waits
// for the test's release (at most a few seconds); every other path records
// the request and answers "ok".
class THandler : public HTTPRequestHandler {
public:
    explicit THandler(TServerState& state) : _state(state) {}

    void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override
    {
        std::string body;
        // The request body is read to its end before any path answers, including those that ignore
        // it.
        Poco::StreamCopier::copyToString(request.stream(), body);
        const Poco::URI uri(request.getURI());
        std::string argument;
        // Parameter names are not checked and the last value wins: "/status?code=404" leaves
        // "404". The /bytes and /status paths need a number here, as stoul and stoi throw without
        // one.
        for (const auto& [name, value] : uri.getQueryParameters())
            argument = value;
        const std::string path = uri.getPath();
        if (path == "/bytes") {
            // The temporary pattern lives until the end of this statement, so its data pointer
            // stays valid throughout the call.
            response.sendBuffer(pattern(std::stoul(argument)).data(), std::stoul(argument));
        } else if (path == "/status") {
            response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(std::stoi(argument)));
            response.sendBuffer("refused", 7);
        } else if (path == "/redirect") {
            // The body sent with the redirect differs from the 64 pattern bytes at its target,
            // which lets a test tell whether the client followed it.
            response.set("Location", "/bytes?n=64");
            response.setStatusAndReason(HTTPResponse::HTTP_FOUND);
            response.sendBuffer("moved", 5);
        } else if (path == "/stall") {
            // The wait has to outlast the client's timeout in AStalledServerTimesOut, or "late"
            // would arrive as an ordinary reply. The limit keeps the handler from waiting for ever
            // if nobody sets the event.
            _state.release.tryWait(5000);
            response.sendBuffer("late", 4);
        } else {
            {
                // The record is complete and the lock released before "ok" is sent, so a client
                // that has its answer finds its own request recorded.
                std::lock_guard<std::mutex> guard(_state.lock);
                _state.method = request.getMethod();
                _state.body = body;
                _state.contentLength = request.get("Content-Length", "");
            }
            response.sendBuffer("ok", 2);
        }
    }

private:
    TServerState& _state;
};

// Makes a new handler for each request, which the Poco server deletes after use. All of them share
// the one state, so it must outlive them.
class TFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit TFactory(TServerState& state) : _state(state) {}
    HTTPRequestHandler* createRequestHandler(const HTTPServerRequest&) override { return new THandler(_state); }

private:
    TServerState& _state;
};

// An HTTP server on a free port of 127.0.0.1 for the test's lifetime.
class TLocalServer {
public:
    // Takes a bound socket, so the same class serves plain HTTP and TLS. The server takes over the
    // factory and the parameters created here.
    explicit TLocalServer(std::unique_ptr<Poco::Net::ServerSocket> socket) : _socket(std::move(socket))
    {
        // The socket was bound to port 0, so the number the system chose has to be read back
        // before a URL can be built.
        _port = _socket->address().port();
        _server = std::make_unique<Poco::Net::HTTPServer>(new TFactory(_state), *_socket,
                                                          new Poco::Net::HTTPServerParams);
        _server->start();
    }
    ~TLocalServer()
    {
        // Set before stopping, so that a handler waiting in /stall can finish and the loop below
        // does not sit out its whole wait.
        _state.release.set();
        _server->stopAll(true);
        // A handler still running uses the state: wait for it to end.
        while (_server->currentConnections() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::string url(const std::string& scheme, const std::string& path) const
    {
        return scheme + "://127.0.0.1:" + std::to_string(_port) + path;
    }
    TServerState& state() { return _state; }

private:
    // Declared first and so destroyed last: the server and its socket are gone before the state
    // the handlers refer to.
    TServerState _state;
    std::unique_ptr<Poco::Net::ServerSocket> _socket;
    std::unique_ptr<Poco::Net::HTTPServer> _server;
    uint16_t _port = 0;
};

std::unique_ptr<Poco::Net::ServerSocket> plainSocket()
{
    // Port 0 asks the system for any free port, so test runs side by side do not collide.
    return std::make_unique<Poco::Net::ServerSocket>(Poco::Net::SocketAddress("127.0.0.1", 0));
}

// GoogleTest builds a new fixture for each test, so each one has its own server and an empty
// record.
class NURLTest : public ::testing::Test {
protected:
    std::string url(const std::string& path) const { return _server.url("http", path); }
    std::string reply(const NURL& request) const
    {
        // The size is passed explicitly, so the text needs no terminator. A null data address
        // reads as an empty reply.
        return request.GetDataAddr() ? std::string(request.GetDataAddr(), request.GetDataSize()) : std::string();
    }

    // Started while the fixture is constructed, before the test body runs.
    TLocalServer _server{plainSocket()};
};

// Keeps the progress calls in order of arrival. The callback is static, so the record itself has
// to be passed as the user data that goes with it; the cast relies on that.
struct TProgressRecord {
    std::vector<std::pair<int64_t, int64_t>> calls;
    static void record(int64_t count, int64_t size, void* data)
    {
        static_cast<TProgressRecord*>(data)->calls.emplace_back(count, size);
    }
};

// A true answer asks NURL to stop the transfer; AbortGivesMinusTwo also passes a callback that
// answers false, which lets it go on.
bool stopAlways(void*)
{
    return true;
}

} // namespace

TEST_F(NURLTest, BodiesAreSentWithTheirPlusSignsEscaped)
{
    struct TCase {
        // Chooses the method under test: SendURL when true, RequestURL when false. Both must
        // arrive as a POST.
        bool send;
        std::string body;
        std::string seen;
    };
    // Only '+' changes; '=' and '&' arrive as they were, so form fields keep their separators.
    const TCase cases[] = {
        {true, "a+b", "a%2Bb"},
        {true, "a=1&b=2", "a=1&b=2"},
        {false, "x=1+2+3", "x=1%2B2%2B3"},
        {false, "plain", "plain"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.body);
        NURL request;
        const int32_t result =
            c.send ? request.SendURL(url("/echo"), c.body.data(), c.body.size(), 10, nullptr, nullptr, nullptr,
                                     nullptr)
                   : request.RequestURL(url("/echo"), c.body.data(), c.body.size(), 10, nullptr, nullptr, nullptr,
                                        nullptr);
        ASSERT_EQ(result, 0);
        // Taken after the request has returned and released at the end of each pass, so the next
        // request's handler can write its record.
        std::lock_guard<std::mutex> guard(_server.state().lock);
        EXPECT_EQ(_server.state().method, "POST");
        EXPECT_EQ(_server.state().body, c.seen);
        // The length must count the escaped bytes: "a+b" goes in as 3 and is announced as 5.
        EXPECT_EQ(_server.state().contentLength, std::to_string(c.seen.size()));
    }
    EXPECT_EQ(NURL::EscapeBody("a+b", 3), "a%2Bb");
    EXPECT_EQ(NURL::EscapeBody("+", 1), "%2B");
    // A null body gives an empty text even when the length claims 4 bytes.
    EXPECT_EQ(NURL::EscapeBody(nullptr, 4), "");
}

TEST_F(NURLTest, RequestWithoutABodyIsAGet)
{
    // A null pointer and an empty text of length 0 must both count as no body.
    const char* const bodies[] = {nullptr, ""};
    for (const char* body : bodies) {
        NURL request;
        ASSERT_EQ(request.RequestURL(url("/echo"), body, 0, 10, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(reply(request), "ok");
        std::lock_guard<std::mutex> guard(_server.state().lock);
        EXPECT_EQ(_server.state().method, "GET");
        EXPECT_EQ(_server.state().body, "");
    }
}

TEST_F(NURLTest, ReplyBufferGrowsInStepsAndReportsProgress)
{
    struct TCase {
        size_t capacity;
        size_t chunk;
        size_t grown;
    };
    // Each result is the next multiple of 10240 strictly above capacity plus chunk. So 0 + 10239
    // gives 10240, but 0 + 10240 gives 20480, and 20480 + 5000 = 25480 gives 30720.
    const TCase cases[] = {
        {0, 100, 10240},       {0, 10240, 20480},     {0, 10239, 10240},
        {10240, 100, 20480},   {10240, 10240, 30720}, {20480, 5000, 30720},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(NURL::GrownCapacity(c.capacity, c.chunk), c.grown) << c.capacity << " + " << c.chunk;

    NURL request;
    TProgressRecord progress;
    // Not a multiple of 10240, so the last capacity has to be larger than the count: at least
    // 102400 for 100000 bytes.
    const size_t size = 100000;
    ASSERT_EQ(request.GetURL(url("/bytes?n=100000"), 10, nullptr, nullptr, &TProgressRecord::record, &progress), 0);
    EXPECT_EQ(reply(request), pattern(size));
    ASSERT_FALSE(progress.calls.empty());
    int64_t previousCount = 0;
    int64_t previousCapacity = 0;
    // For a download the second number is the buffer's capacity, not the expected total. The count
    // must rise with every call, while the capacity may stay the same between calls but never
    // shrink.
    for (const auto& [count, capacity] : progress.calls) {
        EXPECT_GT(count, previousCount);
        EXPECT_GE(capacity, count);
        EXPECT_GE(capacity, previousCapacity);
        EXPECT_EQ(capacity % 10240, 0);
        previousCount = count;
        previousCapacity = capacity;
    }
    EXPECT_EQ(progress.calls.back().first, static_cast<int64_t>(size));
}

TEST_F(NURLTest, SendingReportsPositionAgainstTheBodySizeAndKeepsTheReply)
{
    NURL request;
    // Gives the object a reply first, so the check at the end can tell whether the upload
    // disturbed it.
    ASSERT_EQ(request.GetURL(url("/bytes?n=10"), 10, nullptr, nullptr, nullptr, nullptr), 0);
    TProgressRecord progress;
    ASSERT_EQ(request.SendURL(url("/echo"), "a+b", 3, 10, nullptr, nullptr, &TProgressRecord::record, &progress), 0);
    ASSERT_FALSE(progress.calls.empty());
    // Both numbers refer to the escaped body: three bytes go in, and "a%2Bb" makes five.
    EXPECT_EQ(progress.calls.back(), (std::pair<int64_t, int64_t>(5, 5)));
    // The upload's answer ("ok") is not kept: the earlier reply stays.
    EXPECT_EQ(reply(request), pattern(10));
}

TEST_F(NURLTest, AbortGivesMinusTwo)
{
    NURL download;
    // Only the abort callback is set; the other callback and both user data pointers are null. The
    // size checked next shows that no partial reply is left behind.
    EXPECT_EQ(download.GetURL(url("/bytes?n=5000"), 10, &stopAlways, nullptr, nullptr, nullptr), NURL::kAborted);
    EXPECT_EQ(download.GetDataSize(), 0u);

    NURL requested;
    EXPECT_EQ(requested.RequestURL(url("/bytes?n=5000"), nullptr, 0, 10, &stopAlways, nullptr, nullptr, nullptr),
              NURL::kAborted);
    EXPECT_EQ(requested.GetDataSize(), 0u);

    NURL upload;
    EXPECT_EQ(upload.SendURL(url("/echo"), "a=1", 3, 10, &stopAlways, nullptr, nullptr, nullptr), NURL::kAborted);

    // A callback that lets the transfer go on changes nothing.
    NURL allowed;
    // A lambda without captures converts to the plain function pointer the parameter takes.
    EXPECT_EQ(allowed.GetURL(url("/bytes?n=5000"), 10, [](void*) { return false; }, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reply(allowed), pattern(5000));
}

TEST_F(NURLTest, HttpErrorStatusesGiveLibcurlsErrorResult)
{
    // Samples both the 4xx and the 5xx range. The expected 22 is libcurl's
    // CURLE_HTTP_RETURNED_ERROR, and all three request methods must give it.
    for (const int status : {400, 404, 500, 503}) {
        SCOPED_TRACE(status);
        NURL request;
        EXPECT_EQ(request.GetURL(url("/status?code=" + std::to_string(status)), 10, nullptr, nullptr, nullptr,
                                 nullptr),
                  22);
        EXPECT_EQ(request.RequestURL(url("/status?code=" + std::to_string(status)), nullptr, 0, 10, nullptr,
                                     nullptr, nullptr, nullptr),
                  22);
        EXPECT_EQ(request.SendURL(url("/status?code=" + std::to_string(status)), "a", 1, 10, nullptr, nullptr,
                                  nullptr, nullptr),
                  22);
    }
}

TEST_F(NURLTest, AStalledServerTimesOut)
{
    NURL request;
    // 28 is libcurl's CURLE_OPERATION_TIMEDOUT. The 1 is the timeout, against 10 in the other
    // tests.
    EXPECT_EQ(request.GetURL(url("/stall"), 1, nullptr, nullptr, nullptr, nullptr), 28);
    // Lets the waiting handler finish now rather than at the end of its own wait.
    _server.state().release.set();
}

TEST_F(NURLTest, OnlyRequestFollowsRedirections)
{
    NURL download;
    // A 302 is below the error range, so GetURL succeeds and hands over the redirect's own body.
    ASSERT_EQ(download.GetURL(url("/redirect"), 10, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reply(download), "moved");

    NURL requested;
    // The same path through RequestURL ends at the target, so the reply is its 64 bytes and
    // "moved" does not appear in it.
    ASSERT_EQ(requested.RequestURL(url("/redirect"), nullptr, 0, 10, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reply(requested), pattern(64));
}

TEST_F(NURLTest, ASecondRequestReplacesTheFirstReply)
{
    NURL request;
    // The long reply comes first on purpose: if the next request appended or kept the old size,
    // the 10-byte comparison would fail.
    ASSERT_EQ(request.GetURL(url("/bytes?n=30000"), 10, nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(request.GetDataSize(), 30000u);
    ASSERT_EQ(request.GetURL(url("/bytes?n=10"), 10, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reply(request), pattern(10));
    // The replacement must also work across methods, here from GetURL to RequestURL on one object.
    ASSERT_EQ(request.RequestURL(url("/echo"), nullptr, 0, 10, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(reply(request), "ok");
}

TEST(NURLInitTest, ARequestWithoutLibcurlAnswers100AndMovesNothing)
{
    // The switch is global to the process and must be turned off again for later tests. The checks
    // in between are EXPECTs, which carry on after a failure, so the last line is still reached.
    nurltesting::FailInitialisation(true);
    NURL request;
    const char body[] = "a+b";
    // No server is started for this test: all three calls have to fail before a connection
    // matters.
    EXPECT_EQ(request.GetURL("http://127.0.0.1:1/bytes", 10, nullptr, nullptr, nullptr, nullptr), NURL::kInitFailed);
    EXPECT_EQ(request.SendURL("http://127.0.0.1:1/echo", body, 3, 10, nullptr, nullptr, nullptr, nullptr),
              NURL::kInitFailed);
    EXPECT_EQ(request.RequestURL("http://127.0.0.1:1/echo", body, 3, 10, nullptr, nullptr, nullptr, nullptr),
              NURL::kInitFailed);
    EXPECT_EQ(request.GetDataSize(), 0u);
    nurltesting::FailInitialisation(false);
}

// A key and a self-signed certificate for 127.0.0.1, made by the openssl
// tool run without a shell.
void MakeCertificate(const std::string& key, const std::string& certificate)
{
    // The arguments go as a list, so paths need no quoting. "-nodes" leaves the key unencrypted,
    // which lets the server load it without a passphrase, and subjectAltName holds the numeric
    // address that the https URLs use.
    const qeltest::ProgramRun run = qeltest::RunProgram(
        {qeltest::FindProgram("openssl"), "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
         "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out", certificate});
    // A failed ASSERT leaves only this function, so callers have to check HasFatalFailure before
    // using the two files.
    ASSERT_TRUE(run.ok()) << "openssl: " << run.err;
}

TEST(NURLSecureTest, AServerOfTheTrustedAuthorityIsReached)
{
    qeltest::TempDir dir;
    const std::string key = dir / "key.pem";
    const std::string certificate = dir / "certificate.pem";
    // Comes before MakeCertificate, which runs whatever path FindProgram returns.
    QEL_REQUIRE_PEER(!qeltest::FindProgram("openssl").empty(), "the openssl tool");
    MakeCertificate(key, certificate);
    if (HasFatalFailure())
        return;
    // The certificate is self-signed, so it serves as its own authority: trusting it is what lets
    // the client accept this server.
    nurltesting::SetTrustedAuthority(certificate);
    Poco::Net::initializeSSL();
    {
        // The inner block ends the server and the context before uninitializeSSL is called.
        // VERIFY_NONE concerns only this server's view of its clients; the client's check of the
        // server is what the test is about.
        Poco::Net::Context::Ptr context =
            new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, key, certificate, "",
                                   Poco::Net::Context::VERIFY_NONE);
        TLocalServer server(std::make_unique<Poco::Net::SecureServerSocket>(
            Poco::Net::SocketAddress("127.0.0.1", 0), 64, context));
        NURL request;
        ASSERT_EQ(request.GetURL(server.url("https", "/bytes?n=10"), 10, nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_EQ(request.GetDataSize(), 10u);
        EXPECT_EQ(std::string(request.GetDataAddr(), 10), pattern(10));
        // The host name is verified too: the same server under a name its certificate does not hold.
        std::string byName = server.url("https", "/bytes?n=10");
        // Replaces the 9 characters of the numeric address, keeping scheme, port and path. The
        // certificate stays trusted, so the 60 (CURLE_PEER_FAILED_VERIFICATION) comes from the
        // name alone.
        byName.replace(byName.find("127.0.0.1"), 9, "localhost");
        EXPECT_EQ(request.GetURL(byName, 10, nullptr, nullptr, nullptr, nullptr),
                  60);
    }
    Poco::Net::uninitializeSSL();
    nurltesting::SetTrustedAuthority("");
}

TEST(NURLSecureTest, AServerWhoseCertificateDoesNotVerifyIsRefused)
{
    qeltest::TempDir dir;
    const std::string key = dir / "key.pem";
    const std::string certificate = dir / "certificate.pem";
    QEL_REQUIRE_PEER(!qeltest::FindProgram("openssl").empty(), "the openssl tool");
    MakeCertificate(key, certificate);
    if (HasFatalFailure())
        return;

    Poco::Net::initializeSSL();
    {
        // Set up as in the test above, but its certificate is never made a trusted authority, so
        // the client has no reason to accept it.
        Poco::Net::Context::Ptr context =
            new Poco::Net::Context(Poco::Net::Context::TLS_SERVER_USE, key, certificate, "",
                                   Poco::Net::Context::VERIFY_NONE);
        TLocalServer server(std::make_unique<Poco::Net::SecureServerSocket>(
            Poco::Net::SocketAddress("127.0.0.1", 0), 64, context));
        NURL request;
        const int32_t result = request.GetURL(server.url("https", "/bytes?n=10"), 10, nullptr, nullptr, nullptr,
                                              nullptr);
        // libcurl's result for a peer certificate that does not verify.
        EXPECT_EQ(result, 60);
        // The refusal comes during the TLS handshake, before any HTTP is exchanged, so no reply
        // bytes may be present.
        EXPECT_EQ(request.GetDataSize(), 0u);
    }
    Poco::Net::uninitializeSSL();
}
