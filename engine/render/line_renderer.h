#pragma once
// LineRenderer: a polyline of constant width through `points` (world space,
// or local to the object when `useWorldSpace` is false), closed when `loop`.
#include <vector>

#include "engine/render/renderable.h"

namespace engine {

class LineRenderer : public Renderable {
 public:
  std::vector<Vector3> points;
  float width = 0.1f;          // world units
  Color color = Color::White();
  bool loop = false;
  bool useWorldSpace = true;

  void SetPositions(const std::vector<Vector3>& p) { points = p; }
  void SetPosition(int index, Vector3 p);
  int positionCount() const { return static_cast<int>(points.size()); }
  void SetPositionCount(int n) { points.resize(n > 0 ? n : 0); }

  void Draw(const DrawContext& ctx) override;

 private:
  std::vector<float> xy_;        // scratch, reused every frame
  std::vector<int> indices_;
  std::vector<Vertex2D> verts_;
};

}  // namespace engine
