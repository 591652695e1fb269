/*
 * Judges whether a job ticket has arrived whole. CheckTicket picks the test by suffix: an XML
 * ticket is parsed to its end, a container has its zip end record and central directory checked.
 * Both tests read through a TOpenedTicket, so the file is opened once. Error is kept for a file
 * that is not a regular one or is over the size cap; other failures give Incomplete, since the
 * file may still be growing.
 */
#include "TicketCheck.h"

#include "QelReadFile.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <cerrno>
#include <cstdint>

namespace qelripmonitor {

namespace {

constexpr qint64 kEndRecordSize = 22;
// The comment's length is a 16-bit field, so an end record starts at most 22 + 65535 = 65557 bytes
// before the end of the file.
constexpr qint64 kMaxCommentSize = 0xFFFF;
constexpr qint64 kZip64LocatorSize = 20;
constexpr qint64 kZip64EndRecordSize = 56;
constexpr qint64 kCentralHeaderSize = 46;
// The signatures are written as Le32 yields them: 0x06054b50 stands in the file as the bytes 50 4b
// 05 06.
constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kZip64EndSignature = 0x06064b50;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
constexpr uint32_t kCentralSignature = 0x02014b50;

uint16_t Le16(const uchar* p)
{
    return uint16_t(p[0] | p[1] << 8);
}

uint32_t Le32(const uchar* p)
{
    // Each byte is widened to unsigned before its shift; as an int, a byte of 0x80 or more would
    // overflow when shifted by 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t Le64(const uchar* p)
{
    return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32;
}

// Returns false in every case, so a caller can set the reason and fail in one expression. `reason`
// may be null.
bool Fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

bool ReadAt(QFile& file, qint64 offset, qint64 size, QByteArray& bytes)
{
    // Callers bring offset and size within the file's size first, so the sum does not overflow. A
    // negative offset, from a file too short for the record sought, ends here.
    if (offset < 0 || size < 0 || offset + size > file.size() || !file.seek(offset))
        return false;
    bytes = file.read(size);
    return bytes.size() == size;
}

// An entry name that stays inside the folder it is extracted to.
bool SafeEntryName(const QByteArray& name)
{
    if (name.isEmpty() || name.startsWith('/') || name.contains('\\') || name.contains('\0'))
        return false;
    // Refuses a drive prefix such as "C:a.xml", which has no leading slash to give it away.
    if (name.size() >= 2 && name[1] == ':')
        return false;
    // Only a whole part counts: "a/../b" is refused, "a..b/c" passes.
    for (const QByteArray& part : name.split('/'))
        if (part == "..")
            return false;
    return true;
}

// A ticket opened once, without links and without waiting, checked on its
// descriptor to be a regular file, and read only through that descriptor:
// whatever stands at its name meanwhile (a FIFO flipped in, which would
// hold a plain open for good) is never opened. `refused` tells a file that
// is no regular file, refused as it is, from one that cannot be read now.
class TOpenedTicket {
public:
    bool Open(const QString& path, QString* reason, bool& refused)
    {
        refused = false;
        std::string why;
        const int error = qelfolders::OpenForReading(
            QFile::encodeName(QFileInfo(path).absoluteFilePath()).toStdString(), _opened, why);
        // DontCloseHandle leaves the descriptor to _opened; QFile only reads through it.
        if (error == 0 && _file.open(_opened.fd(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle) &&
            _file.seek(0))
            return true;
        // If the open worked but QFile then failed, `error` is 0, so the file counts as unreadable
        // for now and not as refused.
        refused = error == EINVAL;
        const QString said = error == 0 ? _file.errorString() : QString::fromLocal8Bit(why.c_str());
        return Fail(reason, refused ? QStringLiteral("it %1").arg(said)
                                    : QStringLiteral("the file cannot be read: it %1").arg(said));
    }
    QFile& File() { return _file; }

private:
    qelfolders::TReadFile _opened;
    // Declared after _opened and so destroyed before it, while the descriptor it reads is still
    // there.
    QFile _file;
};

// How many XML tokens are read between two looks at the stop flag.
constexpr int kTokensBetweenStopLooks = 4096;

TicketState Refuse(QString* reason, const QString& text)
{
    Fail(reason, text);
    return TicketState::Error;
}

// Takes the result of a check or of Fail, so Waits(Fail(...)) records the reason and gives
// Incomplete, where Refuse gives Error.
TicketState Waits(bool complete)
{
    return complete ? TicketState::Complete : TicketState::Incomplete;
}

// The document is parsed to its end because a cut-off ticket can look right up to the point where
// it stops.
TicketState XmlTicketState(QFile& file, qint64 cap, QString* reason, const std::atomic<bool>* stop)
{
    if (file.size() > cap)
        return Refuse(reason, TicketSizeRefusal(file.size(), cap));
    QXmlStreamReader reader(&file);
    bool root = false;
    int tokens = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // Still being written: it may grow past the cap while it is read.
        if (file.pos() > cap)
            return Refuse(reason, TicketSizeRefusal(file.pos(), cap));
        // The first look comes at token 4096, so a shorter ticket is finished without one. Relaxed
        // order is enough, as no other data is read on the strength of the flag.
        if (stop && ++tokens % kTokensBetweenStopLooks == 0 && stop->load(std::memory_order_relaxed))
            return Waits(Fail(reason, QStringLiteral("its check was stopped")));
        // Only the first start element is tested, so a wrong root ends the parse early. The
        // comparison minds case: "job" is not Job.
        if (reader.isStartElement() && !root) {
            root = true;
            if (reader.name() != QLatin1String("Job"))
                return Waits(Fail(reason, QStringLiteral("its root element is not Job")));
        }
    }
    // atEnd() is also true after an error, so leaving the loop does not yet mean the XML was
    // whole.
    if (reader.hasError())
        return Waits(Fail(reason, QStringLiteral("it is not whole XML: %1").arg(reader.errorString())));
    if (!root)
        return Waits(Fail(reason, QStringLiteral("it holds no Job element")));
    return TicketState::Complete;
}

} // namespace

bool IsTicketSuffix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1);
    // Only the all-lower and all-upper spellings count: "a.XML" passes, "a.Xml" does not.
    return suffix == QLatin1String("xml") || suffix == QLatin1String("XML") ||
           suffix == QLatin1String("xjb") || suffix == QLatin1String("XJB");
}

namespace {

// Works from the back of the file, where the end record stands, so an archive still being copied
// in order fails early. Each offset and size read from the file is checked against a limit before
// it is used.
bool ZipFileIsComplete(QFile& file, QString* reason)
{
    const qint64 size = file.size();
    if (size < kEndRecordSize)
        return Fail(reason, QStringLiteral("it is shorter than a zip archive's end record"));

    // The end record is the last one whose comment reaches exactly to the
    // end of the file.
    const qint64 tailSize = qMin(size, kEndRecordSize + kMaxCommentSize);
    QByteArray tail;
    if (!ReadAt(file, size - tailSize, tailSize, tail))
        return Fail(reason, QStringLiteral("its end cannot be read"));
    const auto* t = reinterpret_cast<const uchar*>(tail.constData());
    qint64 endInTail = -1;
    // Starts 22 bytes before the end, so the fields read at i always lie inside the tail. With a
    // 5-byte comment the match is at tailSize - 27.
    for (qint64 i = tailSize - kEndRecordSize; i >= 0; --i) {
        if (Le32(t + i) == kEndSignature && i + kEndRecordSize + Le16(t + i + 20) == tailSize) {
            endInTail = i;
            break;
        }
    }
    if (endInTail < 0)
        return Fail(reason, QStringLiteral("it has no zip end record"));
    // From tail to file: with 100000 bytes, a tail of 65557 and a match at 65535, the record is at
    // 34443 + 65535 = 99978, which is 22 before the end.
    const qint64 endOffset = size - tailSize + endInTail;
    const uchar* end = t + endInTail;
    uint64_t entries = Le16(end + 10);
    uint64_t directorySize = Le32(end + 12);
    uint64_t directoryOffset = Le32(end + 16);
    // The directory must end before this point; a zip64 archive moves it forward to its own end
    // record.
    qint64 directoryLimit = endOffset;

    // One field at its maximum is enough to send the reader to the zip64 record, whose values then
    // replace all three.
    if (entries == 0xFFFF || directorySize == 0xFFFFFFFFu || directoryOffset == 0xFFFFFFFFu) {
        QByteArray locator;
        if (!ReadAt(file, endOffset - kZip64LocatorSize, kZip64LocatorSize, locator))
            return Fail(reason, QStringLiteral("its zip64 locator lies outside the file"));
        const auto* l = reinterpret_cast<const uchar*>(locator.constData());
        if (Le32(l) != kZip64LocatorSignature)
            return Fail(reason, QStringLiteral("its zip64 locator is missing"));
        const uint64_t recordOffset = Le64(l + 8);
        QByteArray record;
        // This comparison must come first: once the offset is no larger than endOffset, the casts
        // and sums after it cannot overflow.
        if (recordOffset > uint64_t(endOffset) ||
            !ReadAt(file, qint64(recordOffset), kZip64EndRecordSize, record) ||
            qint64(recordOffset) + kZip64EndRecordSize > endOffset - kZip64LocatorSize)
            return Fail(reason, QStringLiteral("its zip64 end record lies outside the file"));
        const auto* r = reinterpret_cast<const uchar*>(record.constData());
        if (Le32(r) != kZip64EndSignature)
            return Fail(reason, QStringLiteral("its zip64 end record is missing"));
        entries = Le64(r + 32);
        directorySize = Le64(r + 40);
        directoryOffset = Le64(r + 48);
        directoryLimit = qint64(recordOffset);
    }

    // Subtracts instead of adding, since offset + size could wrap around in 64 bits. With limit
    // 1000, offset 900 and size 200, 200 is over the 100 left and the archive fails.
    if (directoryOffset > uint64_t(directoryLimit) ||
        directorySize > uint64_t(directoryLimit) - directoryOffset)
        return Fail(reason, QStringLiteral("its central directory lies outside the file"));
    // Bounds the loop below before it starts: an entry takes at least 46 bytes, so 460 bytes hold
    // no more than 10.
    if (entries > directorySize / kCentralHeaderSize)
        return Fail(reason, QStringLiteral("its central directory is shorter than its entries"));
    QByteArray directory;
    if (!ReadAt(file, qint64(directoryOffset), qint64(directorySize), directory))
        return Fail(reason, QStringLiteral("its central directory cannot be read"));
    const auto* d = reinterpret_cast<const uchar*>(directory.constData());
    qint64 at = 0;
    for (uint64_t n = 0; n < entries; ++n) {
        if (at + kCentralHeaderSize > directory.size() || Le32(d + at) != kCentralSignature)
            return Fail(reason, QStringLiteral("entry %1 of its central directory is damaged").arg(n));
        const qint64 nameSize = Le16(d + at + 28);
        // The name, extra field and comment follow the fixed header; a 7-byte name with neither of
        // the others makes an entry of 53 bytes.
        const qint64 entrySize = kCentralHeaderSize + nameSize + Le16(d + at + 30) + Le16(d + at + 32);
        // Must pass before the name is copied, or the copy could read beyond the buffer.
        if (at + entrySize > directory.size())
            return Fail(reason, QStringLiteral("entry %1 runs past its central directory").arg(n));
        const uint32_t local = Le32(d + at + 42);
        // 0xFFFFFFFF says that the real offset is in the entry's zip64 extra field, which is not
        // read here, so such an entry passes this test.
        if (local != 0xFFFFFFFFu && local >= directoryOffset)
            return Fail(reason, QStringLiteral("entry %1 lies outside the archive's data").arg(n));
        const QByteArray name(directory.constData() + at + kCentralHeaderSize, int(nameSize));
        if (!SafeEntryName(name))
            return Fail(reason,
                        QStringLiteral("entry name \"%1\" leaves its folder").arg(QString::fromUtf8(name)));
        at += entrySize;
    }
    // The entries' data was not read: true means that the archive's structure is in place, not
    // that its contents unpack.
    return true;
}

} // namespace

bool ZipArchiveIsComplete(const QString& path, QString* reason)
{
    TOpenedTicket ticket;
    bool refused = false;
    // `refused` is dropped, so a file that is not a regular one and one not yet whole both give
    // false.
    return ticket.Open(path, reason, refused) && ZipFileIsComplete(ticket.File(), reason);
}

QString TicketSizeRefusal(qint64 size, qint64 cap)
{
    // A size equal to the cap passes. The empty text is how CheckTicket learns that there is no
    // refusal.
    if (size <= cap)
        return QString();
    return QStringLiteral("it is %1 bytes, over the ticket size cap of %2 bytes (MaxTicketSize)")
        .arg(size)
        .arg(cap);
}

TicketState CheckTicket(const QString& path, qint64 cap, QString* reason, const std::atomic<bool>* stop)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool container = suffix == QLatin1String("xjb");
    // Decided by name alone, before anything is opened. The suffix was lowered above, so "A.Xml"
    // is taken here.
    if (!container && suffix != QLatin1String("xml") && suffix != QLatin1String("tjb"))
        return Waits(Fail(reason, QStringLiteral("it is not a job ticket")));
    TOpenedTicket ticket;
    bool refused = false;
    if (!ticket.Open(path, reason, refused))
        return refused ? TicketState::Error : TicketState::Incomplete;
    if (!container)
        return XmlTicketState(ticket.File(), cap, reason, stop);
    // Only its end and central directory are read, both bounded by the
    // file's size.
    const QString refusal = TicketSizeRefusal(ticket.File().size(), cap);
    // Tested before the archive is read, and answered with Error where a damaged archive gives
    // Incomplete.
    if (!refusal.isEmpty())
        return Refuse(reason, refusal);
    return Waits(ZipFileIsComplete(ticket.File(), reason));
}

bool TicketIsComplete(const QString& path, QString* reason)
{
    // Error and Incomplete both become false; a caller that must tell them apart needs
    // CheckTicket.
    return CheckTicket(path, kNoTicketCap, reason) == TicketState::Complete;
}

} // namespace qelripmonitor
