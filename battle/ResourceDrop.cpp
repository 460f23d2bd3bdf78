/*
 * Carries a dropped pickup through flight, waiting, capture and payout, steered by a few flags
 * that FixedUpdate reads on each physics step. Init fills the fields, clears the flags and starts
 * the expiry timer; OnGetMouse and OnGetFarmer just set a capture flag and stop that timer,
 * leaving movement and payout to later steps. Collect pays through the static hooks and
 * deactivates the object, while DisableRoutine ends a pickup that nobody captured. The object is
 * reused, so Init must run before each use to reset what the last one left.
 */
#include "battle/ResourceDrop.h"

#include <cmath>

#include "core/AudioManager.h"
#include "core/ConstantsTD.h"
#include "engine/audio/audio.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/time.h"

namespace td {

namespace {

constexpr float kEnemyPickupSeconds = 3.f;

void AddGold(int64_t v) {
  // Reads the total and writes back the sum, so both hooks are needed; with either one unset
  // nothing is added.
  const auto& h = ResourceData::hooks;
  if (h.gold && h.setGold) h.setGold(h.gold() + v);
}

void AddLife(int32_t v) {
  const auto& h = ResourceData::hooks;
  if (h.life && h.setLife) h.setLife(h.life() + v);
}

void ShowText(const SoundRef& clip, const std::string& text, engine::Vector3 pos, Color color) {
  const auto& h = ResourceData::hooks;
  if (h.showText) return h.showText(clip, text, 1.f, pos, color, 1.f);
  if (AudioManager* a = AudioManager::InstanceIfAny())
    a->PlaySoundAnimation(clip.empty() ? nullptr : engine::LoadAudioClip(clip), text, 1.f, pos, color, 1.f);
}

}  // namespace

void ResourceData::Awake() {
  thisT = &transform();
  thisRb = GetComponent<engine::Rigidbody2D>();
  circleCol = GetComponent<engine::CircleCollider2D>();
  render = GetComponent<engine::SpriteRenderer>();
}

engine::Prefab ResourceData::Template() {
  return engine::Prefab{"Resource", [](engine::GameObject& root) {
                          root.tag = "Resource";
                          root.AddComponent<engine::SpriteRenderer>();
                          root.AddComponent<engine::Rigidbody2D>();
                          root.AddComponent<engine::CircleCollider2D>()->SetIsTrigger(true);
                          root.AddComponent<ResourceData>();
                        }};
}

void ResourceData::Init(int64_t rsValue, int32_t rsAOE, float rsLifeTime, const SpriteRef& rsSprite,
                        const SoundRef& rsSpawnSound, const SoundRef& rsGetSound, engine::Vector3 initPosition,
                        engine::Vector3 finalPosition, int32_t magnetic, int32_t life, bool ally) {
  // Init may reach a pooled object before its Awake has run, so the component pointers are fetched
  // here if still missing.
  if (!thisT) Awake();
  // 1.
  resourceLife = life;
  thisT->SetPosition(initPosition);
  initPos = initPosition;
  finalPos = finalPosition;
  // 2. the flight takes one second of match time at any distance
  speed = engine::Vector3::Distance(initPos, finalPos) * engine::Time::fixedDeltaTime();
  // 3.
  resourceValue = rsValue;
  resourceAOE = rsAOE;
  // rsAOE is a scale in percent: 50 gives 0.5 on x and y.
  const float scale = static_cast<float>(rsAOE) * 0.01f;
  thisT->localScale = {scale, scale, 1};
  // 4.
  magneticAOE = magnetic;
  // Dividing by the scale cancels the object's own scaling, so `magnetic` stays a diameter in
  // hundredths of a world unit: 200 at scale 0.5 gives a local radius of 2, which is 1 in the
  // world. A zero scale would divide by zero, so the old radius is kept then.
  if (circleCol && scale > 0) circleCol->SetRadius(static_cast<float>(magnetic) * 0.005f / scale);
  // 5.
  resourceSprite = rsSprite;
  if (render && !rsSprite.empty()) render->SetSprite(rsSprite);
  resourceLifeTime = rsLifeTime;
  resourceSpawnSound = rsSpawnSound;
  resourceGetSound = rsGetSound;
  active = true;
  stopped = captured = capturedFarmer = false;
  alied = ally;
  // 6.
  gameObject()->SetActive(true);
  // Raised before the routine starts, so the new timer carries the current number and one from an
  // earlier use no longer matches.
  ++resourceID;
  expiry_ = StartRoutine(DisableRoutine(resourceID), "DisableRoutine");
}

void ResourceData::OnGetMouse() {
  if (!active || captured || capturedFarmer || !alied) return;
  captured = true;
  // Ends the expiry timer, which could otherwise remove the pickup before the next physics step
  // pays it out.
  StopAllRoutines();
}

void ResourceData::OnGetFarmer() {
  if (!active || captured || capturedFarmer || !alied) return;
  capturedFarmer = true;
  captureTick = 1;
  const engine::Vector3 pointer = hooks.pointerWorld ? hooks.pointerWorld() : thisT->position();
  // Step n of the pull covers speed * n / 10. With 0.02 s steps and a still pointer at distance D,
  // speed is 0.04 D and the steps add up to D at the 22nd (0.04 * 22 * 23 / 20 = 1.012), after
  // about 0.44 s; the 1-unit test in CheckEndPoint can end it sooner.
  speed = 2.f * engine::Vector3::Distance(thisT->position(), pointer) * engine::Time::fixedDeltaTime();
  StopAllRoutines();
}

bool ResourceData::CheckEndPoint(engine::Vector3 endPoint) const {
  const engine::Vector3 p = thisT ? thisT->position() : transform().position();
  return engine::Vector2::Distance({p.x, p.y}, {endPoint.x, endPoint.y}) < 1.f;
}

// Moves at most `maxStep` toward `target`; answers through `stopped` for the
// flight. The body moves the object when there is one.
void ResourceData::MoveTowards(engine::Vector3 target, float maxStep) {
  const engine::Vector3 p = thisT->position();
  const engine::Vector3 d = target - p;
  const float len = d.Magnitude();
  engine::Vector3 next = target;
  // Within reach, `next` stays the target itself, which is why the exact comparison at the end can
  // detect the landing. A zero distance also lands at once, without dividing by it.
  if (len > maxStep && len > 0) next = p + d * (maxStep / len);
  if (thisRb && thisRb->simulated())
    thisRb->MovePosition({next.x, next.y});
  else
    thisT->SetPosition({next.x, next.y, p.z});
  if (next.x == finalPos.x && next.y == finalPos.y) stopped = true;
}

void ResourceData::FixedUpdate() {
  if (!active) return;
  // 1. flight
  if (!stopped && !captured) {
    MoveTowards(finalPos, speed);
    return;
  }
  // 2. collection
  if (captured) {
    Collect();
    return;
  }
  // 3. magnet pick-up
  if (capturedFarmer && stopped) {
    const engine::Vector3 pointer = hooks.pointerWorld ? hooks.pointerWorld() : thisT->position();
    MoveTowards(pointer, speed * static_cast<float>(captureTick) / 10.f);
    stopped = true;  // the magnet's target is the pointer, not the landing spot
    ++captureTick;
    if (active && CheckEndPoint(pointer)) Collect();
  }
}

void ResourceData::Collect() {
  const engine::Vector3 pos = thisT->position();
  if (resourceValue > 0) {
    AddGold(resourceValue);
    ShowText(resourceGetSound, "$" + std::to_string(resourceValue), pos, ConstantsTD::GoldColor);
  }
  if (resourceLife > 0) {
    AddLife(resourceLife);
    ShowText(resourceGetSound, "+" + std::to_string(resourceLife), pos, ConstantsTD::RedColor);
  }
  // Makes later taps and physics steps return at their first check until Init runs again.
  active = false;
  captured = false;
  gameObject()->SetActive(false);
}

engine::Routine ResourceData::DisableRoutine(int32_t ID) {
  co_await engine::WaitForSeconds(alied ? resourceLifeTime : kEnemyPickupSeconds);
  // Tested after the wait, because the object may have been captured or reused in the meantime.
  if (resourceID != ID || captured || capturedFarmer) co_return;
  if (!alied) {
    const auto& h = hooks;
    const engine::Vector3 pos = thisT->position();
    const std::string text = "$" + std::to_string(resourceValue);
    if (h.showText)
      h.showText(SoundRef{}, text, 1.f, pos, ConstantsTD::GoldColor, 1.f);
    else if (AudioManager* a = AudioManager::InstanceIfAny())
      a->PlaySoundAnimation(nullptr, text, 1.f, pos, ConstantsTD::GoldColor, 1.f);
  }
  active = false;
  gameObject()->SetActive(false);
}

}  // namespace td
