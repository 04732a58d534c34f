// The Windows driver: WASAPI in shared mode, event driven, on this thread
// alone. The default render device is looked up here, never on the UI
// thread; a device that goes away (unplugged, disabled) or a default that
// changes is noticed here and opened afresh. While no cue is near the
// stream is stopped (CorkPolicy), so the device stops asking for silence.
#include "CorkPolicy.h"
#include "StreamDriver.h"
#include "StreamShared.h"

#include <windows.h>

#include <audioclient.h>
#include <mmdeviceapi.h>

#include <QString>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace quelvaro::audio {

namespace {

// This is the fixed stream rate. AUTOCONVERTPCM lets the shared-mode engine resample it for the
// device, and the same rate converts padding frames into milliseconds.
constexpr int Rate = 48000;
// When a playing stream has not been fed for this long, run() treats the device as failed.
constexpr int StallMs = 1000;
// After a failure, no open is tried again before this much time passes.
constexpr int RetryMs = 1000;
// How often the default device is compared with the one in use.
constexpr int DefaultCheckMs = 1000;

// Every time in the loop uses this clock, the same steady clock on which the UI side states
// expected().
double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// The pointer is set to null after release, so a second call is harmless.
template <typename T> void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

// Formats the HRESULT as eight hex digits for the outage message.
QString hresultText(HRESULT hr)
{
    return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

// An auto-reset event the UI thread sets.
class EventWakeup final : public Wakeup
{
public:
    // The event is auto-reset and starts unset. If it cannot be created, the handle is null and
    // signal() does nothing.
    EventWakeup() : m_event(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~EventWakeup() override
    {
        if (m_event)
            CloseHandle(m_event);
    }
    void signal() override
    {
        if (m_event)
            SetEvent(m_event);
    }
    HANDLE handle() const { return m_event; }

private:
    HANDLE m_event;
};

class WasapiDriver final : public StreamDriver
{
public:
    // The wakeup exists from construction on, so the UI side can hold it before run() starts.
    explicit WasapiDriver(StreamTiming timing)
        : m_timing(timing), m_wakeup(std::make_shared<EventWakeup>())
    {
    }
    std::shared_ptr<Wakeup> wakeup() override { return m_wakeup; }
    void run(StreamShared &shared) override;

private:
    bool open(double now);
    void close();
    void fail(const QString &why, double now);
    bool feed(double now);
    // Stops the stream while no cue is near and starts it ahead of one.
    void rest(double now);
    QString defaultId();

    const StreamTiming m_timing;
    const std::shared_ptr<EventWakeup> m_wakeup;
    StreamShared *m_shared = nullptr;
    IMMDeviceEnumerator *m_enumerator = nullptr;
    IAudioClient *m_client = nullptr;
    IAudioRenderClient *m_render = nullptr;
    // This event is set by WASAPI when buffer space frees up. It is created in run().
    HANDLE m_ready = nullptr;
    UINT32 m_bufferFrames = 0;
    int m_channels = 2;
    // The stream latency in milliseconds, added to the queued time when mapping frames to steady
    // time.
    double m_deviceLatencyMs = 0;
    QString m_deviceId;
    // Steady time before which no reopen is tried.
    double m_retryAt = 0;
    double m_lastFed = 0;
    double m_nextDefaultCheck = 0;
    // The number of feeds since the last open; the first one is the initial fill.
    int m_feeds = 0;
    // True while rest() has stopped the stream but kept it open.
    bool m_stopped = false;
    // Steady time until which the last sound written is still being heard; minus infinity when
    // none.
    double m_soundUntil = -std::numeric_limits<double>::infinity();
    // When rest() wants to decide again; infinity when it has nothing to wait for.
    double m_recheckAt = std::numeric_limits<double>::infinity();
    // Time of the last restart from rest, or 0. The next mapped feed turns it into wakeMs.
    double m_wokeAt = 0;
    std::optional<CueTimeline> m_timeline;
    std::vector<TimedCue> m_incoming;
    std::vector<float> m_mono;
};

// Returns the id of the current default console render endpoint, or an empty string when the
// lookup fails.
QString WasapiDriver::defaultId()
{
    IMMDevice *device = nullptr;
    QString id;
    if (m_enumerator &&
        SUCCEEDED(m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device))) {
        LPWSTR raw = nullptr;
        if (SUCCEEDED(device->GetId(&raw))) {
            id = QString::fromWCharArray(raw);
            CoTaskMemFree(raw);
        }
    }
    release(device);
    return id;
}

bool WasapiDriver::open(double now)
{
    // Closing first releases any previous client. open() serves both the first open and a switch
    // to a new default device.
    close();
    IMMDevice *device = nullptr;
    HRESULT hr = m_enumerator ? m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device)
                              : E_POINTER;
    if (FAILED(hr)) {
        fail(QStringLiteral("tidak ada perangkat audio (%1)").arg(hresultText(hr)), now);
        return false;
    }
    LPWSTR rawId = nullptr;
    if (SUCCEEDED(device->GetId(&rawId))) {
        m_deviceId = QString::fromWCharArray(rawId);
        CoTaskMemFree(rawId);
    }
    hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                          reinterpret_cast<void **>(&m_client));
    release(device);
    if (FAILED(hr)) {
        fail(QStringLiteral("perangkat audio tidak bisa dibuka (%1)").arg(hresultText(hr)), now);
        return false;
    }
    WAVEFORMATEX *mix = nullptr;
    if (SUCCEEDED(m_client->GetMixFormat(&mix))) {
        // The channel count comes from the mix format, clamped to 1–8; it keeps its previous value
        // if GetMixFormat fails.
        m_channels = std::clamp<int>(mix->nChannels, 1, 8);
        CoTaskMemFree(mix);
    }
    // Our own format; the audio engine converts it to the device's.
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
    format.nChannels = WORD(m_channels);
    format.nSamplesPerSec = Rate;
    format.wBitsPerSample = 32;
    format.nBlockAlign = WORD(format.nChannels * sizeof(float));
    format.nAvgBytesPerSec = format.nSamplesPerSec * format.nBlockAlign;
    // REFERENCE_TIME counts 100 ns units, 10000 per millisecond: a latency of 20 ms becomes
    // 200000.
    const REFERENCE_TIME buffer = REFERENCE_TIME(m_timing.latencyMs) * 10000;
    hr = m_client->Initialize(AUDCLNT_SHAREMODE_SHARED,
                              AUDCLNT_STREAMFLAGS_EVENTCALLBACK |
                                  AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                                  AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
                              buffer, 0, &format, nullptr);
    // Each step runs only when the previous one succeeded, and the first failure falls through to
    // fail(), which closes the client.
    if (SUCCEEDED(hr))
        hr = m_client->SetEventHandle(m_ready);
    if (SUCCEEDED(hr))
        hr = m_client->GetBufferSize(&m_bufferFrames);
    if (SUCCEEDED(hr))
        hr = m_client->GetService(__uuidof(IAudioRenderClient),
                                  reinterpret_cast<void **>(&m_render));
    REFERENCE_TIME latency = 0;
    if (SUCCEEDED(hr) && SUCCEEDED(m_client->GetStreamLatency(&latency)))
        m_deviceLatencyMs = double(latency) / 10000.0;
    if (FAILED(hr)) {
        fail(QStringLiteral("perangkat audio tidak bisa dibuka (%1)").arg(hresultText(hr)), now);
        return false;
    }
    // The new stream's frames must not be matched to the old mapping. Resetting m_feeds marks the
    // next feed as the initial fill.
    m_timeline->unmap();
    m_feeds = 0;
    // The buffer is filled before Start so the device begins with data; feed() reports its own
    // failures.
    if (!feed(now))
        return false;
    hr = m_client->Start();
    if (FAILED(hr)) {
        fail(QStringLiteral("perangkat audio tidak bisa dimulai (%1)").arg(hresultText(hr)), now);
        return false;
    }
    m_lastFed = now;
    m_shared->streamsOpened.fetch_add(1);
    StreamShared::reportUp(m_deviceId);
    return true;
}

bool WasapiDriver::feed(double now)
{
    UINT32 padding = 0;
    // Padding is the number of frames queued but not yet played.
    HRESULT hr = m_client->GetCurrentPadding(&padding);
    if (FAILED(hr)) {
        fail(hr == AUDCLNT_E_DEVICE_INVALIDATED
                 ? QStringLiteral("perangkat audio hilang")
                 : QStringLiteral("galat perangkat audio (%1)").arg(hresultText(hr)),
             now);
        return false;
    }
    ++m_feeds;
    m_lastFed = now;
    // What is queued plays first, then the device's own latency. Mapped once
    // the device has taken more than the first fill.
    if (m_feeds >= 2) {
        // A padding of 960 frames at 48000 Hz is 20 ms; with 10 ms of device latency, a frame
        // written now is heard 30 ms from now.
        const double latency = double(padding) * 1000.0 / Rate + m_deviceLatencyMs;
        m_timeline->observe(now, latency);
        m_shared->latencyMs.store(latency);
        if (m_wokeAt > 0) {
            m_shared->wakeMs.store(now - m_wokeAt);
            m_wokeAt = 0;
        }
    }
    // Free space is the buffer minus what is queued, and zero if padding ever exceeds it.
    const UINT32 frames = m_bufferFrames > padding ? m_bufferFrames - padding : 0;
    if (frames == 0)
        return true;
    BYTE *data = nullptr;
    hr = m_render->GetBuffer(frames, &data);
    if (FAILED(hr)) {
        fail(QStringLiteral("galat perangkat audio (%1)").arg(hresultText(hr)), now);
        return false;
    }
    m_mono.resize(frames);
    // This is read before render() because render may finish the last tone; sound is in the block
    // if either reading is true.
    const bool sounding = m_timeline->sounding();
    m_timeline->render(m_mono.data(), int(frames));
    // A stopped stream keeps what it holds for later: it must not stop
    // before the last sound written is heard.
    if (sounding || m_timeline->sounding())
        m_soundUntil = m_timeline->mapped()
                           ? m_timeline->heardAtMs(m_timeline->writeFrame())
                           : now + double(padding + frames) * 1000.0 / Rate + m_deviceLatencyMs;
    auto *out = reinterpret_cast<float *>(data);
    // The mono signal is copied to every channel, interleaved frame by frame.
    for (UINT32 i = 0; i < frames; ++i)
        for (int c = 0; c < m_channels; ++c)
            *out++ = m_mono[i];
    m_render->ReleaseBuffer(frames, 0);
    m_shared->frames.store(m_timeline->writeFrame());
    return true;
}

void WasapiDriver::rest(double now)
{
    // Reset here so that only the decision below sets a recheck time.
    m_recheckAt = std::numeric_limits<double>::infinity();
    // A new stream plays until the device has taken more than its first fill.
    if (!m_client || m_feeds < 2)
        return;
    // The nearer of the cue the UI side announced and the earliest cue waiting in the timeline.
    const double next = std::min(m_shared->expected(), m_timeline->nextWaitingMs());
    const auto decision = CorkPolicy::decide(!m_stopped, now, next, m_soundUntil);
    m_recheckAt = decision.recheckAtMs;
    // When play differs from m_stopped, the stream is already in the decided state: playing and
    // not stopped, or resting and stopped.
    if (decision.play != m_stopped)
        return;
    if (!decision.play) {
        m_client->Stop();
        m_stopped = true;
        m_shared->resting.store(true);
        // Its frames no longer keep time while it rests.
        m_timeline->unmap();
        return;
    }
    // A device that went away while the stream rested is found out here.
    const HRESULT hr = m_client->Start();
    if (FAILED(hr)) {
        fail(hr == AUDCLNT_E_DEVICE_INVALIDATED
                 ? QStringLiteral("perangkat audio hilang")
                 : QStringLiteral("perangkat audio tidak bisa dimulai (%1)").arg(hresultText(hr)),
             now);
        return;
    }
    m_stopped = false;
    m_shared->resting.store(false);
    m_shared->wakes.fetch_add(1);
    // The stall clock restarts here, so the time spent resting does not count as a stall.
    m_wokeAt = now;
    m_lastFed = now;
}

void WasapiDriver::fail(const QString &why, double now)
{
    // After fail(), run() opens again once now reaches m_retryAt.
    StreamShared::reportDown(why);
    close();
    m_retryAt = now + RetryMs;
}

void WasapiDriver::close()
{
    if (m_client)
        m_client->Stop();
    release(m_render);
    release(m_client);
    m_deviceId.clear();
    // Resting is cleared, so a reopened stream starts out playing until rest() decides.
    m_stopped = false;
    m_soundUntil = -std::numeric_limits<double>::infinity();
    if (m_shared)
        m_shared->resting.store(false);
    if (m_timeline)
        m_timeline->unmap();
}

void WasapiDriver::run(StreamShared &shared)
{
    m_shared = &shared;
    // COM is joined as multithreaded on this thread and left only if joining succeeded.
    const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    m_ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // If the enumerator cannot be created, it stays null; open() then fails with E_POINTER and
    // retries every RetryMs.
    CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                     __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&m_enumerator));
    // The timeline is created before any open, since open() and feed() dereference it.
    m_timeline.emplace(Rate, m_timing.leadMs);
    m_incoming.reserve(StreamShared::MaxPending);
    shared.rate.store(Rate);
    shared.leadMs.store(m_timing.leadMs);

    while (!shared.quitRequested()) {
        const double now = steadyMs();
        // This clears the wake flag; the wait below already returns on the wakeup event itself.
        shared.takeWake();
        shared.takeCues(m_incoming);
        for (const TimedCue &cue : m_incoming)
            m_timeline->add(cue);
        m_incoming.clear();
        // While frames are not mapped to steady time, the timeline drops what is stale against
        // now.
        if (!m_timeline->mapped())
            m_timeline->dropStale(now);

        // Only one action runs per pass: an open once the retry time is reached, a stall check
        // only while playing, or otherwise a check of the default device at most every
        // DefaultCheckMs.
        if (!m_client) {
            if (now >= m_retryAt)
                open(now);
        } else if (!m_stopped && now - m_lastFed > StallMs) {
            fail(QStringLiteral("perangkat audio berhenti"), now);
        } else if (now >= m_nextDefaultCheck) {
            // The user picked another output: follow it.
            m_nextDefaultCheck = now + DefaultCheckMs;
            if (defaultId() != m_deviceId)
                open(now);
        }

        rest(now);

        HANDLE handles[2] = {m_wakeup->handle(), m_ready};
        // A closed or resting stream gets no buffer events, so only the wakeup event is waited on.
        const DWORD count = m_client && !m_stopped ? 2 : 1;
        // The deadline for the next timed action: the retry, the stall limit, the default check,
        // or rest's recheck.
        double until = !m_client   ? m_retryAt
                       : m_stopped ? m_nextDefaultCheck
                                   : std::min(m_lastFed + StallMs, m_nextDefaultCheck);
        until = std::min(until, m_recheckAt);
        // Rounding up keeps the wait from ending just short of the deadline: 2.3 ms becomes 3. The
        // clamp keeps each wait within 1–1000 ms.
        const DWORD timeout = DWORD(std::clamp(std::ceil(until - steadyMs()), 1.0, 1000.0));
        const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, timeout);
        // Only the buffer event feeds; a timeout or a wakeup just goes round the loop again.
        if (woke == WAIT_OBJECT_0 + 1 && m_client && !m_stopped)
            feed(steadyMs());
    }

    // After a quit, the stream and COM objects are released on this same thread.
    close();
    release(m_enumerator);
    if (m_ready)
        CloseHandle(m_ready);
    if (com)
        CoUninitialize();
}

} // namespace

std::unique_ptr<StreamDriver> makePlatformDriver(StreamTiming timing)
{
    return std::make_unique<WasapiDriver>(timing);
}

} // namespace quelvaro::audio
