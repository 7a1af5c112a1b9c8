#include "forms/random.h"

namespace kz {

RealRandom::RealRandom() : m_engine(std::random_device{}()) {}

double RealRandom::next() { return m_uniform(m_engine); }

double ScriptedRandom::next()
{
    if (m_script.isEmpty()) {
        ++m_exhausted;
        return 0.0;
    }
    return m_script.takeFirst();
}

void ScriptedRandom::pushDraw(int value, int count, int offset)
{
    push((value - offset + 0.5) / count);
}

} // namespace kz
