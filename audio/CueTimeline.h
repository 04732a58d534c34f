#pragma once

#include "audio/ToneMixer.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace quelvaro::audio {

// One cue as the output receives it: its tones as offsets from the moment it
// is due, that moment on the output's steady clock. Plain data, copied from
// the UI thread to the audio thread.
struct TimedCue
{
    static constexpr size_t MaxTones = 8;

    double dueMs = 0;
    std::array<ToneSpec, MaxTones> tones{}; // start: seconds after dueMs
    size_t count = 0;
    // A cue handed over ahead carries an id (0: none), by which it can be
    // taken back until its first frame is written; a cue with `withdraw`
    // set only takes back the one with its id.
    std::uint64_t id = 0;
    bool withdraw = false;
};

// Places cues on the frames of an output stream and renders them. The stream
// says at every pull when the next frame it asks for will be heard, on the
// same steady clock the cues are due on; a cue is then placed at the frame
// heard `lead` after its due time, so cues a second apart are heard a second
// apart however the pulls fall, and also before the stream has settled.
//
// A cue whose frame has already gone (the stream started late, or the audio
// thread was held up) is late: it is never dropped but starts at the next
// frame, all its tones shifted alike, and says so in one line. No cue starts
// on top of one played late: it waits until that one has ended, so two late
// ticks come one after the other, never together.
//
// Not thread-safe: used by the audio thread alone (or a test).
class CueTimeline
{
public:
    // A stream plays its frames at its device's pace, which drifts from the
    // steady clock by a few parts in ten thousand at most, while single
    // readings jitter by however late this thread woke (tens of ms on a
    // loaded machine). So the mapping moves by at most SlewMs a reading
    // towards them, and is taken afresh only when BreakReadings readings in
    // a row disagree by more than BreakMs (a device that changed).
    // A stream that has just started (or come back) settles first: for
    // SettleMs its readings are taken as they come.
    static constexpr double SettleMs = 500;
    static constexpr double SlewMs = 0.02;
    static constexpr double BreakMs = 50;
    static constexpr int BreakReadings = 5;
    // After a cue played late has ended, the next waits this much longer, so
    // that two ticks that both come late are heard as two.
    static constexpr double LateGapMs = 150;

    CueTimeline(int sampleRate, double leadMs);

    int sampleRate() const { return m_mixer.sampleRate(); }
    // A stream of another rate: the waiting cues stay, what was placed on
    // the old stream's frames goes with it.
    void setSampleRate(int rate);
    double leadMs() const { return m_leadMs; }
    // The next frame render() writes.
    std::int64_t writeFrame() const { return m_mixer.framesRendered(); }

    // The stream's word, at steady time `nowMs`: the next frame written will
    // be heard `latencyMs` from now. A negative latency means the stream ran
    // dry and went on playing silence (it never stops for want of data, so
    // its frames keep their times): the frames already past are skipped, and
    // their number returned, for the stream to skip too.
    std::int64_t observe(double nowMs, double latencyMs);
    bool mapped() const { return m_mapped; }
    // The stream stopped or went away: nothing is placed until it speaks
    // again.
    void unmap() { m_mapped = false; }
    // When `frame` is heard, on the steady clock; needs a mapping.
    double heardAtMs(std::int64_t frame) const;

    // Takes a cue to place when its frames are written, or takes one back.
    void add(const TimedCue &cue);
    // Places what can be placed and renders `frames` mono samples.
    void render(float *out, int frames);

    // Cues waiting for a mapping or for their frame to come near.
    size_t waiting() const { return m_waiting.size(); }
    // Whether anything is still to be heard: waiting or sounding.
    bool busy() const { return !m_waiting.empty() || sounding(); }
    // Whether placed tones are still to be rendered.
    bool sounding() const { return m_mixer.liveTones() > 0; }
    // The earliest due time among the waiting cues; infinity when none.
    double nextWaitingMs() const;
    // The cues played late so far, and how late the last one was heard
    // (diagnostics and tests).
    int playedLate() const { return m_late; }
    double lastLateMs() const { return m_lastLateMs; }

private:
    void place(int frames);
    void skip(std::int64_t frames);

    ToneMixer m_mixer;
    double m_leadMs;
    bool m_mapped = false;
    std::int64_t m_anchorFrame = 0;
    double m_anchorMs = 0;
    int m_offReadings = 0;
    double m_mappedAtMs = 0;
    std::vector<TimedCue> m_waiting;
    std::vector<float> m_scratch;
    // The first frame after the last cue played late has ended.
    std::int64_t m_clearFrame = 0;
    int m_late = 0;
    double m_lastLateMs = 0;
};

} // namespace quelvaro::audio
