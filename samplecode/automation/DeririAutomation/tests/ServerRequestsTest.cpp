// The server actions and remote requests against a server of the test's
// own on 127.0.0.1: the addresses sent to, the bodies posted, every result
// code, the replies of each kind and what they leave in the caller's
// objects.
#include "ColorationsServerActions.h"

#include "CServerActions.h"
#include "HostFixture.h"
#include "NColorations.h"
#include "NXML.h"
#include "ProgressBarPane.h"

#include <Poco/Event.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>
#include <Poco/StreamCopier.h>
#include <Poco/URI.h>

#include <chrono>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

namespace qelhost::testing {
namespace {

using Poco::Net::HTTPRequestHandler;
using Poco::Net::HTTPResponse;
using Poco::Net::HTTPServerRequest;
using Poco::Net::HTTPServerResponse;

const std::string kMark = "\xEF\xBB\xBF";

// The defaults describe a successful reply with an empty body.
struct TReply {
    int status = 200;
    std::string body;
};

// Answers each path with the reply the test set for it ("/stall" waits for
// the release, "/drip" sends a byte now and then until it); records the
// last request.
struct TServerState {
    // Guards the replies and the record of the last request: the server's threads write the record
    // while the test's own thread sets replies and reads it.
    std::mutex lock;
    std::map<std::string, TReply> replies;
    std::string method, uri, body;
    int requests = 0;
    // Created without automatic reset, so one set() stays in force and frees every waiting
    // handler, including one that starts to wait later.
    Poco::Event release{false};
};

class THandler : public HTTPRequestHandler {
public:
    explicit THandler(TServerState& state) : _state(state) {}
    void handleRequest(HTTPServerRequest& request, HTTPServerResponse& response) override
    {
        std::string body;
        // The body is read in full before the path is looked at, so the special paths also consume
        // what the client sends.
        Poco::StreamCopier::copyToString(request.stream(), body);
        // The query is cut off for the lookup: "/act?who=x" finds the reply set for "/act". The
        // recorded uri keeps its query.
        const std::string path = Poco::URI(request.getURI()).getPath();
        if (path == "/drip") {
            // A byte at a time until released: the transfer hears the abort
            // test whenever bytes arrive.
            response.setChunkedTransferEncoding(true);
            std::ostream& out = response.send();
            // 400 rounds of 50 ms end the drip after about 20 seconds even if nobody releases it.
            // Each byte is flushed, as a buffered one would not reach the client.
            for (int i = 0; i < 400 && !_state.release.tryWait(50); ++i)
                out << 'x' << std::flush;
            return;
        }
        if (path == "/stall") {
            // Waits at most 20 seconds, far longer than the client's time-out in the test. Like
            // "/drip", this path returns before the request is recorded or counted.
            _state.release.tryWait(20000);
            response.sendBuffer("late", 4);
            return;
        }
        // A path without a prepared reply answers 404, so a wrongly built address shows up as an
        // error result rather than as an empty success.
        TReply reply{404, "none"};
        {
            // The lock covers only recording and copying the reply. The response is sent
            // afterwards, so a slow client cannot block a test that wants the lock.
            std::lock_guard<std::mutex> guard(_state.lock);
            _state.method = request.getMethod();
            _state.uri = request.getURI();
            _state.body = body;
            ++_state.requests;
            if (auto it = _state.replies.find(path); it != _state.replies.end())
                reply = it->second;
        }
        response.setStatusAndReason(static_cast<HTTPResponse::HTTPStatus>(reply.status));
        response.sendBuffer(reply.body.data(), reply.body.size());
    }

private:
    TServerState& _state;
};

class TFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
    explicit TFactory(TServerState& state) : _state(state) {}
    HTTPRequestHandler* createRequestHandler(const HTTPServerRequest&) override
    {
        // The server deletes the handler after the request, so a new one is made each time. What
        // has to last between requests lives in the shared state.
        return new THandler(_state);
    }

private:
    TServerState& _state;
};

// A progress display that records what it was told and asks for an abort
// when the test says so.
class TProgress : public ProgressUI {
public:
    // Returns no timer, so the request code must cope with a null one.
    wxTimer* StartProgress() override
    {
        ++started;
        return nullptr;
    }
    void StopProgress() override { ++stopped; }
    void SetPrompt(const char* text) override { prompt = text; }
    void SetInfo(const char*) override {}
    void DoProgress(double, double) override {}
    void DoUpdate() override {}
    // A value other than zero asks the running request to stop.
    int CustomTest() override { return abort ? 1 : 0; }

    int started = 0, stopped = 0;
    bool abort = false;
    std::string prompt;
};

NColoration* named(const std::string& name)
{
    auto* coloration = new NColoration();
    coloration->SetAttributeForKey("Name", NString(name, NString::kEncodingUTF8));
    return coloration;
}

std::string nameAt(const NColorations& colorations, unsigned index)
{
    NString name;
    colorations.GetAt(index)->AttributeForKey("Name", name);
    return name.Data(NString::kEncodingUTF8);
}

// The colorations XML of colorations with these names, without declaration.
std::string colorationsXML(const std::vector<std::string>& names)
{
    // Builds the text through the same classes that the requests use, so the replies have the form
    // that their reader understands.
    NColorations colorations;
    for (const std::string& name : names)
        colorations.PushBack(named(name), false);
    NXML document = colorations.Data(NColorations::kAll, 0);
    std::ostringstream out;
    document.SaveToStream(out, 0);
    return out.str();
}

// Runs a real HTTP server on the loopback address and points the local server settings at it. A
// test prepares replies with answer(), adds actions, runs a request and then looks at the recorded
// request and at its own objects. The document starts with the single coloration "Summer Blue",
// which tells whether a failed request has left it alone.
class ServerRequests : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        // Port 0 lets the system pick a free port; base() asks the socket which one it became.
        _socket = std::make_unique<Poco::Net::ServerSocket>(Poco::Net::SocketAddress("127.0.0.1", 0));
        _server = std::make_unique<Poco::Net::HTTPServer>(new TFactory(_state), *_socket,
                                                          new Poco::Net::HTTPServerParams);
        _server->start();
        // The holder must come before the next line, because it creates the list that
        // mLocalSettings points to.
        _holder = std::make_unique<CStServerActions>();
        CStServerActions::mLocalSettings->SetServerURL(kMark + base());
        _document.PushBack(named("Summer Blue"), false);
    }
    void TearDown() override
    {
        _holder.reset();
        // Handlers still waiting in "/stall" or "/drip" have to be let go first, or the shutdown
        // below would wait for them to run out.
        _state.release.set();
        // The server is missing if the setup failed before creating it.
        if (_server) {
            _server->stopAll(true);
            // Handlers use _state by reference, so no connection may be left when the fixture is
            // destroyed.
            while (_server->currentConnections() > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        HostFixture::TearDown();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(_socket->address().port()); }
    // Sets or replaces the reply for a path, so a loop may call it again for the same one.
    void answer(const std::string& path, const std::string& body, int status = 200)
    {
        std::lock_guard<std::mutex> guard(_state.lock);
        _state.replies[path] = TReply{status, body};
    }
    // Adds the mark to each text, which gives the action the form it has when loaded from a
    // settings file.
    void addAction(const std::string& name, const std::string& action, const std::string& params,
                   const std::string& attach)
    {
        CStServerActions::mLocalSettings->AddServerCommand(kMark + name, kMark + action, kMark + params,
                                                           kMark + attach, false, false);
    }
    // Takes a pointer to one of the text members and returns a copy made under the lock, so the
    // caller compares a text that no server thread can change.
    std::string seen(std::string TServerState::*field)
    {
        std::lock_guard<std::mutex> guard(_state.lock);
        return _state.*field;
    }

    // Declared before the server and thus destroyed after it, as the factory and the handlers keep
    // references to it.
    TServerState _state;
    std::unique_ptr<Poco::Net::ServerSocket> _socket;
    std::unique_ptr<Poco::Net::HTTPServer> _server;
    std::unique_ptr<CStServerActions> _holder;
    NColorations _document;
};

// The extra text goes in front of the other elements; the error test uses it to slip an error
// element into a reply that is otherwise complete.
std::string actionReply(const std::string& returnType, const std::string& data, const std::string& extra = "")
{
    return "<actionResult>" + extra + "<returnType>" + returnType + "</returnType><returnData>" + data +
           "</returnData><resultMessage>Stored</resultMessage></actionResult>";
}

TEST_F(ServerRequests, XcmActionPostsTheDocumentAndTakesTheReturnedColorations)
{
    // The attachment kind is written in lower case here and the action is later asked for as
    // "SEND": neither depends on case.
    addAction("Send", "/act", "?who=[__ColorationName]&open=[x", "xcm");
    answer("/act", actionReply("xcm", colorationsXML({"Back A", "Back B"})));
    TProgress progress;
    std::string message = "old";
    ASSERT_EQ(DoColorationsServerAction(nullptr, "SEND", &_document, &message, &progress), 0);

    EXPECT_EQ(seen(&TServerState::method), "POST");
    // The field's blank is percent-encoded; a "[" without "]" stays.
    EXPECT_EQ(seen(&TServerState::uri), "/act?who=Summer%20Blue&open=[x");
    const std::string body = seen(&TServerState::body);
    // The posted text starts directly with the XML declaration, so no mark precedes it.
    EXPECT_TRUE(body.starts_with("<?xml")) << body;
    EXPECT_NE(body.find("Summer Blue"), std::string::npos);
    // The two returned colorations take the place of the one sent; adding them would give three.
    ASSERT_EQ(_document.Size(), 2);
    EXPECT_EQ(nameAt(_document, 0), "Back A");
    EXPECT_EQ(nameAt(_document, 1), "Back B");
    // The old message is replaced by the reply's resultMessage.
    EXPECT_EQ(message, kMark + "Stored");
    // The prompt shows the name as stored in the list, not "SEND" as the caller spelled it, and
    // has lost its mark.
    EXPECT_EQ(progress.prompt, "Send");
    EXPECT_EQ(progress.started, 1);
    EXPECT_EQ(progress.stopped, 1);
}

TEST_F(ServerRequests, FullUrlActionIgnoresTheServerAddress)
{
    const std::string full = base() + "/elsewhere";
    // An address the test server does not listen on. If it were put in front of the action, the
    // request could not arrive. The action is recognised as a full address although its text
    // starts with a mark.
    CStServerActions::mLocalSettings->SetServerURL(kMark + "http://127.0.0.1:1/nothing");
    addAction("Full", full, "?plain=1", "XCM");
    answer("/elsewhere", actionReply("XCM", colorationsXML({"Far"})));
    std::string message;
    ASSERT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), 0);
    EXPECT_EQ(seen(&TServerState::uri), "/elsewhere?plain=1");
    EXPECT_EQ(nameAt(_document, 0), "Far");
}

TEST_F(ServerRequests, UrlActionOpensTheBrowserAndOtherKindsSendNothing)
{
    addAction("Look", "/look", "?n=[__ColorationName]", "url");
    addAction("Nothing", "/none", "", "ZIP");
    std::string message;
    ASSERT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), 0);
    // The browser receives the finished address: server address, action and parameters joined, the
    // field filled in and percent-encoded, and no marks left inside.
    EXPECT_EQ(host().journal().matching("browse"),
              std::vector<std::string>{"browse " + base() + "/look?n=Summer%20Blue"});
    // An unknown attachment kind counts as success with nothing to do. The request counter shows
    // that neither action contacted the server itself.
    EXPECT_EQ(DoColorationsServerAction(nullptr, 1, &_document, &message, nullptr), 0);
    EXPECT_EQ(_state.requests, 0);
}

TEST_F(ServerRequests, ActionResultCodes)
{
    const std::string colorations = colorationsXML({"New"});
    struct TCase {
        const char* what;
        std::string reply;
        int status;
        int16_t code;
    };
    // The cases differ in one fault each. "XCL" comes with colorations that could be read, so the
    // type is checked and not just the data, and a missing type gives the same code as a wrong
    // one. A missing returnData and a returnData without colorations share the missing-element
    // code. HTTP status 500 becomes result 22 whatever the body says.
    const TCase cases[] = {
        {"not XML", "plain words", 200, kServerErrNotXML},
        {"no return data", "<actionResult><returnType>XCM</returnType></actionResult>", 200,
         kServerErrMissingElement},
        {"other return type", actionReply("XCL", colorations), 200, kServerErrReturnType},
        {"no return type", "<actionResult><returnData>" + colorations + "</returnData></actionResult>", 200,
         kServerErrReturnType},
        {"no colorations", actionReply("XCM", "<Other/>"), 200, kServerErrMissingElement},
        {"HTTP error status", "broken", 500, 22},
    };
    addAction("Send", "/act", "", "XCM");
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        answer("/act", c.reply, c.status);
        std::string message;
        EXPECT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), c.code);
        // The next case relies on the document still being the original one, so a change stops the
        // test here.
        ASSERT_EQ(_document.Size(), 1);
        EXPECT_EQ(nameAt(_document, 0), "Summer Blue");
    }
}

TEST_F(ServerRequests, ServerErrorTextIsTheMessageAndChangesNothing)
{
    addAction("Send", "/act", "", "XCM");
    // The reply also has valid colorations and the message "Stored". The error element must win
    // over both, although the call itself returns 0.
    answer("/act", actionReply("XCM", colorationsXML({"New"}), "<error>Design locked</error>"));
    std::string message;
    EXPECT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), 0);
    EXPECT_EQ(message, kMark + "Design locked");
    EXPECT_EQ(nameAt(_document, 0), "Summer Blue");
}

TEST_F(ServerRequests, SettingsAndActionsThatCannotRun)
{
    addAction("Send", "/act", "", "XCM");
    addAction("File", "file:///etc/passwd", "", "URL");
    NColorations empty;
    std::string message;
    // An index past the end and an unknown name give the same code.
    EXPECT_EQ(DoColorationsServerAction(nullptr, 5, &_document, &message, nullptr), kServerErrNoAction);
    EXPECT_EQ(DoColorationsServerAction(nullptr, "absent", &_document, &message, nullptr),
              kServerErrNoAction);
    // The action itself is fine, but an empty document has nothing to send or to fill a field
    // from.
    EXPECT_EQ(DoColorationsServerAction(nullptr, 0, &empty, &message, nullptr), kServerErrMissingObject);
    // Only web addresses are opened or posted to.
    EXPECT_EQ(DoColorationsServerAction(nullptr, "file", &_document, &message, nullptr), kServerErrScheme);
    EXPECT_TRUE(host().journal().matching("browse").empty());
    // The scheme is also checked when the request function is called directly, without an action
    // from the list.
    EXPECT_EQ(DoColorationsServerActionRequest(nullptr, "x", "ftp://127.0.0.1/", "body", &_document, &message,
                                               nullptr),
              kServerErrScheme);
    // An address made of the mark alone counts as no address, as that is how an empty text from a
    // file looks.
    CStServerActions::mLocalSettings->SetServerURL(kMark);
    EXPECT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), kServerErrNoServerURL);
    // This comes last because it takes the list away: mLocalSettings is null from here on, which
    // is reported as a missing object and not as a missing action.
    _holder.reset();
    EXPECT_EQ(DoColorationsServerAction(nullptr, 0, &_document, &message, nullptr), kServerErrMissingObject);
    EXPECT_EQ(_state.requests, 0);
}

TEST_F(ServerRequests, RemoteRepliesReachOnlyTargetsOfTheirKind)
{
    answer("/colorations",
           "<Colorations>" + colorationsXML({"R1"}).substr(std::string("<Colorations>").size()));
    answer("/hash", "<Hash>00C0FFEE</Hash>");
    answer("/libraries", "<ColorLibraries><Library Name=\"L\"/></ColorLibraries>");
    // Braces and quotes that have to be dropped, a blank after the first colon and a last piece
    // without a colon, which forms no pair.
    answer("/values", R"({"name": "Design 1","count":"3", "broken"})");
    answer("/error", "<ErrorMessage>No such design</ErrorMessage>");
    answer("/other", "<Unknown/>");
    answer("/words", "no pairs here");

    NColorations colorations;
    colorations.PushBack(named("Kept"), false);
    // A value that none of the replies contains, so any write to it is seen.
    uint32_t hash = 7;
    NXML libraries;
    NDictionary<NString> values;
    std::string error;
    const auto url = [&](const char* path) { return kMark + base() + path; };

    // The mismatches run before the successes, while the targets still hold their starting values.
    // XML of another kind gives the missing-element code; text that is not XML gives the
    // return-type code when colorations are wanted.
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/hash"), colorations, &error, nullptr, 10),
              kServerErrMissingElement);
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/values"), colorations, &error, nullptr, 10),
              kServerErrReturnType);
    EXPECT_EQ(nameAt(colorations, 0), "Kept");
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/colorations"), hash, &error, nullptr, 10),
              kServerErrMissingElement);
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/libraries"), values, &error, nullptr, 10),
              kServerErrMissingElement);
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/other"), libraries, &error, nullptr, 10),
              kServerErrMissingElement);
    // Plain text may fill a dictionary, but only if it yields at least one pair; this one has no
    // colon.
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/words"), values, &error, nullptr, 10),
              kServerErrReturnType);
    EXPECT_EQ(hash, 7u);
    EXPECT_TRUE(values.Empty());
    EXPECT_EQ(error, "");

    ASSERT_EQ(DoColorationsServerRemote(nullptr, "p", url("/colorations"), colorations, &error, nullptr, 10),
              0);
    // A remote request only fetches, so it uses GET where the actions post.
    EXPECT_EQ(seen(&TServerState::method), "GET");
    ASSERT_EQ(colorations.Size(), 1);
    EXPECT_EQ(nameAt(colorations, 0), "R1");
    ASSERT_EQ(DoColorationsServerRemote(nullptr, "p", url("/hash"), hash, &error, nullptr, 10), 0);
    // The hash text is read as hexadecimal, and its leading zeros carry no weight.
    EXPECT_EQ(hash, 0x00C0FFEEu);
    ASSERT_EQ(DoColorationsServerRemote(nullptr, "p", url("/libraries"), libraries, &error, nullptr, 10), 0);
    // The libraries target receives the whole document with its root element.
    EXPECT_EQ(libraries.GetMainKey(), "ColorLibraries");
    ASSERT_EQ(DoColorationsServerRemote(nullptr, "p", url("/values"), values, &error, nullptr, 10), 0);
    NString value;
    ASSERT_TRUE(values.ObjectForKey("NAME", value));
    // Only quotes and braces are removed. The text becomes "name: Design 1", and the blank after
    // the colon stays at the front of the value. The key is found although it is asked for in
    // capitals.
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), " Design 1");
    ASSERT_TRUE(values.ObjectForKey("count", value));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "3");

    // A server's error text is not a failed transfer: the result is 0, the text lands in the error
    // string and the hash keeps its value. Callers therefore have to look at both.
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", url("/error"), hash, &error, nullptr, 10), 0);
    EXPECT_EQ(error, kMark + "No such design");
    EXPECT_EQ(hash, 0x00C0FFEEu);
}

TEST_F(ServerRequests, UnreadableRemoteColorationsLeaveTheFormerOnes)
{
    // The reply begins like the wanted kind and breaks off inside. The target must not be emptied
    // before the reading has succeeded.
    answer("/colorations", "<Colorations><Coloration><Broken");
    NColorations colorations;
    colorations.PushBack(named("Kept"), false);
    std::string error;
    EXPECT_NE(
        DoColorationsServerRemote(nullptr, "p", base() + "/colorations", colorations, &error, nullptr, 10),
        0);
    ASSERT_EQ(colorations.Size(), 1);
    EXPECT_EQ(nameAt(colorations, 0), "Kept");
}

TEST_F(ServerRequests, AbortAndTimeOutEndTheRequest)
{
    uint32_t hash = 1;
    std::string error;
    TProgress progress;
    progress.abort = true;
    // The 30 second limit lies beyond the 20 seconds of the drip, so the code -2 can only stem
    // from the abort.
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", base() + "/drip", hash, &error, &progress, 30), -2);
    // The display is stopped after an abort too, and only once.
    EXPECT_EQ(progress.stopped, 1);
    // The server stays silent for longer than the one second allowed. Its handler goes on waiting
    // until TearDown releases it.
    EXPECT_EQ(DoColorationsServerRemote(nullptr, "p", base() + "/stall", hash, &error, nullptr, 1), 28);
    EXPECT_EQ(hash, 1u);
}

TEST(ServerKeyValueText, PairsAreSplitAtCommasAndColons)
{
    struct TCase {
        std::string text;
        std::string cleaned;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    const TCase cases[] = {
        {R"({"a":"1","b":"2"})", "a:1,b:2", {{"a", "1"}, {"b", "2"}}},
        {"k:v,K:w", "k:v,K:w", {{"k", "w"}}},
        {"url:http://x,n:1", "url:http://x,n:1", {{"n", "1"}}},
        {"x:,,:y", "x:,,:y", {{"x", ""}, {"", "y"}}},
        {"nothing", "nothing", {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        NString text(c.text, NString::kEncodingUTF8);
        NDictionary<NString> values;
        ReadKeyValueText(text, values);
        // The text is cleaned in place, so the caller's own string changes even when no pair is
        // found.
        EXPECT_EQ(text.Data(NString::kEncodingUTF8), c.cleaned);
        // The count matters as much as the lookups, since a wrongly accepted piece would show up
        // only here.
        ASSERT_EQ(values.Count(), c.pairs.size());
        for (const auto& [key, expected] : c.pairs) {
            NString value;
            ASSERT_TRUE(values.ObjectForKey(kMark + key, value)) << key;
            EXPECT_EQ(value.Data(NString::kEncodingUTF8), expected);
        }
    }
}

TEST(ServerParameters, TextsWithoutFieldsStayAndLocalAddressesAreListed)
{
    std::string text = "?a=1&b=2";
    // Without fields to fill in, no colorations are needed and null is accepted. The text comes
    // back with a mark in front but is otherwise the same.
    ASSERT_EQ(DoColorationsServerUpdateParams(text, nullptr), 0);
    EXPECT_EQ(text, kMark + "?a=1&b=2");
    std::string addresses;
    ASSERT_EQ(DoColorationsServerLocalIP(addresses, ";"), 0);
    // The separator follows the address directly. The rest of the list depends on the machine, so
    // only the loopback address is looked for.
    EXPECT_NE(addresses.find("127.0.0.1;"), std::string::npos) << addresses;
    // Neither the mark nor capital letters hide the scheme.
    EXPECT_TRUE(IsWebAddress(kMark + "HTTPS://host/"));
    EXPECT_FALSE(IsWebAddress("javascript:alert(1)"));
}

} // namespace
} // namespace qelhost::testing
