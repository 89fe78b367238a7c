#pragma once

namespace cf {

enum class Ease { Linear, OutQuad, InQuad, InOutQuad, OutBack, OutCubic };

/// Eased fraction for a linear fraction t in [0, 1].
float applyEase(Ease ease, float t);

}  // namespace cf
