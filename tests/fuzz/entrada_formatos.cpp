// One fuzz input goes through the PNG, TIFF or JPEG decoder (the target's format, chosen by
// VELMO_FUZZ_FORMATO; the corpus replay takes every format), then through the leaf and the
// loin-eye measurements. Files the engine refuses must fail with its own errors; anything else
// that escapes (another exception, a sanitizer report, a broken promise about the rows) is a
// finding.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "AreaFoliar.h"
#include "OlhoDeLombo.h"
#include "comum_fuzz.h"
#include "erros.h"
#include "imagem.h"

namespace {

using namespace velmo;
using fuzz::ArquivoTemporario;
using fuzz::Exigir;

// Pictures the fuzzer would only make slow: a few compressed bytes may claim a huge picture,
// which the decoders accept. The same code runs on small pictures.
struct Grande {};

// Every row once, inside the picture, colours within 0x00BBGGRR plus the approximation flag.
// False when the picture is too large to measure here, or was refused.
bool LerLinhas(const std::string& caminho) {
  InfoImagem info;
  std::vector<uint8_t> vistas;
  int64_t linhas = 0;
  try {
    PercorrerLinhasImagem(
        caminho,
        [&](const InfoImagem& i) {
          if (int64_t(i.Largura) * i.Altura > (int64_t{1} << 18)) {
            throw Grande{};
          }
          Exigir(i.Largura >= 0 && i.Altura >= 0 && i.PixelsPorMetroX >= 0);
          info = i;
          vistas.assign(size_t(i.Altura), 0);
        },
        [&](const LinhaBmp& l) {
          Exigir(l.y >= 0 && l.y < info.Altura && !vistas[size_t(l.y)]);
          vistas[size_t(l.y)] = 1;
          ++linhas;
          Exigir((l.bgr == nullptr) != (l.cores == nullptr));
          for (int32_t x = 0; l.cores && x < info.Largura; ++x) {
            Exigir((l.cores[x] & ~(kCorAproximada | 0xFFFFFFu)) == 0);
          }
        });
  } catch (const Grande&) {
    return false;
  } catch (const ErroVelmo&) {
    return false;
  }
  Exigir(linhas == info.Altura);
  return true;
}

void Medir(const std::string& caminho) {
  try {
    const TAreaFoliar folha(caminho, nullptr);
    Exigir(folha.GetAreaCorrigida() >= 0 && folha.GetAreaCoberta() >= 0);
  } catch (const ErroVelmo&) {
  }
  try {
    TProcessaOlhoDeLombro lombo(caminho, nullptr);
    lombo.Processar();
    Exigir(lombo.GetAreaTotal() >= 0);
  } catch (const ErroVelmo&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
#ifdef VELMO_FUZZ_FORMATO
  if (FormatoPelaAssinatura(dados, tamanho) != FormatoImagem::VELMO_FUZZ_FORMATO) {
    return 0;
  }
#endif
  const std::string& caminho = ArquivoTemporario();
  {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo.write(reinterpret_cast<const char*>(dados), std::streamsize(tamanho));
    Exigir(bool(arquivo.flush()));
  }
  if (LerLinhas(caminho)) {
    Medir(caminho);
  }
  return 0;
}
