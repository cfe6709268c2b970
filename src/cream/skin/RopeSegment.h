#pragma once

namespace cream {

/// The quads between ring `ring` and the next one. Quad i (0 <= i < pointCount) joins the vertices
/// base + i, base + j, base + pointCount + j, base + pointCount + i with j = i + 1, wrapping to 0
/// after the last point, where base = ring * pointCount indexes the whole mesh's vertex list.
struct RopeSegment {
    int ring = 0;
    int base = 0;
    int pointCount = 0;

    /// Vertex index of corner `corner` (0..3) of quad `quad`.
    int index(int quad, int corner) const {
        const int j = quad + 1 < pointCount ? quad + 1 : 0;
        switch (corner) {
        case 0:
            return base + quad;
        case 1:
            return base + j;
        case 2:
            return base + pointCount + j;
        default:
            return base + pointCount + quad;
        }
    }
    /// Number of indices of the segment (four per quad).
    int indexCount() const { return 4 * pointCount; }
};

} // namespace cream
