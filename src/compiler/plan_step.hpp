#pragma once
// One point of the line's plan: each point continues the step from the two before it, and a
// curved step turns it by the curve's curvature. Kept in one place so the line reader that draws
// the plan and the tools that read a plan back agree to the last bit.

#include <array>

namespace compattatore {

// Heading change per metre of the curve classes 1 to 6 (positive: to the right).
inline constexpr std::array<double, 6> curve_class_curvature{0.0001, 0.0002, 0.0004,
                                                             0.001,  0.002,  0.003};

struct plan_point {
    double x, y;
};

// The point after before_last and last; k 0 draws straight. The step length is not
// renormalised, and the order of operations is fixed so every build computes the same plan.
inline plan_point next_plan_point(plan_point before_last, plan_point last, double k) {
    const double dx = last.x - before_last.x;
    const double dy = last.y - before_last.y;
    if (k == 0.0) return {last.x + dx, last.y + dy};
    return {last.x + (dx + k * dy), last.y + (dy - k * dx)};
}

}  // namespace compattatore
