// Dense symmetric eigen-decomposition for the model builder's discriminant analysis.
#pragma once

#include <vector>

namespace screcog {

// a: n x n symmetric, row-major (destroyed). On return values holds the eigenvalues in
// descending order and vectors the matching unit eigenvectors as columns (n x n, row-major).
void SymmetricEigen(std::vector<double>& a, int n, std::vector<double>* values,
                    std::vector<double>* vectors);

}  // namespace screcog
