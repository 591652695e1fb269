/*
 * Forks children that take fcntl record locks, since such locks belong to a process and never
 * conflict within one. To hold a lock, the child reports one byte over a pipe once it has tried,
 * then blocks until the parent closes the control pipe; its exit drops the lock. A probe needs no
 * pipes, because the child's exit status carries the answer.
 */
#include "OtherProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace qeltest {

namespace {

// In the child, after fork: only calls that are safe there.
bool lockInChild(const char* path, LockHolder::Kind kind, bool wait)
{
    const bool exclusive = kind == LockHolder::Kind::Exclusive;
    const int fd = open(path, exclusive ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return false;
    // The zero start and length cover the whole file, however far it grows. The descriptor stays
    // open on success, because closing it would drop the lock.
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, wait ? F_SETLKW : F_SETLK, &lock) == 0;
}

char readByte(int fd)
{
    char c = 0;
    while (read(fd, &c, 1) < 0 && errno == EINTR) {
    }
    return c;
}

int reap(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

LockHolder::LockHolder(const std::string& path, Kind kind)
{
    int ready[2], control[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe");
    if (pipe(control) != 0) {
        close(ready[0]);
        close(ready[1]);
        throw std::runtime_error("pipe");
    }
    _pid = fork();
    if (_pid == 0) {
        close(ready[0]);
        close(control[1]);
        const char answer = lockInChild(path.c_str(), kind, true) ? '1' : '0';
        (void)!write(ready[1], &answer, 1);
        readByte(control[0]); // until the parent writes or closes
        _exit(0);
    }
    // The parent's copy of the write end must go before the read, or a child that died without
    // answering would never give end of file, which readByte returns as 0.
    close(ready[1]);
    close(control[0]);
    _control = control[1];
    const char answer = _pid > 0 ? readByte(ready[0]) : '0';
    close(ready[0]);
    if (answer != '1') {
        release();
        throw std::runtime_error("the other process cannot lock " + path);
    }
}

LockHolder::~LockHolder()
{
    release();
}

void LockHolder::release()
{
    if (_control >= 0) {
        close(_control);
        _control = -1;
    }
    if (_pid > 0) {
        reap(_pid);
        _pid = -1;
    }
}

bool LockableByAnotherProcess(const std::string& path, LockHolder::Kind kind)
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(lockInChild(path.c_str(), kind, false) ? 0 : 1);
    if (pid < 0)
        throw std::runtime_error("fork");
    const int status = reap(pid);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace qeltest
