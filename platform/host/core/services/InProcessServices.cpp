/*
 * Resolves an event to a service by its string, looking in the host's own map first and then in a
 * built-in table shared by all hosts.
 */
#include "InProcessServices.h"

#include "../Host.h"

#include <map>

namespace qelhost {

namespace {

const std::map<std::string, InProcessService>& builtIn()
{
    static const std::map<std::string, InProcessService> services = {
        {"TvexRdWrResources_UniqueString", resourcesService},
    };
    return services;
}

} // namespace

const InProcessService* inProcessService(Host& host, uint32_t event)
{
    const std::optional<std::string> text = host.strings().text(event);
    if (!text)
        return nullptr;
    // An entry with an empty function ends the search with null, so it hides a built-in service of
    // the same string.
    if (auto mine = host.services.find(*text); mine != host.services.end())
        return mine->second ? &mine->second : nullptr;
    auto it = builtIn().find(*text);
    return it == builtIn().end() ? nullptr : &it->second;
}

void setInProcessService(Host& host, const std::string& eventString, InProcessService service)
{
    host.services[eventString] = std::move(service);
}

} // namespace qelhost
