/*
 * Holds the process-wide state behind the display settings and the test hooks. The single settings
 * are atomics whose setters mostly replace unsupported values with a default. The video memory
 * count, the Direct3D caps and the injected failures each have a mutex of their own. FailNext
 * queues results under a call's name, and TakeInjectedFailure hands them out one by one, oldest
 * first.
 */
#include "platform/gfx/hooks.h"

#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <string>

#include "platform/gfx/diag.h"

namespace plat::gfx {
namespace {

constexpr uint64_t kDefaultVideoMemory = uint64_t{256} << 20;

std::atomic<int> g_desktopDepth{32};
std::atomic<int> g_refreshRate{60};
std::atomic<PixelFormat> g_format16{PixelFormat::R5G6B5};
std::atomic<int> g_pitchPadding{0};
std::atomic<uint64_t> g_videoMemory{kDefaultVideoMemory};
std::mutex g_memoryMutex;
uint64_t g_videoUsed = 0;

std::mutex g_capsMutex;
DeviceCapsSettings g_caps;

std::mutex g_failMutex;
// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, std::deque<HRESULT>, std::less<>> g_failures;

}  // namespace

int DesktopDepth() { return g_desktopDepth; }
void SetDesktopDepth(int bitsPerPixel) {
  g_desktopDepth = (bitsPerPixel == 8 || bitsPerPixel == 16) ? bitsPerPixel : 32;
}

int RefreshRate() { return g_refreshRate; }
void SetRefreshRate(int hz) { g_refreshRate = hz > 0 ? hz : 60; }

PixelFormat SixteenBitFormat() { return g_format16; }
void SetSixteenBitFormat(PixelFormat format) {
  g_format16 = format == PixelFormat::X1R5G5B5 ? PixelFormat::X1R5G5B5 : PixelFormat::R5G6B5;
}

int PitchPadding() { return g_pitchPadding; }
void SetPitchPadding(int bytes) { g_pitchPadding = bytes > 0 ? bytes : 0; }

uint64_t VideoMemoryBudget() { return g_videoMemory; }
void SetVideoMemoryBudget(uint64_t bytes) { g_videoMemory = bytes; }

// The test and the addition share one lock, so two threads cannot both claim the same remaining
// bytes. Filling the budget exactly is allowed.
bool ReserveVideoMemory(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(g_memoryMutex);
  if (g_videoUsed + bytes > g_videoMemory) return false;
  g_videoUsed += bytes;
  return true;
}

void FreeVideoMemory(uint64_t bytes) {
  std::lock_guard<std::mutex> lock(g_memoryMutex);
  // Stops at 0, since the unsigned count would otherwise wrap to a huge value.
  g_videoUsed = bytes > g_videoUsed ? 0 : g_videoUsed - bytes;
}

uint64_t VideoMemoryUsed() {
  std::lock_guard<std::mutex> lock(g_memoryMutex);
  return g_videoUsed;
}

DeviceCapsSettings D3DCapsSettings() {
  std::lock_guard<std::mutex> lock(g_capsMutex);
  return g_caps;
}

void SetD3DCapsSettings(const DeviceCapsSettings& caps) {
  std::lock_guard<std::mutex> lock(g_capsMutex);
  g_caps = caps;
}

void FailNext(std::string_view call, HRESULT result, int times) {
  std::lock_guard<std::mutex> lock(g_failMutex);
  // Further calls append: two of A, then one of B, come out as A, A, B.
  auto& queue = g_failures[std::string(call)];
  for (int i = 0; i < times; ++i) queue.push_back(result);
}

HRESULT TakeInjectedFailure(std::string_view call) {
  std::lock_guard<std::mutex> lock(g_failMutex);
  if (g_failures.empty()) return 0;
  auto it = g_failures.find(call);
  if (it == g_failures.end() || it->second.empty()) return 0;
  const HRESULT hr = it->second.front();
  it->second.pop_front();
  return hr;
}

// The values are reset one after another, so a thread reading meanwhile may see a mix of old and
// default settings.
void ResetHooks() {
  g_desktopDepth = 32;
  g_refreshRate = 60;
  g_format16 = PixelFormat::R5G6B5;
  g_pitchPadding = 0;
  g_videoMemory = kDefaultVideoMemory;
  SetD3DCapsSettings(DeviceCapsSettings{});
  SetDiagnostics(std::nullopt);
  std::lock_guard<std::mutex> lock(g_failMutex);
  g_failures.clear();
}

}  // namespace plat::gfx
