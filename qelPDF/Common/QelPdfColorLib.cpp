/*
 * Keeps one process-wide table from token to function and data pair. Registering, removing and
 * looking up each hold the same mutex for the whole table access, and a lookup copies the pair
 * out, so the caller works with its copy after the lock is released.
 */
#include "QelPdfColorLib.h"

#include <map>
#include <mutex>

namespace {
std::mutex libsLock;
std::map<uint64_t, std::pair<QelColorLibFn, void*>> libs;
uint64_t nextToken = 0x51454C00; // tokens are not small counters a text could guess by chance
} // namespace

extern "C" uint64_t qelPDFColorLib_Register(QelColorLibFn fn, void* data)
{
    if (!fn)
        return 0;
    std::lock_guard<std::mutex> hold(libsLock);
    const uint64_t token = ++nextToken;
    libs[token] = {fn, data};
    return token;
}

extern "C" void qelPDFColorLib_Unregister(uint64_t token)
{
    std::lock_guard<std::mutex> hold(libsLock);
    libs.erase(token);
}

bool LookUpColorLib(uint64_t token, QelColorLibFn& fn, void*& data)
{
    std::lock_guard<std::mutex> hold(libsLock);
    const auto found = libs.find(token);
    if (found == libs.end())
        return false;
    fn = found->second.first;
    data = found->second.second;
    return true;
}
