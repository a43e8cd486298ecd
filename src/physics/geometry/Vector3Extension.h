#pragma once

#include <glm/vec3.hpp>

#include <optional>

namespace vm {

/// Small operations on float vectors: tolerant comparison, mirroring, squared distance, and the point
/// where a segment crosses an axis-aligned plane (the step of a segment-against-box-face test).
/// Pure functions, callable from any thread.
namespace Vector3Extension {

/// Every coordinate closer than `precision`; a difference of exactly `precision` is not equal.
bool EqualToByPrecision(const glm::vec3& a, const glm::vec3& b, float precision);
/// `EqualToByPrecision` within a tenth of a block.
bool EqualTo(const glm::vec3& a, const glm::vec3& b);
glm::vec3 InvertXCoord(const glm::vec3& a);
float SquareDistanceTo(const glm::vec3& a, const glm::vec3& b);

/// The point of the segment from `a` to `b` whose x is `x`; none when the segment runs along the
/// plane or does not reach it. An end that lies on the plane is that end.
std::optional<glm::vec3> GetIntermediateWithXValue(const glm::vec3& a, const glm::vec3& b, float x);
std::optional<glm::vec3> GetIntermediateWithYValue(const glm::vec3& a, const glm::vec3& b, float y);
std::optional<glm::vec3> GetIntermediateWithZValue(const glm::vec3& a, const glm::vec3& b, float z);

}  // namespace Vector3Extension

}  // namespace vm
