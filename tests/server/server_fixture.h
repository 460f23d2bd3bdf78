/*
 * Lets a test send a request to the server and get the reply as a plain return value. Each request
 * helper gives Call a lambda that starts the request, and Call pumps the kit until the reply
 * arrives or time runs out. Pushes that come in during the same pumping collect in scripts,
 * authEvents and terminated, so they are read after something has pumped. Wait for the connection
 * first; ErrorText then makes a reply comparable as text.
 */
#pragma once
// Clients of a real td-server: network kits that pump until each reply.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/NetKit.h"
#include "tests/support/server_process.h"

namespace td::testing {

// One install: a network kit with its own device credential, and what it heard.
struct Client {
  Client(const ServerProcess& server, const std::string& install) : kit(server.KitConfig(install)) { Listen(); }
  Client(kit::NetKitConfig config) : kit(std::move(config)) { Listen(); }

  // The listeners capture this, so a Client has to stay at the address where it was built.
  void Listen() {
    kit.AddScriptMessageListener([this](const kit::ScriptMessage& m) { scripts.push_back(m); });
    kit.AddSessionTerminatedListener([this](const kit::SessionTerminatedMessage&) { ++terminated; });
    kit.AddAuthenticatedListener([this](const std::string& id) { authEvents.push_back(id); });
  }

  bool WaitAvailable(double seconds = 10) {
    return PumpUntil({&kit}, [&] { return kit.available(); }, seconds);
  }

  // Sends with `send` and pumps until its reply.
  template <class Send>
  kit::EventReply Call(Send send, double seconds = 10) {
    std::optional<kit::EventReply> got;
    send([&](const kit::EventReply& r) { got = r; });
    PumpUntil({&kit}, [&] { return got.has_value(); }, seconds);
    // Non-fatal, since gtest's ASSERT macros need a void function; the default reply below lets
    // the test run on.
    if (!got) ADD_FAILURE() << "no reply in " << seconds << " s";
    return got.value_or(kit::EventReply{});
  }

  kit::EventReply Device(const std::string& name = "_Player_1234") {
    return Call([&](auto cb) { kit.DeviceAuthentication(name, cb); });
  }
  kit::EventReply SignIn(const std::string& user, const std::string& password) {
    return Call([&](auto cb) { kit.Authentication(user, password, cb); });
  }
  kit::EventReply Details() {
    return Call([&](auto cb) { kit.AccountDetails({{"currentVersion", "0.1.0"}}, cb); });
  }
  kit::EventReply Change(kit::UserDetailsChange c) {
    return Call([&](auto cb) { kit.ChangeUserDetails(c, cb); });
  }
  kit::EventReply Link(const std::string& user, const std::string& password, const std::string& display) {
    return Change({password, std::nullopt, user, display});
  }
  kit::EventReply Event(const std::string& key, const nlohmann::json& attributes) {
    return Call([&](auto cb) { kit.SendEvent(key, attributes, cb); });
  }

  kit::NetKit kit;
  std::vector<kit::ScriptMessage> scripts;
  std::vector<std::string> authEvents;
  int terminated = 0;
};

inline std::string ErrorText(const kit::EventReply& r) { return r.hasErrors ? r.errors.dump() : "ok"; }

}  // namespace td::testing
