/*
 * Simulates particles and trail points in preallocated arrays, where a live count marks the used
 * front part. OnEnable sizes the arrays and enters the object in a list per type, which All()
 * hands out. Advance ages, removes and adds entries; Draw only reads them and rebuilds one
 * triangle batch for each camera. Clearing just zeroes the count and keeps the storage.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_internal.h"

namespace engine {
namespace {
// Each component type gets its own list, because the static belongs to the template instance.
template <class T>
std::vector<T*>& ListOf() {
  static std::vector<T*> l;
  return l;
}
// The search keeps a repeated OnEnable from listing an object twice, which would advance it twice
// per step.
template <class T>
void Enlist(T* t) {
  auto& l = ListOf<T>();
  if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
}
Color LerpColor(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// ----------------------------------------------------------------- particles

void ParticleSystem::OnEnable() {
  Renderable::OnEnable();
  Enlist(this);
  if (particles_.size() < static_cast<size_t>(std::max(0, maxParticles))) particles_.resize(std::max(0, maxParticles));
  if (playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
  Renderable::OnDisable();
  std::erase(ListOf<ParticleSystem>(), this);
  // Live particles vanish on disable, so enabling again starts empty.
  Clear();
  playing_ = false;
}

const std::vector<ParticleSystem*>& ParticleSystem::All() { return ListOf<ParticleSystem>(); }

// Restarts the emission clock and the fractional carry, but leaves live particles in place.
void ParticleSystem::Play() {
  playing_ = true;
  elapsed_ = 0;
  emitCarry_ = 0;
}
void ParticleSystem::Stop() { playing_ = false; }
void ParticleSystem::Clear() { live_ = 0; }

void ParticleSystem::Emit(int count) {
  if (particles_.size() < static_cast<size_t>(std::max(0, maxParticles))) particles_.resize(std::max(0, maxParticles));
  Vector2 origin = transform().position().xy();
  // The array only grows, so a lowered maxParticles must limit the count here: after 100 is cut to
  // 20, nothing is emitted until fewer than 20 are alive.
  size_t cap = std::min(particles_.size(), static_cast<size_t>(std::max(0, maxParticles)));
  for (int i = 0; i < count && live_ < cap; ++i) {
    seed_ = seed_ * 1664525u + 1013904223u;
    // The upper 24 bits, divided by 2^24, give a fraction from 0 up to 1, here spread over a full
    // turn. The low bits of such a generator repeat too soon to be useful.
    float a = static_cast<float>(seed_ >> 8) / 16777216.f * 2 * mathf::kPi;
    seed_ = seed_ * 1664525u + 1013904223u;
    // Speeds fall between half of startSpeed and the whole of it.
    float s = startSpeed * (0.5f + 0.5f * static_cast<float>(seed_ >> 8) / 16777216.f);
    // The minimum lifetime keeps age / life in Draw from dividing by zero.
    particles_[live_++] = Particle{origin, {std::cos(a) * s, std::sin(a) * s}, 0, std::max(0.01f, startLifetime)};
  }
}

void ParticleSystem::Advance(float dt) {
  if (playing_) {
    elapsed_ += dt;
    if (!loop && elapsed_ >= duration) playing_ = false;
    // The fraction carries over, so slow rates aren't lost to rounding: at rate 10 and dt 0.25 the
    // first step emits 2 and keeps 0.5, the next emits 3.
    emitCarry_ += emissionRate * dt;
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    if (n > 0) Emit(n);
  }
  for (size_t i = 0; i < live_;) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The last live particle fills the gap, and i stays put so that the moved one is still
      // advanced in this step.
      p = particles_[--live_];
      continue;
    }
    p.vel += gravity * dt;
    p.pos += p.vel * dt;
    ++i;
  }
}

void ParticleSystem::Draw(const DrawContext& ctx) {
  if (live_ == 0) return;
  SDL_Texture* tex = sprite ? detail::TextureOf(ctx.renderer, sprite) : nullptr;
  verts_.clear();
  indices_.clear();
  for (size_t i = 0; i < live_; ++i) {
    const Particle& p = particles_[i];
    // Stays below 1, as Advance removes particles once their age reaches their life.
    float t = p.age / p.life;
    float half = (startSize + (endSize - startSize) * t) * 0.5f * ctx.ppu;
    SDL_Color c = detail::ToSdl(LerpColor(startColor, endColor, t));
    Vector2 px = ctx.ToPixels(p.pos);
    int base = static_cast<int>(verts_.size());
    verts_.push_back({px.x - half, px.y - half, c.r, c.g, c.b, c.a, 0, 0});
    verts_.push_back({px.x + half, px.y - half, c.r, c.g, c.b, c.a, 1, 0});
    verts_.push_back({px.x + half, px.y + half, c.r, c.g, c.b, c.a, 1, 1});
    verts_.push_back({px.x - half, px.y + half, c.r, c.g, c.b, c.a, 0, 1});
    int q[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    indices_.insert(indices_.end(), q, q + 6);
  }
  // The vertices already carry the colour, so a tint left on the texture by other drawing must not
  // multiply it.
  if (tex) detail::Tint(tex, Color::White());
  detail::Geometry(ctx.renderer, tex, verts_, indices_);
}

// -------------------------------------------------------------------- trails

void TrailRenderer::OnEnable() {
  Renderable::OnEnable();
  Enlist(this);
  if (points_.empty()) points_.resize(128);
  // Starts the ribbon afresh; old points would otherwise stretch it from where the object was
  // disabled to where it is now.
  count_ = 0;
}

void TrailRenderer::OnDisable() {
  Renderable::OnDisable();
  std::erase(ListOf<TrailRenderer>(), this);
}

const std::vector<TrailRenderer*>& TrailRenderer::All() { return ListOf<TrailRenderer>(); }

void TrailRenderer::Advance(float dt) {
  // Points are kept newest last; old ones drop from the front.
  for (size_t i = 0; i < count_; ++i) points_[i].age += dt;
  size_t drop = 0;
  while (drop < count_ && points_[drop].age > time) ++drop;
  if (drop) {
    // Moves the surviving points to the front, keeping their order by age.
    std::move(points_.begin() + drop, points_.begin() + count_, points_.begin());
    count_ -= drop;
  }
  // Ageing comes first, so a trail that stopped emitting still runs out.
  if (!emitting) return;
  Vector2 p = transform().position().xy();
  // Measured from the newest stored point, so slow movement adds up until it is far enough. An
  // object at rest adds nothing and its trail shrinks away.
  if (count_ > 0 && (points_[count_ - 1].pos - p).Magnitude() < minVertexDistance) return;
  // A full buffer gives up its oldest point, even one younger than `time`: at 60 points a second,
  // 128 of them cover about 2.1 seconds.
  if (count_ == points_.size()) {
    std::move(points_.begin() + 1, points_.end(), points_.begin());
    --count_;
  }
  points_[count_++] = Point{p, 0};
}

void TrailRenderer::Draw(const DrawContext& ctx) {
  if (count_ < 2) return;
  verts_.clear();
  indices_.clear();
  for (size_t i = 0; i + 1 < count_; ++i) {
    const Point& a = points_[i];
    const Point& b = points_[i + 1];
    // With time 0.3, a point aged 0.15 gives 0.5, halfway between the end and start widths and
    // colours.
    float ta = std::clamp(1 - a.age / time, 0.f, 1.f), tb = std::clamp(1 - b.age / time, 0.f, 1.f);
    // t = 1 at the head (new), 0 at the tail (old).
    float wa = (endWidth + (startWidth - endWidth) * ta) * 0.5f * ctx.ppu;
    float wb = (endWidth + (startWidth - endWidth) * tb) * 0.5f * ctx.ppu;
    Vector2 pa = ctx.ToPixels(a.pos), pb = ctx.ToPixels(b.pos);
    Vector2 d = (pb - pa).Normalized();
    Vector2 n{-d.y, d.x};
    SDL_Color ca = detail::ToSdl(LerpColor(endColor, startColor, ta));
    SDL_Color cb = detail::ToSdl(LerpColor(endColor, startColor, tb));
    // The corners run round the outline, down one side at a and back up at b, so the two triangles
    // don't cross.
    detail::PushQuad(verts_, indices_, {pa.x + n.x * wa, pa.y + n.y * wa}, {pa.x - n.x * wa, pa.y - n.y * wa},
                     {pb.x - n.x * wb, pb.y - n.y * wb}, {pb.x + n.x * wb, pb.y + n.y * wb}, ca, cb);
  }
  detail::Geometry(ctx.renderer, nullptr, verts_, indices_);
}

}  // namespace engine
