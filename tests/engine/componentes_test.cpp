#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "componentes.h"
#include "erros.h"

namespace velmo {
namespace {

// '#' is an object pixel, anything else background.
MascaraFundo DeArte(const std::vector<std::string>& arte) {
  MascaraFundo m(int32_t(arte.empty() ? 0 : arte[0].size()), int32_t(arte.size()));
  for (int32_t y = 0; y < m.Altura(); ++y) {
    for (int32_t x = 0; x < m.Largura(); ++x) {
      if (arte[size_t(y)][size_t(x)] != '#') {
        m.Linha(y)[size_t(x) / 64] |= uint64_t{1} << (x % 64);
      }
    }
  }
  return m;
}

// Each pixel's object number from the runs; -1 for background.
std::vector<std::vector<int32_t>> Rotulos(const ObjetosConexos& o, int32_t largura,
                                          int32_t altura) {
  std::vector<std::vector<int32_t>> r(size_t(altura), std::vector<int32_t>(size_t(largura), -1));
  for (const CorridaObjeto& c : o.Corridas()) {
    for (int32_t x = c.Inicio; x <= c.Fim; ++x) {
      r[size_t(c.Y)][size_t(x)] = c.Objeto;
    }
  }
  return r;
}

// Brute force: flood fill over the eight neighbours from each unlabelled pixel in raster order,
// which numbers the objects by their first pixel.
std::vector<std::vector<int32_t>> RotulosPorInundacao(const MascaraFundo& m) {
  std::vector<std::vector<int32_t>> r(size_t(m.Altura()),
                                      std::vector<int32_t>(size_t(m.Largura()), -1));
  int32_t proximo = 0;
  for (int32_t y = 0; y < m.Altura(); ++y) {
    for (int32_t x = 0; x < m.Largura(); ++x) {
      if (m.Fundo(x, y) || r[size_t(y)][size_t(x)] >= 0) {
        continue;
      }
      std::deque<std::pair<int32_t, int32_t>> fila{{x, y}};
      r[size_t(y)][size_t(x)] = proximo;
      while (!fila.empty()) {
        const auto [cx, cy] = fila.front();
        fila.pop_front();
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int32_t nx = cx + dx, ny = cy + dy;
            if (nx >= 0 && ny >= 0 && nx < m.Largura() && ny < m.Altura() && !m.Fundo(nx, ny) &&
                r[size_t(ny)][size_t(nx)] < 0) {
              r[size_t(ny)][size_t(nx)] = proximo;
              fila.emplace_back(nx, ny);
            }
          }
        }
      }
      ++proximo;
    }
  }
  return r;
}

struct CasoArte {
  const char* nome;
  std::vector<std::string> arte;
  std::vector<int64_t> pixels;  // per object, in raster order of the first pixel
};

class ObjetosConexosTest : public testing::TestWithParam<CasoArte> {};

TEST_P(ObjetosConexosTest, ObjetosEPixels) {
  const MascaraFundo m = DeArte(GetParam().arte);
  const ObjetosConexos o(m);
  EXPECT_EQ(o.Pixels(), GetParam().pixels);
  EXPECT_EQ(Rotulos(o, m.Largura(), m.Altura()), RotulosPorInundacao(m));
}

INSTANTIATE_TEST_SUITE_P(
    Artes, ObjetosConexosTest,
    testing::Values(
        CasoArte{"Vazia", {"....", "...."}, {}}, CasoArte{"Cheia", {"###", "###"}, {6}},
        CasoArte{"DiagonalUne", {"#..", ".#.", "..#"}, {3}},
        CasoArte{"DiagonalParaTrasUne", {"..#", ".#.", "#.."}, {3}},
        CasoArte{"UmaColunaDeDistanciaSepara", {"#.#", "#.#"}, {2, 2}},
        // The two arms of the U are apart until the bottom row joins them.
        CasoArte{"UJuntaNaBase", {"#...#", "#...#", "#####"}, {9}},
        // The second object starts further left on a lower row but is numbered by its first
        // pixel in raster order.
        CasoArte{"NumeradosPeloPrimeiroPixel", {"...#", "#..#", "#..."}, {2, 2}},
        // One run below touching three runs above, the first at its corner only.
        CasoArte{"UmaCorridaJuntaTres", {"#.#.#.....#", ".#######...", "..........#"}, {10, 1, 1}},
        CasoArte{"Anel", {"#####", "#...#", "#.#.#", "#...#", "#####"}, {16, 1}}),
    [](const auto& info) { return std::string(info.param.nome); });

// Random masks of several densities and widths across words: the same objects as the flood fill,
// numbered alike.
TEST(ObjetosConexos, MascarasAleatoriasConferemComAInundacao) {
  std::mt19937 rng(11);
  for (int32_t largura : {1, 63, 64, 65, 150}) {
    for (double densidade : {0.2, 0.45, 0.6, 0.9}) {
      SCOPED_TRACE(std::to_string(largura) + " " + std::to_string(densidade));
      MascaraFundo m(largura, 40);
      std::bernoulli_distribution fundo(1 - densidade);
      for (int32_t y = 0; y < m.Altura(); ++y) {
        for (int32_t x = 0; x < largura; ++x) {
          m.Linha(y)[size_t(x) / 64] |= uint64_t(fundo(rng)) << (x % 64);
        }
      }
      const ObjetosConexos o(m);
      const auto esperado = RotulosPorInundacao(m);
      ASSERT_EQ(Rotulos(o, largura, m.Altura()), esperado);
      std::vector<int64_t> pixels(size_t(o.Numero()), 0);
      for (const auto& linha : esperado) {
        for (int32_t r : linha) {
          if (r >= 0) {
            ++pixels[size_t(r)];
          }
        }
      }
      EXPECT_EQ(o.Pixels(), pixels);
    }
  }
}

// A picture of millions of specks (a few kilobytes of PNG) made the labelling take gigabytes:
// past kMaiorNumeroDeCorridas runs it is refused, and the same picture a row of dots short of it
// is labelled. Dots on every other column of every other row of 4096 columns: 2048 runs a row.
TEST(ObjetosConexos, CorridasDemaisRecusamAImagem) {
  const size_t porLinha = 2048;
  const size_t linhas = ObjetosConexos::kMaiorNumeroDeCorridas / porLinha;
  for (const size_t comPontos : {linhas, linhas + 1}) {
    SCOPED_TRACE(comPontos);
    MascaraFundo m(4096, int32_t(2 * comPontos));
    for (int32_t y = 0; y < m.Altura(); ++y) {
      std::fill_n(m.Linha(y), m.PalavrasPorLinha(),
                  y % 2 == 0 ? uint64_t{0xAAAAAAAAAAAAAAAA} : ~uint64_t{0});
    }
    if (comPontos * porLinha <= ObjetosConexos::kMaiorNumeroDeCorridas) {
      EXPECT_EQ(size_t(ObjetosConexos(m).Numero()), comPontos * porLinha);
      continue;
    }
    try {
      const ObjetosConexos o(m);
      FAIL() << "rotulou " << o.Numero() << " objetos";
    } catch (const ErroMedicao& e) {
      EXPECT_STREQ(e.Motivo(), ("tem objetos demais para medir: mais de " +
                                std::to_string(ObjetosConexos::kMaiorNumeroDeCorridas) +
                                " trechos de linha não cabem na memória")
                                   .c_str());
    }
  }
}

TEST(RemoverObjetosPequenos, SoOsMenoresQueOMinimoViramFundo) {
  MascaraFundo m = DeArte({
      "##....#",
      "##...#.",
      "......#",
      "#......",
  });
  // Objects: 4 pixels (square), 3 (diagonal chain), 1 (corner).
  EXPECT_EQ(RemoverObjetosPequenos(m, 3), 1);
  EXPECT_TRUE(m.Fundo(0, 3));
  EXPECT_FALSE(m.Fundo(5, 1));
  EXPECT_EQ(RemoverObjetosPequenos(m, 4), 3);
  EXPECT_FALSE(m.Fundo(0, 0));
  EXPECT_TRUE(m.Fundo(6, 0) && m.Fundo(5, 1) && m.Fundo(6, 2));
  EXPECT_EQ(RemoverObjetosPequenos(m, 5), 4);
  EXPECT_EQ(ObjetosConexos(m).Numero(), 0);
}

struct CasoAreaMinima {
  const char* nome;
  double area;
  int32_t dpi;
  int64_t pixels;
};

class PixelsDaAreaMinimaTest : public testing::TestWithParam<CasoAreaMinima> {};

// At 254 dpi a pixel is 0.01 cm × 0.01 cm = 0.0001 cm²; at 127 dpi, 0.0004 cm².
TEST_P(PixelsDaAreaMinimaTest, MenorNumeroQueAlcanca) {
  EXPECT_EQ(PixelsDaAreaMinima(GetParam().area, GetParam().dpi), GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(Casos, PixelsDaAreaMinimaTest,
                         testing::Values(CasoAreaMinima{"Zero", 0, 254, 0},
                                         CasoAreaMinima{"UmPixelExato", 0.0001, 254, 1},
                                         CasoAreaMinima{"CemPixelsExatos", 0.01, 254, 100},
                                         CasoAreaMinima{"EntreDoisPixels", 0.00015, 254, 2},
                                         CasoAreaMinima{"Outra resolucao", 0.01, 127, 25},
                                         CasoAreaMinima{"MenorQueUmPixel", 0.00001, 127, 1},
                                         CasoAreaMinima{"SemResolucao", 0.01, 0,
                                                        std::numeric_limits<int64_t>::max()}),
                         [](const auto& info) {
                           std::string n = info.param.nome;
                           std::erase(n, ' ');
                           return n;
                         });

}  // namespace
}  // namespace velmo
