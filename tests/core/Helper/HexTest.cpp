/*
 * Checks hex grid arithmetic in half cells and the shared lists of grid directions. A Triplex is
 * turned in steps of 60 degrees and converted to a Hex and back, with worked values next to laws
 * such as six turns making a full circle. The direction test fixes the order of the lists and that
 * repeated calls hand out the same object.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "core/Helper/Triplex.h"
#include "core/Helper/Vector2IntDirections.h"
#include "core/Helper/Vector3IntDirections.h"

using namespace CORE::Helper;

TEST(Triplex, RotatesCounterClockwiseAsTheWorkedExampleShows)
{
    // Rotation changes the object in place, so the second turn starts from the result of the
    // first.
    Triplex position(2, 0);
    position.Rotate60CCW();
    EXPECT_EQ(position, Triplex(1, 1));
    EXPECT_EQ(position.GetHex(), Hex(0, 1, 1));
    position.Rotate60CCW();
    EXPECT_EQ(position, Triplex(-1, 1));
    EXPECT_EQ(position.GetHex(), Hex(-1, 1, 1));
}

TEST(Triplex, SixRotationsEitherWayComeBackAndOppositeRotationsUndoEachOther)
{
    // In each start R and S are both even or both odd, as in the conversion cases below.
    const Triplex starts[] = {{2, 0}, {1, 1}, {-3, 5}, {4, -2}, {0, 0}, {-7, -1}, {10, 6}};
    for (const Triplex& start : starts) {
        Triplex cw = start, ccw = start;
        for (int i = 0; i < 6; ++i) {
            Triplex before = cw;
            cw.Rotate60CW();
            // The turn is undone on a copy, so that cw itself goes on to complete its six turns.
            Triplex back = cw;
            back.Rotate60CCW();
            EXPECT_EQ(back, before) << before.R << "," << before.S;
            ccw.Rotate60CCW();
        }
        EXPECT_EQ(cw, start);
        EXPECT_EQ(ccw, start);
    }
}

TEST(Triplex, ClockwiseTurnsGoRoundTheSixNeighboursOfTheOrigin)
{
    // The six cells around the origin in half cells: right, then clockwise with y up.
    const Triplex ring[] = {{2, 0}, {1, -1}, {-1, -1}, {-2, 0}, {-1, 1}, {1, 1}};
    Triplex position = ring[0];
    for (int i = 1; i < 6; ++i) {
        position.Rotate60CW();
        EXPECT_EQ(position, ring[i]) << "turn " << i;
    }
}

TEST(Triplex, HexConversionUsesFloorDivisionAndANonNegativeShift)
{
    struct Case {
        int r, s;
        Hex hex;
    };
    // The first Hex number is r / 2 rounded down and the last is what remains. For r = -3 that is
    // -2 with a shift of -3 + 4 = 1; division that rounds towards zero would give -1 and a shift
    // of -1.
    const Case cases[] = {
        {0, 0, {0, 0, 0}},  {1, 1, {0, 1, 1}},    {2, 0, {1, 0, 0}},  {-1, 1, {-1, 1, 1}},
        {-2, 0, {-1, 0, 0}}, {-3, -1, {-2, -1, 1}}, {5, 3, {2, 3, 1}}, {-4, 2, {-2, 2, 0}},
    };
    for (const Case& c : cases) {
        const Triplex position(c.r, c.s);
        EXPECT_EQ(position.GetHex(), c.hex) << c.r << "," << c.s;
        EXPECT_EQ(Triplex(position.GetHex()), position) << c.r << "," << c.s;
    }
    EXPECT_EQ(Triplex(Hex(2, 3, 1)), Triplex(5, 3));
    const Triplex copy(Triplex(7, 1));
    EXPECT_EQ(copy, Triplex(7, 1));
}

TEST(Directions, ListsRunClockwiseAndAreSharedObjects)
{
    using V2 = Vector2IntDirections;
    using V3 = Vector3IntDirections;
    EXPECT_EQ(V2::Orthogonal(), (std::vector<Engine::Vector2Int>{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}));
    EXPECT_EQ(V2::Diagonal(), (std::vector<Engine::Vector2Int>{{1, 1}, {1, -1}, {-1, -1}, {-1, 1}}));
    // The full list starts at up and alternates straight and diagonal steps; the shorter lists
    // keep its order.
    EXPECT_EQ(V2::All(), (std::vector<Engine::Vector2Int>{
                             {0, 1}, {1, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}}));
    EXPECT_EQ(V3::All(), (std::vector<Engine::Vector3Int>{{0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {1, -1, 0}, {0, -1, 0},
                                                          {-1, -1, 0}, {-1, 0, 0}, {-1, 1, 0}}));
    EXPECT_EQ(V3::Orthogonal(), (std::vector<Engine::Vector3Int>{V3::Up, V3::Right, V3::Down, V3::Left}));
    EXPECT_EQ(V3::Diagonal(), (std::vector<Engine::Vector3Int>{V3::UpRight, V3::DownRight, V3::DownLeft, V3::UpLeft}));
    // Equal addresses show that a call returns a reference to one stored list and does not build a
    // new one.
    EXPECT_EQ(&V2::All(), &V2::All());
    EXPECT_EQ(&V2::Diagonal(), &V2::Diagonal());
    EXPECT_EQ(&V2::Orthogonal(), &V2::Orthogonal());
    EXPECT_EQ(&V3::All(), &V3::All());
    EXPECT_EQ(&V3::Diagonal(), &V3::Diagonal());
    EXPECT_EQ(&V3::Orthogonal(), &V3::Orthogonal());
    // Callers get the lists read-only.
    static_assert(std::is_same_v<decltype(V2::All()), const std::vector<Engine::Vector2Int>&>);
}
