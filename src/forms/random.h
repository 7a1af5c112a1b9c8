#pragma once

#include <random>

namespace kz {

// The random draw: a uniform real in [0, 1); a draw over n values with offset k is Int(r * n) + k.
class Random {
public:
    virtual ~Random() = default;
    virtual double next() = 0;
    int draw(int count, int offset) { return static_cast<int>(next() * count) + offset; }
};

// One well-seeded generator for the whole run: reseeding from a coarse clock before each draw
// would hand out the same value twice in a row.
class RealRandom final : public Random {
public:
    RealRandom();
    double next() override;

private:
    std::mt19937_64 m_engine;
    std::uniform_real_distribution<double> m_uniform{0.0, 1.0};
};

} // namespace kz
