#include "QPreviewThread.h"

#include "OutputConfinement.h"
#include "QNQueue.h"
#include "QRipMonitorWorker.h"
#include "RipBinding.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>
#include <exception>

namespace {

// The text of a marked field: the UTF-8 bytes after the mark.
QString FieldText(const char* field)
{
    const size_t mark = std::strlen(kBOM_UTF8_Data);
    const size_t length = strnlen(field, QPreviewThread::kPathCapacity);
    if (length < mark || std::memcmp(field, kBOM_UTF8_Data, mark) != 0)
        return QString::fromUtf8(field, int(length));
    return QString::fromUtf8(field + mark, int(length - mark));
}

} // namespace

QString PreviewFileFor(const QString& outputFile)
{
    const QFileInfo output(outputFile);
    return QDir::toNativeSeparators(output.absolutePath() + "/" + output.completeBaseName() + "_128x128.jpg");
}

int WritePreview(void* job, const QString& previewFile)
{
    const auto& engine = qelripmonitor::Engine();
    if (!job || !engine.PreviewToDiskEx)
        return -1;
    const QByteArray preview = EngineText(previewFile);
    return engine.PreviewToDiskEx(job, QPreviewThread::kPreviewSize, QPreviewThread::kPreviewSize,
                                  preview.constData(), QPreviewThread::kPreviewFlags, -1);
}

QPreviewThread::QPreviewThread() : m_Self(this) {}

QPreviewThread::~QPreviewThread()
{
    // The owner has waited for the thread; the run's end is also seen here.
    std::lock_guard<std::recursive_mutex> ended(_runLock);
}

bool QPreviewThread::SetPaths(const QByteArray& jobPath, const QByteArray& ripSettingsPath)
{
    if (jobPath.size() >= kPathCapacity || ripSettingsPath.size() >= kPathCapacity)
        return false;
    // Called while the thread is idle: the last run has given the lock back.
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    std::memcpy(m_JobPath, jobPath.constData(), size_t(jobPath.size()) + 1);
    std::memcpy(m_RipSettingsPath, ripSettingsPath.constData(), size_t(ripSettingsPath.size()) + 1);
    return true;
}

void QPreviewThread::SetOutputFolder(const QString& folder)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_OutputFolder = folder;
}

void QPreviewThread::SetOutputFile(const QString& file)
{
    std::lock_guard<std::recursive_mutex> idle(_runLock);
    m_OutputFile = file;
}

QString QPreviewThread::JobPath() const
{
    return FieldText(m_JobPath);
}

QString QPreviewThread::RipSettingsPath() const
{
    return FieldText(m_RipSettingsPath);
}

int QPreviewThread::Abort()
{
    std::lock_guard<std::mutex> lock(_jobLock);
    if (m_RipJob && qelripmonitor::Engine().Abort)
        qelripmonitor::Engine().Abort(m_RipJob);
    return 0;
}

void QPreviewThread::run()
{
    std::lock_guard<std::recursive_mutex> running(_runLock);
    m_PreviewPath.clear();
    const QString jobPath = JobPath();
    try {
        const auto& engine = qelripmonitor::Engine();
        QString output = m_OutputFile;
        QString refusal;
        int derived = 0;
        if (!output.isEmpty()) {
            // The job's own output; for a job from the hot folder only while
            // it still lies where that job may write.
            if (!m_OutputFolder.isEmpty() && !qelripmonitor::LiesUnder(m_OutputFolder, output, refusal))
                derived = -2;
        } else {
            derived = m_OutputFolder.isEmpty()
                          ? QNQueue::GetOutputFileName(jobPath, RipSettingsPath(), output)
                          : QNQueue::GetHotFolderOutputFileName(jobPath, RipSettingsPath(), m_OutputFolder,
                                                                output, refusal);
        }
        if (engine.CreateJob && derived == 0) {
            m_PreviewPath = PreviewFileFor(output);
            void* job = engine.CreateJob(m_JobPath, m_RipSettingsPath, nullptr, 0, nullptr, nullptr, nullptr,
                                         nullptr);
            if (job) {
                {
                    std::lock_guard<std::mutex> lock(_jobLock);
                    m_RipJob = job;
                }
                WritePreview(job, m_PreviewPath);
                {
                    std::lock_guard<std::mutex> lock(_jobLock);
                    m_RipJob = nullptr;
                }
                engine.CloseJob(&job);
            }
        }
    } catch (const std::exception& e) {
        qWarning("qelRipMonitor: the preview of %s failed: %s", qPrintable(jobPath), e.what());
    }
    emit previewFinished(m_Self, jobPath, m_PreviewPath);
}
