// The Windows device: WASAPI in shared mode, event driven, on the audio
// thread alone, which it registers with the multimedia scheduler (MMCSS). The
// default render device is looked up here, never on the UI thread; a default
// that changes is told by the system (or, where it tells nothing, looked up
// once a second) and followed.
#include "audio/OutputDevice.h"
#include "audio/SteadyMs.h"
#include "audio/StreamShared.h"
#include "audio/WasapiRules.h"
#include "timer/SteadyTime.h"

#include <windows.h>

#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace quelvaro::audio {

namespace {

// Where the system tells nothing of a changed default device, it is looked
// up this often.
constexpr double DefaultCheckMs = 1000;
// KSDATAFORMAT_SUBTYPE_IEEE_FLOAT, spelled out: mingw-w64 names it through a
// library the program does not otherwise need.
constexpr GUID FloatSubtype{
    0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

template <typename T> void release(T *&p)
{
    if (p)
        p->Release();
    p = nullptr;
}

QString hresultText(HRESULT hr)
{
    return QStringLiteral("0x%1").arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

// Wine does not tell of a changed default device.
bool underWine()
{
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// An auto-reset event the UI thread sets.
class EventWakeup final : public Wakeup
{
public:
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

// Told by the system, on a thread of its own, when the devices change. It
// only notes it and wakes the audio thread, which looks.
class DeviceWatch final : public IMMNotificationClient
{
public:
    explicit DeviceWatch(std::shared_ptr<EventWakeup> wakeup) : m_wakeup(std::move(wakeup)) {}

    bool takeChange() { return m_changed.exchange(false); }

    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG refs = --m_refs;
        if (refs == 0)
            delete this;
        return refs;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void **out) override
    {
        if (iid != __uuidof(IUnknown) && iid != __uuidof(IMMNotificationClient)) {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        *out = static_cast<IMMNotificationClient *>(this);
        AddRef();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR) override
    {
        if (flow == eRender && role == eConsole)
            note();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR, DWORD) override
    {
        note();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR) override
    {
        note();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override
    {
        return S_OK;
    }

private:
    ~DeviceWatch() = default;
    void note()
    {
        m_changed.store(true);
        m_wakeup->signal();
    }

    const std::shared_ptr<EventWakeup> m_wakeup;
    std::atomic<ULONG> m_refs{1};
    std::atomic<bool> m_changed{false};
};

class WasapiDevice final : public OutputDevice
{
public:
    explicit WasapiDevice(StreamTiming timing)
        : m_timing(timing), m_wakeup(std::make_shared<EventWakeup>())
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
    // The enumerator, made now if an earlier attempt failed.
    HRESULT enumerator();
    bool initialize(IMMDevice *device);
    void feed();
    std::optional<double> latencyMs(UINT32 padding);
    bool failed(HRESULT hr, const QString &what);
    QString defaultId();
    void followDefault();

    const StreamTiming m_timing;
    const std::shared_ptr<EventWakeup> m_wakeup;
    DeviceEvents *m_events = nullptr;
    bool m_com = false;
    HANDLE m_mmcss = nullptr;
    HANDLE m_ready = nullptr;
    IMMDeviceEnumerator *m_enumerator = nullptr;
    DeviceWatch *m_watch = nullptr;
    bool m_poll = true;
    double m_nextCheck = 0;

    IAudioClient *m_client = nullptr;
    IAudioRenderClient *m_render = nullptr;
    IAudioClock *m_clock = nullptr;
    QString m_deviceId;
    wasapi::StreamFormat m_format;
    UINT32 m_bufferFrames = 0;
    double m_streamLatencyMs = 0;
    UINT64 m_clockFrequency = 0;
    UINT64 m_startedAt = 0;      // the clock's position at the last start
    std::uint64_t m_written = 0; // frames written since the stream began
    bool m_resting = false;
    std::vector<float> m_mono;
};

bool WasapiDevice::begin(DeviceEvents &events, QString *why)
{
    m_events = &events;
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    // Scheduled as audio: a busy machine does not hold the thread up past
    // its queue.
    DWORD task = 0;
    m_mmcss = AvSetMmThreadCharacteristicsW(L"Audio", &task);
    m_ready = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!m_ready || !m_wakeup->handle()) {
        *why = QStringLiteral("galat perangkat audio (%1)")
                   .arg(hresultText(HRESULT_FROM_WIN32(GetLastError())));
        return false;
    }
    enumerator();
    return true;
}

void WasapiDevice::end()
{
    close();
    if (m_watch && m_enumerator)
        m_enumerator->UnregisterEndpointNotificationCallback(m_watch);
    release(m_watch);
    release(m_enumerator);
    if (m_ready)
        CloseHandle(m_ready);
    if (m_mmcss)
        AvRevertMmThreadCharacteristics(m_mmcss);
    if (m_com)
        CoUninitialize();
}

HRESULT WasapiDevice::enumerator()
{
    if (m_enumerator)
        return S_OK;
    const HRESULT hr =
        CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                         __uuidof(IMMDeviceEnumerator), reinterpret_cast<void **>(&m_enumerator));
    if (FAILED(hr))
        return hr;
    auto *watch = new DeviceWatch(m_wakeup);
    if (SUCCEEDED(m_enumerator->RegisterEndpointNotificationCallback(watch)))
        m_watch = watch;
    else
        watch->Release();
    m_poll = !m_watch || underWine();
    return S_OK;
}

bool WasapiDevice::failed(HRESULT hr, const QString &what)
{
    if (SUCCEEDED(hr))
        return false;
    m_events->failed(hr == AUDCLNT_E_DEVICE_INVALIDATED ? QStringLiteral("perangkat audio hilang")
                                                        : what.arg(hresultText(hr)));
    return true;
}

void WasapiDevice::open()
{
    const QString noDevice = QStringLiteral("tidak ada perangkat audio (%1)");
    IMMDevice *device = nullptr;
    HRESULT hr = enumerator();
    if (SUCCEEDED(hr))
        hr = m_enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device);
    if (failed(hr, noDevice))
        return;
    LPWSTR rawId = nullptr;
    if (SUCCEEDED(device->GetId(&rawId))) {
        m_deviceId = QString::fromWCharArray(rawId);
        CoTaskMemFree(rawId);
    }
    const bool ready = initialize(device);
    release(device);
    if (!ready)
        return;
    m_mono.resize(m_bufferFrames);
    m_written = 0;
    m_startedAt = 0;
    m_resting = false;
    m_events->opened({m_deviceId, m_format.rate, false});
    // The first fill, so the device starts on sound of ours.
    feed();
    failed(m_client ? m_client->Start() : E_POINTER,
           QStringLiteral("perangkat audio tidak bisa dimulai (%1)"));
    m_nextCheck = steadyMs() + DefaultCheckMs;
}

bool WasapiDevice::initialize(IMMDevice *device)
{
    const QString cannotOpen = QStringLiteral("perangkat audio tidak bisa dibuka (%1)");
    HRESULT hr = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                                  reinterpret_cast<void **>(&m_client));
    if (failed(hr, cannotOpen))
        return false;
    wasapi::MixFormat mix;
    WAVEFORMATEX *mixFormat = nullptr;
    if (SUCCEEDED(m_client->GetMixFormat(&mixFormat))) {
        mix = {mixFormat->nChannels, int(mixFormat->nSamplesPerSec)};
        CoTaskMemFree(mixFormat);
    }
    m_format = wasapi::streamFormat(mix);
    WAVEFORMATEXTENSIBLE format{};
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = WORD(m_format.channels);
    format.Format.nSamplesPerSec = DWORD(m_format.rate);
    format.Format.wBitsPerSample = 32;
    format.Format.nBlockAlign = WORD(m_format.channels * sizeof(float));
    format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
    format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = 32;
    format.dwChannelMask = m_format.channelMask;
    format.SubFormat = FloatSubtype;
    // The engine still converts where it must (another channel layout).
    hr = m_client->Initialize(
        AUDCLNT_SHAREMODE_SHARED,
        AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
            AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY,
        REFERENCE_TIME(m_timing.latencyMs) * 10000, 0, &format.Format, nullptr);
    if (SUCCEEDED(hr))
        hr = m_client->SetEventHandle(m_ready);
    if (SUCCEEDED(hr))
        hr = m_client->GetBufferSize(&m_bufferFrames);
    if (SUCCEEDED(hr))
        hr = m_client->GetService(__uuidof(IAudioRenderClient),
                                  reinterpret_cast<void **>(&m_render));
    if (failed(hr, cannotOpen))
        return false;
    REFERENCE_TIME latency = 0;
    m_streamLatencyMs =
        SUCCEEDED(m_client->GetStreamLatency(&latency)) ? double(latency) / 10000.0 : 0;
    // Without a clock the queue says when a frame is heard, less exactly.
    if (FAILED(m_client->GetService(__uuidof(IAudioClock), reinterpret_cast<void **>(&m_clock))) ||
        FAILED(m_clock->GetFrequency(&m_clockFrequency)))
        release(m_clock);
    return true;
}

std::optional<double> WasapiDevice::latencyMs(UINT32 padding)
{
    UINT64 position = 0, at = 0;
    if (m_clock && SUCCEEDED(m_clock->GetPosition(&position, &at))) {
        // IAudioClock stamps its readings in 100 ns units of the counter.
        const auto now = UINT64(timer::performanceCounterNs() / 100);
        const double ageMs = double(now - std::min(at, now)) / 10000.0;
        return wasapi::latencyFromPosition({position, m_clockFrequency, ageMs}, m_startedAt,
                                           m_written, m_format.rate);
    }
    // Without a clock: what is queued plays first, then the stream's latency.
    return double(padding) * 1000.0 / m_format.rate + m_streamLatencyMs;
}

void WasapiDevice::feed()
{
    if (!m_client)
        return;
    UINT32 padding = 0;
    if (failed(m_client->GetCurrentPadding(&padding), QStringLiteral("galat perangkat audio (%1)")))
        return;
    // Frames the device played as silence meanwhile count as written.
    m_written += std::uint64_t(std::max<std::int64_t>(0, m_events->request(latencyMs(padding))));
    const UINT32 frames = m_bufferFrames > padding ? m_bufferFrames - padding : 0;
    if (frames == 0)
        return;
    BYTE *data = nullptr;
    if (failed(m_render->GetBuffer(frames, &data), QStringLiteral("galat perangkat audio (%1)")))
        return;
    m_events->render(m_mono.data(), int(frames));
    auto *out = reinterpret_cast<float *>(data);
    for (UINT32 i = 0; i < frames; ++i)
        for (int c = 0; c < m_format.channels; ++c)
            *out++ = m_mono[i];
    m_render->ReleaseBuffer(frames, 0);
    m_written += frames;
}

bool WasapiDevice::rest(bool on)
{
    if (on) {
        m_client->Stop();
        m_resting = true;
        return true;
    }
    // A device that went away while the stream rested is found out here.
    UINT64 at = 0;
    if (!m_clock || FAILED(m_clock->GetPosition(&m_startedAt, &at)))
        m_startedAt = 0;
    if (failed(m_client->Start(), QStringLiteral("perangkat audio tidak bisa dimulai (%1)")))
        return false;
    m_resting = false;
    return true;
}

bool WasapiDevice::wait(int timeoutMs)
{
    DWORD timeout = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
    if (m_client && m_poll)
        timeout =
            std::min<DWORD>(timeout, DWORD(std::max(1.0, std::ceil(m_nextCheck - steadyMs()))));
    HANDLE handles[2] = {m_wakeup->handle(), m_ready};
    const DWORD count = m_client && !m_resting ? 2 : 1;
    const DWORD woke = WaitForMultipleObjects(count, handles, FALSE, timeout);
    if (woke == WAIT_OBJECT_0 + 1)
        feed();
    followDefault();
    return woke != WAIT_FAILED;
}

void WasapiDevice::followDefault()
{
    const bool told = m_watch && m_watch->takeChange();
    const bool due = m_poll && steadyMs() >= m_nextCheck;
    if (!m_client || !(told || due))
        return;
    m_nextCheck = steadyMs() + DefaultCheckMs;
    // The user picked another output, or this one went away.
    if (defaultId() != m_deviceId)
        m_events->moved();
}

QString WasapiDevice::defaultId()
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

void WasapiDevice::close()
{
    if (m_client)
        m_client->Stop();
    release(m_clock);
    release(m_render);
    release(m_client);
    m_deviceId.clear();
    m_resting = false;
}

} // namespace

std::unique_ptr<OutputDevice> makePlatformDevice(StreamTiming timing)
{
    return std::make_unique<WasapiDevice>(timing);
}

} // namespace quelvaro::audio
