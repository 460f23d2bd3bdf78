/*
 * Checks accounts from outside the swarm: Probe signs one device in, reads its account details if
 * asked, and hands over a single result, while RunProbes works through a numbered series of such
 * jobs. The jobs run on the given io_contexts, and RunProbes blocks its caller until all have
 * finished or the time is up. It must therefore not be called on a thread that those io_contexts
 * need.
 */
#include "tools/load/Probe.h"

#include <chrono>
#include <thread>

#include "kit/WireProtocol.h"
#include "tools/load/Link.h"
#include "tools/load/Swarm.h"

namespace td::load {

using nlohmann::json;

void Probe(asio::io_context& io, TlsSet& tls, const asio::ip::tcp::endpoint& at, const std::string& device,
           const std::string& secret, bool details, std::function<void(ProbeResult&&)> done) {
  struct State {
    std::shared_ptr<Link> link;
    std::function<void(ProbeResult&&)> done;
    ProbeResult result;
    Clock::time_point t0 = Clock::now();
    bool signedIn = false;
    void Finish(std::string error = {}) {
      // done is emptied by the first call, so whichever ending comes first gives the result and
      // later ones are ignored.
      if (!done) return;
      result.error = std::move(error);
      link->Close();
      auto f = std::move(done);
      done = nullptr;
      f(std::move(result));
    }
  };
  auto s = std::make_shared<State>();
  s->done = std::move(done);
  s->link = std::make_shared<Link>(io, tls.For(at));
  // The state holds the link and the link's callbacks the state: Finish breaks the cycle.
  s->link->onClosed = [s] { s->Finish("connection lost"); };
  s->link->onMessage = [s, details](json&& m) {
    if (!m.contains("id")) return;
    if (m.contains("errors")) return s->Finish((s->signedIn ? "account details refused: " : "sign-in refused: ") +
                                               m["errors"].dump());
    // Replies are told apart by order, not by id: the second request goes out only after the first
    // is answered, so signedIn is enough.
    if (!s->signedIn) {
      s->signedIn = true;
      // Covers connect, handshake and authentication, but not the details request.
      s->result.ms = Ms(Clock::now() - s->t0);
      if (!details) return s->Finish();
      s->link->Request(wire::kAccountDetails, {{"scriptData", {{"currentVersion", "0.1.0"}}}});
      return;
    }
    s->result.details = std::move(m["data"]);
    s->Finish();
  };
  s->link->Open(at, [s, device, secret](bool ok, const char* failed) {
    if (!ok) {
      s->link->onMessage = nullptr;
      return s->Finish(std::string("sign-in: ") + failed + " failed");
    }
    s->link->Request(wire::kDeviceAuthentication,
                     {{"displayName", "Probe"}, {"deviceId", device}, {"deviceSecret", secret}});
  });
}

// Runs start for 0 to count - 1 with at most concurrency jobs open at once. start is called on the
// io threads, possibly several at a time, and must call its callback for a job to count as
// finished.
bool RunProbes(const std::vector<asio::io_context*>& ios, const std::vector<TlsSet*>& tls, int count,
               int concurrency, double limitSeconds, const ProbeStart& start) {
  auto next = std::make_shared<std::atomic<int>>(0);
  auto finished = std::make_shared<std::atomic<int>>(0);
  // Each slot runs one probe after another on its thread.
  struct Slot : std::enable_shared_from_this<Slot> {
    asio::io_context* io;
    TlsSet* tls;
    std::shared_ptr<std::atomic<int>> next, finished;
    const ProbeStart* start;
    int count;
    void Go() {
      // The shared counter gives each number to one slot; a slot that draws count or more has
      // nothing left to do and ends.
      const int i = (*next)++;
      if (i >= count) return;
      auto self = shared_from_this();
      (*start)(i, *io, *tls, [self] {
        ++*self->finished;
        // Posted rather than called, so the finished probe's handler returns before the next one
        // starts and the stack does not grow.
        asio::post(*self->io, [self] { self->Go(); });
      });
    }
  };
  for (int k = 0; k < concurrency; ++k) {
    auto slot = std::make_shared<Slot>();
    // Slots are dealt out in turn: 5 slots on 2 io_contexts gives 3 and 2. tls needs an entry for
    // each io_context.
    const size_t t = static_cast<size_t>(k) % ios.size();
    slot->io = ios[t];
    slot->tls = tls[t];
    slot->next = next;
    slot->finished = finished;
    slot->start = &start;
    slot->count = count;
    asio::post(*slot->io, [slot] { slot->Go(); });
  }
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(limitSeconds));
  while (*finished < count && Clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // True means that all jobs ended, not that they succeeded.
  return *finished >= count;
}

}  // namespace td::load
