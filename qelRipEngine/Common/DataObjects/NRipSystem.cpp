/*
 * Answers the date and time variables of a job from one process-wide clock. A look-up enters
 * through ReplaceValue, which drops the index, and _provider peels the name in two steps, element
 * then variable, before it formats the instant. Objects hold no clock of their own, so SetClock
 * affects them all.
 */
#include "NRipSystem.h"

#include "NDateTimeFormatter.h"
#include "NErrorHandler.h"
#include "QelRipEngineExceptions.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <strings.h>

NIMPLEMENT_DYNAMIC(NRipSystem, NRipVariableProvider)

namespace {

const std::string kName = "System";

int64_t systemClock()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

std::atomic<NRipSystem::Clock> g_clock{&systemClock};

// Seconds east of UTC of the local zone at that instant.
int localDifferential(int64_t epochMicroseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(epochMicroseconds / 1000000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return 0;
    // The offset includes daylight saving at that instant, so a zone at UTC+2 in summer gives
    // 7200.
    return static_cast<int>(local.tm_gmtoff);
}

} // namespace

NRipSystem::NRipSystem() : NRipVariableProvider(kName, nullptr) {}

NRipSystem::NRipSystem(const NRipSystem& other, NBaseObject* parent) : NRipVariableProvider(other, parent) {}

NRipSystem::~NRipSystem() = default;

void NRipSystem::Clone(NRipBaseObject& other)
{
    NRipVariableProvider::Clone(other);
}

NRipSystem& NRipSystem::operator=(const NRipSystem& other)
{
    Clone(const_cast<NRipSystem&>(other));
    return *this;
}

void NRipSystem::SetClock(Clock clock)
{
    // Null is never stored, which lets _provider call the loaded pointer unchecked.
    g_clock.store(clock ? clock : &systemClock);
}

int32_t NRipSystem::ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t flags)
{
    return _provider(name, value, flags);
}

int32_t NRipSystem::_provider(const std::string& name, NString& value, uint64_t flags)
{
    std::string element, rest;
    int32_t n = -1;
    DecomposeKey(name, element, rest, n);
    if (strcasecmp(element.c_str(), kName.c_str()) != 0)
        return -1;
    std::string variable, options;
    DecomposeKey(rest, variable, options, n);
    std::string format;
    if (strcasecmp(variable.c_str(), "Date") == 0)
        format = "%d-%m-%y";
    else if (strcasecmp(variable.c_str(), "Time") == 0)
        format = "%H:%M";
    if (!format.empty()) {
        const size_t hash = options.find('#');
        // The word is matched in this case only, unlike the names above; "formater#%H#%M" gives
        // "%H#%M", as only the first "#" splits.
        if (options.find("formater") != std::string::npos && hash != std::string::npos)
            format = options.substr(hash + 1);
        // Read once, so the text and its zone offset belong to the same instant even across a
        // clock change.
        const int64_t now = g_clock.load()();
        value.Assign(NDateTimeFormatter::Format(now, format, localDifferential(now)), NString::kEncodingUTF8);
        return 0;
    }
    // Nonzero flags replace the element's mode entirely: without the bit, an unknown name is
    // reported even if ReplaceMode() has it.
    const uint64_t effective = flags ? flags : static_cast<uint64_t>(ReplaceMode());
    if (effective & kReplaceEmptyIfUnknown) {
        value.Assign("", NString::kEncodingUTF8);
        return 0;
    }
    NErrorHandler::handle(
        QelRuntimeException("NRipSystem::_provider of var '" + name + "' not found"));
    // The value stays untouched, and the result equals that for another element's name.
    return -1;
}
