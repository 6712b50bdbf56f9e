#pragma once
// A playback stream on the PulseAudio server (PipeWire serves the same
// protocol), fed by a render function on the stream's own thread: the
// server asks for what it needs and the render function fills it directly,
// with no thread of ours between the two.
//
// FluidSynth's own PulseAudio driver writes one period at a time from a
// thread of its own through the simple API, which costs two threads waking
// each other for every period; with 512-frame periods that was more CPU
// than the synthesis of a light song. This stream starts with the same small
// buffer, so that the first sound comes as quickly, and once it has played
// for a while asks the server for a larger one and for fewer, larger
// requests: a song under way renders ahead by kSteadyBufferFrames and wakes
// only every kSteadyRequestFrames.
//
// Deleting the stream disconnects it at once: what it had buffered is
// dropped rather than played out, so closing the output silences it.

#include <cstdint>
#include <memory>
#include <vector>

typedef struct pa_threaded_mainloop pa_threaded_mainloop;
typedef struct pa_context pa_context;
typedef struct pa_stream pa_stream;

namespace mci {

class PulseStream {
 public:
  using RenderFn = int (*)(void* data, int len, int nfx, float* fx[], int nout, float* out[]);

  // The buffer at the start, and once kSteadyAfterFrames have been written.
  static constexpr int kStartBufferFrames = 1024;
  static constexpr int kStartRequestFrames = 512;
  static constexpr int kSteadyBufferFrames = 4096;
  static constexpr int kSteadyRequestFrames = 2048;
  static constexpr std::int64_t kSteadyAfterFrames = 22050;

  // Connects to the server and makes a stereo stream at `rate`; null if
  // there is no server or it refuses the stream. Nothing is rendered until
  // Start, so that the server's first request, which fills the whole
  // buffer, is filled with what is to play rather than with silence.
  static std::unique_ptr<PulseStream> Open(int rate, RenderFn render, void* data);
  // From here on the render function is called on the stream's thread,
  // until the stream is deleted.
  void Start();
  // How many times, in all streams, the server ran out of what to play
  // once the stream had its steady buffer: each is a dropout heard.
  static std::uint64_t Dropouts();
  ~PulseStream();
  PulseStream(const PulseStream&) = delete;
  PulseStream& operator=(const PulseStream&) = delete;

 private:
  PulseStream(RenderFn render, void* data) : m_render(render), m_data(data) {}
  bool Connect(int rate);
  // Waits on the stream's thread until the context and the stream are
  // ready or have failed; the caller holds the thread's lock.
  bool WaitReady();
  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnWrite(pa_stream* stream, std::size_t bytes, void* self);
  static void OnUnderflow(pa_stream* stream, void* self);
  void Fill(std::size_t bytes);

  const RenderFn m_render;
  void* const m_data;
  pa_threaded_mainloop* m_loop = nullptr;
  pa_context* m_context = nullptr;
  pa_stream* m_stream = nullptr;
  std::vector<float> m_left;
  std::vector<float> m_right;
  std::int64_t m_written = 0;
  bool m_started = false;
  bool m_steady = false;
};

}  // namespace mci
