#pragma once

// A server of the test's own on 127.0.0.1 (a free port): it answers each
// request with the reply the test set for its path and query, else for its
// path (404 otherwise), "/stall" only after release() or 20 s, and counts
// the requests of each path.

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
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qeltest {

class LocalHttpServer {
public:
    LocalHttpServer()
        : _socket(Poco::Net::SocketAddress("127.0.0.1", 0)),
          _server(new Factory(_state), _socket, new Poco::Net::HTTPServerParams)
    {
        _server.start();
    }
    ~LocalHttpServer()
    {
        _state.release.set();
        _server.stopAll(true);
        while (_server.currentConnections() > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(_socket.address().port()); }
    void answer(const std::string& path, const std::string& body, int status = 200)
    {
        std::lock_guard<std::mutex> guard(_state.lock);
        _state.replies[path] = {status, body};
    }
    int requests(const std::string& path)
    {
        std::lock_guard<std::mutex> guard(_state.lock);
        return _state.counts[path];
    }
    void release() { _state.release.set(); }

private:
    struct State {
        std::mutex lock;
        std::map<std::string, std::pair<int, std::string>> replies;
        std::map<std::string, int> counts;
        Poco::Event release{false};
    };
    class Handler : public Poco::Net::HTTPRequestHandler {
    public:
        explicit Handler(State& state) : _state(state) {}
        void handleRequest(Poco::Net::HTTPServerRequest& request,
                           Poco::Net::HTTPServerResponse& response) override
        {
            std::string body;
            Poco::StreamCopier::copyToString(request.stream(), body);
            const Poco::URI uri(request.getURI());
            const std::string path = uri.getPath();
            const std::string whole = uri.getRawQuery().empty() ? path : path + "?" + uri.getRawQuery();
            std::pair<int, std::string> reply{404, "none"};
            {
                std::lock_guard<std::mutex> guard(_state.lock);
                ++_state.counts[path];
                if (auto it = _state.replies.find(whole); it != _state.replies.end())
                    reply = it->second;
                else if (auto at = _state.replies.find(path); at != _state.replies.end())
                    reply = at->second;
            }
            if (path == "/stall")
                _state.release.tryWait(20000);
            response.setStatusAndReason(static_cast<Poco::Net::HTTPResponse::HTTPStatus>(reply.first));
            response.sendBuffer(reply.second.data(), reply.second.size());
        }

    private:
        State& _state;
    };
    class Factory : public Poco::Net::HTTPRequestHandlerFactory {
    public:
        explicit Factory(State& state) : _state(state) {}
        Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
        {
            return new Handler(_state);
        }

    private:
        State& _state;
    };

    State _state;
    Poco::Net::ServerSocket _socket;
    Poco::Net::HTTPServer _server;
};

} // namespace qeltest
