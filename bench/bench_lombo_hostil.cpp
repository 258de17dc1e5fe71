// Loin-eye area of hostile A4 sheets at 600 dpi (4960 × 7016, 24 bits) against a normal sheet of
// the same size: a sheet that is all ink, one covered with one-pixel dots (each a region of its
// own), and nested U-shaped outlines whose inner ones reach higher, so that every region's box
// holds the boxes already erased. The segmentation must stay linear in the number of pixels:
// each ratio to the normal sheet within 10.
// Usage: bench_lombo_hostil OUT_DIR   (the sheets are written once to OUT_DIR and reused)

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "OlhoDeLombo.h"

#include "comum.h"
#include "desenho.h"

namespace {

using namespace velmo;

constexpr int kLargura = 4960;
constexpr int kAltura = 7016;

void Processar(const std::string& caminho) {
  TProcessaOlhoDeLombro lombo(caminho, nullptr);
  lombo.Processar();
}

desenho::Pixels Normal() {
  std::mt19937 rng(12);
  desenho::Pixels p = desenho::Papel(kLargura, kAltura);
  desenho::FolhaDeLombos(p, rng, 3, 4, 600);
  return p;
}

desenho::Pixels TodaTinta() {
  return desenho::Pixels(size_t(kAltura), std::vector<uint32_t>(size_t(kLargura), 0));
}

// Ink on every other column of every other row: no two dots touch.
desenho::Pixels Pontos() {
  desenho::Pixels p = desenho::Papel(kLargura, kAltura);
  for (size_t y = 0; y < p.size(); y += 2) {
    for (size_t x = 0; x < p[y].size(); x += 2) {
      p[y][x] = 0;
    }
  }
  return p;
}

// U number i (0 innermost) has its arms in columns centre ∓ (2i + 1) from row i down to its
// bottom row, two rows below the bottom of U i − 1: the inner U's top comes first in raster order.
desenho::Pixels UsAninhados() {
  desenho::Pixels p = desenho::Papel(kLargura, kAltura);
  const int centro = kLargura / 2;
  const int quantos = kLargura / 4 - 1;
  const int fundo = kAltura - 1 - 2 * quantos;
  for (int i = 0; i < quantos; ++i) {
    const int esquerda = centro - 2 * i - 1;
    const int direita = centro + 2 * i + 1;
    const int base = fundo + 2 * i;
    for (int y = i; y <= base; ++y) {
      p[size_t(y)][size_t(esquerda)] = 0;
      p[size_t(y)][size_t(direita)] = 0;
    }
    for (int x = esquerda; x <= direita; ++x) {
      p[size_t(base)][size_t(x)] = 0;
    }
  }
  return p;
}

struct Folha {
  const char* nome;
  const char* arquivo;
  desenho::Pixels (*desenhar)();
};

const Folha kFolhas[] = {
    {"normal (12 contornos)", "lombo600_normal.bmp", Normal},
    {"toda de tinta", "lombo600_tinta.bmp", TodaTinta},
    {"coberta de pontos", "lombo600_pontos.bmp", Pontos},
    {"Us aninhados", "lombo600_us.bmp", UsAninhados},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--uma") {
    const auto t = bench::Cronometrar([&] { Processar(argv[2]); });
    std::printf("%.3f s no processador, %.3f s no relógio\n", t.cpu, t.parede);
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> caminhos =
      bench::ArquivosDaLista(argv[1], kFolhas, argv, [](const Folha& folha) {
        return teste::Bmp24(folha.desenhar(), desenho::PixelsPorMetro(600));
      });
  std::vector<std::function<void()>> lados;
  for (const std::string& caminho : caminhos) {
    bench::LerArquivo(caminho);
    lados.push_back([caminho] { Processar(caminho); });
  }
  const auto t = bench::Medianas(lados, 3);
  std::printf("Olho de lombo em folhas A4 hostis, 24 bits a 600 dpi (%d × %d), com a carga\n",
              kLargura, kAltura);
  for (size_t i = 0; i < t.size(); ++i) {
    std::printf("  %-22s %8.1f ms no processador", kFolhas[i].nome, t[i].cpu * 1e3);
    if (i > 0) {
      std::printf("; razão à normal: %.2f no processador, %.2f no relógio (meta <= 10)",
                  t[i].cpu / t[0].cpu, t[i].parede / t[0].parede);
    }
    std::printf("\n");
  }
  return 0;
}
