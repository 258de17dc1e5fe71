// Per-object figures and the overlay picture on an A4 scan at 300 dpi (2480 × 3508, 24 bits) with
// 30 leaves on white paper. Every side is timed in the same rounds: the per-object figures against
// the sheet's measurement alone, and the overlay (drawn and written) against encoding one PNG of
// the scan's size with libpng's default settings.
// Usage: bench_objetos OUT_DIR   (the scan is written once to OUT_DIR and reused)

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AreaFoliar.h"
#include "comum.h"
#include "desenho.h"
#include "metodo.h"
#include "objetos.h"
#include "sobreposicao.h"

namespace {

using namespace velmo;

void EscreverDigitalizacao(const std::string& caminho) {
  teste::Pixels p = desenho::Papel(2480, 3508);
  std::mt19937 rng(7);
  const std::vector<uint32_t> verdes = {0x2E7D32, 0x388E3C, 0x33691E, 0x43A047};
  for (int f = 0; f < 30; ++f) {
    const double cx = 300 + (f % 5) * 470;
    const double cy = 330 + (f / 5) * 560;
    desenho::Folha(p, rng, cx, cy, 420, 190, 0.3 * f, verdes, 0x1B5E20);
  }
  teste::Gravar(caminho, teste::Bmp24(p, desenho::PixelsPorMetro(300)));
}

// One PNG of `imagem` as a plain encoder writes it: default compression and filters.
void CodificarPngPadrao(const ImagemRgb& imagem, const std::string& caminho) {
  FILE* f = std::fopen(caminho.c_str(), "wb");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(imagem.Largura), png_uint_32(imagem.Altura), 8,
               PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<png_byte> linha(size_t(imagem.Largura) * 3);
  for (int32_t y = 0; y < imagem.Altura; ++y) {
    for (int32_t x = 0; x < imagem.Largura; ++x) {
      const uint32_t c = imagem(x, y);
      linha[size_t(3 * x)] = png_byte(c >> 16);
      linha[size_t(3 * x + 1)] = png_byte(c >> 8);
      linha[size_t(3 * x + 2)] = png_byte(c);
    }
    png_write_row(png, linha.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const std::filesystem::path pasta(argv[1]);
  const std::string caminho = (pasta / "objetos_a4.bmp").string();
  if (!std::filesystem::exists(caminho)) {
    EscreverDigitalizacao(caminho);
    // Measure in a fresh process: the one that wrote the file reads it back from the page cache
    // faster than any other process does.
    execv(argv[0], argv);
  }
  bench::LerArquivo(caminho);  // into the page cache

  const TSobreposicao modelo = DesenharSobreposicao(caminho, mtAreaFoliar, {}, FormatoNumero{});
  const std::string png = (pasta / "objetos_a4.medida.png").string();
  const std::string pngPadrao = (pasta / "objetos_a4.padrao.png").string();
  const std::vector<std::function<void()>> tarefas = {
      [&] { bench::LerArquivo(caminho); },
      [&] { TAreaFoliar(caminho, nullptr, {}); },
      [&] { MedirObjetosImagem(caminho, mtAreaFoliar, {}); },
      [&] { GravarPng(png, DesenharSobreposicao(caminho, mtAreaFoliar, {}, {}).Imagem); },
      [&] { DesenharSobreposicao(caminho, mtAreaFoliar, {}, {}); },
      [&] { GravarPng(png, modelo.Imagem); },
      [&] { CodificarPngPadrao(modelo.Imagem, pngPadrao); },
  };
  const auto t = bench::Medianas(tarefas, 7);
  std::printf("Objetos e sobreposição, A4 2480 × 3508 com 24 bits a 300 dpi, %zu folhas\n",
              modelo.Objetos.Folha.size());
  const char* nomes[] = {"leitura do cache",
                         "medição da folha (padrão)",
                         "figuras por objeto",
                         "sobreposição desenhada e gravada",
                         "  só o desenho (com as medições)",
                         "  só a gravação (PNG rápido)",
                         "um PNG da mesma imagem (libpng padrão)"};
  for (size_t i = 0; i < t.size(); ++i) {
    std::printf("  %-40s %7.1f ms no processador, %7.1f ms no relógio\n", nomes[i], t[i].cpu * 1e3,
                t[i].parede * 1e3);
  }
  std::printf("  razão objetos / medição da folha: %.2f (meta <= 2)\n", t[2].cpu / t[1].cpu);
  std::printf("  razão sobreposição / um PNG: %.2f (meta <= 1)\n", t[3].cpu / t[6].cpu);
  return 0;
}
