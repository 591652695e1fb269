#include "OutputConfinement.h"

#include "MonitorFolders.h"
#include "QelReadFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qelripmonitor {

namespace {

bool Refuse(QString& reason, const QString& text)
{
    reason = text;
    return false;
}

} // namespace

bool ResolvedPath(const QString& path, QString& resolved)
{
    // Placed as the engine places the files it opens: a link by what it
    // says, whether anything is there or not.
    const std::string placed =
        qelfolders::CanonicalPath(QFileInfo(path).absoluteFilePath().toUtf8().toStdString());
    if (placed.empty())
        return false;
    resolved = QString::fromUtf8(placed.c_str());
    return true;
}

QString DefaultOutputFolder()
{
    return QDir(ApplicationFolder()).absoluteFilePath("Output");
}

bool LiesUnder(const QString& root, const QString& path, QString& reason)
{
    // The output folder is the monitor user's own choice: its links are
    // resolved once, and what is missing of it is made without following
    // any link, so the refusal can say the system's reason.
    QString resolvedRoot;
    std::string why = "cannot be resolved";
    if (!ResolvedPath(root, resolvedRoot) ||
        qelfolders::MakeFoldersWithoutLinks(QFile::encodeName(resolvedRoot).toStdString(), why) != 0)
        return Refuse(reason, QObject::tr("The output folder %1 %2")
                                  .arg(QDir::toNativeSeparators(root), QString::fromLocal8Bit(why.c_str())));
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QString resolved;
    if (canonicalRoot.isEmpty() || !ResolvedPath(path, resolved))
        return Refuse(reason, QObject::tr("The output %1 cannot be resolved").arg(path));
    if (!resolved.startsWith(canonicalRoot + "/"))
        return Refuse(reason, QObject::tr("Refused: the output %1 lies outside the output folder %2")
                                  .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(root)));
    return true;
}

bool ConfinedOutput(const QString& root, const QString& ticketFolder, const QString& fileName,
                    QString& output, QString& reason)
{
    output.clear();
    const QString folder = QDir::fromNativeSeparators(ticketFolder);
    const bool drive = folder.size() >= 2 && folder[1] == QLatin1Char(':');
    if (QDir::isAbsolutePath(folder) || drive || folder.startsWith(QLatin1Char('~')))
        return Refuse(reason,
                      QObject::tr("Refused: the ticket's output folder %1 is absolute; jobs from the hot "
                                  "folder write under the output folder %2")
                          .arg(ticketFolder, QDir::toNativeSeparators(root)));
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        if (part == QLatin1String(".."))
            return Refuse(reason,
                          QObject::tr("Refused: the ticket's output folder %1 leaves the output folder %2")
                              .arg(ticketFolder, QDir::toNativeSeparators(root)));
    if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..") ||
        fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return Refuse(reason,
                      QObject::tr("Refused: the ticket's output name %1 is not a file name").arg(fileName));
    const QString candidate =
        QDir::cleanPath(QDir(root).absoluteFilePath(folder.isEmpty() ? fileName : folder + "/" + fileName));
    if (!LiesUnder(root, candidate, reason))
        return false;
    // Named with its links resolved: the engine delivers into the folder
    // with no link followed, so a link put in later fails the job instead
    // of leading out.
    QString resolved;
    output = QDir::toNativeSeparators(ResolvedPath(candidate, resolved) ? resolved : candidate);
    return true;
}

} // namespace qelripmonitor
