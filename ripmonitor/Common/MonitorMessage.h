#pragma once

// The monitor message: the program's arguments after its path, joined with
// "|", through which every start of the program hands its command line to the
// running monitor. Part 0 is the job file; the parts after it carry the
// options "-p" (RIP settings file), "-o" (output file), "-f" (flags) and
// "-cpu" (the engine's thread count, read at start only), each followed by
// its value. Option names are matched with their letter case and a later
// option wins. A message led by "/print " (in any letter case) is parsed but
// queues nothing.

#include <QDir>
#include <QString>
#include <QStringList>

namespace qelripmonitor {

// The longest message a running monitor accepts from another start, in
// UTF-8 bytes; a longer one is dropped.
constexpr int kMaxMessageBytes = 64 * 1024;

struct TMonitorMessage {
    bool print = false;
    QString jobFile;
    QString ripSettingsFile;
    QString outputFile;
    QString flags;
};

// The parts of the message a command line's arguments (without the
// program's path) make, as the running monitor reads them: the arguments
// joined with "|" and split there again, empty parts kept. One argument
// that holds "|" is read as the parts it joins, as the colorations
// plug-in's start gives its whole message (job file, "-o", output, "-f",
// "d") as one argument. No arguments make no parts.
QStringList MonitorParts(const QStringList& arguments);

// The message of a command line's arguments (without the program's path).
// The files it names (the job file, the values of "-p" and "-o") are made
// absolute from `from`, the starting program's working folder, so that a
// running monitor in another folder reads the same files.
QString JoinMonitorArguments(const QStringList& arguments, const QDir& from);

// false for an empty plain message, which means nothing; otherwise the
// parts taken into `message`.
bool ParseMonitorMessage(const QString& text, TMonitorMessage& message);

// The thread count of the last "-cpu" after the job file; 0 when there is
// none, it is the last part or its value is not a number.
int ThreadCountOverride(const QString& text);

} // namespace qelripmonitor
