// The queue's preview requests and their results.

#include "QNQueue.h"

#include "ThreadEnd.h"

#include <QDir>

// Starts the preview thread for one ticket. A result of 0 means either that it was started or that
// an earlier preview has not stopped yet, in which case this request is dropped; -1 means the
// paths were too long.
int QNQueue::GetJobPreview(const QString& jobFile, const QString& ripSettingsFile, QString&,
                           const QObject* receiver, const char* slot)
{
    const QByteArray job = EngineText(QDir::toNativeSeparators(jobFile));
    const QByteArray settings = EngineText(QDir::toNativeSeparators(ripSettingsFile));
    // Checked before any setter below, so that a running preview keeps the values it was started
    // with.
    if (!qelripmonitor::Stopped(m_PreviewThread))
        return 0;
    // The job's row: whether it came from the hot folder, and the output it
    // was given or its run chose, beside which its preview lies.
    bool fromHotFolder = false;
    QString output;
    // The first row with this path decides; with no such row the job counts as not from the hot
    // folder and has no output.
    for (int r = 0; r < Count(); ++r) {
        if (Text(r, kColFileName) == jobFile) {
            fromHotFolder = IsFromHotFolder(r);
            output = Text(r, kColOutput);
            break;
        }
    }
    // Only a hot folder job gets a confining folder and a ticket size limit; others pass an empty
    // folder and 0.
    m_PreviewThread->SetOutputFolder(fromHotFolder ? m_OutputFolder : QString());
    m_PreviewThread->SetSourceFolders(m_SourceFolders);
    m_PreviewThread->SetMaxTicketBytes(fromHotFolder ? m_MaxTicketBytes : 0);
    m_PreviewThread->SetOutputFile(output);
    if (!m_PreviewThread->SetPaths(job, settings)) {
        qWarning("%s: no preview of %s: its paths are longer than %d bytes", qPrintable(Speaker()),
                 qPrintable(jobFile), QPreviewThread::kPathCapacity - 1);
        return -1;
    }
    if (receiver && slot && *slot)
        connect(m_PreviewThread,
                SIGNAL(previewFinished(QPreviewThread*, QString, QString, QString)),
                receiver, slot);
    m_PreviewThread->start(QThread::InheritPriority);
    return 0;
}

void QNQueue::OnPreviewFinished(QPreviewThread*, const QString& jobPath, const QString& previewPath,
                                const QString& identity)
{
    // The result is matched by ticket path, not by id: the first row with it takes the preview,
    // and if the row has been removed the result is dropped.
    for (int r = 0; r < Count(); ++r) {
        if (Text(r, kColFileName) == jobPath) {
            SetPreview(r, previewPath, qelripmonitor::TFileIdentity::FromText(identity));
            break;
        }
    }
    Serialize();
}
