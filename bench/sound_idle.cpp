// What an open output costs a program that plays nothing: CPU time and
// wake-ups per second of this process without an output, with one open and
// resting (no cue near), and with one kept playing silence by a cue always
// foreseen a second ahead. Run under scripts/with-desktop. Linux only: reads
// /proc.
#include "audio/StreamOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cstdio>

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
    // Per thread, in ns (schedstat): the process's own figure counts whole
    // clock ticks, too coarse for a resting output.
    Usage u;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile sched(tasks.filePath(tid + QStringLiteral("/schedstat")));
        if (sched.open(QIODevice::ReadOnly))
            u.cpuMs += sched.readAll().split(' ').value(0).toDouble() / 1e6;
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
        wait(1000); // open, and resting once its first fill was taken
        measure("output open, resting", seconds);
        QTimer ahead;
        QObject::connect(&ahead, &QTimer::timeout,
                         [&] { output->expectCue(output->nowMs() + 1000); });
        ahead.start(500);
        output->expectCue(output->nowMs() + 1000);
        wait(1000);
        measure("output open, playing silence", seconds);
    }
    return 0;
}
