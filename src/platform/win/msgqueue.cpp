// The message hub: thread queues, sends, timers, and the threads that own queues.
// One lock guards every queue and thread record; waits use a condition variable per
// queue (or per thread record) on that lock.
#include "platform/win/msgqueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/win/clock.h"
#include "platform/win/hub_detail.h"
#include "platform/win/thread.h"

// Base of what a HANDLE points to. The virtual destructor also makes the type polymorphic, which
// the dynamic_cast in StateOf needs.
struct PlatHandle {
  virtual ~PlatHandle() = default;
  int refs = 1;  // CloseHandle calls still to come (RetainHandle adds one); hub lock
};

namespace {

struct ThreadQueue;

// One send between threads, shared by the sender and the target's queue and guarded by the hub
// lock. It goes from kPending to kServing to kDone, or straight to kDone when it is released or
// withdrawn. The sender's queue is held by shared_ptr so that it can still be woken after its
// thread has given up.
struct SendRequest {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  LRESULT result = 0;
  enum State { kPending, kServing, kDone } state = kPending;
  std::shared_ptr<ThreadQueue> sender;
};

// A message posted to the thread itself. seq comes from the same counter as the windows' posts,
// which lets TakeMessage merge the two in posting order.
struct QueuedMessage {
  MSG msg;
  uint64_t seq = 0;
};

// due is a timeGetTime value and wraps at 2^32, so it has to be compared through a signed
// difference.
struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  DWORD due = 0;
};

// What the hub knows about one thread: its messages, sends, timers and suspension. The hub's map,
// the thread's QueueHolder, its ThreadState and its unfinished sends can each hold a reference, so
// the record may outlive the thread; closed tells that apart.
struct ThreadQueue : std::enable_shared_from_this<ThreadQueue> {
  DWORD id = 0;
  bool closed = false;          // the thread has ended
  std::deque<QueuedMessage> posted;
  int quitPosted = 0;           // WM_QUIT messages posted and not yet taken
  bool quitRequested = false;   // PostQuitMessage, until its WM_QUIT is taken
  bool shuttingDown = false;    // PostQuitMessage was called (stays set)
  int quitCode = 0;
  std::deque<std::shared_ptr<SendRequest>> sends;  // waiting to be served here
  std::vector<Timer> timers;
  // Set before the thread starts and not changed later, which is why SuspensionPoint can read it
  // without the lock.
  bool suspendable = false;     // started with BeginThread
  int suspendCount = 0;
  bool abandoned = false;
  bool parked = false;          // waiting in SuspensionPoint
  int blocked = 0;              // inside a wait that checks suspension before going on
  bool outsideWake = false;     // WakeInputWait since the last WaitForInput
  uint64_t wakeGen = 0;         // changes whenever something for this thread happens
  std::condition_variable cv;
};

// The lasting record of a started thread. ThreadMain holds its own reference, so closing the
// handle early does not pull it away. exitCode counts only once ended is true.
struct ThreadState {
  DWORD id = 0;
  std::shared_ptr<ThreadQueue> queue;
  bool ended = false;
  bool abandoned = false;
  DWORD exitCode = 0;
  std::condition_variable cv;
};

struct PlatThread : PlatHandle {
  std::thread thread;
  std::shared_ptr<ThreadState> state;
};

struct Hub {
  std::mutex mutex;
  std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
  // Open handles. StateOf looks a handle up here before it touches the object, so a closed one is
  // turned down without being read.
  std::unordered_set<PlatHandle*> handles;
  // Starts above 0 because an id of 0 stands for no thread.
  std::atomic<DWORD> nextThreadId{0x100};
  std::atomic<uint64_t> nextSeq{1};
  UINT_PTR nextTimerId = 1;
  int abandonedRunning = 0;
  int failStarts = 0;
  // Signalled when a thread parks or blocks, and on every Wake (a suspender waiting for
  // its target also ends on its own quit).
  std::condition_variable parkCv;
};

// Never destroyed: global objects stop their threads from their destructors.
Hub& H() {
  static Hub* hub = new Hub;
  return *hub;
}

// The calling thread's id and queue.  Plain values, so they stay readable while the
// thread's other thread-local objects are being destroyed.
thread_local DWORD t_threadId = 0;
// Points into the queue that t_holder owns.
thread_local ThreadQueue* t_queue = nullptr;
// Stops CurrentQueue from making a fresh queue while the thread's own objects are being destroyed.
thread_local bool t_exiting = false;

void CloseQueue(ThreadQueue& q);

// Keeps the calling thread's queue alive and closes it when the thread ends.
struct QueueHolder {
  std::shared_ptr<ThreadQueue> queue;
  ~QueueHolder() {
    t_exiting = true;
    t_queue = nullptr;
    if (queue) CloseQueue(*queue);
  }
};
thread_local QueueHolder t_holder;

DWORD NewThreadId() { return H().nextThreadId.fetch_add(1); }

// Caller holds the hub lock.
void Wake(ThreadQueue& q) {
  // A waiter compares this with the value it read earlier, so a wake that comes before it starts
  // to wait is not lost.
  ++q.wakeGen;
  q.cv.notify_all();
  H().parkCv.notify_all();
}

// Marks q as inside a wait that counts as parked for a suspender.  Caller holds the
// hub lock.
struct BlockedScope {
  ThreadQueue* q;
  explicit BlockedScope(ThreadQueue* queue) : q(queue) {
    if (!q) return;
    // WaitUntilParked accepts a blocked thread as parked, so it has to look again now.
    ++q->blocked;
    H().parkCv.notify_all();
  }
  ~BlockedScope() {
    if (q) --q->blocked;
  }
};

// True when the thread of q is being ended or given up: its waits return.  Caller
// holds the hub lock.
bool ShuttingDown(const ThreadQueue* q) { return q && (q->quitPosted > 0 || q->shuttingDown || q->abandoned || q->closed); }

// Releases a waiting send with the result 0.  Caller holds the hub lock.
void ReleaseSend(SendRequest& r) {
  r.result = 0;
  r.state = SendRequest::kDone;
  if (r.sender) Wake(*r.sender);
}

// Runs twice for a thread from BeginThread, once from ThreadMain and once from its QueueHolder;
// the closed flag makes the second call do nothing. Pending sends are released so that their
// senders stop waiting.
void CloseQueue(ThreadQueue& q) {
  std::lock_guard<std::mutex> lock(H().mutex);
  if (q.closed) return;
  q.closed = true;
  auto it = H().queues.find(q.id);
  if (it != H().queues.end() && it->second.get() == &q) H().queues.erase(it);
  for (auto& r : q.sends) {
    if (r->state == SendRequest::kPending) ReleaseSend(*r);
  }
  q.sends.clear();
  q.posted.clear();
  q.timers.clear();
  Wake(q);
}

// Makes the queue on first use. Gives null while the thread is exiting, which callers must allow
// for. It takes the hub lock, so it must not be called with that lock held.
ThreadQueue* CurrentQueue() {
  if (t_queue || t_exiting) return t_queue;
  auto q = std::make_shared<ThreadQueue>();
  q->id = GetCurrentThreadId();
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    H().queues[q->id] = q;
  }
  t_holder.queue = q;
  t_queue = q.get();
  return t_queue;
}

// Caller holds the hub lock. The returned reference keeps the record alive even if the thread ends
// afterwards.
std::shared_ptr<ThreadQueue> FindQueue(DWORD id) {
  auto it = H().queues.find(id);
  if (it == H().queues.end() || it->second->closed) return nullptr;
  return it->second;
}

// Runs the sends that wait for this thread now, one at a time, without holding the
// lock.  Sends that arrive meanwhile wait for the next call, so a sender that sends
// again at once cannot keep the thread from its posted messages.
void ServeSends(ThreadQueue* q) {
  size_t batch = 0;
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    batch = q->sends.size();
  }
  for (; batch > 0; --batch) {
    std::shared_ptr<SendRequest> r;
    {
      std::lock_guard<std::mutex> lock(H().mutex);
      while (!q->sends.empty() && !r) {
        std::shared_ptr<SendRequest> front = q->sends.front();
        q->sends.pop_front();
        if (front->state == SendRequest::kPending) {
          front->state = SendRequest::kServing;
          r = front;
        }
      }
    }
    // A procedure run earlier in this batch may itself have served sends, or called
    // PostQuitMessage, so fewer can be left than were counted.
    if (!r) return;
    LRESULT result = 0;
    if (WNDPROC proc = plat::detail::WindowProcOf(r->hwnd)) {
      // Called without the lock, since the procedure may post, send or destroy windows, which all
      // take it.
      result = proc(r->hwnd, r->message, r->wParam, r->lParam);
    }
    std::lock_guard<std::mutex> lock(H().mutex);
    r->result = result;
    r->state = SendRequest::kDone;
    if (r->sender) Wake(*r->sender);
  }
}

// Takes the next message of q that matches.  Caller holds the hub lock.
bool TakeMessage(ThreadQueue* q, HWND filter, UINT min, UINT max, bool remove, MSG* out) {
  // WM_QUIT is taken whatever the filter asks for.
  auto it = std::find_if(q->posted.begin(), q->posted.end(), [&](const QueuedMessage& m) {
    return m.msg.message == WM_QUIT || plat::detail::MessageMatches(m.msg, filter, min, max);
  });
  // Only window posts older than the matching thread message may go first. With a thread message
  // numbered 12, a window post numbered 9 is taken before it and one numbered 15 is not. Without a
  // thread message there is no limit.
  const uint64_t before = it != q->posted.end() ? it->seq : UINT64_MAX;
  if (plat::detail::TakeWindowPost(q->id, filter, min, max, before, remove, out)) return true;
  if (it != q->posted.end()) {
    *out = it->msg;
    if (remove) {
      if (out->message == WM_QUIT) --q->quitPosted;
      q->posted.erase(it);
    }
    return true;
  }
  // A quit from PostQuitMessage comes after the posted messages that match, ahead of timers and
  // whatever the filter. Taking it clears quitRequested, but shuttingDown stays set.
  if (q->quitRequested) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q->quitCode), 0};
    if (remove) q->quitRequested = false;
    return true;
  }
  if (!q->timers.empty()) {
    const DWORD now = timeGetTime();
    for (Timer& t : q->timers) {
      const MSG tick{t.hwnd, WM_TIMER, static_cast<WPARAM>(t.id), 0};
      // The signed difference survives the clock's wrap: with now 0xFFFFFFF0 and due 0x10 it is
      // -32, so the timer is not yet due.
      if (static_cast<int32_t>(now - t.due) < 0 || !plat::detail::MessageMatches(tick, filter, min, max)) continue;
      *out = tick;
      // Counted from now and not from the old due time, so missed ticks merge into one. A 10 ms
      // timer due at 100 but taken at 135 is next due at 145.
      if (remove) t.due = now + t.elapse;
      return true;
    }
  }
  return false;
}

// Milliseconds until the next timer is due (-1: no timer).  Caller holds the lock.
int NextTimerWait(const ThreadQueue* q) {
  if (q->timers.empty()) return -1;
  const DWORD now = timeGetTime();
  int best = -1;
  for (const Timer& t : q->timers) {
    const int32_t left = static_cast<int32_t>(t.due - now);
    const int wait = left < 0 ? 0 : left;
    if (best < 0 || wait < best) best = wait;
  }
  return best;
}

// Waits until something happens for q after generation gen (or a timer is due).
void WaitForChange(std::unique_lock<std::mutex>& lock, ThreadQueue* q, uint64_t gen) {
  BlockedScope blocked(q);
  const int wait = NextTimerWait(q);
  auto changed = [&] { return q->wakeGen != gen; };
  if (wait < 0) {
    q->cv.wait(lock, changed);
  } else {
    // Waits at least 1 ms. A timer that is due but shut out by the caller's filter would otherwise
    // keep the caller's loop spinning.
    q->cv.wait_for(lock, std::chrono::milliseconds(wait > 0 ? wait : 1), changed);
  }
}

// Gives null for a null, closed or unknown handle. Caller holds the hub lock; a caller that then
// waits needs its own reference to the state, because waiting lets go of the lock.
ThreadState* StateOf(HANDLE h) {
  if (!h || !H().handles.count(h)) return nullptr;
  auto* t = dynamic_cast<PlatThread*>(h);
  return t ? t->state.get() : nullptr;
}

// Body of a started thread. The thread's id and queue are set before proc runs, so its first hub
// call finds the queue made by BeginThread.
void ThreadMain(std::shared_ptr<ThreadState> state, THREADPROC proc, void* arg) {
  t_threadId = state->id;
  t_holder.queue = state->queue;
  t_queue = state->queue.get();
  const unsigned code = proc(arg);
  // Done before ended is set, so whoever sees the thread as ended also finds its queue closed. It
  // must also come before the lock below, as CloseQueue takes the same mutex.
  CloseQueue(*state->queue);
  std::lock_guard<std::mutex> lock(H().mutex);
  state->ended = true;
  state->exitCode = code;
  if (state->abandoned) --H().abandonedRunning;
  state->cv.notify_all();
}

}  // namespace

namespace plat::detail {
// An atomic step without the hub lock, so it can be used while the windows' lock is held.
uint64_t NextPostSeq() { return H().nextSeq.fetch_add(1); }

// Takes the hub lock, so by the lock order the caller must not hold the windows' lock.
void WakeThread(DWORD threadId) {
  std::lock_guard<std::mutex> lock(H().mutex);
  if (auto q = FindQueue(threadId)) Wake(*q);
}

void EnsureCurrentQueue() { CurrentQueue(); }

void WindowDestroyed(HWND hwnd, DWORD owner) {
  std::lock_guard<std::mutex> lock(H().mutex);
  auto q = FindQueue(owner);
  if (!q) return;
  for (auto it = q->sends.begin(); it != q->sends.end();) {
    // A send already being served has left this list and finishes normally.
    if ((*it)->hwnd == hwnd && (*it)->state == SendRequest::kPending) {
      ReleaseSend(**it);
      it = q->sends.erase(it);
    } else {
      ++it;
    }
  }
  q->timers.erase(std::remove_if(q->timers.begin(), q->timers.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                  q->timers.end());
  Wake(*q);
}
}  // namespace plat::detail

DWORD GetCurrentThreadId() {
  if (!t_threadId) t_threadId = NewThreadId();
  return t_threadId;
}

// Fails when the thread has no queue yet or has ended. The message carries no window, so a window
// filter passes it over unless it is WM_QUIT.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(H().mutex);
  auto q = FindQueue(threadId);
  if (!q) return FALSE;
  q->posted.push_back(QueuedMessage{MSG{nullptr, message, wParam, lParam}, H().nextSeq.fetch_add(1)});
  if (message == WM_QUIT) ++q->quitPosted;
  Wake(*q);
  return TRUE;
}

// Serves waiting sends before it looks for a message, so window procedures can run inside this
// call even when it returns FALSE.
BOOL PeekMessage(MSG* msg, HWND filter, UINT min, UINT max, UINT remove) {
  ThreadQueue* q = CurrentQueue();
  if (!q || !msg) return FALSE;
  plat::SuspensionPoint();
  ServeSends(q);
  std::lock_guard<std::mutex> lock(H().mutex);
  return TakeMessage(q, filter, min, max, (remove & PM_REMOVE) != 0, msg) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND filter, UINT min, UINT max) {
  ThreadQueue* q = CurrentQueue();
  if (!q || !msg) return -1;
  for (;;) {
    plat::SuspensionPoint();
    uint64_t gen = 0;
    {
      std::lock_guard<std::mutex> lock(H().mutex);
      // Read before the sends are served. Whatever arrives while they run changes wakeGen, and
      // WaitForChange then returns at once instead of sleeping through it.
      gen = q->wakeGen;
    }
    ServeSends(q);
    std::unique_lock<std::mutex> lock(H().mutex);
    if (TakeMessage(q, filter, min, max, true, msg)) return msg->message == WM_QUIT ? 0 : 1;
    WaitForChange(lock, q, gen);
  }
}

BOOL WaitMessage() {
  ThreadQueue* q = CurrentQueue();
  if (!q) return FALSE;
  for (;;) {
    plat::SuspensionPoint();
    uint64_t gen = 0;
    {
      std::lock_guard<std::mutex> lock(H().mutex);
      gen = q->wakeGen;
    }
    ServeSends(q);
    std::unique_lock<std::mutex> lock(H().mutex);
    MSG m;
    // Only looks: the message stays queued for a later PeekMessage or GetMessage.
    if (TakeMessage(q, nullptr, 0, 0, false, &m)) return TRUE;
    WaitForChange(lock, q, gen);
  }
}

// Sends waiting for this thread are released with 0, and shuttingDown makes SendMessage refuse
// later ones, so no sender hangs on a thread that is leaving its message loop.
void PostQuitMessage(int exitCode) {
  ThreadQueue* q = CurrentQueue();
  if (!q) return;
  std::lock_guard<std::mutex> lock(H().mutex);
  q->quitRequested = true;
  q->shuttingDown = true;
  q->quitCode = exitCode;
  for (auto& r : q->sends) {
    if (r->state == SendRequest::kPending) ReleaseSend(*r);
  }
  q->sends.clear();
  Wake(*q);
}

// Calls the procedure directly when the caller owns the window; otherwise queues a request and
// waits for the owner to serve it. A result of 0 can mean the procedure returned 0, or that the
// send was refused, released or given up.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  plat::SuspensionPoint();
  const DWORD owner = plat::detail::WindowOwner(hwnd);
  if (!owner) return 0;
  if (owner == GetCurrentThreadId()) {
    WNDPROC proc = plat::detail::WindowProcOf(hwnd);
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
  }
  ThreadQueue* self = CurrentQueue();
  if (!self) return 0;
  auto req = std::make_shared<SendRequest>();
  req->hwnd = hwnd;
  req->message = message;
  req->wParam = wParam;
  req->lParam = lParam;
  LRESULT result = 0;
  {
    std::unique_lock<std::mutex> lock(H().mutex);
    req->sender = self->shared_from_this();
    // shuttingDown is left out on purpose of this test: a thread that has called PostQuitMessage
    // may still send while it winds up.
    if (self->quitPosted > 0 || self->abandoned) return 0;
    std::shared_ptr<ThreadQueue> target = FindQueue(owner);
    if (!target || target->shuttingDown) return 0;
    // Checked again under the lock: a window destroyed from now on releases the send.
    if (!plat::detail::WindowOwner(hwnd)) return 0;
    target->sends.push_back(req);
    Wake(*target);
    for (;;) {
      if (req->state == SendRequest::kDone) break;
      if (self->quitPosted > 0 || self->abandoned || target->closed) {
        // Given up: a send not yet taken is withdrawn; one being served finishes
        // without anyone waiting for it.
        if (req->state == SendRequest::kPending) {
          auto it = std::find(target->sends.begin(), target->sends.end(), req);
          if (it != target->sends.end()) target->sends.erase(it);
          req->state = SendRequest::kDone;
        }
        return 0;
      }
      // Serves sends to this thread while it waits; otherwise two threads sending to each other
      // would both wait forever. The lock is dropped because ServeSends takes it, and the loop
      // then checks everything again.
      if (!self->sends.empty()) {
        lock.unlock();
        ServeSends(self);
        lock.lock();
        continue;
      }
      BlockedScope blocked(self);
      // Needs no predicate, as the loop tests the conditions again after each wake, spurious ones
      // included.
      self->cv.wait(lock);
    }
    result = req->result;
  }
  plat::SuspensionPoint();
  return result;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg || !msg->hwnd) return 0;
  WNDPROC proc = plat::detail::WindowProcOf(msg->hwnd);
  if (msg->message != WM_CLOSE) return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
  // A close stays underway until its procedure has returned (plat::CloseUnderway).
  const uint64_t serial = plat::detail::WindowSerial(msg->hwnd);
  const LRESULT result = proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
  plat::detail::CloseHandled(msg->hwnd, serial);
  return result;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

// Does nothing for any message, WM_CLOSE included, so a procedure that wants its window gone has
// to destroy it itself.
LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Puts the timer in the queue of the window's owner, or of the caller when there is no window.
// Setting an existing timer again restarts it in place. The last argument is ignored: ticks arrive
// only as WM_TIMER messages.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void*) {
  DWORD owner = 0;
  if (hwnd) {
    owner = plat::detail::WindowOwner(hwnd);
  } else if (CurrentQueue()) {
    owner = GetCurrentThreadId();
  }
  if (!owner) return 0;
  std::lock_guard<std::mutex> lock(H().mutex);
  auto q = FindQueue(owner);
  if (!q) return 0;
  if (elapse < 1) elapse = 1;
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  // Without a window, an id that is 0 or not in use is replaced by a fresh one, so the caller must
  // keep the returned id.
  if (!hwnd && (id == 0 || it == q->timers.end())) {
    id = H().nextTimerId++;
    it = q->timers.end();
  }
  const DWORD due = timeGetTime() + elapse;
  if (it != q->timers.end()) {
    it->elapse = elapse;
    it->due = due;
  } else {
    q->timers.push_back(Timer{hwnd, id, elapse, due});
  }
  Wake(*q);
  // Since 0 means failure, a window timer with id 0 reports 1. It is still stored under 0, which
  // is the id KillTimer must be given.
  return hwnd && id == 0 ? 1 : id;
}

// No queued ticks need removing: TakeMessage makes WM_TIMER on the spot from the timer list.
BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  const DWORD owner = hwnd ? plat::detail::WindowOwner(hwnd) : GetCurrentThreadId();
  if (!owner) return FALSE;
  std::lock_guard<std::mutex> lock(H().mutex);
  auto q = FindQueue(owner);
  if (!q) return FALSE;
  auto it = std::find_if(q->timers.begin(), q->timers.end(),
                         [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q->timers.end()) return FALSE;
  q->timers.erase(it);
  return TRUE;
}

namespace plat {
// Parks the calling thread while its suspend count is above 0. Suspension is cooperative, so it
// takes effect only where this is called. Other wakes do not end the wait; only a count of 0 or
// abandonment does.
void SuspensionPoint() {
  ThreadQueue* q = t_queue;
  if (!q || !q->suspendable) return;
  std::unique_lock<std::mutex> lock(H().mutex);
  if (q->suspendCount <= 0 || q->abandoned) return;
  q->parked = true;
  H().parkCv.notify_all();
  q->cv.wait(lock, [&] { return q->suspendCount <= 0 || q->abandoned; });
  q->parked = false;
}

void SleepParked(DWORD ms) {
  ThreadQueue* q = t_queue;
  if (!q || !q->suspendable) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    ++q->blocked;
    H().parkCv.notify_all();
  }
  // Slept without the lock and not cut short by Wake, so the full time passes even if the thread
  // is resumed or abandoned meanwhile.
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    --q->blocked;
  }
  SuspensionPoint();
}

// Waits until a suspended thread has stopped in SuspensionPoint or sits in a blocking wait. Also
// true when there is nothing to wait for: the thread has ended, was abandoned or is no longer
// suspended. False for a bad handle, or when the caller's own thread is shutting down.
bool WaitUntilParked(HANDLE thread) {
  ThreadQueue* self = CurrentQueue();
  std::unique_lock<std::mutex> lock(H().mutex);
  ThreadState* st = StateOf(thread);
  if (!st) return false;
  // Keeps the record alive if the handle is closed while the wait below lets go of the lock.
  std::shared_ptr<ThreadState> keep = static_cast<PlatThread*>(thread)->state;
  ThreadQueue& q = *st->queue;
  if (self == &q) return true;  // a thread that suspends itself parks at once
  for (;;) {
    if (st->ended || q.abandoned || q.suspendCount <= 0) return true;
    if (q.parked || q.blocked > 0) return true;
    if (ShuttingDown(self)) return false;
    H().parkCv.wait(lock);
  }
}

// True when a send, a message, a due timer or WakeInputWait is there to handle; nothing is taken
// or served. It waits once at most, so a wake that leaves nothing ready gives false before ms has
// passed.
bool WaitForInput(DWORD ms) {
  ThreadQueue* q = CurrentQueue();
  if (!q) return false;
  std::unique_lock<std::mutex> lock(H().mutex);
  const auto ready = [&] {
    MSG m;
    return q->outsideWake || !q->sends.empty() || TakeMessage(q, nullptr, 0, 0, false, &m);
  };
  bool woken = ready();
  if (!woken && ms != 0) {
    const uint64_t gen = q->wakeGen;
    const auto changed = [&] { return q->wakeGen != gen; };
    const int timer = NextTimerWait(q);
    DWORD wait = ms;
    // The wait ends at the nearest timer: with ms 50 and a timer due in 20, it lasts 20. INFINITE
    // is the largest DWORD, so it remains only when no timer is set.
    if (timer >= 0 && static_cast<DWORD>(timer) < wait) wait = static_cast<DWORD>(timer > 0 ? timer : 1);
    if (wait == INFINITE) {
      q->cv.wait(lock, changed);
    } else {
      q->cv.wait_for(lock, std::chrono::milliseconds(wait), changed);
    }
    woken = ready();
  }
  q->outsideWake = false;
  return woken;
}

void WakeInputWait(DWORD threadId) {
  std::lock_guard<std::mutex> lock(H().mutex);
  if (auto q = FindQueue(threadId)) {
    q->outsideWake = true;
    Wake(*q);
  }
}
}  // namespace plat

// ---- threads ----

HANDLE BeginThread(THREADPROC proc, void* arg, DWORD* threadId) {
  if (!proc) return nullptr;
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    if (H().failStarts > 0) {
      --H().failStarts;
      return nullptr;
    }
  }
  auto state = std::make_shared<ThreadState>();
  state->id = NewThreadId();
  state->queue = std::make_shared<ThreadQueue>();
  state->queue->id = state->id;
  state->queue->suspendable = true;
  auto* handle = new PlatThread;
  handle->state = state;
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    // Entered before the thread starts, so messages can be posted to the id as soon as the caller
    // has it, even if the thread has not run yet.
    H().queues[state->id] = state->queue;
    H().handles.insert(handle);
  }
  try {
    handle->thread = std::thread(ThreadMain, state, proc, arg);
  } catch (const std::system_error&) {
    // The system gave no thread, so both entries are taken back and the caller sees the same null
    // as for other failures.
    std::lock_guard<std::mutex> lock(H().mutex);
    H().queues.erase(state->id);
    H().handles.erase(handle);
    delete handle;
    return nullptr;
  }
  if (threadId) *threadId = state->id;
  return handle;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
  std::unique_lock<std::mutex> lock(H().mutex);
  ThreadState* st = StateOf(handle);
  if (!st) return WAIT_FAILED;
  // The record outlives a CloseHandle made while this call waits.
  std::shared_ptr<ThreadState> keep = static_cast<PlatThread*>(handle)->state;
  if (!st->ended && ms != 0) {
    auto ended = [&] { return st->ended; };
    if (ms == INFINITE) {
      st->cv.wait(lock, ended);
    } else {
      st->cv.wait_for(lock, std::chrono::milliseconds(ms), ended);
    }
  }
  return st->ended ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

BOOL CloseHandle(HANDLE handle) {
  bool ended = false;
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    ThreadState* st = StateOf(handle);
    if (!st) return FALSE;
    // Handles kept with RetainHandle need one CloseHandle more for each retain; until the last one
    // this only counts down.
    if (--handle->refs > 0) return TRUE;
    H().handles.erase(handle);
    ended = st->ended;
  }
  auto* t = static_cast<PlatThread*>(handle);
  if (t->thread.joinable()) {
    // An ended thread has only its exit left to do, so the join is short. It is done outside the
    // hub lock because the exiting thread's QueueHolder takes that lock. A running thread, or the
    // caller itself, is detached instead.
    if (ended && t->thread.get_id() != std::this_thread::get_id()) {
      t->thread.join();
    } else {
      t->thread.detach();
    }
  }
  delete t;
  return TRUE;
}

// Raises the count and returns the old one, 0 for a thread that was running. Another thread
// carries on until its next SuspensionPoint; use WaitUntilParked to know that it has stopped.
DWORD SuspendThread(HANDLE thread) {
  bool self = false;
  DWORD previous = 0;
  {
    std::lock_guard<std::mutex> lock(H().mutex);
    ThreadState* st = StateOf(thread);
    if (!st) return 0xFFFFFFFF;
    previous = static_cast<DWORD>(st->queue->suspendCount++);
    self = st->id == t_threadId;
  }
  // Called after the lock is released, since SuspensionPoint takes it.
  if (self) plat::SuspensionPoint();
  return previous;
}

DWORD ResumeThread(HANDLE thread) {
  std::lock_guard<std::mutex> lock(H().mutex);
  ThreadState* st = StateOf(thread);
  if (!st) return 0xFFFFFFFF;
  ThreadQueue& q = *st->queue;
  const DWORD previous = static_cast<DWORD>(q.suspendCount);
  // Only the step to 0 wakes the thread: after two suspends, the first resume returns 2 and leaves
  // it parked. An extra resume leaves the count at 0.
  if (q.suspendCount > 0 && --q.suspendCount == 0) Wake(q);
  return previous;
}

// FALSE while the thread still runs, and exitCode is then left untouched.
BOOL GetExitCodeThread(HANDLE thread, DWORD* exitCode) {
  std::lock_guard<std::mutex> lock(H().mutex);
  ThreadState* st = StateOf(thread);
  if (!st || !st->ended) return FALSE;
  if (exitCode) *exitCode = st->exitCode;
  return TRUE;
}

namespace plat {
HANDLE RetainHandle(HANDLE handle) {
  std::lock_guard<std::mutex> lock(H().mutex);
  if (!StateOf(handle)) return nullptr;
  ++handle->refs;
  return handle;
}

// Gives a thread up without stopping it: it runs on until its procedure returns. Clearing the
// suspend count lets a parked thread go on, and the abandoned flag keeps it from parking again.
BOOL AbandonThread(HANDLE thread) {
  std::lock_guard<std::mutex> lock(H().mutex);
  ThreadState* st = StateOf(thread);
  if (!st) return FALSE;
  if (st->ended) return TRUE;
  // Counts the thread once however often this is called; ThreadMain takes it off again when the
  // thread ends.
  if (!st->abandoned) {
    st->abandoned = true;
    ++H().abandonedRunning;
  }
  st->queue->abandoned = true;
  st->queue->suspendCount = 0;
  Wake(*st->queue);
  return TRUE;
}

int AbandonedThreadsRunning() {
  std::lock_guard<std::mutex> lock(H().mutex);
  return H().abandonedRunning;
}

// Makes the next count calls of BeginThread that pass a procedure return null. The value replaces
// what was left of an earlier one.
void FailThreadStarts(int count) {
  std::lock_guard<std::mutex> lock(H().mutex);
  H().failStarts = count;
}
}  // namespace plat
