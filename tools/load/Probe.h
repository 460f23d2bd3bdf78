#pragma once
// One sign-in on a fresh connection, with the account details read when asked,
// then a sign-out: the sign-in-only phase and the check after the run.
#include <asio.hpp>
#include <asio/ssl.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/load/Swarm.h"

namespace td::load {

struct ProbeResult {
  std::string error;  // empty: signed in (and details read when asked)
  double ms = 0;      // connect to the sign-in's reply
  nlohmann::json details;
};

void Probe(asio::io_context& io, TlsSet& tls, const asio::ip::tcp::endpoint& at, const std::string& device,
           const std::string& secret, bool details, std::function<void(ProbeResult&&)> done);

// Runs `count` probes, `concurrency` at a time spread over the threads'
// io_contexts: `start(i, io, tls, done)` begins probe i, and calls done when
// it is over. Returns once all are done or `limitSeconds` have passed.
using ProbeStart = std::function<void(int i, asio::io_context& io, TlsSet& tls, std::function<void()> done)>;
bool RunProbes(const std::vector<asio::io_context*>& ios, const std::vector<TlsSet*>& tls, int count,
               int concurrency, double limitSeconds, const ProbeStart& start);

}  // namespace td::load
