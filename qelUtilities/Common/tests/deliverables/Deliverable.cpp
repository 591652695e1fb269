// A stand-in deliverable: exports a few C entry points that reach the
// foundation's static state as compiled into this module.
#include "NBaseObject.h"
#include "NErrorHandler.h"
#include "NException.h"

#include <string>

#define DELIVERABLE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Keeps the display text of the last exception it was handed.
class RecordingHandler : public NErrorHandler {
public:
    std::string received;
    void exception(const std::exception& exc) override { received = exc.what(); }
    void exception(const NException& exc) override { received = exc.displayText(); }
    void exception() override { received = "unknown"; }
};

RecordingHandler recorder;
NErrorHandler* previousHandler = nullptr;

} // namespace

DELIVERABLE_EXPORT const NRuntimeClass* deliverable_base_record()
{
    return NBaseObject::GetThisClass();
}

// Installs the recording handler; answers 1 when the handler it replaced was
// this module's default handler.
DELIVERABLE_EXPORT int deliverable_install_recorder()
{
    previousHandler = NErrorHandler::set(&recorder);
    return previousHandler == NErrorHandler::defaultHandler() ? 1 : 0;
}

DELIVERABLE_EXPORT void deliverable_restore_handler()
{
    if (previousHandler)
        NErrorHandler::set(previousHandler);
    previousHandler = nullptr;
}

// Reports a run-time exception with the given message through this module's handler.
DELIVERABLE_EXPORT void deliverable_handle(const char* message)
{
    NErrorHandler::handle(QelRuntimeException(message));
}

DELIVERABLE_EXPORT const char* deliverable_received()
{
    return recorder.received.c_str();
}
