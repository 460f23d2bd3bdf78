/*
 * Builds the tower effects in code from particle systems and one tinted ring sprite.
 * InstantiateTowerEffect picks a builder by exact name, and the builder returns a new object under
 * the given parent. The builders share two helpers, which put their components on the "Effects"
 * sorting layer; sizes and colours of particles are set by each builder afterwards.
 */
#include "battle/TowerEffects.h"

#include <algorithm>

#include "flow/RoomManager.h"
#include "engine/log.h"
#include "engine/render/particles.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene.h"

namespace td {
namespace {

using engine::GameObject;

constexpr const char* kRing = "Sprites/Misc/rangeCircle";

// The cap should stay above rate times lifetime if emission is to be even: the embers' 60 per
// second for 0.8 seconds keep about 48 alive, under their cap of 120.
engine::ParticleSystem* Particles(GameObject* go, int max, float rate, float life, float speed) {
  auto* ps = go->AddComponent<engine::ParticleSystem>();
  ps->SetSortingLayer("Effects");
  ps->maxParticles = max;
  ps->emissionRate = rate;
  ps->startLifetime = life;
  ps->startSpeed = speed;
  return ps;
}

engine::SpriteRenderer* Ring(GameObject* go, engine::Color tint, float diameter) {
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->SetSprite(kRing);
  r->SetSortingLayer("Effects");
  r->useDrawSize = true;
  r->drawSize = {diameter, diameter};
  r->color = tint;
  return r;
}

GameObject* AuraPulse(engine::Transform* parent) {
  GameObject* go = engine::CreateObject("AuraPulse", parent);
  // Speed 0 keeps each ring centred on the object, so the only motion is its shrinking from start
  // size to 0.
  auto* ps = Particles(go, 4, 0.8f, 1.5f, 0);
  ps->sprite = engine::LoadSprite(kRing);
  ps->startSize = 1;
  ps->endSize = 0;
  ps->startColor = engine::Color::From8(255, 214, 102, 150);
  ps->endColor = engine::Color::From8(255, 214, 102, 0);
  return go;
}

GameObject* FireRing(engine::Transform* parent) {
  GameObject* go = engine::CreateObject("FireRing", parent);
  // Diameter 1 makes the object's scale equal the ring's width: scale 6 draws a ring 6 across.
  Ring(go, engine::Color::From8(255, 120, 40, 200), 1);
  GameObject* embers = engine::CreateObject("Embers", &go->transform());
  auto* ps = Particles(embers, 120, 60, 0.8f, 2.5f);
  ps->startSize = 0.14f;
  ps->endSize = 0.02f;
  ps->startColor = engine::Color::From8(255, 190, 60, 230);
  ps->endColor = engine::Color::From8(200, 40, 20, 0);
  return go;
}

// A field over the board whose origin the object is placed at: the board runs
// right and down from its origin.
GameObject* BoardField(engine::Transform* parent, const char* name, engine::Color ring, engine::Color from, engine::Color to,
                       engine::Vector2 fall) {
  GameObject* go = engine::CreateObject(name, parent);
  // Used when there is no room manager, no map, or a map with a zero or negative side.
  engine::Vector2 size{20, 12};
  if (RoomManager* rooms = RoomManager::InstanceIfAny())
    if (const MapData* map = rooms->GetMapData())
      if (map->dimension.x > 0 && map->dimension.y > 0)
        size = {static_cast<float>(map->dimension.x), static_cast<float>(map->dimension.y)};
  GameObject* centre = engine::CreateObject("Centre", &go->transform());
  // The y offset is negative because the board runs down from its origin: a 20 by 12 board has its
  // centre at (10, -6).
  centre->transform().localPosition = {size.x / 2, -size.y / 2, 0};
  Ring(centre, ring, std::max(size.x, size.y));
  // A quarter of the longer side per second for 2 seconds carries a particle half that side, out
  // to the ring, before gravity: 20 / 4 * 2 = 10.
  auto* ps = Particles(centre, 400, 220, 2.0f, std::max(size.x, size.y) / 4);
  ps->startSize = 0.16f;
  ps->endSize = 0.05f;
  ps->gravity = fall;
  ps->startColor = from;
  ps->endColor = to;
  return go;
}

}  // namespace

GameObject* InstantiateTowerEffect(const std::string& name, engine::Transform* parent) {
  if (name == "Effects/AuraPulse") return AuraPulse(parent);
  if (name == "Effects/FireRing") return FireRing(parent);
  if (name == "Effects/FrostField")
    return BoardField(parent, "FrostField", engine::Color::From8(170, 220, 255, 120), engine::Color::From8(235, 248, 255, 230),
                      engine::Color::From8(160, 210, 255, 0), {0, -0.6f});
  if (name == "Effects/DustField")
    return BoardField(parent, "DustField", engine::Color::From8(200, 150, 90, 120), engine::Color::From8(190, 150, 100, 220),
                      engine::Color::From8(120, 90, 60, 0), {0, 0.3f});
  engine::LogWarning("Unknown tower effect '" + name + "'");
  return nullptr;
}

}  // namespace td
