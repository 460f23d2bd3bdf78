#pragma once
// Route smoothing. The line-of-sight variant asks a sphere-cast probe whether
// the way between two points is clear; the battle code answers from its 3D colliders.
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/path/node_graph.h"

namespace td {

using Route = std::vector<Vec3>;

enum class _PathSmoothing : std::uint8_t { None = 0, LOS = 1, Mean = 2 };

// True when a sphere of `radius` cast from `from` toward `to` hits something.
// `ignoreTerrain` leaves the terrain layer out. Empty: nothing is ever hit.
using SphereCastProbe = std::function<bool(Vec3 from, Vec3 to, float radius, bool ignoreTerrain)>;

// Every point but the first and last becomes the mean of itself and its two
// neighbours, in order, each using the already changed previous point.
Route& MeanSmoothPath(Route& p);

// Removes points whose neighbours see each other (sphere cast clear and equal
// y), walking from the end back to the start.
Route& LOSPathSmoothingBackward(Route& p, float gridSize, const SphereCastProbe& probe);
// The same from the start forward, the cast ignoring terrain.
Route& LOSPathSmoothingForward(Route& p, float gridSize, const SphereCastProbe& probe);
// Inserts points one grid step apart along every piece longer than a step.
// `scratch` holds the result while it is built (kept for reuse).
Route& DensifyPath(Route& p, float gridSize, Route& scratch);

// The configured smoothing of a found route.
Route& SmoothPath(Route& p, _PathSmoothing mode, float gridSize, const SphereCastProbe& probe, Route& scratch);

// A new route with the points in reverse order.
Route InvertArray(const Route& p);

}  // namespace td
