/*
 * Keeps the status words and the time format that the table and the queue file share, and fills
 * and copies the record a job has before it becomes a table row.
 */
#include "QNQueueItem.h"

#include <QFileInfo>

const char* const kStrStatusInvalid = "Invalid";
// These words are also stored: loading matches them ignoring case and takes an unknown one for
// Waiting, so after renaming Completed, finished jobs in an existing queue file would run again.
const char* const kStrStatusRunning = "Running";
const char* const kStrStatusWaiting = "Waiting";
const char* const kStrStatusCompleted = "Completed";
const char* const kStrStatusError = "Error";
const char* const kStrStatusCancelled = "Cancelled";
// Writes the time cells and parses them back on load, so changing it makes stored times
// unreadable.
const char* const kQueueDateFormat = "dd/MM/yyyy hh:mm:ss";

QString StatusText(int status)
{
    switch (status) {
    case kStatusInvalid:
        return kStrStatusInvalid;
    case kStatusRunning:
        return kStrStatusRunning;
    case kStatusWaiting:
        return kStrStatusWaiting;
    case kStatusCompleted:
        return kStrStatusCompleted;
    case kStatusError:
        return kStrStatusError;
    case kStatusCancelled:
        return kStrStatusCancelled;
    }
    return {};
}

void QNQueueItem::SetJobFileName(const QString& path)
{
    m_JobFileName = path;
    // For example, /in/a.b.xml gives the name a.b.xml.
    m_Name = QFileInfo(path).fileName();
}

QNQueueItem& QNQueueItem::operator=(const QNQueueItem& other)
{
    if (&other != this)
        Clone(other);
    return *this;
}

void QNQueueItem::Clone(const QNQueueItem& other)
{
    m_Name = other.m_Name;
    m_Status = other.m_Status;
    m_Id = other.m_Id;
    m_OutputFileName = other.m_OutputFileName;
    m_JobFileName = other.m_JobFileName;
    m_RipSettingsFileName = other.m_RipSettingsFileName;
    m_Flags = other.m_Flags;
    m_StartTime = other.m_StartTime;
    m_EndTime = other.m_EndTime;
    m_Message = other.m_Message;
    m_FromHotFolder = other.m_FromHotFolder;
    // Nor the identity of the preview, which goes with it.
}
