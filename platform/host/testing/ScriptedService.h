#pragma once

// A service between plug-ins whose answer a test chooses, installed on the
// host for an event string for its lifetime (the built-in service of that
// event, if any, comes back afterwards). It keeps every request it gets and
// can run a test's code inside the play (to call again while a call runs).
//
// Answers: a reply with 'Rslt' = the reply code ('OK  ', 'Unkn', ...); a
// reply without 'Rslt'; no reply; a failed play (the host's error code). A
// message, when set, goes under 'Msge' of the reply.

#include "Host.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qelhost::testing {

class ScriptedService {
public:
    // FailPlayWithReply: a failed play whose reply holds only the message.
    enum class Answer { Code, NoResult, NoReply, FailPlay, FailPlayWithReply };

    ScriptedService(Host& host, std::string eventString);
    ~ScriptedService();
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    Answer answer = Answer::Code;
    std::string code = "OK  ";
    std::optional<std::string> message;
    int32_t failure = -30900;
    std::function<void()> during;

    std::vector<Descriptor> requests;

private:
    Host& _host;
    std::string _event;
};

} // namespace qelhost::testing
