#pragma once

// While it lives, every colour profile that code on this thread loads by
// path (an alias a colorations file, a gradient or a colour of the job
// gives, a working profile installed by its name) is judged and opened by
// the job as every file its ticket names: a relative path is read against
// the ticket's folder, never the process's working folder; the file is
// confined with the job's other files, opened once without following
// links and read through its descriptor, which the job holds. A bare file
// name is no path: it answers only from the installed profiles (and the
// built-in keys), as it does outside a job. A missing or refused file is
// found nothing (a refusal is told by the job's source handler, in the words
// of every refusal, and the load's caller says what it missed); a file that
// cannot be read as one (a FIFO, no profile) is reported to the thread's
// error handler, and its load finds nothing too. The scope puts back the judge
// it found, so scopes nest; it changes nothing another thread sees.
//
// A nested ticket's job is judged by a scope of its own (kWhileJudged): the
// names its documents give are read against its own ticket's folder, and
// held by it, while the outer job's call judges this thread; a thread that
// judges nothing is left so.

#include "qelCMM.h"

class NRipJob;

class NRipProfileGate {
public:
    enum class When { kAlways, kWhileJudged };
    explicit NRipProfileGate(NRipJob* job, When when = When::kAlways);
    ~NRipProfileGate();
    NRipProfileGate(const NRipProfileGate&) = delete;
    NRipProfileGate& operator=(const NRipProfileGate&) = delete;

private:
    qelCMM_ThreadProfileGate _previous;
};
