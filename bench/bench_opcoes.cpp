// Leaf area under the measurement options, on an A4 colour scan at 300 dpi (2480 × 3508, 24 bits)
// drawn as a real scanner leaves it: grey paper with noise, shadows, a dark border, JPEG-like
// blocks and dust. Every side is timed in the same rounds: the automatic rule and the dust filter
// against the exact rule, and the peak memory of each against the file's size.
// Usage: bench_opcoes OUT_DIR   (the scan is written once to OUT_DIR and reused)

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>
#include "AreaFoliar.h"

#include "comum.h"
#include "desenho.h"
#include "digitalizacao_real.h"

namespace {

using namespace velmo;

void EscreverDigitalizacao(const std::string& caminho) {
  teste::ParametrosDigitalizacao p;
  p.Largura = 2480;
  p.Altura = 3508;
  p.Borda = 36;
  p.Sombra = 18;
  p.Poeira = 400;
  p.Semente = 3;
  for (int f = 0; f < 8; ++f) {
    p.Folhas.push_back(
        {600.0 + (f % 2) * 1250, 500.0 + (f / 2) * 820, 500.0 - f * 12, 230.0 + f * 6, 0.4 * f});
  }
  teste::Gravar(caminho, teste::Bmp24(teste::Digitalizar(p).Cores, desenho::PixelsPorMetro(300)));
}

OpcoesMedicao Opcoes(RegraFundo fundo, int32_t margem, double areaMinima) {
  OpcoesMedicao o;
  o.Fundo = fundo;
  o.Margem = margem;
  o.AreaMinima = areaMinima;
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--medir") {
    const OpcoesMedicao o = std::string(argv[3]) == "automatico"
                                ? Opcoes(RegraFundo::Automatico, 36, 0.01)
                                : Opcoes(RegraFundo::Exato, 0, 0);
    TAreaFoliar(argv[2], nullptr, o);
    bench::ImprimirPico();
    return 0;
  }
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s PASTA_DE_SAIDA\n", argv[0]);
    return 2;
  }
  const std::string caminho = (std::filesystem::path(argv[1]) / "real_a4.bmp").string();
  if (!std::filesystem::exists(caminho)) {
    EscreverDigitalizacao(caminho);
    // Measure in a fresh process: the one that wrote the file reads it back from the page cache
    // faster than any other process does.
    execv(argv[0], argv);
  }
  const double tamanho = double(std::filesystem::file_size(caminho));
  bench::LerArquivo(caminho);  // into the page cache

  struct Lado {
    const char* nome;
    OpcoesMedicao opcoes;
  };
  const std::vector<Lado> lados = {
      {"exato", {}},
      {"limiar 200", Opcoes(RegraFundo::Limiar, 0, 0)},
      {"automático", Opcoes(RegraFundo::Automatico, 0, 0)},
      {"automático + margem 36", Opcoes(RegraFundo::Automatico, 36, 0)},
      {"automático + margem 36 + área mínima 0,01", Opcoes(RegraFundo::Automatico, 36, 0.01)},
      {"exato + área mínima 0,01 cm²", Opcoes(RegraFundo::Exato, 0, 0.01)},
  };
  std::vector<std::function<void()>> tarefas = {[&] { bench::LerArquivo(caminho); }};
  for (const Lado& l : lados) {
    OpcoesMedicao o = l.opcoes;
    if (o.Fundo == RegraFundo::Limiar) {
      o.Limiar = 200;
    }
    tarefas.push_back([caminho, o] { TAreaFoliar(caminho, nullptr, o); });
  }
  const auto t = bench::Medianas(tarefas, 11);
  std::printf("Opções de medição, A4 2480 × 3508 com 24 bits a 300 dpi, papel cinza (%.1f MB)\n",
              bench::Mb(tamanho));
  std::printf("  leitura do cache: %.1f ms (processador)\n", t[0].cpu * 1e3);
  for (size_t i = 0; i < lados.size(); ++i) {
    std::printf("  %-44s %6.1f ms = %.2f × exato no processador, %.2f no relógio\n", lados[i].nome,
                t[i + 1].cpu * 1e3, t[i + 1].cpu / t[1].cpu, t[i + 1].parede / t[1].parede);
  }
  std::printf("  razão automático / exato: %.2f (meta <= 2)\n", t[3].cpu / t[1].cpu);
  // The filter against the same measurement without it: on this scan the exact rule finds one
  // object (the whole page), the automatic rule the leaves and every speck.
  std::printf("  razão com área mínima / sem ela (automático + margem): %.2f (meta <= 1.5)\n",
              t[5].cpu / t[4].cpu);

  const double exato = bench::PicoDeMemoria(argv[0], {"--medir", caminho, "exato"});
  const double automatico = bench::PicoDeMemoria(argv[0], {"--medir", caminho, "automatico"});
  std::printf(
      "  pico de memória: exato %.1f MB, automático + margem + área mínima %.1f MB "
      "(%.2f × o arquivo)\n",
      bench::Mb(exato), bench::Mb(automatico), automatico / tamanho);
  return 0;
}
