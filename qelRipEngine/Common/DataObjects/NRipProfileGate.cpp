#include "NRipProfileGate.h"

#include "NErrorHandler.h"
#include "NException.h"
#include "NRipJob.h"
#include "NRipTicketFile.h"
#include "QelRipEngineExceptions.h"
#include "NString.h"

#include <exception>
#include <string>

namespace {

qelCMM_Profile judged(const char* utf8Path, void* user)
{
    auto* job = static_cast<NRipJob*>(user);
    const std::string name = utf8Path ? utf8Path : "";
    if (!job || name.find('/') == std::string::npos)
        return nullptr;
    try {
        const NString given(name, NString::kEncodingUTF8);
        const NRipTicketFile::TFile file = job->HeldFile(NRipTicketFile::Resolve(job, given), given);
        return static_cast<qelCMM_Profile>(NRipTicketFile::LoadProfile(*file));
    } catch (const QelNotFoundFileException&) {
        // Missing, or refused (the job's source handler has said why): the
        // load finds nothing, and its caller says so in its own words, as
        // for a profile missing outside a job.
    } catch (const NException& exc) {
        NErrorHandler::handle(exc);
    } catch (const std::exception& exc) {
        NErrorHandler::handle(exc);
    }
    return nullptr;
}

} // namespace

NRipProfileGate::NRipProfileGate(NRipJob* job, When when) : _previous(qelCMM_GetThreadProfileGate())
{
    if (when == When::kWhileJudged && !_previous.judge)
        return;
    qelCMM_SetThreadProfileGate(job ? qelCMM_ThreadProfileGate{&judged, job}
                                    : qelCMM_ThreadProfileGate{nullptr, nullptr});
}

NRipProfileGate::~NRipProfileGate()
{
    qelCMM_SetThreadProfileGate(_previous);
}
