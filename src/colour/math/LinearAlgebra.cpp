/*
 * Element-wise operations run through one loop, and matrix products and elimination share one
 * summing helper. The linear solver never moves a row: it exchanges entries in two index arrays
 * and reads the matrix and the right side through them. Weighted least squares scales its
 * equations, forms the normal equations in the caller's work space and hands them to that same
 * solver. Nothing here checks the lengths of the spans.
 */
#include "colour/math/LinearAlgebra.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <vector>

namespace Orvandel::Tintra::Internals {

namespace {

// Each element is read before the same index is written, so out may be a or b itself. The in-place
// variants rely on this.
template <typename Operation>
void Combine(Floats out, ConstFloats a, ConstFloats b, Operation operation)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] = operation(a[i], b[i]);
}

// An empty range gives 0, which back substitution needs for its last row.
template <typename Term>
float SumOver(int first, int end, Term term)
{
    float sum = 0.0f;
    for (int k = first; k < end; ++k)
        sum += term(k);
    return sum;
}

// The factors are widened before the product: 50000 x 50000 would overflow an int. A negative size
// counts as an empty matrix instead of turning into a huge unsigned number.
std::size_t ElementCount(int rows, int cols)
{
    return rows > 0 && cols > 0 ? static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols) : 0;
}

}  // namespace

void VectorFill(Floats v, float a)
{
    std::ranges::fill(v, a);
}

void VectorCopy(Floats out, ConstFloats a)
{
    std::ranges::copy(a, out.begin());
}

void VectorAdd(Floats out, ConstFloats a, ConstFloats b)
{
    Combine(out, a, b, std::plus());
}

void VectorAddInPlace(Floats a, ConstFloats b)
{
    VectorAdd(a, a, b);
}

void VectorAddMultiple(Floats y, float a, ConstFloats x)
{
    VectorLinearCombination(y, 1.0f, y, a, x);
}

void VectorSubtract(Floats out, ConstFloats a, ConstFloats b)
{
    Combine(out, a, b, std::minus());
}

void VectorSubtractInPlace(Floats a, ConstFloats b)
{
    VectorSubtract(a, a, b);
}

void VectorScale(Floats out, float a, ConstFloats x)
{
    std::ranges::transform(x, out.begin(), [a](float value) { return a * value; });
}

void VectorScaleInPlace(Floats x, float a)
{
    VectorScale(x, a, x);
}

void VectorLinearCombination(Floats out, float a, ConstFloats x, float b, ConstFloats y)
{
    Combine(out, x, y, [a, b](float xi, float yi) { return a * xi + b * yi; });
}

void VectorMultiply(Floats out, ConstFloats a, ConstFloats b)
{
    Combine(out, a, b, std::multiplies());
}

void VectorMultiplyInPlace(Floats a, ConstFloats b)
{
    VectorMultiply(a, a, b);
}

void VectorDivide(Floats out, ConstFloats a, ConstFloats b)
{
    Combine(out, a, b, std::divides());
}

float VectorSum(ConstFloats v)
{
    return std::accumulate(v.begin(), v.end(), 0.0f);
}

float VectorDot(ConstFloats a, ConstFloats b)
{
    return std::inner_product(a.begin(), a.end(), b.begin(), 0.0f);
}

float VectorNorm(ConstFloats v)
{
    return std::sqrt(VectorDot(v, v));
}

void MatrixCopy(Floats out, ConstFloats matrix, int rows, int cols)
{
    VectorCopy(out, matrix.first(ElementCount(rows, cols)));
}

void MatrixScale(Floats out, float a, ConstFloats matrix, int rows, int cols)
{
    VectorScale(out, a, matrix.first(ElementCount(rows, cols)));
}

void MatrixScaleInPlace(Floats matrix, float a, int rows, int cols)
{
    MatrixScale(matrix, a, matrix, rows, cols);
}

// The out span must not overlap the matrix. In a 2 x 3 matrix element 1 goes to place 2, which
// would be overwritten before it is read.
void MatrixTranspose(Floats out, ConstFloats matrix, int rows, int cols)
{
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            out[c * rows + r] = matrix[r * cols + c];
}

// A rowStride larger than cols picks the leading columns of a wider matrix; for a packed one it
// equals cols.
void MatrixTimesVector(Floats out, ConstFloats matrix, ConstFloats x, int rows, int cols, int rowStride)
{
    for (int r = 0; r < rows; ++r)
        out[r] = SumOver(0, cols, [&](int c) { return matrix[r * rowStride + c] * x[c]; });
}

// Takes x as a matrix of one row, since x times the matrix has the same elements as the transposed
// matrix times x.
void MatrixTransposedTimesVector(Floats out, ConstFloats matrix, ConstFloats x, int rows, int cols)
{
    MatrixTimesMatrix(out, x, matrix, 1, rows, cols);
}

void MatrixTimesMatrix(Floats out, ConstFloats a, ConstFloats b, int m, int n, int p)
{
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < p; ++j)
            out[i * p + j] = SumOver(0, n, [&](int k) { return a[i * n + k] * b[k * p + j]; });
}

// The result is symmetric, so only the upper triangle is summed and each value is mirrored.
void MatrixGram(Floats out, ConstFloats a, int m, int n)
{
    for (int i = 0; i < n; ++i)
        for (int j = i; j < n; ++j)
            out[i * n + j] = out[j * n + i] =
                SumOver(0, m, [&](int k) { return a[k * n + i] * a[k * n + j]; });
}

bool SolveLinearSystemIndexed(Floats b, Floats a, Floats x, RowOrder order)
{
    const int n = static_cast<int>(b.size());
    // Offsets into a are multiples of n while b is indexed by plain row numbers, hence two arrays
    // that are always swapped together.
    const auto element = [&](int row, int col) -> float& { return a[order.rowStart[row] + col]; };
    const auto rightSide = [&](int row) -> float& { return b[order.perm[row]]; };
    for (int i = 0; i < n; ++i) {
        order.rowStart[i] = i * n;
        order.perm[i] = i;
    }

    for (int k = 0; k < n; ++k) {
        int pivot = k;
        for (int i = k + 1; i < n; ++i)
            if (std::abs(element(i, k)) > std::abs(element(pivot, k)))
                pivot = i;
        // Only an exact 0 counts as singular; a tiny pivot is accepted. As x is first written
        // after the last pivot has passed, a failure leaves it alone.
        if (element(pivot, k) == 0.0f)
            return false;
        std::swap(order.rowStart[k], order.rowStart[pivot]);
        std::swap(order.perm[k], order.perm[pivot]);

        for (int i = k + 1; i < n; ++i) {
            const float factor = -element(i, k) / element(k, k);
            // Starts right of the pivot column. The entries below the pivot keep their old values,
            // because nothing reads them again.
            for (int j = k + 1; j < n; ++j)
                element(i, j) += factor * element(k, j);
            rightSide(i) += factor * rightSide(k);
        }
    }

    // From the last unknown upwards, each row needs only those already found. With rows (0 2 | 6)
    // and (4 0 | 8) the pivot search swaps the rows, then x[1] = 6 / 2 = 3 and x[0] = 8 / 4 = 2.
    for (int i = n - 1; i >= 0; --i)
        x[i] =
            (rightSide(i) - SumOver(i + 1, n, [&](int j) { return element(i, j) * x[j]; })) / element(i, i);
    return true;
}

bool SolveLinearSystem(Floats b, Floats a, Floats x)
{
    std::vector<int> rowStart(b.size());
    std::vector<int> perm(b.size());
    return SolveLinearSystemIndexed(b, a, x, {rowStart, perm});
}

bool SolveWeightedLeastSquares(ConstFloats w, Floats b, Floats a, Floats x, LeastSquaresWork work)
{
    const int m = static_cast<int>(b.size());
    const int n = static_cast<int>(x.size());
    if (m < n)
        return false;
    // A square system is solved exactly, so there are no residuals to weigh and w is not read.
    if (m == n)
        return SolveLinearSystemIndexed(b, a, x, work.order);

    for (int r = 0; r < m; ++r)
        VectorScaleInPlace(a.subspan(r * x.size(), x.size()), w[r]);
    VectorMultiplyInPlace(b, w);
    MatrixGram(work.gram, a, m, n);
    MatrixTransposedTimesVector(work.rightSide, a, b, m, n);
    // The solver takes the number of unknowns from the length of the right side, so a larger work
    // space must be cut to size.
    return SolveLinearSystemIndexed(work.rightSide.first(x.size()), work.gram, x, work.order);
}

}  // namespace Orvandel::Tintra::Internals
