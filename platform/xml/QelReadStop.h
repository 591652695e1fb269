#pragma once

// The stop that a long read of a job's XML obeys. While a TReadStop lives on
// a thread, every element a parse through TDepthLimit meets on that thread
// and every element a ticket reader loads asks the innermost scope's check;
// once it answers true, the parse ends as malformed (Poco's SAXException
// "The read was stopped") and the reader raises its cancellation. Without a
// scope nothing stops. The check runs on the reading thread at each element:
// it must be cheap and must not raise.

#include <functional>
#include <utility>

namespace qelxml {

class TReadStop {
public:
    explicit TReadStop(std::function<bool()> stopped) : _stopped(std::move(stopped)), _outer(current())
    {
        current() = this;
    }
    ~TReadStop() { current() = _outer; }
    TReadStop(const TReadStop&) = delete;
    TReadStop& operator=(const TReadStop&) = delete;

    // Whether the read on this thread is to stop.
    static bool Stopped()
    {
        const TReadStop* scope = current();
        return scope && scope->_stopped && scope->_stopped();
    }

private:
    static const TReadStop*& current()
    {
        static thread_local const TReadStop* scope = nullptr;
        return scope;
    }

    std::function<bool()> _stopped;
    const TReadStop* _outer;
};

} // namespace qelxml
