#pragma once

// The caps the RIP engine holds every job to, as the monitor's preference
// file keeps them: "MaxPagePixels" (a page's width x height in pixels at the
// output's resolution), "MaxPageBytes" (a page's uncompressed output:
// pixels x plates x bytes a sample), "MaxTicketObjects" (a ticket's
// objects) and "MaxJobSeconds" (how long a job may run, in seconds, 600 by
// default: ten minutes are far more than any real page takes, while a page
// of PostScript that loops for ever would hold the queue; the worker ends
// the job past it). The engine's defaults hold where a key is missing; a file names
// only the values that differ from them.
//
// A value that is not a positive number (a whole one for the objects) keeps
// its default and is noted in `problems`, which the engine's start-up logs
// with the file's name: a cap falls back to a cap, never to none, and a
// mistyped hand edit does not keep the queue from starting, just as a
// MaxTicketSize that is no number keeps its own default.

#include "qelRE.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qelripmonitor {

constexpr double kDefaultMaxJobSeconds = 600;

struct TJobLimitPreferences {
    double maxPagePixels = kQelREDefaultMaxPagePixels;
    double maxPageBytes = kQelREDefaultMaxPageBytes;
    qint64 maxTicketObjects = kQelREDefaultMaxTicketObjects;
    double maxJobSeconds = kDefaultMaxJobSeconds;
    // One line a value that was not taken: the key, the text and the
    // default used instead.
    QStringList problems;

    // Takes the element's text when `name` is one of the keys (without
    // regard to case), and answers whether it was.
    bool Take(const QString& name, const QString& text);
    // Calls `add` with each key whose value is not the default and its text.
    void Write(const std::function<void(const char*, const QString&)>& add) const;
};

} // namespace qelripmonitor
