// What an open output costs a program that plays nothing: CPU time and
// wake-ups per second of this process, with the output open (streaming
// silence) and without one. Run under scripts/with-desktop. Linux only: reads
// /proc.
#include "StreamOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

using namespace quelvaro;

namespace {

void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// CPU ms and context switches (voluntary: the thread slept and was woken)
// summed over the process's threads.
struct Usage
{
    double cpuMs = 0;
    double wakeups = 0;
};

Usage usage()
{
    Usage u;
    const long tick = sysconf(_SC_CLK_TCK);
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> f = stat.readAll().split(' ');
        if (f.size() > 15)
            u.cpuMs = (f[13].toDouble() + f[14].toDouble()) * 1000.0 / double(tick);
    }
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks.filePath(tid + QStringLiteral("/status")));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                u.wakeups += line.mid(24).trimmed().toDouble();
    }
    return u;
}

void measure(const char *what, int seconds)
{
    const Usage a = usage();
    wait(seconds * 1000);
    const Usage b = usage();
    std::printf("%-34s CPU %5.2f ms/s, wake-ups %6.1f /s\n", what, (b.cpuMs - a.cpuMs) / seconds,
                (b.wakeups - a.wakeups) / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(2, atoi(argv[1])) : 10;
    measure("no output", seconds);
    {
        QString error;
        auto output = audio::StreamOutput::open(&error);
        wait(1000); // open and streaming
        measure("output open, nothing playing", seconds);
    }
    return 0;
}
