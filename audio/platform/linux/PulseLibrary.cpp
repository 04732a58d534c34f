// libpulse, loaded when the sound output first opens instead of when the
// program starts: it and the fifteen libraries it pulls in (sound file
// codecs, crypto, compression) cost start-up time a countdown that is never
// started does not need. The program is not linked against libpulse; the
// entry points the driver uses are defined here and forward to the library
// once it is loaded. pa_mainloop_new() is the driver's first call: it loads
// the library and returns null when it cannot, which the driver reports as
// an outage like any other.
#include <pulse/pulseaudio.h>

#include <dlfcn.h>

#include <mutex>

namespace {

// Each name here becomes a pointer member of Pulse and is looked up by dlsym under the same name;
// a new entry point also needs its own forwarding definition below, and a forward whose name is
// missing here fails to compile because Pulse has no such member.
#define QUELVARO_PULSE_ENTRY_POINTS(X)                                                             \
    X(pa_context_connect)                                                                          \
    X(pa_context_disconnect)                                                                       \
    X(pa_context_errno)                                                                            \
    X(pa_context_get_state)                                                                        \
    X(pa_context_new_with_proplist)                                                                \
    X(pa_context_set_state_callback)                                                               \
    X(pa_context_unref)                                                                            \
    X(pa_mainloop_dispatch)                                                                        \
    X(pa_mainloop_free)                                                                            \
    X(pa_mainloop_get_api)                                                                         \
    X(pa_mainloop_new)                                                                             \
    X(pa_mainloop_poll)                                                                            \
    X(pa_mainloop_prepare)                                                                         \
    X(pa_operation_unref)                                                                          \
    X(pa_proplist_free)                                                                            \
    X(pa_proplist_new)                                                                             \
    X(pa_proplist_sets)                                                                            \
    X(pa_stream_begin_write)                                                                       \
    X(pa_stream_connect_playback)                                                                  \
    X(pa_stream_cork)                                                                              \
    X(pa_stream_disconnect)                                                                        \
    X(pa_stream_flush)                                                                             \
    X(pa_stream_get_device_name)                                                                   \
    X(pa_stream_get_latency)                                                                       \
    X(pa_stream_get_state)                                                                         \
    X(pa_stream_get_timing_info)                                                                   \
    X(pa_stream_is_corked)                                                                         \
    X(pa_stream_is_suspended)                                                                      \
    X(pa_stream_new_with_proplist)                                                                 \
    X(pa_stream_set_state_callback)                                                                \
    X(pa_stream_set_suspended_callback)                                                            \
    X(pa_stream_set_underflow_callback)                                                            \
    X(pa_stream_set_write_callback)                                                                \
    X(pa_stream_trigger)                                                                           \
    X(pa_stream_unref)                                                                             \
    X(pa_stream_write)                                                                             \
    X(pa_strerror)

// Each pointer's type comes from the libpulse header's own declaration through decltype, so a
// pointer cannot disagree with the prototype the driver calls; loaded is set only when all of them
// were found.
struct Pulse
{
    // The argument is the name a member is declared by, not an expression.
    // NOLINTNEXTLINE(bugprone-macro-parentheses)
#define QUELVARO_PULSE_POINTER(name) decltype(&::name) name = nullptr;
    // Expands to one member per listed name, each starting as nullptr, so a member dlsym does not
    // find stays null.
    QUELVARO_PULSE_ENTRY_POINTS(QUELVARO_PULSE_POINTER)
#undef QUELVARO_PULSE_POINTER
    bool loaded = false;
};

// Loaded once, by whichever thread asks first; never unloaded (the library
// keeps threads and atexit handlers of its own).
const Pulse &pulse()
{
    // A function-local static, built on first use; it keeps null pointers and loaded false when
    // the load fails, and every later call sees that same state.
    static Pulse api;
    static std::once_flag once;
    // call_once runs the lambda exactly once even when threads race, and a return from it, failed
    // or not, counts as done, so a missing library is not looked for again in this process.
    std::call_once(once, [] {
        // RTLD_NOW resolves the library's own imports now, so a broken install fails here instead
        // of at a later call; RTLD_LOCAL keeps its symbols from being used to resolve libraries
        // loaded later.
        void *library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        // No library: api keeps its null pointers and loaded false, and pa_mainloop_new returns
        // null from then on.
        if (!library)
            return;
        // Resolved into a local copy and assigned to api only when complete, so api never holds a
        // partly filled set.
        Pulse found;
        // complete stays true only while every dlsym has returned non-null; one miss makes it
        // false for good.
        bool complete = true;
// dlsym on the library's handle searches that library and what it depends on, so it returns
// libpulse's functions and not the forwarding functions of the same names defined in this file.
#define QUELVARO_PULSE_RESOLVE(name)                                                               \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(library, #name));                       \
    complete = complete && found.name;
        // Expands to one lookup per listed name, in list order; a name missing from the library
        // leaves its pointer null and clears complete, but the remaining lookups still run.
        QUELVARO_PULSE_ENTRY_POINTS(QUELVARO_PULSE_RESOLVE)
#undef QUELVARO_PULSE_RESOLVE
        // A library without one of them is not one this program can use.
        if (!complete)
            return;
        // loaded is set on the copy, never on api directly, so the flag and the pointers become
        // visible together.
        found.loaded = true;
        // Whole-struct copy made inside call_once after every pointer is set, so any thread
        // returning from call_once sees it complete.
        api = found;
    });
    // Every caller gets the same object, which never changes after the first call.
    return api;
}

} // namespace

extern "C" {

// The driver's first call and the only forward that checks loaded: it triggers the load through
// pulse() and returns null when that failed, which PulseDevice::begin turns into its cannot-start
// message.
pa_mainloop *pa_mainloop_new(void)
{
    return pulse().loaded ? pulse().pa_mainloop_new() : nullptr;
}

// Everything else runs only after pa_mainloop_new() has succeeded.
#define QUELVARO_PULSE_FORWARD(result, name, params, args)                                         \
    result name params                                                                             \
    {                                                                                              \
        return pulse().name args;                                                                  \
    }

// Each forward is an extern "C" definition of a function the libpulse header declares, so its
// result, name and parameters must match that declaration, since C linkage allows no overload, and
// args must list the parameters in order; e.g. pa_mainloop_prepare(m, timeout) becomes a function
// returning pulse().pa_mainloop_prepare(m, timeout).
QUELVARO_PULSE_FORWARD(int, pa_context_connect,
                       (pa_context * c, const char *server, pa_context_flags_t flags,
                        const pa_spawn_api *api),
                       (c, server, flags, api))
QUELVARO_PULSE_FORWARD(void, pa_context_disconnect, (pa_context * c), (c))
QUELVARO_PULSE_FORWARD(int, pa_context_errno, (const pa_context *c), (c))
QUELVARO_PULSE_FORWARD(pa_context_state_t, pa_context_get_state, (const pa_context *c), (c))
QUELVARO_PULSE_FORWARD(pa_context *, pa_context_new_with_proplist,
                       (pa_mainloop_api * mainloop, const char *name, const pa_proplist *proplist),
                       (mainloop, name, proplist))
QUELVARO_PULSE_FORWARD(void, pa_context_set_state_callback,
                       (pa_context * c, pa_context_notify_cb_t cb, void *userdata),
                       (c, cb, userdata))
QUELVARO_PULSE_FORWARD(void, pa_context_unref, (pa_context * c), (c))
QUELVARO_PULSE_FORWARD(int, pa_mainloop_dispatch, (pa_mainloop * m), (m))
QUELVARO_PULSE_FORWARD(void, pa_mainloop_free, (pa_mainloop * m), (m))
QUELVARO_PULSE_FORWARD(pa_mainloop_api *, pa_mainloop_get_api, (pa_mainloop * m), (m))
QUELVARO_PULSE_FORWARD(int, pa_mainloop_poll, (pa_mainloop * m), (m))
QUELVARO_PULSE_FORWARD(int, pa_mainloop_prepare, (pa_mainloop * m, int timeout), (m, timeout))
QUELVARO_PULSE_FORWARD(void, pa_operation_unref, (pa_operation * o), (o))
QUELVARO_PULSE_FORWARD(void, pa_proplist_free, (pa_proplist * p), (p))
QUELVARO_PULSE_FORWARD(pa_proplist *, pa_proplist_new, (void), ())
QUELVARO_PULSE_FORWARD(int, pa_proplist_sets, (pa_proplist * p, const char *key, const char *value),
                       (p, key, value))
QUELVARO_PULSE_FORWARD(int, pa_stream_begin_write, (pa_stream * p, void **data, size_t *nbytes),
                       (p, data, nbytes))
QUELVARO_PULSE_FORWARD(int, pa_stream_connect_playback,
                       (pa_stream * s, const char *dev, const pa_buffer_attr *attr,
                        pa_stream_flags_t flags, const pa_cvolume *volume, pa_stream *sync_stream),
                       (s, dev, attr, flags, volume, sync_stream))
QUELVARO_PULSE_FORWARD(pa_operation *, pa_stream_cork,
                       (pa_stream * s, int b, pa_stream_success_cb_t cb, void *userdata),
                       (s, b, cb, userdata))
QUELVARO_PULSE_FORWARD(int, pa_stream_disconnect, (pa_stream * s), (s))
QUELVARO_PULSE_FORWARD(pa_operation *, pa_stream_flush,
                       (pa_stream * s, pa_stream_success_cb_t cb, void *userdata),
                       (s, cb, userdata))
QUELVARO_PULSE_FORWARD(const char *, pa_stream_get_device_name, (const pa_stream *s), (s))
QUELVARO_PULSE_FORWARD(int, pa_stream_get_latency,
                       (pa_stream * s, pa_usec_t *r_usec, int *negative), (s, r_usec, negative))
QUELVARO_PULSE_FORWARD(pa_stream_state_t, pa_stream_get_state, (const pa_stream *p), (p))
QUELVARO_PULSE_FORWARD(const pa_timing_info *, pa_stream_get_timing_info, (pa_stream * s), (s))
QUELVARO_PULSE_FORWARD(int, pa_stream_is_corked, (const pa_stream *s), (s))
QUELVARO_PULSE_FORWARD(int, pa_stream_is_suspended, (const pa_stream *s), (s))
QUELVARO_PULSE_FORWARD(pa_stream *, pa_stream_new_with_proplist,
                       (pa_context * c, const char *name, const pa_sample_spec *ss,
                        const pa_channel_map *map, pa_proplist *p),
                       (c, name, ss, map, p))
QUELVARO_PULSE_FORWARD(void, pa_stream_set_state_callback,
                       (pa_stream * s, pa_stream_notify_cb_t cb, void *userdata), (s, cb, userdata))
QUELVARO_PULSE_FORWARD(void, pa_stream_set_suspended_callback,
                       (pa_stream * p, pa_stream_notify_cb_t cb, void *userdata), (p, cb, userdata))
QUELVARO_PULSE_FORWARD(void, pa_stream_set_underflow_callback,
                       (pa_stream * p, pa_stream_notify_cb_t cb, void *userdata), (p, cb, userdata))
QUELVARO_PULSE_FORWARD(void, pa_stream_set_write_callback,
                       (pa_stream * p, pa_stream_request_cb_t cb, void *userdata),
                       (p, cb, userdata))
QUELVARO_PULSE_FORWARD(pa_operation *, pa_stream_trigger,
                       (pa_stream * s, pa_stream_success_cb_t cb, void *userdata),
                       (s, cb, userdata))
QUELVARO_PULSE_FORWARD(void, pa_stream_unref, (pa_stream * s), (s))
QUELVARO_PULSE_FORWARD(int, pa_stream_write,
                       (pa_stream * p, const void *data, size_t nbytes, pa_free_cb_t free_cb,
                        int64_t offset, pa_seek_mode_t seek),
                       (p, data, nbytes, free_cb, offset, seek))
QUELVARO_PULSE_FORWARD(const char *, pa_strerror, (int error), (error))

#undef QUELVARO_PULSE_FORWARD

} // extern "C"
