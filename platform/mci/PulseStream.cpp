/*
 * Feeds a PulseAudio playback stream from a render callback running on the server's threaded main
 * loop. Open builds the stream through Connect, which creates the loop, context and stream under
 * the loop's lock and waits in WaitReady until state callbacks report them ready. Write requests
 * are ignored until Start, which fills what the server can take at once. Fill renders planar left
 * and right buffers, interleaves them into the server's buffer, and after kSteadyAfterFrames asks
 * once for the larger buffer. The destructor clears callbacks before disconnecting and stopping
 * the loop.
 */
#include "platform/mci/PulseStream.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <atomic>

namespace mci {
namespace {

// One frame is two native-endian floats, left then right, matching the stream format in Connect;
// 512 frames are 4096 bytes.
constexpr std::size_t kFrameBytes = 2 * sizeof(float);
// The most frames rendered in one call of the render function.
constexpr std::size_t kMaxRenderFrames = 4096;

// Shared by every stream and atomic, since underflows arrive on each stream's loop thread while
// Dropouts may be read elsewhere.
std::atomic<std::uint64_t> g_dropouts{0};

// Lengths are in bytes; fields set to (uint32_t)-1 are left to the server. For 1024 and 512
// frames: tlength 8192, minreq 4096.
pa_buffer_attr BufferOf(int bufferFrames, int requestFrames) {
  pa_buffer_attr attr;
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.tlength = static_cast<std::uint32_t>(bufferFrames * kFrameBytes);
  attr.prebuf = static_cast<std::uint32_t>(-1);
  attr.minreq = static_cast<std::uint32_t>(requestFrames * kFrameBytes);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  return attr;
}

}  // namespace

std::unique_ptr<PulseStream> PulseStream::Open(int rate, RenderFn render, void* data) {
  // On failure the partly built stream is destroyed here, and the destructor releases what Connect
  // made.
  std::unique_ptr<PulseStream> stream(new PulseStream(render, data));
  if (!stream->Connect(rate)) return nullptr;
  return stream;
}

bool PulseStream::Connect(int rate) {
  m_loop = pa_threaded_mainloop_new();
  if (m_loop == nullptr) return false;
  pa_threaded_mainloop_set_name(m_loop, "vusk-audio");
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Vusk");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "vusk");
  pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
  m_context =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(m_loop), "Vusk", properties);
  // The property list is freed here because the free at the end is not reached on this path.
  if (m_context == nullptr || pa_threaded_mainloop_start(m_loop) < 0) {
    pa_proplist_free(properties);
    return false;
  }
  // Holding the lock keeps callbacks from running until setup is done; pa_threaded_mainloop_wait
  // releases it while blocked.
  pa_threaded_mainloop_lock(m_loop);
  pa_context_set_state_callback(m_context, &PulseStream::OnContextState, this);
  // With m_stream still null, WaitReady waits only for the context.
  bool ok = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0 && WaitReady();
  if (ok) {
    pa_sample_spec format;
    format.format = PA_SAMPLE_FLOAT32NE;
    format.rate = static_cast<std::uint32_t>(rate);
    format.channels = 2;
    m_stream = pa_stream_new_with_proplist(m_context, "MIDI", &format, nullptr, properties);
    ok = m_stream != nullptr;
  }
  if (ok) {
    pa_stream_set_state_callback(m_stream, &PulseStream::OnStreamState, this);
    pa_stream_set_write_callback(m_stream, &PulseStream::OnWrite, this);
    pa_stream_set_underflow_callback(m_stream, &PulseStream::OnUnderflow, this);
    const pa_buffer_attr attr = BufferOf(kStartBufferFrames, kStartRequestFrames);
    ok = pa_stream_connect_playback(m_stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                    nullptr) >= 0 &&
         WaitReady();
  }
  pa_threaded_mainloop_unlock(m_loop);
  pa_proplist_free(properties);
  return ok;
}

// Each state callback signals the loop so this re-checks; a failed context or stream returns false
// instead of waiting forever.
bool PulseStream::WaitReady() {
  for (;;) {
    const pa_context_state_t context = pa_context_get_state(m_context);
    if (!PA_CONTEXT_IS_GOOD(context)) return false;
    if (m_stream == nullptr) {
      if (context == PA_CONTEXT_READY) return true;
    } else {
      const pa_stream_state_t stream = pa_stream_get_state(m_stream);
      if (!PA_STREAM_IS_GOOD(stream)) return false;
      if (stream == PA_STREAM_READY) return true;
    }
    pa_threaded_mainloop_wait(m_loop);
  }
}

void PulseStream::OnContextState(pa_context*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseStream*>(self)->m_loop, 0);
}

void PulseStream::OnStreamState(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseStream*>(self)->m_loop, 0);
}

void PulseStream::OnWrite(pa_stream*, std::size_t bytes, void* self) {
  auto* stream = static_cast<PulseStream*>(self);
  // A request before the start is answered by Start.
  if (stream->m_started) stream->Fill(bytes);
}

void PulseStream::OnUnderflow(pa_stream*, void* self) {
  // A server may take its first block in one go, before the stream is
  // under way; only later underflows are dropouts.
  if (static_cast<PulseStream*>(self)->m_steady) g_dropouts.fetch_add(1);
}

std::uint64_t PulseStream::Dropouts() {
  return g_dropouts.load();
}

// The lock keeps OnWrite from filling at the same time; the first request came before m_started
// and was ignored, so it is answered here. (size_t)-1 means the size could not be read.
void PulseStream::Start() {
  pa_threaded_mainloop_lock(m_loop);
  if (!m_started) {
    m_started = true;
    const std::size_t writable = pa_stream_writable_size(m_stream);
    if (writable != static_cast<std::size_t>(-1)) Fill(writable);
  }
  pa_threaded_mainloop_unlock(m_loop);
}

void PulseStream::Fill(std::size_t bytes) {
  while (bytes >= kFrameBytes) {
    void* buffer = nullptr;
    // Each pass renders at most 4096 frames: 40000 bytes go as 32768, then 7232 (904 frames).
    std::size_t size = std::min(bytes, kMaxRenderFrames * kFrameBytes);
    if (pa_stream_begin_write(m_stream, &buffer, &size) < 0 || buffer == nullptr) return;
    // The server may offer another size; the smaller of offer and request is written, and less
    // than one frame cancels the write.
    const std::size_t frames = std::min(size, bytes) / kFrameBytes;
    if (frames == 0) {
      pa_stream_cancel_write(m_stream);
      return;
    }
    m_left.resize(frames);
    m_right.resize(frames);
    float* outs[2] = {m_left.data(), m_right.data()};
    m_render(m_data, static_cast<int>(frames), 0, nullptr, 2, outs);
    auto* samples = static_cast<float*>(buffer);
    for (std::size_t i = 0; i < frames; ++i) {
      samples[2 * i] = m_left[i];
      samples[2 * i + 1] = m_right[i];
    }
    if (pa_stream_write(m_stream, buffer, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      return;
    }
    bytes -= frames * kFrameBytes;
    m_written += static_cast<std::int64_t>(frames);
  }
  // m_steady makes the switch happen once; 22050 frames is half a second at 44100 Hz.
  if (!m_steady && m_written >= kSteadyAfterFrames) {
    // Under way: a larger buffer, filled in fewer and larger requests.
    m_steady = true;
    const pa_buffer_attr attr = BufferOf(kSteadyBufferFrames, kSteadyRequestFrames);
    if (pa_operation* op = pa_stream_set_buffer_attr(m_stream, &attr, nullptr, nullptr)) {
      pa_operation_unref(op);
    }
  }
}

// Callbacks are cleared under the lock so none reaches this object mid-teardown; the loop is
// stopped only after unlocking.
PulseStream::~PulseStream() {
  if (m_loop == nullptr) return;
  pa_threaded_mainloop_lock(m_loop);
  if (m_stream != nullptr) {
    pa_stream_set_write_callback(m_stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(m_stream, nullptr, nullptr);
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
  }
  if (m_context != nullptr) {
    pa_context_set_state_callback(m_context, nullptr, nullptr);
    pa_context_disconnect(m_context);
    pa_context_unref(m_context);
  }
  pa_threaded_mainloop_unlock(m_loop);
  pa_threaded_mainloop_stop(m_loop);
  pa_threaded_mainloop_free(m_loop);
}

}  // namespace mci
