/*
 * Registers a callback that records each request, runs the test's hook and then answers as the
 * public fields say. The fields are read at each play, so a test can change the answer between
 * plays.
 */
#include "ScriptedService.h"

#include "DescBuilder.h"

namespace qelhost::testing {

ScriptedService::ScriptedService(Host& host, std::string eventString) : _host(host), _event(std::move(eventString))
{
    _host.registerService(_event, [this](Host&, const Descriptor& request, uint32_t) -> std::optional<Descriptor> {
        // Recorded before the hook runs, so the hook finds the current request last in the list,
        // and can still change the answer chosen below.
        requests.push_back(request);
        if (during)
            during();
        switch (answer) {
        case Answer::FailPlay:
            throw HostError(failure, "scripted failure");
        case Answer::FailPlayWithReply: {
            Descriptor reply;
            if (message)
                reply.put(FourCC("Msge"), Item::text(*message));
            throw HostFailureWithReply(failure, "scripted failure", reply);
        }
        case Answer::NoReply:
            return std::nullopt;
        case Answer::NoResult:
        case Answer::Code:
            break;
        }
        Descriptor reply;
        // Qualified because the member named code hides the function.
        if (answer == Answer::Code)
            reply.put(FourCC("Rslt"), Item::enumerated(FourCC("TRsl"), testing::code(code)));
        if (message)
            reply.put(FourCC("Msge"), Item::text(*message));
        return reply;
    });
}

ScriptedService::~ScriptedService()
{
    // The callback holds this object's address, so it must be gone from the host before the object
    // is.
    _host.unregisterService(_event);
}

} // namespace qelhost::testing
