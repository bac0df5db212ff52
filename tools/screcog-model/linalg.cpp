/*
 * Diagonalises a symmetric matrix, using the input itself as workspace. Reflections taken from the
 * last row upwards leave the diagonal in d and the couplings between neighbours in e; their
 * product is then built up in a, and the QL sweeps shrink the couplings while rotating that
 * product into the eigenvectors. Sorted copies go out last. Only the lower triangle of the input
 * is read, n must be at least 1, and the output vectors must not be the same object as a.
 */
#include "linalg.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace screcog {

// Householder reduction to tridiagonal form followed by the implicit QL method (after the
// EISPACK routines tred2 and tql2).
void SymmetricEigen(std::vector<double>& a, int n, std::vector<double>* values,
                    std::vector<double>* vectors) {
  std::vector<double>& V = a;
  auto v = [&](int i, int j) -> double& { return V[static_cast<size_t>(i) * n + j]; };
  std::vector<double> d(n), e(n);
  for (int j = 0; j < n; ++j) d[j] = v(n - 1, j);
  for (int i = n - 1; i > 0; --i) {
    double scale = 0, h = 0;
    for (int k = 0; k < i; ++k) scale += std::fabs(d[k]);
    // Nothing left of the diagonal to remove: h stays 0, which tells the accumulation below to
    // skip this reflection.
    if (scale == 0) {
      e[i] = d[i - 1];
      for (int j = 0; j < i; ++j) {
        d[j] = v(i - 1, j);
        v(i, j) = 0;
        v(j, i) = 0;
      }
    } else {
      for (int k = 0; k < i; ++k) {
        d[k] /= scale;
        h += d[k] * d[k];
      }
      double f = d[i - 1];
      double g = std::sqrt(h);
      // g takes the sign opposite to f so that f - g cannot cancel. For the row (4, 3), scale is 7
      // and g is -5/7, so e[i] = -5, the reflection vector is (4/7, 8/7) and h = 40/49, half its
      // squared length.
      if (f > 0) g = -g;
      e[i] = scale * g;
      h -= f * g;
      d[i - 1] = f - g;
      for (int j = 0; j < i; ++j) e[j] = 0;
      for (int j = 0; j < i; ++j) {
        f = d[j];
        // Column i above the diagonal keeps the reflection vector for the accumulation.
        v(j, i) = f;
        g = e[j] + v(j, j) * f;
        for (int k = j + 1; k <= i - 1; ++k) {
          g += v(k, j) * d[k];
          e[k] += v(k, j) * f;
        }
        e[j] = g;
      }
      f = 0;
      for (int j = 0; j < i; ++j) {
        e[j] /= h;
        f += e[j] * d[j];
      }
      // Removing this multiple of the vector from e lets one rank-two update of the lower triangle
      // apply the reflection from both sides.
      const double hh = f / (h + h);
      for (int j = 0; j < i; ++j) e[j] -= hh * d[j];
      for (int j = 0; j < i; ++j) {
        f = d[j];
        g = e[j];
        for (int k = j; k <= i - 1; ++k) v(k, j) -= f * e[k] + g * d[k];
        d[j] = v(i - 1, j);
        v(i, j) = 0;
      }
    }
    d[i] = h;
  }
  for (int i = 0; i < n - 1; ++i) {
    // The finished diagonal is parked in the last row, because v(i, i) is needed for the
    // accumulated product; d collects it afterwards.
    v(n - 1, i) = v(i, i);
    v(i, i) = 1;
    const double h = d[i + 1];
    if (h != 0) {
      for (int k = 0; k <= i; ++k) d[k] = v(k, i + 1) / h;
      for (int j = 0; j <= i; ++j) {
        double g = 0;
        for (int k = 0; k <= i; ++k) g += v(k, i + 1) * v(k, j);
        for (int k = 0; k <= i; ++k) v(k, j) -= g * d[k];
      }
    }
    for (int k = 0; k <= i; ++k) v(k, i + 1) = 0;
  }
  for (int j = 0; j < n; ++j) {
    d[j] = v(n - 1, j);
    v(n - 1, j) = 0;
  }
  v(n - 1, n - 1) = 1;
  e[0] = 0;

  // The QL sweeps rotate pairs of columns; work on the transpose so they run along memory.
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < i; ++j) std::swap(v(i, j), v(j, i));
  // From here e[i] couples d[i] with d[i + 1], and the closing zero ends the search for m.
  for (int i = 1; i < n; ++i) e[i - 1] = e[i];
  e[n - 1] = 0;
  double f = 0, tst1 = 0;
  const double eps = std::ldexp(1.0, -52);
  for (int l = 0; l < n; ++l) {
    // Couplings count as zero relative to the largest magnitude met so far, not to their own
    // neighbours.
    tst1 = std::max(tst1, std::fabs(d[l]) + std::fabs(e[l]));
    int m = l;
    while (m < n - 1 && std::fabs(e[m]) > eps * tst1) ++m;
    if (m > l) {
      // Bounds the work to 60 sweeps per eigenvalue.
      int iterations = 0;
      do {
        double g = d[l];
        double p = (d[l + 1] - g) / (2 * e[l]);
        double r = std::hypot(p, 1.0);
        if (p < 0) r = -r;
        d[l] = e[l] / (p + r);
        d[l + 1] = e[l] * (p + r);
        const double dl1 = d[l + 1];
        double h = g - d[l];
        for (int i = l + 2; i < n; ++i) d[i] -= h;
        // f sums the shifts taken off the remaining diagonal; each eigenvalue gets them back once
        // its sweeps end.
        f += h;
        p = d[m];
        double c = 1, c2 = 1, c3 = 1, s = 0, s2 = 0;
        const double el1 = e[l + 1];
        for (int i = m - 1; i >= l; --i) {
          c3 = c2;
          c2 = c;
          s2 = s;
          g = c * e[i];
          h = c * p;
          r = std::hypot(p, e[i]);
          e[i + 1] = s * r;
          s = e[i] / r;
          c = p / r;
          p = c * d[i] - s * g;
          d[i + 1] = h + s * (c * g + s * d[i]);
          double* vi = &v(i, 0);
          double* vi1 = &v(i + 1, 0);
          for (int k = 0; k < n; ++k) {
            h = vi1[k];
            vi1[k] = s * vi[k] + c * h;
            vi[k] = c * vi[k] - s * h;
          }
        }
        p = -s * s2 * c3 * el1 * e[l] / dl1;
        e[l] = s * p;
        d[l] = c * p;
      } while (std::fabs(e[l]) > eps * tst1 && ++iterations < 60);
    }
    d[l] += f;
    e[l] = 0;
  }

  std::vector<int> order(n);
  std::iota(order.begin(), order.end(), 0);
  std::sort(order.begin(), order.end(), [&](int x, int y) { return d[x] > d[y]; });
  values->assign(n, 0);
  vectors->assign(static_cast<size_t>(n) * n, 0);
  for (int c = 0; c < n; ++c) {
    (*values)[c] = d[order[c]];
    // After the transposition an eigenvector is a row of v; it goes out as column c.
    for (int k = 0; k < n; ++k) (*vectors)[static_cast<size_t>(k) * n + c] = v(order[c], k);
  }
}

}  // namespace screcog
