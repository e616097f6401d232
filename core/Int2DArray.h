/*
 * Keeps the cells row by row in one vector, and both access operators go through the same index
 * calculation. Ranges are checked with assert, so not in builds that define NDEBUG.
 */
#pragma once
// A rectangular rows x columns matrix of ints, as the preference store keeps it.

#include <cassert>
#include <initializer_list>
#include <vector>

namespace CORE {

class Int2DArray {
public:
    Int2DArray() = default;
    // The vector value-initialises its elements, so a new matrix is all zeros.
    Int2DArray(int rows, int columns) : rows(rows), columns(columns), values(static_cast<std::size_t>(rows * columns))
    {
        assert(rows >= 0 && columns >= 0 && "a matrix needs non-negative dimensions");
    }
    // Rows of equal length: {{1, 2, 3}, {4, 5, 6}}.
    Int2DArray(std::initializer_list<std::initializer_list<int>> list)
        : Int2DArray(static_cast<int>(list.size()), list.size() ? static_cast<int>(list.begin()->size()) : 0)
    {
        int r = 0;
        for (const auto& row : list) {
            // The first row sets the column count. With asserts off, extra values of a longer row
            // are dropped and a shorter row keeps zeros at its end.
            assert(static_cast<int>(row.size()) == columns && "every row of a matrix has the same length");
            int c = 0;
            for (int value : row)
                if (c < columns)
                    (*this)(r, c++) = value;
            ++r;
        }
    }

    int Rows() const { return rows; }
    int Columns() const { return columns; }
    int& operator()(int row, int column) { return values[Index(row, column)]; }
    int operator()(int row, int column) const { return values[Index(row, column)]; }

    bool operator==(const Int2DArray&) const = default;

private:
    std::size_t Index(int row, int column) const
    {
        assert(row >= 0 && row < rows && column >= 0 && column < columns && "matrix index out of range");
        // In a 2 x 3 matrix, (1, 2) gives 1 * 3 + 2 = 5, the last element.
        return static_cast<std::size_t>(row * columns + column);
    }

    int rows = 0;
    int columns = 0;
    std::vector<int> values;
};

} // namespace CORE
