// The queue's preview requests and their results.

#include "QNQueue.h"

#include <QDir>

int QNQueue::GetJobPreview(const QString& jobFile, const QString& ripSettingsFile, QString&,
                           const QObject* receiver, const char* slot)
{
    const QByteArray job = EngineText(QDir::toNativeSeparators(jobFile));
    const QByteArray settings = EngineText(QDir::toNativeSeparators(ripSettingsFile));
    if (m_PreviewThread->isRunning())
        return 0;
    bool fromHotFolder = false;
    for (int r = 0; r < Count() && !fromHotFolder; ++r)
        fromHotFolder = Text(r, kColFileName) == jobFile && IsFromHotFolder(r);
    m_PreviewThread->SetOutputFolder(fromHotFolder ? m_OutputFolder : QString());
    if (!m_PreviewThread->SetPaths(job, settings)) {
        qWarning("qelRipMonitor: no preview of %s: its paths are longer than %d bytes", qPrintable(jobFile),
                 QPreviewThread::kPathCapacity - 1);
        return -1;
    }
    if (receiver && slot && *slot)
        connect(m_PreviewThread, SIGNAL(previewFinished(QPreviewThread*, QString, QString)), receiver, slot);
    m_PreviewThread->start(QThread::InheritPriority);
    return 0;
}

void QNQueue::OnPreviewFinished(QPreviewThread*, const QString& jobPath, const QString& previewPath)
{
    Update(kColFileName, jobPath, kColPreview, previewPath);
    Serialize();
}
