#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace quelvaro::audio {

class Wakeup;

// How far ahead the stream is kept full, and how long after its due time a
// cue is heard: the latency plus a request and room for this thread's
// wake-up. Cues due closer than that are late. Tests that study the sound
// sample by sample give a busy machine more room.
struct StreamTiming
{
    int latencyMs = 50;
    double leadMs = 120;
};

// A stream as its device opened it.
struct DeviceStream
{
    QString name;
    int rate = 48000;
    // Opened on a sink that is suspended now: it plays once that resumes.
    bool suspended = false;
};

// What a device tells the feeding loop (StreamLoop), from inside its own
// calls on the audio thread. Failures are only noted there and acted on once
// the device's call has returned, so a device is never closed from inside a
// callback of its sound library.
class DeviceEvents
{
public:
    // An answer of the sound system is now owed within the loop's answer
    // limit; `ifLate` is the outage reported when it does not come.
    virtual void awaiting(const QString &ifLate) = 0;
    // The stream exists and will ask for frames.
    virtual void opened(const DeviceStream &stream) = 0;
    // The stream or the sound system is gone or broken.
    virtual void failed(const QString &why) = 0;
    // The default device is another one now: the stream is opened afresh
    // there, with no outage.
    virtual void moved() = 0;
    // The device stopped playing by itself (a suspended sink), or resumed.
    virtual void suspended(bool on) = 0;
    virtual void underrun() = 0;
    // The device asks for frames. `latencyMs`: when the next frame written
    // will be heard, from now, if the device can tell yet. Returns how many
    // frames the device played as silence meanwhile: it writes after them.
    virtual std::int64_t request(std::optional<double> latencyMs) = 0;
    // Renders the next `frames` mono samples of this request.
    virtual void render(float *mono, int frames) = 0;

protected:
    ~DeviceEvents() = default;
};

// One platform's sound device, and only that: it opens a stream on the
// default output, writes what the loop renders, rests it and wakes it, and
// waits for its requests. When to do which, the timeline, the rest policy and
// the stall and retry bookkeeping are the loop's, on every platform.
// Made on the UI thread; everything else runs on the audio thread.
class OutputDevice
{
public:
    virtual ~OutputDevice() = default;
    // What interrupts wait(); made before the audio thread starts.
    virtual std::shared_ptr<Wakeup> wakeup() = 0;
    // The audio thread's set-up and its end. False when this thread cannot
    // play at all, with why.
    virtual bool begin(DeviceEvents &events, QString *why) = 0;
    virtual void end() = 0;
    // Asks for a stream on the default output; answered through opened() or
    // failed(), at once or later.
    virtual void open() = 0;
    virtual void close() = 0;
    // Rests the stream (corked, stopped) or wakes it; false when that failed,
    // said through failed().
    virtual bool rest(bool on) = 0;
    // Waits up to `timeoutMs` (-1: no limit) for the wakeup, the stream's
    // requests and the sound system's answers, and hands them to the events.
    // False when it can wait no more.
    virtual bool wait(int timeoutMs) = 0;
};

// The device of this platform: PulseAudio on Linux, WASAPI on Windows.
std::unique_ptr<OutputDevice> makePlatformDevice(StreamTiming timing = {});

} // namespace quelvaro::audio
