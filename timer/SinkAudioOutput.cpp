/*
 * Renders scheduled tones into the default audio output on a thread of its own and publishes the
 * playback clock to the calling thread. SinkAudioOutput builds an Engine, moves it to that thread
 * and opens it there through a queued call. The Engine makes a MixerDevice and a QAudioSink that
 * pulls from it. Cues cross into Shared::pending under its mutex; each pull swaps them out,
 * schedules them on the ToneMixer, renders exactly the frames asked for and stores the rendered
 * count, which currentTime divides by the rate. Failures reach the caller through Shared::failed,
 * set by a sink error or by failure() seeing the count stand still.
 */
#include "SinkAudioOutput.h"

#include <QAudioSink>
#include <QIODevice>
#include <QMediaDevices>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <vector>

namespace quelvaro {
namespace sound {

// A cue held by value in a fixed array, so it can be queued without allocating per tone; count
// says how many of the eight slots are in use.
struct Cue
{
    std::array<ToneSpec, 8> tones;
    size_t count = 0;
};

// What the UI thread and the device thread share.
struct Shared
{
    // Frames rendered so far, stored with release after each pull and read with acquire by
    // currentTime and failure.
    std::atomic<std::int64_t> frames{0};
    // Zero until the Engine has opened the sink; currentTime returns 0 while it is.
    std::atomic<int> rate{0};
    std::atomic<int> bufferFrames{0};
    std::atomic<bool> suspended{false};
    std::atomic<bool> failed{false};

    std::mutex lock; // guards the two below, held only to append or swap
    std::vector<Cue> pending;
    QString failure;

    // Keeps only the first reason; later calls still set failed. failed is stored after the lock
    // is released, so a reader that sees it true and then locks finds the text already written.
    void fail(const QString &why)
    {
        {
            std::lock_guard guard(lock);
            if (failure.isEmpty())
                failure = why;
        }
        failed.store(true);
    }
};

// The device pulls from here; each read renders exactly what it asks for.
class MixerDevice final : public QIODevice
{
public:
    // Room for 16 cues on both vectors, so swapping them back and forth in readData usually
    // allocates nothing on the audio thread.
    MixerDevice(std::shared_ptr<Shared> shared, const QAudioFormat &format)
        : m_shared(std::move(shared)), m_format(format), m_mixer(format.sampleRate())
    {
        m_taken.reserve(16);
        m_shared->pending.reserve(16);
    }

    bool isSequential() const override { return true; }
    // Claims about a megabyte more than is buffered, so the sink treats the device as an endless
    // stream and never waits for data; readData renders whatever it is asked for.
    qint64 bytesAvailable() const override { return (1 << 20) + QIODevice::bytesAvailable(); }

protected:
    qint64 writeData(const char *, qint64) override { return -1; }

    qint64 readData(char *data, qint64 maxlen) override
    {
        const int bytesPerFrame = m_format.bytesPerFrame();
        if (bytesPerFrame <= 0)
            return 0;
        // Only whole frames are rendered: with Int16 stereo (4 bytes per frame) a maxlen of 1023
        // gives 255 frames and 1020 bytes returned.
        const qint64 frames = maxlen / bytesPerFrame;
        if (frames <= 0)
            return 0;
        {
            // Held only for the swap. pending gets back the vector cleared last pull, empty but
            // with its capacity, so the UI thread never waits on rendering.
            std::lock_guard guard(m_shared->lock);
            m_taken.swap(m_shared->pending);
        }
        for (const Cue &cue : m_taken)
            m_mixer.schedule(std::span<const ToneSpec>(cue.tones.data(), cue.count));
        m_taken.clear();

        const int channels = m_format.channelCount();
        const int sampleBytes = m_format.bytesPerSample();
        qint64 done = 0;
        while (done < frames) {
            // Renders in chunks of at most Block mono samples, each copied to every channel: 1200
            // frames go as 512, 512 and 176.
            const int n = int(std::min<qint64>(frames - done, qint64(Block)));
            m_mixer.render(m_block.data(), n);
            char *out = data + done * bytesPerFrame;
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    writeSample(out, m_block[i]);
                    out += sampleBytes;
                }
            }
            done += n;
        }
        m_shared->frames.store(m_mixer.framesRendered(), std::memory_order_release);
        return frames * bytesPerFrame;
    }

private:
    static constexpr int Block = 512;

    // Converts one mono sample, expected in -1..1, to the device format. UInt8 is offset binary,
    // 0.0 giving 128 and 1.0 giving 255; the signed formats clamp symmetrically, so -1.0 gives
    // -32767 in Int16. Any other format is written as silence.
    void writeSample(char *out, float v) const
    {
        switch (m_format.sampleFormat()) {
        case QAudioFormat::UInt8: {
            const quint8 s = quint8(std::clamp(int(std::lround(v * 127.0f)) + 128, 0, 255));
            std::memcpy(out, &s, 1);
            break;
        }
        case QAudioFormat::Int16: {
            const qint16 s = qint16(std::clamp(std::lround(v * 32767.0f), -32767L, 32767L));
            std::memcpy(out, &s, 2);
            break;
        }
        case QAudioFormat::Int32: {
            const qint32 s = qint32(std::clamp<double>(std::llround(double(v) * 2147483647.0),
                                                       -2147483647.0, 2147483647.0));
            std::memcpy(out, &s, 4);
            break;
        }
        case QAudioFormat::Float:
            std::memcpy(out, &v, 4);
            break;
        default:
            std::memset(out, 0, size_t(m_format.bytesPerSample()));
        }
    }

    std::shared_ptr<Shared> m_shared;
    QAudioFormat m_format;
    ToneMixer m_mixer;
    std::vector<Cue> m_taken;
    std::array<float, Block> m_block{};
};

// Lives on the audio thread: the sink and the device it pulls from. A device
// that goes away shows as a clock standing still (see failure()). No
// QMediaDevices watch on this thread: with one, Qt 6.4's PulseAudio backend
// aborted now and then in its teardown at process exit.
class Engine final : public QObject
{
public:
    Engine(std::shared_ptr<Shared> shared, QAudioDevice device)
        : m_shared(std::move(shared)), m_device(std::move(device))
    {
    }

    // Starts from the device's preferred format and fills in any field it leaves unset. If the
    // result is still unsupported, it falls back to Int16 with one or two channels. rate is stored
    // before start, so currentTime has it once frames advance.
    void open()
    {
        QAudioFormat format = m_device.preferredFormat();
        if (format.sampleRate() <= 0)
            format.setSampleRate(48000);
        if (format.channelCount() <= 0)
            format.setChannelCount(2);
        if (format.sampleFormat() == QAudioFormat::Unknown)
            format.setSampleFormat(QAudioFormat::Int16);
        if (!m_device.isFormatSupported(format)) {
            format.setSampleFormat(QAudioFormat::Int16);
            format.setChannelCount(std::clamp(format.channelCount(), 1, 2));
        }

        m_source = new MixerDevice(m_shared, format);
        m_source->setParent(this);
        // Unbuffered: each pull renders just what the sink asked for.
        m_source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);

        m_sink = new QAudioSink(m_device, format, this);
        // Asks for BufferMs of audio: at 48000 Hz Int16 stereo, 60 ms is 2880 frames or 11520
        // bytes. bufferFrames is then read back from the sink after start rather than taken from
        // this request.
        m_sink->setBufferSize(format.bytesForDuration(SinkAudioOutput::BufferMs * 1000));
        QObject::connect(m_sink, &QAudioSink::stateChanged, this,
                         [this](QAudio::State) { watch(); });

        m_shared->rate.store(format.sampleRate());
        m_sink->start(m_source);
        m_shared->bufferFrames.store(format.framesForBytes(m_sink->bufferSize()));
        watch();
    }

    // Touches only a suspended sink; it runs on the audio thread through a queued call.
    void resume()
    {
        if (m_sink && m_sink->state() == QAudio::SuspendedState)
            m_sink->resume();
    }

    ~Engine() override
    {
        // The sink first: it must stop pulling before its source goes.
        if (m_sink) {
            // m_source, a child of this Engine, is destroyed by the QObject base after this body,
            // so after the sink.
            m_sink->stop();
            delete m_sink;
        }
    }

private:
    // A stop counts as a failure only with an error set. A device that quietly stops pulling is
    // caught by the stall check in failure() instead.
    void watch()
    {
        const QAudio::State state = m_sink->state();
        m_shared->suspended.store(state == QAudio::SuspendedState);
        if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError)
            m_shared->fail(errorText(m_sink->error()));
    }

    static QString errorText(QAudio::Error error)
    {
        switch (error) {
        case QAudio::OpenError:
            return QStringLiteral("perangkat audio tidak bisa dibuka");
        case QAudio::IOError:
            return QStringLiteral("galat masukan/keluaran perangkat audio");
        case QAudio::UnderrunError:
            return QStringLiteral("perangkat audio kehabisan data");
        case QAudio::FatalError:
            return QStringLiteral("galat fatal perangkat audio");
        default:
            return QStringLiteral("galat audio");
        }
    }

    std::shared_ptr<Shared> m_shared;
    QAudioDevice m_device;
    MixerDevice *m_source = nullptr;
    QAudioSink *m_sink = nullptr;
};

} // namespace sound

// Checks only that a default output exists; a device that then fails to open is reported later
// through failure().
std::unique_ptr<AudioOutput> SinkAudioOutput::open(QString *error)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull()) {
        if (error)
            *error = QStringLiteral("tidak ada perangkat audio");
        return nullptr;
    }
    return std::make_unique<SinkAudioOutput>(device);
}

SinkAudioOutput::SinkAudioOutput(const QAudioDevice &device)
    : m_shared(std::make_shared<sound::Shared>())
{
    // The stall timer starts here, so if failure() is polled and the device has not rendered
    // within StallMs, that also counts as stalled.
    m_sinceMoved.start();
    m_thread.setObjectName(QStringLiteral("quelvaro-audio"));
    m_engine = new sound::Engine(m_shared, device);
    m_engine->moveToThread(&m_thread);
    // The engine is deleted on its own thread once its event loop ends, which the destructor
    // brings about with quit and wait.
    QObject::connect(&m_thread, &QThread::finished, m_engine, &QObject::deleteLater);
    m_thread.start(QThread::TimeCriticalPriority);
    // Opening talks to the audio server: done on the audio thread, not here.
    QMetaObject::invokeMethod(
        m_engine, [e = m_engine] { e->open(); }, Qt::QueuedConnection);
}

SinkAudioOutput::~SinkAudioOutput()
{
    // The engine is deleted on its own thread as the thread finishes.
    m_thread.quit();
    m_thread.wait();
}

// Seconds rendered, e.g. 96000 frames at 48000 Hz give 2.0. This counts frames handed to the sink,
// so it runs ahead of what is heard by up to the buffer.
double SinkAudioOutput::currentTime() const
{
    const int rate = m_shared->rate.load();
    if (rate <= 0)
        return 0;
    return double(m_shared->frames.load(std::memory_order_acquire)) / rate;
}

bool SinkAudioOutput::suspended() const
{
    return m_shared->suspended.load();
}

void SinkAudioOutput::resume()
{
    QMetaObject::invokeMethod(
        m_engine, [e = m_engine] { e->resume(); }, Qt::QueuedConnection);
}

// Also the stall detector. The timer restarts whenever the frame count moved since the last call
// or the sink is suspended; a count still for more than StallMs between calls records a failure,
// so this needs regular polling. The lock is taken only once failed is set.
QString SinkAudioOutput::failure() const
{
    const std::int64_t frames = m_shared->frames.load(std::memory_order_acquire);
    if (frames != m_seenFrames || m_shared->suspended.load()) {
        m_seenFrames = frames;
        m_sinceMoved.start();
    } else if (m_sinceMoved.elapsed() > StallMs) {
        m_shared->fail(QStringLiteral("perangkat audio berhenti"));
    }
    if (!m_shared->failed.load())
        return {};
    std::lock_guard guard(m_shared->lock);
    return m_shared->failure;
}

void SinkAudioOutput::schedule(std::span<const ToneSpec> cue)
{
    sound::Cue c;
    // A span longer than eight tones is cut to its first eight. The copy is made before locking,
    // so the lock covers only push_back.
    c.count = std::min(cue.size(), c.tones.size());
    std::copy_n(cue.begin(), c.count, c.tones.begin());
    std::lock_guard guard(m_shared->lock);
    m_shared->pending.push_back(c);
}

int SinkAudioOutput::sampleRate() const
{
    return m_shared->rate.load();
}

int SinkAudioOutput::bufferFrames() const
{
    return m_shared->bufferFrames.load();
}

} // namespace quelvaro
