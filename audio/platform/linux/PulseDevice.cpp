// The PulseAudio device: libpulse's asynchronous API on a plain mainloop that
// the audio thread alone runs. Nothing here blocks: connecting, opening and
// closing are requests whose answers come through the loop, and the feeding
// loop holds each to a deadline, so a frozen server costs a timeout, never a
// hang.
#include "audio/OutputDevice.h"
#include "audio/StreamShared.h"

#include <pulse/pulseaudio.h>

#include <QString>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace quelvaro::audio {

namespace {

// The one rate the stream is opened at, whatever the device's own; openStream sizes the buffer
// from it and onStreamState reports it.
constexpr int Rate = 48000;
// The size of the stream's requests.
constexpr int RequestMs = 10;

QString pulseError(pa_context *c)
{
    return QString::fromUtf8(pa_strerror(c ? pa_context_errno(c) : PA_ERR_UNKNOWN));
}

// A pipe: the UI thread writes a byte, the mainloop watches the other end.
class PipeWakeup final : public Wakeup
{
public:
    // If the pipe cannot be made both ends stay -1: signal and drain then do nothing and begin
    // installs no watch, so only timeouts and server events wake the loop.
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
    // The write end is non-blocking, so with the pipe full the write fails instead of stalling the
    // calling thread, and the bytes already waiting wake the loop anyway.
    void signal() override
    {
        const char c = 1;
        if (m_fds[1] >= 0) [[maybe_unused]]
            const auto n = ::write(m_fds[1], &c, 1);
    }
    int readEnd() const { return m_fds[0]; }
    // Empties the pipe so the loop's input watch, which fires while data is readable, stops
    // firing; the non-blocking read returns -1 once the pipe is empty, ending the loop.
    void drain()
    {
        char buf[64];
        while (m_fds[0] >= 0 && ::read(m_fds[0], buf, sizeof buf) > 0) {
        }
    }

private:
    int m_fds[2] = {-1, -1};
};

class PulseDevice final : public OutputDevice
{
public:
    explicit PulseDevice(StreamTiming timing)
        : m_timing(timing), m_wakeup(std::make_shared<PipeWakeup>())
    {
    }
    std::shared_ptr<Wakeup> wakeup() override { return m_wakeup; }
    bool begin(DeviceEvents &events, QString *why) override;
    void end() override;
    void open() override;
    void close() override;
    bool rest(bool on) override;
    bool wait(int timeoutMs) override;

private:
    void onContextState();
    void openStream();
    void onStreamState();
    void onSuspended();
    void onWrite(size_t bytes);

    const StreamTiming m_timing;
    const std::shared_ptr<PipeWakeup> m_wakeup;
    DeviceEvents *m_events = nullptr;
    pa_mainloop *m_loop = nullptr;
    pa_io_event *m_wake = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
};

// Runs on the audio thread before any other call and makes only the loop; a null loop is how the
// lazily loaded library reports that it could not be loaded.
bool PulseDevice::begin(DeviceEvents &events, QString *why)
{
    pthread_setname_np(pthread_self(), "quelvaro-audio");
    m_events = &events;
    m_loop = pa_mainloop_new();
    if (!m_loop) {
        *why = QStringLiteral("libpulse tidak bisa dimulai");
        return false;
    }
    pa_mainloop_api *api = pa_mainloop_get_api(m_loop);
    if (m_wakeup->readEnd() >= 0)
        m_wake = api->io_new(
            api, m_wakeup->readEnd(), PA_IO_EVENT_INPUT,
            [](pa_mainloop_api *, pa_io_event *, int, pa_io_event_flags_t, void *self) {
                static_cast<PipeWakeup *>(self)->drain();
            },
            m_wakeup.get());
    return true;
}

void PulseDevice::end()
{
    // close runs first so the stream and context, made on this loop's API, are gone before the
    // loop is freed.
    close();
    if (m_wake)
        pa_mainloop_get_api(m_loop)->io_free(m_wake);
    pa_mainloop_free(m_loop);
}

bool PulseDevice::wait(int timeoutMs)
{
    // One prepare, poll and dispatch round, with the timeout in microseconds: 25 ms becomes 25000
    // and a negative value waits without limit. Every callback below runs inside dispatch on this
    // thread; false means a step failed.
    return pa_mainloop_prepare(m_loop, timeoutMs < 0 ? -1 : timeoutMs * 1000) >= 0 &&
           pa_mainloop_poll(m_loop) >= 0 && pa_mainloop_dispatch(m_loop) >= 0;
}

// Only starts the connection; the stream is opened later, from onContextState, once the context
// reports ready.
void PulseDevice::open()
{
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Quelvaro");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ID, "id.quelvaro.timer");
    m_context = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), "Quelvaro", props);
    pa_proplist_free(props);
    if (!m_context) {
        m_events->failed(QStringLiteral("libpulse tidak bisa membuat konteks"));
        return;
    }
    pa_context_set_state_callback(
        m_context,
        [](pa_context *, void *self) { static_cast<PulseDevice *>(self)->onContextState(); }, this);
    // Announced before connecting, with the message for the case that no answer comes; the answer
    // arrives through onContextState.
    m_events->awaiting(QStringLiteral("server audio tidak menjawab"));
    // NOAUTOSPAWN starts no server when none is running; a refusal here is reported at once rather
    // than through the state callback.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        m_events->failed(QStringLiteral("tidak ada server audio (%1)").arg(pulseError(m_context)));
}

void PulseDevice::onContextState()
{
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
        if (!m_stream)
            openStream();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // The message depends on whether a stream had been made: before one exists the server was
        // never reached, after it the connection was lost.
        m_events->failed(
            !m_stream
                ? QStringLiteral("tidak ada server audio (%1)").arg(pulseError(m_context))
                : QStringLiteral("koneksi ke server audio putus (%1)").arg(pulseError(m_context)));
        break;
    default:
        break;
    }
}

void PulseDevice::openStream()
{
    // Mono 32-bit float in native byte order; the null channel map passed below leaves the
    // library's default mapping for one channel.
    const pa_sample_spec format{PA_SAMPLE_FLOAT32NE, Rate, 1};
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "event");
    m_stream = pa_stream_new_with_proplist(m_context, "Quelvaro", &format, nullptr, props);
    pa_proplist_free(props);
    if (!m_stream) {
        m_events->failed(
            QStringLiteral("aliran suara tidak bisa dibuat (%1)").arg(pulseError(m_context)));
        return;
    }
    pa_stream_set_state_callback(
        m_stream,
        [](pa_stream *, void *self) { static_cast<PulseDevice *>(self)->onStreamState(); }, this);
    pa_stream_set_write_callback(
        m_stream,
        [](pa_stream *, size_t bytes, void *self) {
            static_cast<PulseDevice *>(self)->onWrite(bytes);
        },
        this);
    pa_stream_set_suspended_callback(
        m_stream, [](pa_stream *, void *self) { static_cast<PulseDevice *>(self)->onSuspended(); },
        this);
    pa_stream_set_underflow_callback(
        m_stream,
        [](pa_stream *, void *self) { static_cast<PulseDevice *>(self)->m_events->underrun(); },
        this);

    // 48000 frames of 4 bytes make 192 bytes per ms, so a latencyMs of 40 asks for a 7680-byte
    // target queue and the 10 ms request size is 1920 bytes, 480 frames.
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
    // The timing flags keep the timing info that onWrite reads current between server updates;
    // ADJUST_LATENCY has the server size its own buffering to tlength.
    const auto flags = pa_stream_flags_t(PA_STREAM_INTERPOLATE_TIMING |
                                         PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY);
    m_events->awaiting(QStringLiteral("server audio tidak membuka aliran suara"));
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0)
        m_events->failed(
            QStringLiteral("aliran suara tidak bisa dibuka (%1)").arg(pulseError(m_context)));
}

void PulseDevice::onStreamState()
{
    switch (pa_stream_get_state(m_stream)) {
    case PA_STREAM_READY: {
        const char *device = pa_stream_get_device_name(m_stream);
        m_events->opened({QString::fromUtf8(device ? device : "?"), Rate,
                          pa_stream_is_suspended(m_stream) == 1});
        break;
    }
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        m_events->failed(QStringLiteral("aliran suara terputus (%1)").arg(pulseError(m_context)));
        break;
    default:
        break;
    }
}

void PulseDevice::onSuspended()
{
    m_events->suspended(pa_stream_is_suspended(m_stream) == 1);
}

void PulseDevice::onWrite(size_t bytes)
{
    // When the next frame will be heard, once the stream plays: the server's
    // latency (what is queued plus the device's own) from now.
    std::optional<double> latencyMs;
    const pa_timing_info *timing = pa_stream_get_timing_info(m_stream);
    pa_usec_t latency = 0;
    int negative = 0;
    // Latency is given only once the timing info says the stream is playing; pa_stream_get_latency
    // returns a magnitude and a sign flag, so 35000 µs with negative set gives -35 ms.
    if (timing && timing->playing && pa_stream_get_latency(m_stream, &latency, &negative) == 0)
        latencyMs = negative ? -double(latency) / 1000.0 : double(latency) / 1000.0;
    // Past frames the server played as silence: written after them.
    std::int64_t behind = m_events->request(latencyMs);
    while (bytes >= sizeof(float)) {
        void *data = nullptr;
        size_t size = bytes;
        if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
            break;
        const int frames = int(size / sizeof(float));
        m_events->render(static_cast<float *>(data), frames);
        // The frames behind become a byte offset on the first write only, e.g. 96 frames are 384
        // bytes; PA_SEEK_RELATIVE places the data that far past the write index.
        const auto offset = std::int64_t(behind * std::int64_t(sizeof(float)));
        behind = 0;
        if (pa_stream_write(m_stream, data, size_t(frames) * sizeof(float), nullptr, offset,
                            PA_SEEK_RELATIVE) < 0)
            break;
        // Frames round down to whole floats, so bytes falls by what was actually written and the
        // loop ends once fewer than 4 remain or a call fails.
        bytes -= std::min(bytes, size_t(frames) * sizeof(float));
    }
}

bool PulseDevice::rest(bool on)
{
    // Corking pauses or resumes playback; no completion callback is wanted, so the operation is
    // released at once, and a null operation means the stream can no longer take requests.
    pa_operation *op = pa_stream_cork(m_stream, on ? 1 : 0, nullptr, nullptr);
    if (!op) {
        m_events->failed(QStringLiteral("aliran suara terputus (%1)").arg(pulseError(m_context)));
        return false;
    }
    pa_operation_unref(op);
    return true;
}

void PulseDevice::close()
{
    if (m_stream) {
        // Callbacks are cleared before disconnecting so the TERMINATED states that disconnecting
        // brings do not reach onStreamState or onContextState as failures; nulling the pointers
        // makes a second close do nothing.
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

std::unique_ptr<OutputDevice> makePlatformDevice(StreamTiming timing)
{
    return std::make_unique<PulseDevice>(timing);
}

} // namespace quelvaro::audio
