#pragma once
// Simple particles and trails, advanced by the animation step of the frame.
//
// ParticleSystem: emits square (or sprite) particles from its object's
// position with a random direction, fading and shrinking from start to end
// colour and size over their lifetime. Particles live in world space.
// TrailRenderer: a ribbon behind a moving object; points older than `time`
// seconds drop off.
#include <cstdint>
#include <vector>

#include "engine/render/renderable.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleSystem : public Renderable {
 public:
  const Sprite* sprite = nullptr;  // nullptr: plain squares
  int maxParticles = 100;
  float emissionRate = 10;         // particles per second while playing
  float startLifetime = 1;
  float startSpeed = 1;            // world units per second
  float startSize = 0.1f;
  float endSize = 0.0f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  Vector2 gravity{0, 0};
  bool loop = true;
  float duration = 1;              // seconds of emission when not looping
  bool playOnEnable = true;
  bool useUnscaledTime = false;

  void Play();
  void Stop();  // stops emitting; live particles finish
  void Clear();
  void Emit(int count);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(live_); }

  void OnEnable() override;
  void OnDisable() override;
  void Advance(float dt);
  void Draw(const DrawContext& ctx) override;
  static const std::vector<ParticleSystem*>& All();

 private:
  struct Particle {
    Vector2 pos, vel;
    float age = 0, life = 1;
  };
  std::vector<Particle> particles_;  // [0, live_) are alive
  std::vector<Vertex2D> verts_;
  std::vector<int> indices_;
  size_t live_ = 0;
  bool playing_ = false;
  float emitCarry_ = 0, elapsed_ = 0;
  uint32_t seed_ = 12345;
};

class TrailRenderer : public Renderable {
 public:
  float time = 0.3f;       // seconds a point stays
  float startWidth = 0.1f;
  float endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.05f;
  bool emitting = true;

  void Clear() { count_ = 0; }
  int pointCount() const { return static_cast<int>(count_); }
  void Advance(float dt);
  void Draw(const DrawContext& ctx) override;
  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<TrailRenderer*>& All();

 private:
  struct Point {
    Vector2 pos;
    float age = 0;
  };
  std::vector<Point> points_;  // ring of fixed capacity
  size_t count_ = 0;
  std::vector<Vertex2D> verts_;
  std::vector<int> indices_;
};

}  // namespace engine
