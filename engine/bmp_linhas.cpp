// The row readers: a file's rows handed out one at a time. An uncompressed 24-bit file is read a
// block of rows at a time (or only at the rows asked for) after its headers alone were checked;
// any other file is decoded whole first.

#include <algorithm>
#include <array>
#include <numeric>
#include <stdexcept>

#include "bmp.h"
#include "bmp_arquivo.h"

namespace velmo {

namespace {

// Rows of an uncompressed 24-bit file are read this many bytes at a time (at least one row):
// small enough to stay in the processor's cache until the caller has used them.
constexpr size_t kBlocoDeLinhas = size_t{256} << 10;

}  // namespace

bool ImagemBmp::AbrirPorLinhas(const std::string& caminho, std::ifstream& arquivo,
                               uintmax_t& tamanho, ImagemBmp& imagem) {
  tamanho = AbrirArquivoDeImagem(caminho, arquivo);
  // The headers of every accepted 24-bit picture fit in the first page.
  std::array<uint8_t, 4096> cabecalhos;
  const size_t noInicio = size_t(std::min<uintmax_t>(tamanho, cabecalhos.size()));
  LerBytes(arquivo, cabecalhos.data(), noInicio, caminho, 0, tamanho);
  const std::span<const uint8_t> inicio(cabecalhos.data(), noInicio);
  if (!Bgr24SemCompressao(inicio)) {
    arquivo.close();
    imagem = Carregar(caminho);
    return false;
  }
  imagem = ImagemBmp(LerCabecalhoBgr24(inicio, size_t(tamanho), caminho));
  return true;
}

void ImagemBmp::EntregarLinhas(const std::vector<int32_t>& ys,
                               const std::function<void(const LinhaBmp&)>& linha) const {
  std::vector<uint32_t> cores(static_cast<size_t>(Largura()));
  for (const int32_t y : ys) {
    LinhaBmp l{y, LinhaBgr24(y), nullptr};
    if (!l.bgr) {
      LerLinha(y, cores.data());
      l.cores = cores.data();
    }
    linha(l);
  }
}

void ImagemBmp::PercorrerLinhas(const std::string& caminho,
                                const std::function<void(const ImagemBmp&)>& inicio,
                                const std::function<void(const LinhaBmp&)>& linha) {
  std::ifstream arquivo;
  uintmax_t tamanho = 0;
  ImagemBmp imagem;
  if (!AbrirPorLinhas(caminho, arquivo, tamanho, imagem)) {
    inicio(imagem);
    std::vector<int32_t> todas(static_cast<size_t>(imagem.Altura()));
    std::iota(todas.begin(), todas.end(), 0);
    imagem.EntregarLinhas(todas, linha);
    return;
  }
  inicio(imagem);
  const CabecalhoBmp& c = imagem.cabecalho_;
  if (c.largura == 0 || c.altura == 0) {
    return;
  }
  const size_t porLinha = c.bytesPorLinha;
  const int32_t porBloco = int32_t(std::max<size_t>(1, kBlocoDeLinhas / porLinha));
  thread_local BytesArquivo bloco;
  bloco.resize(size_t(porBloco) * porLinha);
  arquivo.seekg(std::streamoff(c.inicioPixels));
  uintmax_t lidos = c.inicioPixels;
  for (int32_t primeira = 0; primeira < c.altura; primeira += porBloco) {
    const int32_t linhas = std::min(porBloco, c.altura - primeira);
    // The last row may lack its padding; the header checks made sure its pixels are there.
    const size_t n = size_t(std::min<uintmax_t>(size_t(linhas) * porLinha, tamanho - lidos));
    LerBytes(arquivo, bloco.data(), n, caminho, lidos, tamanho);
    lidos += n;
    for (int32_t i = 0; i < linhas; ++i) {
      const int32_t y = int32_t(c.LinhaNoArquivo(primeira + i));
      linha({y, bloco.data() + size_t(i) * porLinha, nullptr});
    }
  }
}

void ImagemBmp::LerLinhasEscolhidas(
    const std::string& caminho,
    const std::function<std::vector<int32_t>(const ImagemBmp&)>& escolher,
    const std::function<void(const LinhaBmp&)>& linha) {
  std::ifstream arquivo;
  uintmax_t tamanho = 0;
  ImagemBmp imagem;
  const bool porLinhas = AbrirPorLinhas(caminho, arquivo, tamanho, imagem);
  const std::vector<int32_t> escolhidas = escolher(imagem);
  for (const int32_t y : escolhidas) {
    if (y < 0 || y >= imagem.Altura()) {
      throw std::out_of_range("linha " + std::to_string(y) + " fora da imagem de " +
                              std::to_string(imagem.Altura()) + " linhas");
    }
  }
  if (!porLinhas) {
    imagem.EntregarLinhas(escolhidas, linha);
    return;
  }
  const CabecalhoBmp& c = imagem.cabecalho_;
  const size_t porLinha = c.bytesPorLinha;
  BytesArquivo bytes(porLinha);
  for (const int32_t y : escolhidas) {
    const uintmax_t inicio = c.inicioPixels + uintmax_t(c.LinhaNoArquivo(y)) * porLinha;
    // The last row may lack its padding; the header checks made sure its pixels are there.
    const size_t n = size_t(std::min<uintmax_t>(porLinha, tamanho - inicio));
    arquivo.seekg(std::streamoff(inicio));
    LerBytes(arquivo, bytes.data(), n, caminho, inicio, tamanho);
    linha({y, bytes.data(), nullptr});
  }
}

}  // namespace velmo
