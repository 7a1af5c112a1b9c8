/*
 * Seeds the engine once from std::random_device; each next() draws in [0, 1).
 */
#include "forms/random.h"

namespace kz {

RealRandom::RealRandom() : m_engine(std::random_device{}()) {}

double RealRandom::next() { return m_uniform(m_engine); }

} // namespace kz
