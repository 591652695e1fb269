/*
 * Decides whether the engine may read a source, by comparing its resolved path with folders made
 * canonical at construction. The engine enters through Handler, which goes on to Handle and
 * Allows. The folder lists do not change afterwards, so only the kept refusal needs the lock.
 */
#include "SourceConfinement.h"

#include "OutputConfinement.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace qelripmonitor {

namespace {

// The engine's texts: UTF-8 led by its byte-order mark.
QString EngineString(const char* text)
{
    if (!text)
        return QString();
    const QByteArray bytes(text);
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

bool Inside(const QString& folder, const QString& resolved)
{
    // The added slash keeps "/jobs2/a.pdf" out of "/jobs". The root is a case of its own, since
    // "//" would match no path.
    return folder == QLatin1String("/") || resolved == folder || resolved.startsWith(folder + "/");
}

} // namespace

TSourceConfinement::TSourceConfinement(const QStringList& folders)
{
    for (const QString& folder : folders) {
        m_Given.append(QDir::toNativeSeparators(folder));
        // Empty for a folder that does not exist, which then allows nothing but is still named in
        // the refusal.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            m_Folders.append(canonical);
    }
}

bool TSourceConfinement::Allows(const QString&, const QString& path, QString& reason) const
{
    QString resolved;
    // A path that cannot be resolved falls through to the refusal.
    if (ResolvedPath(path, resolved))
        for (const QString& folder : m_Folders)
            if (Inside(folder, resolved))
                return true;
    // Named as asked, never by where its links lead: what a link leads to,
    // and whether anything is there, is no business of the ticket's writer.
    reason = QObject::tr("Refused: the source %1 lies outside the source folders of hot-folder jobs (%2); "
                         "the preference SourceFolder adds a folder")
                 .arg(QDir::toNativeSeparators(path), m_Given.join(QLatin1String(", ")));
    return false;
}

QString TSourceConfinement::Refusal() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_Refusal;
}

int TSourceConfinement::Handle(const char* name, const char* path)
{
    QString reason;
    if (Allows(EngineString(name), EngineString(path), reason))
        return 0;
    // Taken after Allows has done its file-system work, so threads do not wait for each other's
    // look-ups.
    const std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Refusal.isEmpty())
        m_Refusal = reason;
    return -1;
}

int TSourceConfinement::Handler(const char* name, const char* path, char** resolved, void* confinement)
{
    if (resolved)
        *resolved = nullptr;
    // Without a confinement object everything is refused.
    if (!confinement)
        return -1;
    return static_cast<TSourceConfinement*>(confinement)->Handle(name, path);
}

} // namespace qelripmonitor
