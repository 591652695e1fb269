/*
 * Turns the exception being handled into a result code with words, and shows that pair to the
 * user. Current rethrows the exception and sorts it by type, leaving system errors to FileCode and
 * framework exceptions to FrameworkCode and Words. Alert then joins the plug-in's own text, the
 * code and the cause into one message.
 */
#include "PagSetupExportFailure.h"

#include "NException.h"
#include "PagSetupExportSteps.h"
#include "UStdAlerts.h"
#include "qelADMBasic.h"

#include <cerrno>
#include <exception>
#include <ios>
#include <new>
#include <system_error>

namespace UPagSetupExportFailure {

namespace {

constexpr int32_t kNoMemory = -108, kNotFound = -43, kDiskFull = -34, kNotWritable = -61, kFileError = -36;
using UPagSetupExportSteps::kFbar;
constexpr char kMark[] = "\xEF\xBB\xBF";

int32_t FileCode(const std::error_code& error)
{
    // Error values are comparable with the errno names only in these two categories; the same
    // number in another category means something else.
    if (error.category() != std::generic_category() && error.category() != std::system_category())
        return kFileError;
    switch (error.value()) {
    case ENOENT:
    case ENOTDIR:
        return kNotFound;
    case ENOSPC:
    case EDQUOT:
        return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return kNotWritable;
    default:
        return kFileError;
    }
}

template <class... Classes> bool IsOneOf(const NException& e)
{
    // A dynamic_cast also matches classes derived from those listed, and the fold stops at the
    // first match.
    return (... || (dynamic_cast<const Classes*>(&e) != nullptr));
}

int32_t FrameworkCode(const NException& e)
{
    if (IsOneOf<QelOutOfMemoryException>(e))
        return kNoMemory;
    if (IsOneOf<QelFileNotFoundException, QelPathNotFoundException>(e))
        return kNotFound;
    if (IsOneOf<QelFileReadOnlyException, QelFileAccessDeniedException, QelNoPermissionException>(e))
        return kNotWritable;
    // The broad input and output test comes after the specific file tests, so an exception that
    // matches both keeps the more telling code.
    if (IsOneOf<QelIOException>(e))
        return kFileError;
    return kFbar;
}

std::string Words(const NException& e)
{
    std::string words = e.name();
    if (!e.message().empty())
        words += ": " + e.message();
    return words;
}

} // namespace

TFailure Current()
{
    // The bare throw needs an exception in flight; without one the program terminates. Handler
    // order matters: ios_base::failure derives from system_error, and both derive from
    // std::exception, so the narrower types must be caught first.
    try {
        throw;
    } catch (int32_t code) {
        return {code, {}};
    } catch (const std::bad_alloc&) {
        return {kNoMemory, "Not enough memory."};
    } catch (const std::ios_base::failure& e) {
        return {kFileError, e.what()};
    } catch (const std::system_error& e) {
        // An error code from a foreign category says nothing about a file, so it gets the general
        // failure code but keeps its words. A disk-full error, ENOSPC, goes through FileCode and
        // gives -34.
        const bool system =
            e.code().category() == std::generic_category() || e.code().category() == std::system_category();
        return {system ? FileCode(e.code()) : kFbar, e.what()};
    } catch (const NException& e) {
        return {FrameworkCode(e), Words(e)};
    } catch (const std::exception& e) {
        return {kFbar, e.what()};
    } catch (...) {
        return {kFbar, "A failure of unknown kind."};
    }
}

void Alert(const TFailure& failure, SPPluginRef plugin, long text, wxWindow* parent)
{
    char resource[256] = {};
    qelADMBasicSuite4::GetIndexString(plugin, int32(text), 1, resource, int32(sizeof resource));
    // Forces an end on the text, whatever the call above wrote into the buffer.
    resource[sizeof resource - 1] = 0;
    std::string message = stdalerts::JoinCode(resource, "", failure.code);
    if (!failure.cause.empty()) {
        // The cause is UTF-8 (a path may be in it): the message says so.
        if (message.compare(0, 3, kMark) != 0)
            message.insert(0, kMark);
        message += "\n" + failure.cause;
    }
    AlertErrorStr(message.c_str(), parent);
}

} // namespace UPagSetupExportFailure
