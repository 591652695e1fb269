/*
 * Reads, holds and rewrites the monitor's settings as a small XML document. Reading takes two
 * steps: Load checks the text and keeps it as a tree in _document, then Parse copies that tree's
 * elements into the fields, so a caller must run both, in that order. Writing goes the other way
 * without _document: Text builds a new tree from the fields alone and Save hands its bytes to the
 * file writer. Elements that Parse put into _unread are therefore not carried into a saved file.
 */
#include "QRmPreferences.h"

#include "OutputConfinement.h"

#include "QelSafeSave.h"
#include "QelXmlDepth.h"

#include <QFile>
#include <QTextCodec>
#include <QTextStream>

QRmPreferences::QRmPreferences() = default;

QRmPreferences::QRmPreferences(const QFileInfo&) {}

QRmPreferences::~QRmPreferences() = default;

int QRmPreferences::Load(const QFileInfo& file)
{
    _loadError.clear();
    const QString path = QDir::toNativeSeparators(file.absoluteFilePath());
    QFile in(file.absoluteFilePath());
    if (!in.open(QIODevice::ReadOnly)) {
        if (in.exists())
            _loadError = QObject::tr("The preferences %1 cannot be read (%2); the built-in values are used")
                             .arg(path, in.errorString());
        return -1;
    }
    const QByteArray text = in.readAll();
    in.close();
    // This runs before setContent, since the tree must not be built from a text nested too deep.
    // Malformed text passes here and is reported below with its line and column.
    if (!qelripmonitor::WithinElementDepth(text)) {
        _loadError =
            QObject::tr("The preferences %1 nest their elements too deep; the built-in values are used")
                .arg(path);
        return -1;
    }
    QDomDocument document;
    QString why;
    int line = 0, column = 0;
    if (!document.setContent(text, &why, &line, &column)) {
        _loadError =
            QObject::tr("The preferences %1 are no XML (line %2, column %3: %4); the built-in values "
                        "are used")
                .arg(path)
                .arg(line)
                .arg(column)
                .arg(why);
        return -1;
    }
    if (document.isNull() || document.documentElement().isNull()) {
        _loadError =
            QObject::tr("The preferences %1 hold no element; the built-in values are used").arg(path);
        return -1;
    }
    // Replaced only once every check has passed: after a failed Load, _document still holds the
    // last good tree, and Parse would take that one again.
    _document = document;
    return 0;
}

void QRmPreferences::SetSourceFolders(const QStringList& folders)
{
    _sourceFolders.clear();
    // Blank entries are skipped because QDir of an empty path means the current directory, which
    // would then count as a source folder.
    for (const QString& folder : folders)
        if (!folder.trimmed().isEmpty())
            _sourceFolders.append(QDir(folder).absolutePath());
}

QStringList QRmPreferences::HotFolderSourceFolders() const
{
    return QStringList{_hotFolder.absolutePath()} + _sourceFolders;
}

int QRmPreferences::Parse()
{
    if (_document.isNull())
        return -1;
    // These two lists grow by appending, so a second Parse would double them. The other fields
    // keep their earlier value when their element is absent, and a repeated element such as "Cpu"
    // leaves its last value.
    _sourceFolders.clear();
    _unread.clear();
    QDomNode child = _document.documentElement().firstChild();
    if (child.isNull())
        return -1;
    for (; !child.isNull(); child = child.nextSibling()) {
        if (!child.isElement())
            return -1;
        const QDomElement element = child.toElement();
        const QString name = element.tagName();
        const QString text = element.text();
        if (name.compare("Cpu", Qt::CaseInsensitive) == 0)
            _threads = text.toInt(nullptr, 10);
        else if (name.compare("MaxMemory", Qt::CaseInsensitive) == 0)
            _memory = text.toInt(nullptr, 10);
        else if (name.compare("HotFolder", Qt::CaseInsensitive) == 0)
            _hotFolder = QDir(text);
        else if (name.compare("HotFolderActive", Qt::CaseInsensitive) == 0)
            _hotFolderActive = text.compare("true", Qt::CaseInsensitive) == 0;
        else if (name.compare("OutputFolder", Qt::CaseInsensitive) == 0)
            _outputFolder = text;
        else if (name.compare("MaxTicketSize", Qt::CaseInsensitive) == 0)
            SetMaxTicketSize(text.toInt(nullptr, 10));
        else if (name.compare("SourceFolder", Qt::CaseInsensitive) == 0 && !text.trimmed().isEmpty())
            _sourceFolders.append(QDir(text).absolutePath());
        else if (!_jobLimits.Take(name, text))
            _unread << name;
    }
    return 0;
}

QString QRmPreferences::ReadNames()
{
    // Kept by hand: a name added to the chain in Parse has to be added here too.
    return "Cpu, MaxMemory, HotFolder, HotFolderActive, OutputFolder, MaxTicketSize, SourceFolder, "
           "MaxPagePixels, MaxPageBytes, MaxTicketObjects, MaxJobSeconds";
}

QString QRmPreferences::GetOutputFolder() const
{
    return _outputFolder.isEmpty() ? qelripmonitor::DefaultOutputFolder()
                                   : QDir(_outputFolder).absolutePath();
}

QByteArray QRmPreferences::Text() const
{
    QDomDocument document;
    QDomElement root = document.createElement("Preferences");
    document.appendChild(root);
    const auto add = [&](const char* name, const QString& value) {
        QDomElement element = document.createElement(name);
        element.appendChild(document.createTextNode(value));
        root.appendChild(element);
    };
    add("Cpu", QString::number(_threads));
    add("MaxMemory", QString::number(_memory));
    add("HotFolder", _hotFolder.absolutePath());
    add("HotFolderActive", _hotFolderActive ? "true" : "false");
    // Tests the field itself, not GetOutputFolder, so that a default folder is never fixed in the
    // file.
    if (!_outputFolder.isEmpty())
        add("OutputFolder", QDir(_outputFolder).absolutePath());
    if (_maxTicketSize != kDefaultMaxTicketSize)
        add("MaxTicketSize", QString::number(_maxTicketSize));
    for (const QString& folder : _sourceFolders)
        add("SourceFolder", folder);
    _jobLimits.Write(add);

    QByteArray bytes;
    QTextStream out(&bytes);
    // Set before anything is written, so the declaration's encoding name and the bytes after it
    // agree.
    out.setCodec("UTF-8");
    out << "<?xml version=\"1.0\" encoding=\"" << out.codec()->name() << "\"?>\n";
    out << document.toString(1);
    // The stream buffers its output; without the flush, bytes could be returned incomplete.
    out.flush();
    return bytes;
}

int QRmPreferences::Save(const QFileInfo& file) const
{
    const QByteArray bytes = Text();
    return qelfolders::SaveFile(file.absoluteFilePath().toStdString(), bytes.constData(),
                                size_t(bytes.size())) == 0
               ? 0
               : -1;
}
