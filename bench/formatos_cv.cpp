// Leaf area of an A4 scan at 300 dpi (2480 × 3508) saved as PNG, TIFF with LZW, TIFF with Group 4
// and JPEG: decoding plus measurement against cv2.imread of the same file (the usual way to read
// a picture in Python), and the measurement's peak memory. Run by bench/formatos.sh, which makes
// sure OpenCV is there.
// Usage: formatos_cv OUT_DIR   (the scans are written once to OUT_DIR and reused)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include "AreaFoliar.h"

#include "comum.h"
#include "desenho.h"
#include "formatos_teste.h"

namespace {

using namespace velmo;
namespace fs = std::filesystem;

struct Arquivo {
  const char* descricao;
  const char* nome;
};

const Arquivo kArquivos[] = {
    {"PNG, 24 bits", "folha_a4.png"},
    {"TIFF, 24 bits, LZW", "folha_a4_lzw.tif"},
    {"TIFF, 1 bit, Group 4", "folha_a4_g4.tif"},
    {"JPEG, qualidade 90", "folha_a4.jpg"},
};

// The leaf sheet in each format.
void EscreverDigitalizacoes(const fs::path& pasta) {
  const desenho::Pixels p = desenho::FolhasA4();
  teste::OpcoesPng png;
  png.porMetro = uint32_t(desenho::PixelsPorMetro(300));
  teste::GravarPng(pasta / kArquivos[0].nome, p, png);
  teste::OpcoesTiff lzw;
  lzw.compressao = COMPRESSION_LZW;
  lzw.linhasPorFaixa = 8;  // about 60 KB per strip, as scanner software writes them
  teste::GravarTiff(pasta / kArquivos[1].nome, p, lzw);
  // Leaves in black on white for the bilevel sheet.
  desenho::Pixels preto = p;
  for (auto& linha : preto) {
    for (auto& c : linha) {
      c = c == 0xFFFFFF ? c : 0;
    }
  }
  teste::OpcoesTiff g4;
  g4.fotometria = PHOTOMETRIC_MINISWHITE;
  g4.bits = 1;
  g4.compressao = COMPRESSION_CCITTFAX4;
  g4.linhasPorFaixa = 3508;  // one strip, as fax-compressed sheets usually come
  teste::GravarTiff(pasta / kArquivos[2].nome, preto, g4);
  teste::GravarJpeg(pasta / kArquivos[3].nome, p);
}

// One Python process (Debian's, where python3-opencv is) reads each file once with cv2.imread and
// prints its processor and wall seconds per file; the import is not counted.
std::vector<bench::Tempo> TemposOpenCv(const std::vector<std::string>& caminhos) {
  std::string comando =
      "/usr/bin/python3 -c 'import cv2, sys, time\n"
      "for c in sys.argv[1:]:\n"
      "    p, w = time.process_time(), time.perf_counter()\n"
      "    assert cv2.imread(c) is not None\n"
      "    print(time.process_time() - p, time.perf_counter() - w)' ";
  for (const auto& c : caminhos) {
    comando += " '" + c + "'";
  }
  FILE* filho = popen(comando.c_str(), "r");
  std::vector<bench::Tempo> tempos;
  bench::Tempo t;
  while (filho && std::fscanf(filho, "%lf %lf", &t.cpu, &t.parede) == 2) {
    tempos.push_back(t);
  }
  if (!filho || pclose(filho) != 0 || tempos.size() != caminhos.size()) {
    std::fprintf(stderr, "cv2.imread falhou\n");
    std::exit(1);
  }
  return tempos;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--medir") {
    TAreaFoliar(argv[2], nullptr);
    bench::ImprimirPico();
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const fs::path pasta = argv[1];
  if (!fs::exists(pasta / kArquivos[3].nome)) {
    EscreverDigitalizacoes(pasta);
    // Measure in a fresh process: the one that wrote the files reads them back from the page
    // cache several times faster than any other process does.
    execv(argv[0], argv);
  }
  std::vector<std::string> caminhos;
  for (const auto& a : kArquivos) {
    caminhos.push_back((pasta / a.nome).string());
    bench::LerArquivo(caminhos.back());  // into the page cache
  }
  // Rounds alternate between the two sides, so that a change in the machine's load falls on
  // both alike.
  constexpr int kRodadas = 7;
  const size_t n = caminhos.size();
  std::vector<std::vector<double>> nossoCpu(n), nossoRelogio(n), cvCpu(n), cvRelogio(n);
  for (int r = 0; r < kRodadas; ++r) {
    for (size_t i = 0; i < n; ++i) {
      const bench::Tempo t = bench::Cronometrar([&] { TAreaFoliar(caminhos[i], nullptr); });
      nossoCpu[i].push_back(t.cpu);
      nossoRelogio[i].push_back(t.parede);
    }
    const auto cv = TemposOpenCv(caminhos);
    for (size_t i = 0; i < n; ++i) {
      cvCpu[i].push_back(cv[i].cpu);
      cvRelogio[i].push_back(cv[i].parede);
    }
  }
  std::printf("Área foliar de um A4 a 300 dpi (2480 × 3508) contra cv2.imread do mesmo arquivo\n");
  for (size_t i = 0; i < n; ++i) {
    const double nosso = Mediana(nossoCpu[i]);
    const double cv = Mediana(cvCpu[i]);
    const double pico = bench::PicoDeMemoria(argv[0], {"--medir", caminhos[i]});
    std::printf(
        "  %-22s %5.1f MB: medição %6.1f ms, cv2.imread %6.1f ms (processador); razão %.2f no "
        "processador, %.2f no relógio (meta <= 1,1); pico %.1f MB\n",
        kArquivos[i].descricao, bench::Mb(double(fs::file_size(caminhos[i]))), nosso * 1e3,
        cv * 1e3, nosso / cv, Mediana(nossoRelogio[i]) / Mediana(cvRelogio[i]), bench::Mb(pico));
  }
  return 0;
}
