/*
 * Simulates an advertising service locally: a requested ad counts as loaded one frame later, and
 * showing it puts up a placeholder card or a bottom strip. Request, Show and CloseCard raise no
 * events themselves; they record state and switch views, and Update turns that state into the
 * loaded, rewarded and closed events. One card can be open at a time, and its placement stays in
 * card_ until Update has handled the close.
 */
#include "menus/AdClient.h"

#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "match/LayoutParts.h"

namespace td {

namespace {

namespace ui = engine::ui;

// The table follows the order of AdPlacement's values, so 4 gives "Rewarded video"; a new
// placement needs its name at the matching position.
const char* PlacementName(int p) {
  static const char* const names[] = {"Banner", "Static", "Skip video", "Full video", "Rewarded video"};
  return p >= 0 && p < kAdPlacements ? names[p] : "";
}

}  // namespace

LocalAdClient::~LocalAdClient() {
  if (cardView_) engine::Destroy(cardView_.get());
  if (bannerView_) engine::Destroy(bannerView_.get());
}

void LocalAdClient::Request(AdPlacement p) {
  // A repeated request while one is pending keeps the first frame number, so asking again does not
  // delay the load.
  if (pending_[Index(p)] < 0) pending_[Index(p)] = engine::Time::frameCount();
}

void LocalAdClient::Update() {
  const int64_t now = engine::Time::frameCount();
  for (int i = 0; i < kAdPlacements; ++i) {
    // A request made in frame 100 is skipped while now is 100 and completes in frame 101.
    if (pending_[static_cast<size_t>(i)] < 0 || pending_[static_cast<size_t>(i)] >= now) continue;
    // Cleared before the handler runs, so the handler can request the same placement again.
    pending_[static_cast<size_t>(i)] = -1;
    loaded_[static_cast<size_t>(i)] = true;
    if (handlers.loaded) handlers.loaded(static_cast<AdPlacement>(i));
  }
  if (closing_) {
    closing_ = false;
    const auto p = static_cast<AdPlacement>(card_);
    // Reset before the handlers run, so one of them may show another card. The reward is reported
    // ahead of the close.
    card_ = -1;
    if (p == AdPlacement::Rewarded && handlers.rewarded) handlers.rewarded(10, "coins");
    if (handlers.closed) handlers.closed(p);
  }
}

void LocalAdClient::BuildViews() {
  if (!host_ || cardView_) return;
  engine::GameObject* canvasGo = engine::CreateObject("AdCanvas", &host_->transform());
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->referenceResolution = {960, 540};
  canvas->sortingOrder = 90;
  engine::Transform* root = &canvasGo->transform();

  // The full-screen card: it takes every press until it is closed.
  engine::GameObject* card = engine::CreateObject("AdCard", root);
  card->AddComponent<ui::RectTransform>()->StretchToParent();
  auto* shade = card->AddComponent<ui::Image>();
  shade->color = {0.05f, 0.04f, 0.08f, 0.92f};
  shade->raycastTarget = true;
  engine::GameObject* panel = layout::Centred("AdPanel", &card->transform(), {0.5f, 0.5f}, {0, 0}, {420, 260});
  layout::Frame(panel, "Sprites/UI/panelWood", 14);
  layout::Label("AdTitle", &panel->transform(), {0.5f, 1}, {0, -40}, {380, 30}, 22)->text = "Advertisement";
  layout::Label("AdKind", &panel->transform(), {0.5f, 0.5f}, {0, 10}, {380, 24}, 15);
  engine::ui::Button* close = layout::MakeButton("AdCloseBt", &panel->transform(), {0.5f, 0}, {0, 40}, {140, 40},
                                                 "Sprites/UI/buttonRed", "Close", 15);
  close->onClick.AddListener([this] { CloseCard(); });
  card->SetActive(false);
  cardView_ = card;

  // The strip along the bottom.
  engine::GameObject* strip = layout::Element("AdBanner", root, {0.5f, 0}, {0, 0}, {468, 30});
  strip->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0};
  auto* back = strip->AddComponent<ui::Image>();
  back->color = {0.1f, 0.1f, 0.12f, 0.9f};
  back->raycastTarget = true;
  layout::Label("AdBannerText", &strip->transform(), {0.5f, 0.5f}, {0, 0}, {460, 24}, 13)->text = "Advertisement";
  strip->SetActive(false);
  bannerView_ = strip;
}

void LocalAdClient::Show(AdPlacement p) {
  BuildViews();
  if (p == AdPlacement::Banner) {
    if (bannerView_) bannerView_->SetActive(true);
    return;
  }
  // The banner returned above without a load check. A card needs a loaded ad and no other card
  // open, including one whose close Update has not handled yet.
  if (!loaded_[Index(p)] || card_ >= 0) return;
  loaded_[Index(p)] = false;  // a shown ad is used up
  card_ = static_cast<int>(p);
  if (cardView_) {
    cardView_->SetActive(true);
    // The names must match those given in BuildViews, or the kind text stays unset.
    if (engine::Transform* kind = cardView_->transform().Find("AdPanel"))
      if (engine::Transform* label = kind->Find("AdKind"))
        if (auto* t = label->gameObject()->GetComponent<ui::Text>()) t->text = PlacementName(card_);
  }
}

void LocalAdClient::CloseCard() {
  // A second press before the next Update is ignored, so one opening gives one closed event.
  if (card_ < 0 || closing_) return;
  if (cardView_) cardView_->SetActive(false);
  closing_ = true;
}

void LocalAdClient::HideBanner() {
  if (bannerView_) bannerView_->SetActive(false);
}

bool LocalAdClient::bannerShown() const { return bannerView_ && bannerView_->activeSelf(); }

}  // namespace td
