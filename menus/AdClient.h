#pragma once
// The advertising client the game's AdManager talks to: five placements, each
// loaded on request, shown when loaded, and reporting its events (loaded,
// failed, closed, rewarded) through the handlers the manager sets. Events are
// raised from Update(), never from inside a request.
//
// Two clients ship, neither of which reaches any network:
//   LocalAdClient  a load completes one frame after its request; an
//                  interstitial or the rewarded video shows a full-screen
//                  placeholder card with a close button, the banner a strip
//                  along the bottom of the screen;
//   NullAdClient   no load ever completes, so nothing is ever shown.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/object.h"

namespace td {

enum class AdPlacement : int32_t { Banner = 0, Static = 1, SkipVideo = 2, FullVideo = 3, Rewarded = 4 };
inline constexpr int kAdPlacements = 5;

struct AdHandlers {
  std::function<void(AdPlacement)> loaded;
  std::function<void(AdPlacement)> failed;
  std::function<void(AdPlacement)> closed;
  std::function<void(double amount, const std::string& type)> rewarded;
};

class AdClient {
 public:
  virtual ~AdClient() = default;
  AdHandlers handlers;

  virtual void Request(AdPlacement p) = 0;
  virtual bool IsLoaded(AdPlacement p) const = 0;
  virtual void Show(AdPlacement p) = 0;
  virtual void HideBanner() = 0;
  // Raises the events that are due (once per frame).
  virtual void Update() = 0;
  // What is on screen: the placement of the open card, or -1; the banner.
  virtual int shownCard() const { return -1; }
  virtual bool bannerShown() const { return false; }
};

class NullAdClient : public AdClient {
 public:
  void Request(AdPlacement) override {}
  bool IsLoaded(AdPlacement) const override { return false; }
  void Show(AdPlacement) override {}
  void HideBanner() override {}
  void Update() override {}
};

class LocalAdClient : public AdClient {
 public:
  // The placeholder card and strip are built under `host` (a persistent
  // object) when first needed.
  explicit LocalAdClient(engine::GameObject* host) : host_(host) {}
  ~LocalAdClient() override;

  void Request(AdPlacement p) override;
  bool IsLoaded(AdPlacement p) const override { return loaded_[Index(p)]; }
  void Show(AdPlacement p) override;
  void HideBanner() override;
  void Update() override;
  int shownCard() const override { return card_; }
  bool bannerShown() const override;
  // The card's close button (also what its click runs).
  void CloseCard();

 private:
  static size_t Index(AdPlacement p) { return static_cast<size_t>(p); }
  void BuildViews();

  engine::Ref<engine::GameObject> host_;
  engine::Ref<engine::GameObject> cardView_;
  engine::Ref<engine::GameObject> bannerView_;
  std::array<int64_t, kAdPlacements> pending_{-1, -1, -1, -1, -1};  // frame of the request, or -1
  std::array<bool, kAdPlacements> loaded_{};
  int card_ = -1;
  bool closing_ = false;
};

}  // namespace td
