#pragma once

#include <QList>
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

// The tests' draw: hands out the reals it was given, then 0.
class ScriptedRandom final : public Random {
public:
    double next() override;

    void push(double real) { m_script.append(real); }
    // Queues the real whose draw over `count` values with `offset` gives `value`.
    void pushDraw(int value, int count, int offset);
    int remaining() const { return static_cast<int>(m_script.size()); }
    int exhaustedDraws() const { return m_exhausted; }

private:
    QList<double> m_script;
    int m_exhausted = 0;
};

} // namespace kz
