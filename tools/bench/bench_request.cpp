// A synchronous request's round trip from a worker thread to the main loop and back
// (a sound request, WM_USER + 5): with the main loop waiting for input, and beside it
// with a main loop that polls with a 1 ms sleep.  One frame is 16.7 ms.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/win/clock.h"
#include "platform/win/msgqueue.h"
#include "platform/win/window.h"

namespace {

LRESULT ServeProc(HWND, UINT message, WPARAM wParam, LPARAM) { return message == WM_USER + 5 ? wParam + 1 : 0; }

// The main loop on a thread of its own; the benchmark's thread is the worker.
class MainLoop {
 public:
  explicit MainLoop(bool polling) : m_thread([this, polling] { Run(polling); }) {
    while (!m_window) std::this_thread::yield();
  }
  ~MainLoop() {
    m_stop = true;
    PostMessage(m_window, WM_NULL, 0, 0);
    m_thread.join();
  }
  HWND window() const { return m_window; }

 private:
  void Run(bool polling) {
    HWND w = CreateHubWindow(ServeProc);
    m_window = w;
    while (!m_stop) {
      MSG m;
      while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
      if (polling) {
        Sleep(1);
      } else {
        plat::WaitForInput(16);
      }
    }
    DestroyWindow(w);
  }

  std::atomic<bool> m_stop{false};
  std::atomic<HWND> m_window{nullptr};
  std::thread m_thread;
};

void RoundTrip(benchmark::State& state, bool polling) {
  MainLoop loop(polling);
  for (auto _ : state) benchmark::DoNotOptimize(SendMessage(loop.window(), WM_USER + 5, 7, 0));
  state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 16.7e-3,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RequestRoundTrip_WaitingMainLoop(benchmark::State& state) { RoundTrip(state, false); }
void BM_RequestRoundTrip_PollingMainLoop(benchmark::State& state) { RoundTrip(state, true); }

}  // namespace

BENCHMARK(BM_RequestRoundTrip_WaitingMainLoop)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RequestRoundTrip_PollingMainLoop)->UseRealTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

BENCHMARK_MAIN();
