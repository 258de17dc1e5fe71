// RLE bombs against a normal RLE sheet of the same size: an A4 page at 600 dpi (4960 × 7016),
// 8 bits RLE, measured by velmo-medir as its own process with one task and with four (four
// copies). The normal sheet spells out every pixel as writers do; the bombs declare the same
// size around 1 KB of stream (only ends of line, or one delta after another), and a gigapixel
// one declares 32768 × 32768; a PNG of millions of one-pixel dots, a few kilobytes of file, makes
// as many regions for the loin-eye method. Prints each one's time and peak memory and the ratio
// to the normal sheet; a bomb must stay under 300 MB with one task and 1.2 GB with four.
// Usage: bench_bomba OUT_DIR   (the files are written once to OUT_DIR and reused)

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "comum.h"
#include "desenho.h"
#include "formatos_teste.h"

namespace {

using namespace velmo;

constexpr int kLargura = 4960;
constexpr int kAltura = 7016;

void Poe(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    b[at + size_t(i)] = uint8_t(v >> (8 * i));
  }
}

// An 8-bit RLE file of `largura` × `altura` with a white and a black palette entry around
// `fluxo`.
std::vector<uint8_t> Rle8(int32_t largura, int32_t altura, const std::vector<uint8_t>& fluxo) {
  std::vector<uint8_t> b(62 + fluxo.size(), 0);
  b[0] = 'B';
  b[1] = 'M';
  Poe(b, 2, uint32_t(62 + fluxo.size()), 4);
  Poe(b, 10, 62, 4);
  Poe(b, 14, 40, 4);
  Poe(b, 18, uint32_t(largura), 4);
  Poe(b, 22, uint32_t(altura), 4);
  Poe(b, 26, 1, 2);
  Poe(b, 28, 8, 2);
  Poe(b, 30, 1, 4);
  Poe(b, 34, uint32_t(fluxo.size()), 4);
  Poe(b, 38, uint32_t(desenho::PixelsPorMetro(600)), 4);
  Poe(b, 42, uint32_t(desenho::PixelsPorMetro(600)), 4);
  Poe(b, 46, 2, 4);
  Poe(b, 54, 0xFFFFFF, 4);  // entry 0 white, entry 1 black
  std::copy(fluxo.begin(), fluxo.end(), b.begin() + 62);
  return b;
}

std::vector<uint8_t> Normal() {
  std::mt19937 rng(12);
  desenho::Pixels p = desenho::Papel(kLargura, kAltura);
  desenho::FolhaDeLombos(p, rng, 3, 4, 600);
  std::vector<uint8_t> fluxo;
  for (int y = kAltura - 1; y >= 0; --y) {  // bottom-up
    const auto& linha = p[size_t(y)];
    for (size_t x = 0; x < linha.size();) {
      const uint8_t indice = linha[x] == desenho::kBranco ? 0 : 1;
      size_t n = 1;
      while (x + n < linha.size() && n < 255 &&
             (linha[x + n] == desenho::kBranco ? 0 : 1) == indice) {
        ++n;
      }
      fluxo.insert(fluxo.end(), {uint8_t(n), indice});
      x += n;
    }
    fluxo.insert(fluxo.end(), {0, 0});
  }
  fluxo.insert(fluxo.end(), {0, 1});
  return Rle8(kLargura, kAltura, fluxo);
}

std::vector<uint8_t> FinsDeLinha() {
  std::vector<uint8_t> fluxo(1022, 0);
  fluxo.insert(fluxo.end(), {0, 1});
  return Rle8(kLargura, kAltura, fluxo);
}

std::vector<uint8_t> Deltas() {
  std::vector<uint8_t> fluxo;
  while (fluxo.size() < 1020) {
    fluxo.insert(fluxo.end(), {0, 2, 0, 27});
  }
  fluxo.insert(fluxo.end(), {0, 1});
  return Rle8(kLargura, kAltura, fluxo);
}

std::vector<uint8_t> Gigapixel() {
  std::vector<uint8_t> fluxo(1022, 0);
  fluxo.insert(fluxo.end(), {0, 1});
  return Rle8(32768, 32768, fluxo);
}

// A PNG of 16384 × 16384 one-bit pixels at 600 dpi covered with one-pixel dots (every other
// column of every other row): 67 million regions for the loin-eye method in 68 KB of file.
std::vector<uint8_t> PngDePontos() {
  constexpr uint32_t kLado = 16384;
  const std::vector<png_byte> pontos(kLado / 8, 0x55), branca(kLado / 8, 0xFF);  // 0 is black
  return teste::PngDeUmBit(kLado, kLado, uint32_t(desenho::PixelsPorMetro(600)),
                           [&](uint32_t y) { return (y % 2 == 0 ? pontos : branca).data(); });
}

struct Arquivo {
  const char* nome;
  const char* arquivo;
  std::vector<uint8_t> (*gerar)();
};

const Arquivo kArquivos[] = {
    {"normal (RLE8, 12 contornos)", "bomba_normal.bmp", Normal},
    {"bomba: fins de linha, 1 KB", "bomba_fins.bmp", FinsDeLinha},
    {"bomba: deltas, 1 KB", "bomba_deltas.bmp", Deltas},
    {"bomba: 32768 × 32768, 1 KB", "bomba_giga.bmp", Gigapixel},
    {"bomba: PNG de pontos, 68 KB", "bomba_pontos.png", PngDePontos},
};

// velmo-medir on `arquivo` (`copias` times in the list, each a hard link) with `tarefas` tasks
// and `metodo`; a refused file is an expected outcome here, so status 1 is accepted.
bench::Execucao Medir(const std::string& arquivo, int copias, const char* tarefas,
                      const char* metodo) {
  std::vector<std::string> args = {VELMO_MEDIR, "--metodo", metodo, "--tarefas", tarefas};
  for (int i = 0; i < copias; ++i) {
    const std::string copia = arquivo + "." + std::to_string(i) + ".bmp";
    if (!std::filesystem::exists(copia)) {
      std::filesystem::create_hard_link(arquivo, copia);
    }
    args.push_back(copia);
  }
  return bench::RodarProcesso(std::move(args), 1, true, "velmo-medir");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const std::vector<std::string> caminhos =
      bench::ArquivosDaLista(argv[1], kArquivos, argv, [](const Arquivo& a) { return a.gerar(); });
  std::printf("Bombas RLE e PNG contra uma folha RLE normal A4 a 600 dpi (%d × %d), velmo-medir\n",
              kLargura, kAltura);
  for (const char* metodo : {"1", "3"}) {
    for (const auto& [tarefas, copias] : {std::pair{"1", 1}, std::pair{"4", 4}}) {
      std::printf(" método %s, %s tarefa(s), %d arquivo(s):\n", metodo, tarefas, copias);
      std::vector<bench::Execucao> r;
      for (const std::string& caminho : caminhos) {
        bench::Execucao melhor = Medir(caminho, copias, tarefas, metodo);
        for (int i = 0; i < 2; ++i) {
          const bench::Execucao e = Medir(caminho, copias, tarefas, metodo);
          melhor.tempo.cpu = std::min(melhor.tempo.cpu, e.tempo.cpu);
          melhor.tempo.parede = std::min(melhor.tempo.parede, e.tempo.parede);
          melhor.memoriaKb = std::max(melhor.memoriaKb, e.memoriaKb);
        }
        r.push_back(melhor);
      }
      const double limite = copias == 1 ? 300 : 1200;
      for (size_t i = 0; i < r.size(); ++i) {
        std::printf("  %-28s %8.1f ms no processador, pico %7.1f MB", kArquivos[i].nome,
                    r[i].tempo.cpu * 1e3, double(r[i].memoriaKb) / 1024);
        if (i > 0) {
          std::printf(
              "; razão à normal: %.3f no processador, %.3f na memória (meta: pico <= %.0f MB)",
              r[i].tempo.cpu / r[0].tempo.cpu, double(r[i].memoriaKb) / double(r[0].memoriaKb),
              limite);
        }
        std::printf("\n");
      }
    }
  }
  return 0;
}
