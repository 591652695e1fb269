#pragma once

// One job as it enters the queue: ticket, settings, output, flags, times,
// status code, number, message and preview. Once the job is in the queue's
// table the table's cells are its only store; the record is not kept.
// A job taken from the hot folder is marked as such for good (its outputs
// are confined, OutputConfinement.h). Status codes: -1 Invalid, 0 Running, 1 Waiting, 2 Completed, 3 Error,
// 4 Cancelled; their texts are the kStrStatus constants.

#include "DeliveredFile.h"

#include <QDateTime>
#include <QObject>
#include <QString>

extern const char* const kStrStatusInvalid;
extern const char* const kStrStatusRunning;
extern const char* const kStrStatusWaiting;
extern const char* const kStrStatusCompleted;
extern const char* const kStrStatusError;
extern const char* const kStrStatusCancelled;

// The date and time format of the queue's Start and End cells.
extern const char* const kQueueDateFormat;

enum EQueueStatus {
    kStatusInvalid = -1,
    kStatusRunning = 0,
    kStatusWaiting = 1,
    kStatusCompleted = 2,
    kStatusError = 3,
    kStatusCancelled = 4
};

// The status text of a code; empty for a code outside the table.
QString StatusText(int status);

class QNQueueItem : public QObject {
    Q_OBJECT
public:
    QNQueueItem() = default;
    QNQueueItem(const QNQueueItem& other) : QObject() { Clone(other); }

    // The path, and the name shown to the user: its file-name part.
    void SetJobFileName(const QString& path);

    virtual QNQueueItem& operator=(const QNQueueItem& other);
    // Copies everything but the preview's path.
    virtual void Clone(const QNQueueItem& other);

    QString m_OutputFileName;
    QString m_JobFileName;
    QString m_RipSettingsFileName;
    QString m_Flags;
    QDateTime m_StartTime;
    QDateTime m_EndTime;
    QString m_Name;
    int m_Status = kStatusWaiting;
    int m_Id = 0;
    QString m_Message;
    QString m_PreviewFileName;
    // The identity of the preview file its job wrote (unknown for none).
    qelripmonitor::TFileIdentity m_PreviewIdentity;
    // The identity of the output file its job wrote (unknown for none).
    qelripmonitor::TWrittenFile m_OutputIdentity;
    // Taken from the hot folder: its outputs stay under the output folder.
    bool m_FromHotFolder = false;
};
