/*
 * Keeps the direction lists as function-local statics; their construction is thread-safe and the
 * returned references last until static destruction.
 */
#include "core/Helper/Vector3IntDirections.h"

namespace CORE::Helper {

const std::vector<Engine::Vector3Int>& Vector3IntDirections::Diagonal()
{
    // Quarter turns: the opposite of entry i is entry (i + 2) % 4.
    static const std::vector<Engine::Vector3Int> list{UpRight, DownRight, DownLeft, UpLeft};
    return list;
}

const std::vector<Engine::Vector3Int>& Vector3IntDirections::Orthogonal()
{
    static const std::vector<Engine::Vector3Int> list{Up, Right, Down, Left};
    return list;
}

const std::vector<Engine::Vector3Int>& Vector3IntDirections::All()
{
    static const std::vector<Engine::Vector3Int> list{Up, UpRight, Right, DownRight, Down, DownLeft, Left, UpLeft};
    return list;
}

} // namespace CORE::Helper
