// Vectors and row-major matrices in single precision. Sums run from 0 in index order.
#pragma once

#include <span>

namespace Orvandel::Tintra::Internals {

// The first vector that is read gives the length; the caller sees to it that the others are no shorter.
using Floats = std::span<float>;
using ConstFloats = std::span<const float>;

void VectorFill(Floats v, float a);
void VectorCopy(Floats out, ConstFloats a);
void VectorAdd(Floats out, ConstFloats a, ConstFloats b);
void VectorAddInPlace(Floats a, ConstFloats b);
void VectorAddMultiple(Floats y, float a, ConstFloats x);
void VectorSubtract(Floats out, ConstFloats a, ConstFloats b);
void VectorSubtractInPlace(Floats a, ConstFloats b);
void VectorScale(Floats out, float a, ConstFloats x);
void VectorScaleInPlace(Floats x, float a);
void VectorLinearCombination(Floats out, float a, ConstFloats x, float b, ConstFloats y);
void VectorMultiply(Floats out, ConstFloats a, ConstFloats b);
void VectorMultiplyInPlace(Floats a, ConstFloats b);
void VectorDivide(Floats out, ConstFloats a, ConstFloats b);

float VectorSum(ConstFloats v);
float VectorDot(ConstFloats a, ConstFloats b);
float VectorNorm(ConstFloats v);

void MatrixCopy(Floats out, ConstFloats matrix, int rows, int cols);
void MatrixScale(Floats out, float a, ConstFloats matrix, int rows, int cols);
void MatrixScaleInPlace(Floats matrix, float a, int rows, int cols);
void MatrixTranspose(Floats out, ConstFloats matrix, int rows, int cols);
void MatrixTimesVector(Floats out, ConstFloats matrix, ConstFloats x, int rows, int cols, int rowStride);
void MatrixTransposedTimesVector(Floats out, ConstFloats matrix, ConstFloats x, int rows, int cols);
void MatrixTimesMatrix(Floats out, ConstFloats a, ConstFloats b, int m, int n, int p);  // m x n times n x p
void MatrixGram(Floats out, ConstFloats a, int m, int n);  // the transpose of a, times a

// Room for the order of the rows, one entry per unknown in each.
struct RowOrder {
    std::span<int> rowStart;
    std::span<int> perm;
};

// Solves a x = b by Gaussian elimination with partial pivoting, and spoils a and b in doing so. False, with x
// untouched, when a is singular.
[[nodiscard]] bool SolveLinearSystemIndexed(Floats b, Floats a, Floats x, RowOrder order);
[[nodiscard]] bool SolveLinearSystem(Floats b, Floats a, Floats x);

// Room for the normal equations of n unknowns.
struct LeastSquaresWork {
    Floats gram;       // n x n
    Floats rightSide;  // n
    RowOrder order;
};

// Each residual is multiplied by its w, so pass the roots of statistical weights. Spoils a and b. False with
// fewer equations than unknowns, or when they do not determine x.
[[nodiscard]] bool SolveWeightedLeastSquares(ConstFloats w, Floats b, Floats a, Floats x,
                                             LeastSquaresWork work);

}  // namespace Orvandel::Tintra::Internals
