// The PulseAudio driver: libpulse's asynchronous API on a plain mainloop that
// this thread alone runs. Nothing here blocks: connecting, opening and closing
// are requests whose answers come through the loop, and each has a deadline
// of our own, so a frozen server costs a timeout, never a hang.
#include "CorkPolicy.h"
#include "StreamDriver.h"
#include "StreamShared.h"

#include <pulse/pulseaudio.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace quelvaro::audio {

namespace {

constexpr int Rate = 48000;
// The size of the stream's requests.
constexpr int RequestMs = 10;
// Answers the server owes us, bounded: connecting, opening a stream, and
// consuming it once playing (a frozen server or a stopped device).
constexpr int ConnectLimitMs = 1500;
constexpr int OpenLimitMs = 1500;
constexpr int StallMs = 1000;
// A stream that never starts consuming its first fill.
constexpr int StartLimitMs = 4000;
// Between attempts while the server is away.
constexpr int RetryMs = 1000;

double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

QString pulseError(pa_context *c)
{
    return QString::fromUtf8(pa_strerror(c ? pa_context_errno(c) : PA_ERR_UNKNOWN));
}

// A pipe: the UI thread writes a byte, the mainloop watches the other end.
class PipeWakeup final : public Wakeup
{
public:
    PipeWakeup()
    {
        if (pipe2(m_fds, O_NONBLOCK | O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~PipeWakeup() override
    {
        for (int fd : m_fds)
            if (fd >= 0)
                ::close(fd);
    }
    void signal() override
    {
        const char c = 1;
        if (m_fds[1] >= 0) [[maybe_unused]]
            const auto n = ::write(m_fds[1], &c, 1);
    }
    int readEnd() const { return m_fds[0]; }
    void drain()
    {
        char buf[64];
        while (m_fds[0] >= 0 && ::read(m_fds[0], buf, sizeof buf) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

class PulseDriver final : public StreamDriver
{
public:
    explicit PulseDriver(StreamTiming timing)
        : m_timing(timing), m_wakeup(std::make_shared<PipeWakeup>())
    {
    }
    std::shared_ptr<Wakeup> wakeup() override { return m_wakeup; }
    void run(StreamShared &shared) override;

private:
    enum class Phase
    {
        Waiting,    // no connection; the next attempt at m_retryAt
        Connecting, // context asked to connect
        Opening,    // stream asked to connect
        Playing,
    };

    void step(double now);
    int timeoutMs(double now) const;
    void connect(double now);
    void openStream(double now);
    void fail(const QString &why, double now);
    // From inside libpulse's callbacks: acted on by the next step(), outside.
    void defer(const QString &why)
    {
        if (!m_failure)
            m_failure = why;
    }
    void close();
    // Corks the stream while no cue is near, and uncorks it ahead of one.
    void rest(double now);
    void cork(bool on, double now);
    void feed(size_t bytes);
    void onContextState();
    void onStreamState();
    void onSuspended();

    const StreamTiming m_timing;
    const std::shared_ptr<PipeWakeup> m_wakeup;
    StreamShared *m_shared = nullptr;
    pa_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    Phase m_phase = Phase::Waiting;
    double m_retryAt = 0;
    double m_deadline = 0;
    double m_openedAt = 0;
    double m_lastRequest = 0;
    int m_requests = 0;
    bool m_suspended = false;
    // A suspended sink is reported when it does not resume by then: at once
    // while the stream plays; after a moment when it was suspended while the
    // stream rested and is being woken (the server resumes a sink it
    // suspended for idleness when a stream wants it again).
    double m_resumeBy = 0;
    bool m_corked = false;
    // When the last sound written will have been heard.
    double m_soundUntil = -std::numeric_limits<double>::infinity();
    double m_recheckAt = std::numeric_limits<double>::infinity();
    double m_wokeAt = 0;              // 0 once the woken stream gave its first reading
    std::optional<QString> m_failure; // set by callbacks, acted on in step()

    std::optional<CueTimeline> m_timeline;
    std::vector<TimedCue> m_incoming;
};

void PulseDriver::run(StreamShared &shared)
{
    pthread_setname_np(pthread_self(), "quelvaro-audio");
    m_shared = &shared;
    m_incoming.reserve(StreamShared::MaxPending);
    m_loop = pa_mainloop_new();
    if (!m_loop) {
        shared.reportDown(QStringLiteral("libpulse tidak bisa dimulai"));
        return;
    }
    pa_mainloop_api *api = pa_mainloop_get_api(m_loop);
    pa_io_event *wake = nullptr;
    if (m_wakeup->readEnd() >= 0)
        wake = api->io_new(
            api, m_wakeup->readEnd(), PA_IO_EVENT_INPUT,
            [](pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *self) {
                static_cast<PipeWakeup *>(self)->drain();
            },
            m_wakeup.get());
    m_timeline.emplace(Rate, m_timing.leadMs);
    shared.rate.store(Rate);
    shared.leadMs.store(m_timing.leadMs);

    while (!shared.quitRequested()) {
        const double now = steadyMs();
        shared.takeWake();
        shared.takeCues(m_incoming);
        for (const TimedCue &cue : m_incoming)
            m_timeline->add(cue);
        m_incoming.clear();
        if (!m_timeline->mapped())
            m_timeline->dropStale(now);
        step(now);
        rest(now);
        int timeout = timeoutMs(now);
        if (std::isfinite(m_recheckAt)) {
            const int recheck = std::max(1, int(std::ceil(m_recheckAt - now)));
            timeout = timeout < 0 ? recheck : std::min(timeout, recheck);
        }
        if (pa_mainloop_prepare(m_loop, timeout < 0 ? -1 : timeout * 1000) < 0)
            break;
        if (pa_mainloop_poll(m_loop) < 0)
            break;
        pa_mainloop_dispatch(m_loop);
    }

    close();
    if (wake)
        api->io_free(wake);
    pa_mainloop_free(m_loop);
}

void PulseDriver::step(double now)
{
    if (m_failure) {
        const QString why = *m_failure;
        m_failure.reset();
        fail(why, now);
    }
    switch (m_phase) {
    case Phase::Waiting:
        if (now >= m_retryAt)
            connect(now);
        break;
    case Phase::Connecting:
        if (now >= m_deadline)
            fail(QStringLiteral("server audio tidak menjawab"), now);
        break;
    case Phase::Opening:
        if (now >= m_deadline)
            fail(QStringLiteral("server audio tidak membuka aliran suara"), now);
        break;
    case Phase::Playing:
        if (m_suspended) {
            if (!m_corked && now >= m_resumeBy) {
                m_shared->reportDown(QStringLiteral("perangkat audio ditangguhkan"));
                m_resumeBy = std::numeric_limits<double>::infinity();
            }
            break;
        }
        // A resting stream owes no requests.
        if (m_corked)
            break;
        // Counted only once the stream has taken more than its first fill:
        // a device that is still starting is not a stopped one.
        if (m_requests >= 2 && now - m_lastRequest > StallMs)
            fail(QStringLiteral("perangkat audio berhenti"), now);
        else if (m_requests < 2 && now - m_openedAt > StartLimitMs)
            fail(QStringLiteral("perangkat audio tidak mulai"), now);
        break;
    }
}

int PulseDriver::timeoutMs(double now) const
{
    auto until = [now](double at) { return std::max(1, int(std::ceil(at - now))); };
    switch (m_phase) {
    case Phase::Waiting:
        return until(m_retryAt);
    case Phase::Connecting:
    case Phase::Opening:
        return until(m_deadline);
    case Phase::Playing:
        if (m_suspended)
            return !m_corked && std::isfinite(m_resumeBy) ? until(m_resumeBy) : -1;
        if (m_corked)
            return -1;
        return m_requests >= 2 ? until(m_lastRequest + StallMs + 1)
                               : until(m_openedAt + StartLimitMs + 1);
    }
    return -1;
}

void PulseDriver::connect(double now)
{
    close();
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Quelvaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "id.quelvaro.timer");
    m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), "Quelvaro", props);
    pa_proplist_free(props);
    if (!m_context) {
        fail(QStringLiteral("libpulse tidak bisa membuat konteks"), now);
        return;
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context *, void *self) { static_cast<PulseDriver *>(self)->onContextState(); }, this);
    m_phase = Phase::Connecting;
    m_deadline = now + ConnectLimitMs;
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        fail(QStringLiteral("tidak ada server audio (%1)").arg(pulseError(m_context)), now);
}

void PulseDriver::onContextState()
{
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
        if (m_phase == Phase::Connecting)
            openStream(steadyMs());
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        defer(
            m_phase == Phase::Connecting
                ? QStringLiteral("tidak ada server audio (%1)").arg(pulseError(m_context))
                : QStringLiteral("koneksi ke server audio putus (%1)").arg(pulseError(m_context)));
        break;
    default:
        break;
    }
}

void PulseDriver::openStream(double now)
{
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, Rate, 1};
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    m_stream = pa_stream_new_with_proplist(m_context, "Quelvaro", &format, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream) {
        defer(QStringLiteral("aliran suara tidak bisa dibuat (%1)").arg(pulseError(m_context)));
        return;
    }
    pa_stream_set_state_callback(
        m_stream,
        [](pa_stream *, void *self) { static_cast<PulseDriver *>(self)->onStreamState(); }, this);
    pa_stream_set_write_callback(
        m_stream,
        [](pa_stream *, size_t bytes, void *self) {
            static_cast<PulseDriver *>(self)->feed(bytes);
        },
        this);
    pa_stream_set_suspended_callback(
        m_stream, [](pa_stream *, void *self) { static_cast<PulseDriver *>(self)->onSuspended(); },
        this);
    pa_stream_set_underflow_callback(
        m_stream,
        [](pa_stream *, void *self) {
            static_cast<PulseDriver *>(self)->m_shared->underruns.fetch_add(1);
        },
        this);

    const uint32_t bytesPerMs = Rate * sizeof(float) / 1000;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(m_timing.latencyMs) * bytesPerMs;
    // Never stopped for want of data: if this thread is held up past the
    // queue, the server plays silence and drops what comes too late, so the
    // frames keep their times and later tones are not pushed back.
    attr.prebuf = 0;
    attr.minreq = RequestMs * bytesPerMs;
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    m_phase = Phase::Opening;
    m_deadline = now + OpenLimitMs;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        defer(QStringLiteral("aliran suara tidak bisa dibuka (%1)").arg(pulseError(m_context)));
}

void PulseDriver::onStreamState()
{
    switch (pa_stream_get_state(m_stream)) {
    case PA_STREAM_READY: {
        if (m_phase != Phase::Opening)
            break;
        const double now = steadyMs();
        m_phase = Phase::Playing;
        m_openedAt = now;
        m_lastRequest = now;
        m_requests = 0;
        m_suspended = pa_stream_is_suspended(m_stream) == 1;
        m_resumeBy = now + StallMs;
        m_shared->streamsOpened.fetch_add(1);
        const char *device = pa_stream_get_device_name(m_stream);
        if (!m_suspended)
            m_shared->reportUp(QString::fromUtf8(device ? device : "?"));
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        defer(QStringLiteral("aliran suara terputus (%1)").arg(pulseError(m_context)));
        break;
    default:
        break;
    }
}

void PulseDriver::onSuspended()
{
    // A suspended sink (by the user or the server) is an outage that ends by
    // itself: the stream stays and plays again once the sink resumes. One
    // suspended while the stream rests may be the server's saving of an idle
    // sink, which it undoes when the stream plays again.
    m_suspended = pa_stream_is_suspended(m_stream) == 1;
    if (m_suspended) {
        m_resumeBy = m_corked ? std::numeric_limits<double>::infinity() : steadyMs();
        m_timeline->unmap();
    } else {
        m_lastRequest = steadyMs();
        const char *device = pa_stream_get_device_name(m_stream);
        m_shared->reportUp(QString::fromUtf8(device ? device : "?"));
    }
}

void PulseDriver::feed(size_t bytes)
{
    const double now = steadyMs();
    m_lastRequest = now;
    ++m_requests;
    // Where the next frame will be heard, once the stream plays: the server's
    // latency (what is queued plus the device's own) from now.
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    pa_usec_t latency = 0;
    int negative = 0;
    // Mapped only once the server asked for more than its first fill: before
    // that it may not be consuming at all, whatever its timing says.
    std::int64_t behind = 0;
    const bool sounding = m_timeline->sounding();
    if (m_requests >= 2 && timing && timing->playing &&
        pa_stream_get_latency(m_stream, &latency, &negative) == 0) {
        const double ms = negative ? -double(latency) / 1000.0 : double(latency) / 1000.0;
        behind = m_timeline->observe(now, ms);
        m_shared->latencyMs.store(ms);
        if (m_wokeAt > 0) {
            m_shared->wakeMs.store(now - m_wokeAt);
            m_wokeAt = 0;
        }
    }
    while (bytes >= sizeof(float)) {
        void *data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            break;
        const int frames = int(size / sizeof(float));
        m_timeline->render(static_cast<float *>(data), frames);
        // Past frames the server played as silence: write after them.
        const auto offset = std::int64_t(behind * std::int64_t(sizeof(float)));
        behind = 0;
        if (pa_stream_write(m_stream, data, size_t(frames) * sizeof(float), nullptr, offset,
                            PA_SEEK_RELATIVE) < 0)
            break;
        bytes -= std::min(bytes, size_t(frames) * sizeof(float));
    }
    m_shared->frames.store(m_timeline->writeFrame());
    // Until the last sound written is heard the stream must not rest: a
    // corked stream keeps what it holds for later.
    if (sounding || m_timeline->sounding())
        m_soundUntil = m_timeline->mapped()
                           ? m_timeline->heardAtMs(m_timeline->writeFrame())
                           : now + std::max(double(m_timing.latencyMs), m_shared->latencyMs.load());
}

void PulseDriver::rest(double now)
{
    m_recheckAt = std::numeric_limits<double>::infinity();
    // A new stream plays until it has taken more than its first fill: one
    // that never did is a fault to find now, not at the first cue.
    if (m_phase != Phase::Playing || m_requests < 2)
        return;
    const double next = std::min(m_shared->expected(), m_timeline->nextWaitingMs());
    const auto decision = CorkPolicy::decide(!m_corked, now, next, m_soundUntil);
    m_recheckAt = decision.recheckAtMs;
    if (decision.play == m_corked)
        cork(!decision.play, now);
}

void PulseDriver::cork(bool on, double now)
{
    pa_operation *op = pa_stream_cork(m_stream, on ? 1 : 0, nullptr, nullptr);
    if (!op) {
        defer(QStringLiteral("aliran suara terputus (%1)").arg(pulseError(m_context)));
        return;
    }
    pa_operation_unref(op);
    m_corked = on;
    m_shared->resting.store(on);
    if (on) {
        // Its frames no longer keep time while it rests.
        m_timeline->unmap();
        return;
    }
    m_shared->wakes.fetch_add(1);
    m_wokeAt = now;
    // From now on it owes requests again, so a server that froze or died
    // while the stream rested is found out now.
    m_lastRequest = now;
    if (m_suspended)
        m_resumeBy = now + StallMs;
}

void PulseDriver::fail(const QString &why, double now)
{
    m_shared->reportDown(why);
    close();
    m_phase = Phase::Waiting;
    m_retryAt = now + RetryMs;
}

void PulseDriver::close()
{
    if (m_timeline)
        m_timeline->unmap();
    m_suspended = false;
    m_corked = false;
    m_shared->resting.store(false);
    m_soundUntil = -std::numeric_limits<double>::infinity();
    m_requests = 0;
    if (m_stream) {
        pa_stream_set_state_callback(m_stream, nullptr, nullptr);
        pa_stream_set_write_callback(m_stream, nullptr, nullptr);
        pa_stream_set_suspended_callback(m_stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    if (m_context) {
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
}

} // namespace

std::unique_ptr<StreamDriver> makePlatformDriver(StreamTiming timing)
{
    return std::make_unique<PulseDriver>(timing);
}

} // namespace quelvaro::audio
