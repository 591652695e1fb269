#pragma once

// A text one of our threads hands to the window thread through a queued
// call, owned by one thread at a time.
//
// Qt copies a queued call's arguments on the sending thread and reads and
// frees them on the receiving one, in its own code, which the
// ThreadSanitizer build does not check (scripts/tsan.supp says why): a race
// between our thread and Qt's use of those characters would go unreported.
// So a thread of ours never hands on a string it keeps: what it sends is a
// copy whose characters no other string shares, written before the call
// and never touched by the sending thread after it, and the strings the
// thread keeps (its job's file, its last preview) stay its own.

#include <QString>

namespace qelripmonitor {

// A copy of `text` sharing no characters with it (an empty text stays the
// empty text, which owns no characters).
inline QString HandedText(const QString& text)
{
    return text.isEmpty() ? QString() : QString(text.constData(), text.size());
}

} // namespace qelripmonitor
