/*
 * Keeps the direction lists as function-local statics, whose initialisation is thread-safe, so
 * callers may hold the returned references until static destruction.
 */
#include "core/Helper/Vector2IntDirections.h"

namespace CORE::Helper {

const std::vector<Engine::Vector2Int>& Vector2IntDirections::Diagonal()
{
    static const std::vector<Engine::Vector2Int> list{UpRight, DownRight, DownLeft, UpLeft};
    return list;
}

const std::vector<Engine::Vector2Int>& Vector2IntDirections::Orthogonal()
{
    static const std::vector<Engine::Vector2Int> list{Up, Right, Down, Left};
    return list;
}

const std::vector<Engine::Vector2Int>& Vector2IntDirections::All()
{
    // The opposite of entry i is entry (i + 4) % 8.
    static const std::vector<Engine::Vector2Int> list{Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft};
    return list;
}

} // namespace CORE::Helper
