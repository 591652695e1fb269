#pragma once

// Where the RIP engine may read the sources of a job that came from the hot
// folder. Whoever can drop a ticket names its sources, so a source is read
// only when its path, links followed (the canonical form of its existing
// part), lies inside one of the source folders: the hot folder and the
// folders the preference SourceFolder names. Only the path counts, never
// how the ticket names it: a relative name in a ticket nested anywhere is
// held to the folders like any other. A job container's own files are the
// engine's: it extracts them into a folder of its own for that job alone,
// refusing an entry that is a link, absolute or climbs with "..", and does
// not ask about them. Jobs the user opens are not confined.
//
// The engine asks through its source handler (qelRE_SourceHandlerCB) for
// every file a ticket names, at every level (sources, nested tickets, the
// files of output settings and of transforms), when it resolves the name
// and again, with the path it actually opened, when it opens the file. A
// refusal answers -1, so the engine reads nothing there and fails the job;
// the first refusal of the job is kept (under a lock: the engine may ask
// from its own threads) for the job's message, which names the source and
// the preference.

#include <QString>
#include <QStringList>

#include <mutex>

namespace qelripmonitor {

class TSourceConfinement {
public:
    // The source folders (made canonical now; one that does not exist holds
    // nothing).
    explicit TSourceConfinement(const QStringList& folders);
    TSourceConfinement(const TSourceConfinement&) = delete;
    TSourceConfinement& operator=(const TSourceConfinement&) = delete;

    // Whether the engine may read `path` (absolute), given as `name` in the
    // ticket; false with the reason when not.
    bool Allows(const QString& name, const QString& path, QString& reason) const;
    // The first refusal of the job, or empty.
    QString Refusal() const;

    // The engine's source handler over a TSourceConfinement as its user
    // data: 0 (nothing replaced) when the file may be read, else -1 with the
    // refusal kept.
    static int Handler(const char* name, const char* path, char** resolved, void* confinement);
    int Handle(const char* name, const char* path);

private:
    QStringList m_Folders;
    QStringList m_Given;
    mutable std::mutex m_Lock;
    QString m_Refusal;
};

} // namespace qelripmonitor
