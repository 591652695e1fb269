#pragma once

// Where the RIP engine may read the sources of a job that came from the hot
// folder. Whoever can drop a ticket names its sources, so a source is read
// only when its path, links followed (the canonical form of its existing
// part), lies inside one of the source folders: the hot folder and the
// folders the preference SourceFolder names. A job container's own files are
// the engine's: it extracts them into a folder of its own and refuses an
// entry that is a link, absolute or climbs with "..", so in a container a
// relative name without a ".." part is taken as it is; any other name is
// held to the source folders like a ticket's. Jobs the user opens are not
// confined.
//
// The engine asks through its source handler (qelRE_SourceHandlerCB) for
// every source and every file an output setting names, with the name as the
// ticket gives it and the path it resolved. A refusal answers -1, so the
// engine reads nothing there and fails the job; the first refusal of the job
// is kept (under a lock: the engine may ask from its own threads) for the
// job's message, which names the source and the preference.

#include <QString>
#include <QStringList>

#include <mutex>

namespace qelripmonitor {

class TSourceConfinement {
public:
    // The source folders (made canonical now; one that does not exist holds
    // nothing) and whether the job is a container.
    TSourceConfinement(const QStringList& folders, bool container);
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
    bool m_Container = false;
    mutable std::mutex m_Lock;
    QString m_Refusal;
};

// Whether the ticket at `path` is a job container (suffix "xjb", any case).
bool IsContainerTicket(const QString& path);

} // namespace qelripmonitor
