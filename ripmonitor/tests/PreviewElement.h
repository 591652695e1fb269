#pragma once

// What the queue file says of a row's preview, for the tests that read the
// file: the path with the identity of the file there now.

#include <QFile>
#include <QString>

#include <string>

#include <sys/stat.h>

namespace monitortest {

inline std::string PreviewElement(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return "(no file " + path.toStdString() + ")";
    return "<PreviewFileName Identity = \"" + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) +
           "\">" + path.toStdString() + "</PreviewFileName>";
}

} // namespace monitortest
