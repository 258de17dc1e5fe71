#pragma once
// Colour scans as a flatbed scanner and a JPEG round trip leave them: grey paper (235–250) with
// noise, soft shadows beside each leaf, a dark border where the lid does not cover the glass, 8 × 8
// blocks of coarse quantisation, dust specks, and leaves (ellipses) whose area is known in closed
// form. The same parameters draw the same picture.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "bmp_teste.h"

namespace velmo::teste {

// A leaf: an ellipse centred at (X, Y) with half-axes A and B (pixels), turned by Angulo radians.
struct ElipseFolha {
  double X, Y, A, B, Angulo;
};

struct ParametrosDigitalizacao {
  int Largura = 850;
  int Altura = 1100;
  std::vector<ElipseFolha> Folhas;
  int Borda = 12;       // dark border at the left, top and right edges; 0 for none
  int Sombra = 6;       // width of the soft shadow to the lower right of each leaf
  int Poeira = 0;       // dark 2 × 2 specks scattered on the paper
  int Quantizacao = 6;  // step of the 8 × 8 block quantisation; 0 for none
  unsigned Semente = 1;
};

struct DigitalizacaoReal {
  Pixels Cores;
  double PixelsDeFolha = 0;  // the leaves' area in pixels: π · A · B each (they never overlap)
  int64_t PixelsDePoeira = 0;
};

namespace detalhe {

// How far outside ellipse `e` the point (x, y) lies, roughly in pixels: below 0 inside.
inline double ForaDaElipse(const ElipseFolha& e, double x, double y) {
  const double c = std::cos(e.Angulo), s = std::sin(e.Angulo);
  const double u = (x - e.X) * c + (y - e.Y) * s;
  const double v = -(x - e.X) * s + (y - e.Y) * c;
  return (std::sqrt((u / e.A) * (u / e.A) + (v / e.B) * (v / e.B)) - 1) * std::min(e.A, e.B);
}

// The fraction of pixel (x, y) inside ellipse `e`, by 4 × 4 samples near the edge.
inline double Cobertura(const ElipseFolha& e, int x, int y) {
  const double d = ForaDaElipse(e, x + 0.5, y + 0.5);
  if (d < -1.5) {
    return 1;
  }
  if (d > 1.5) {
    return 0;
  }
  int dentro = 0;
  for (int j = 0; j < 4; ++j) {
    for (int i = 0; i < 4; ++i) {
      dentro += ForaDaElipse(e, x + (i + 0.5) / 4, y + (j + 0.5) / 4) < 0;
    }
  }
  return dentro / 16.0;
}

inline uint8_t Byte(double v) {
  return uint8_t(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace detalhe

inline DigitalizacaoReal Digitalizar(const ParametrosDigitalizacao& p) {
  std::mt19937 rng(p.Semente);
  std::normal_distribution<double> ruido(0, 2.5);
  std::uniform_real_distribution<double> u(0, 1);
  DigitalizacaoReal d;
  // Channels as doubles, R, G, B per pixel, quantised and packed at the end.
  std::vector<double> canais(size_t(p.Largura) * size_t(p.Altura) * 3);
  auto canal = [&](int x, int y, int k) -> double& {
    return canais[(size_t(y) * size_t(p.Largura) + size_t(x)) * 3 + size_t(k)];
  };
  for (const ElipseFolha& e : p.Folhas) {
    d.PixelsDeFolha += 3.14159265358979323846 * e.A * e.B;
  }
  for (int y = 0; y < p.Altura; ++y) {
    for (int x = 0; x < p.Largura; ++x) {
      // Paper: a slow drift across the sheet plus grain, kept within 235–250.
      const double papel = 242 + 3 * std::sin(x * 0.004) * std::cos(y * 0.003);
      double cor[3];
      for (double& c : cor) {
        c = std::clamp(papel + ruido(rng), 235.0, 250.0);
      }
      // The lamp's shadow beside each leaf, fading over p.Sombra pixels.
      double sombra = 0;
      double cobertura = 0;
      for (const ElipseFolha& e : p.Folhas) {
        const double fora = detalhe::ForaDaElipse(e, x + 0.5 - 3, y + 0.5 - 3);
        if (p.Sombra > 0 && fora < p.Sombra) {
          sombra = std::max(sombra, 30 * std::min(1.0, 1 - fora / p.Sombra));
        }
        cobertura = std::max(cobertura, detalhe::Cobertura(e, x, y));
      }
      const double folha[3] = {45 + 6 * ruido(rng) / 2.5, 115 + 8 * ruido(rng) / 2.5,
                               50 + 6 * ruido(rng) / 2.5};
      for (int k = 0; k < 3; ++k) {
        const double fundo = cor[k] - sombra;
        canal(x, y, k) = cobertura * folha[k] + (1 - cobertura) * fundo;
      }
      if (std::min({x, y, p.Largura - 1 - x}) < p.Borda) {
        for (int k = 0; k < 3; ++k) {
          canal(x, y, k) = 28 + 4 * ruido(rng);
        }
      }
    }
  }
  // Dust: 2 × 2 dark specks on open paper, further from the leaves, the border and each other
  // than the longest gap the leaf pass fills, so that no gap runs from a speck.
  std::vector<std::pair<int, int>> postas;
  for (int n = 0; n < p.Poeira;) {
    const int x = int(u(rng) * (p.Largura - 2)), y = int(u(rng) * (p.Altura - 2));
    bool livre = std::min({x, y, p.Largura - 3 - x, p.Altura - 3 - y}) > p.Borda + 24;
    for (const ElipseFolha& e : p.Folhas) {
      livre = livre && detalhe::ForaDaElipse(e, x, y) > p.Sombra + 30;
    }
    for (const auto& [px, py] : postas) {
      livre = livre && (std::abs(px - x) > 24 || std::abs(py - y) > 3);
    }
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        livre = livre && canal(x + i, y + j, 0) > 100;  // not on another speck
      }
    }
    if (!livre) {
      continue;
    }
    for (int j = 0; j < 2; ++j) {
      for (int i = 0; i < 2; ++i) {
        for (int k = 0; k < 3; ++k) {
          canal(x + i, y + j, k) = 35;
        }
      }
    }
    postas.emplace_back(x, y);
    d.PixelsDePoeira += 4;
    ++n;
  }
  // JPEG-like blocks: within each 8 × 8 block and channel, the departures from the block's mean
  // are rounded to multiples of the step.
  if (p.Quantizacao > 0) {
    for (int by = 0; by < p.Altura; by += 8) {
      for (int bx = 0; bx < p.Largura; bx += 8) {
        for (int k = 0; k < 3; ++k) {
          double soma = 0;
          int n = 0;
          for (int y = by; y < std::min(by + 8, p.Altura); ++y) {
            for (int x = bx; x < std::min(bx + 8, p.Largura); ++x) {
              soma += canal(x, y, k);
              ++n;
            }
          }
          const double media = soma / n;
          for (int y = by; y < std::min(by + 8, p.Altura); ++y) {
            for (int x = bx; x < std::min(bx + 8, p.Largura); ++x) {
              double& c = canal(x, y, k);
              c = media + p.Quantizacao * std::round((c - media) / p.Quantizacao);
            }
          }
        }
      }
    }
  }
  d.Cores.assign(size_t(p.Altura), std::vector<uint32_t>(size_t(p.Largura)));
  for (int y = 0; y < p.Altura; ++y) {
    for (int x = 0; x < p.Largura; ++x) {
      d.Cores[size_t(y)][size_t(x)] = uint32_t(detalhe::Byte(canal(x, y, 0))) |
                                      uint32_t(detalhe::Byte(canal(x, y, 1))) << 8 |
                                      uint32_t(detalhe::Byte(canal(x, y, 2))) << 16;
    }
  }
  return d;
}

}  // namespace velmo::teste
