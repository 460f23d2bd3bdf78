/*
 * Gives kits their listener registration: the Add... methods append to protected vectors in order
 * of registration, and a derived kit walks the matching vector when it has something to report.
 * Nothing here calls a listener.
 */
#pragma once
// The listener lists every kit keeps: each Add... appends, none is removed.
// Kits call the lists when they deliver, on the main thread.
#include <functional>
#include <string>
#include <vector>

#include "kit/ClientKit.h"

namespace td::kit {

// Still abstract: requests, the real-time session and Pump() are left to the derived kit, while
// final keeps it from changing how listeners are stored.
class ListeningKit : public ClientKit {
 public:
  void AddAvailabilityListener(std::function<void(bool)> f) final { onAvailable_.push_back(std::move(f)); }
  void AddAuthenticatedListener(std::function<void(const std::string&)> f) final {
    onAuthenticated_.push_back(std::move(f));
  }
  void AddMatchFoundListener(std::function<void(const MatchFoundMessage&)> f) final {
    onMatchFound_.push_back(std::move(f));
  }
  void AddMatchNotFoundListener(std::function<void(const MatchNotFoundMessage&)> f) final {
    onMatchNotFound_.push_back(std::move(f));
  }
  void AddMatchUpdatedListener(std::function<void()> f) final { onMatchUpdated_.push_back(std::move(f)); }
  void AddScriptMessageListener(std::function<void(const ScriptMessage&)> f) final {
    onScript_.push_back(std::move(f));
  }
  void AddSessionTerminatedListener(std::function<void(const SessionTerminatedMessage&)> f) final {
    onTerminated_.push_back(std::move(f));
  }

 protected:
  // push_back may move the elements, so a listener must not add another to the list that is being
  // walked to call it.
  std::vector<std::function<void(bool)>> onAvailable_;
  std::vector<std::function<void(const std::string&)>> onAuthenticated_;
  std::vector<std::function<void(const MatchFoundMessage&)>> onMatchFound_;
  std::vector<std::function<void(const MatchNotFoundMessage&)>> onMatchNotFound_;
  std::vector<std::function<void()>> onMatchUpdated_;
  std::vector<std::function<void(const ScriptMessage&)>> onScript_;
  std::vector<std::function<void(const SessionTerminatedMessage&)>> onTerminated_;
};

}  // namespace td::kit
