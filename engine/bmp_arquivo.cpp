/*
 * Opens an image file for binary reading after checking through the filesystem that it exists, can
 * be accessed, is a regular file and is no larger than kMaiorArquivoBmp, then reads exact byte
 * counts from it. Each failure is thrown as ErroArquivo naming the path and a short reason, except
 * an oversized file, which is ErroBitmapNaoSuportado. AbrirArquivoDeImagem's returned size is what
 * LerBytes reports in its message.
 */
#include "bmp_arquivo.h"

#include <cerrno>
#include <filesystem>

#include "erros.h"
#include "limites.h"

namespace velmo {

namespace {

// Two texts: a full sentence quoting the path, and a short lower-case reason without it.
ErroArquivo FalhaDeLeitura(const std::string& caminho, const std::string& motivo) {
  return ErroArquivo("Não foi possível ler o arquivo \"" + caminho + "\": " + motivo + ".",
                     "não foi possível ler o arquivo: " + motivo);
}

}  // namespace

uintmax_t AbrirArquivoDeImagem(const std::string& caminho, std::ifstream& arquivo) {
  namespace fs = std::filesystem;
  std::error_code erro;
  const fs::file_status estado = fs::status(caminho, erro);
  // A missing file gets its own reason, tested ahead of the general error branch.
  if (estado.type() == fs::file_type::not_found) {
    throw FalhaDeLeitura(caminho, "ele não existe");
  }
  if (erro) {
    throw FalhaDeLeitura(caminho, erro == std::errc::permission_denied
                                      ? "sem permissão de acesso"
                                      : "erro do sistema " + std::to_string(erro.value()));
  }
  if (fs::is_directory(estado)) {
    throw FalhaDeLeitura(caminho, "é uma pasta");
  }
  if (!fs::is_regular_file(estado)) {
    throw FalhaDeLeitura(caminho, "não é um arquivo comum");
  }
  arquivo.open(caminho, std::ios::binary);
  if (!arquivo) {
    throw FalhaDeLeitura(caminho,
                         errno == EACCES ? "sem permissão de leitura" : "ele não pôde ser aberto");
  }
  const uintmax_t tamanho = fs::file_size(caminho, erro);
  if (erro) {
    throw FalhaDeLeitura(caminho, "o tamanho do arquivo não pôde ser lido");
  }
  if (tamanho > kMaiorArquivoBmp) {
    const std::string motivo =
        "passa do tamanho máximo de um bitmap (" + std::to_string(kMaiorArquivoBmp) + " bytes)";
    throw ErroBitmapNaoSuportado(
        "O arquivo \"" + caminho + "\", de " + std::to_string(tamanho) + " bytes, " + motivo + ".",
        "o arquivo, de " + std::to_string(tamanho) + " bytes, " + motivo);
  }
  return tamanho;
}

void LerBytes(std::ifstream& arquivo, uint8_t* destino, size_t n, const std::string& caminho,
              uintmax_t lidos, uintmax_t tamanho) {
  arquivo.read(reinterpret_cast<char*>(destino), std::streamsize(n));
  // A short read names the bytes reached: with lidos 1000 and gcount 200 of n 500, it reports
  // 1200.
  if (size_t(arquivo.gcount()) != n) {
    throw FalhaDeLeitura(caminho, "erro de leitura depois de " +
                                      std::to_string(lidos + uintmax_t(arquivo.gcount())) + " de " +
                                      std::to_string(tamanho) + " bytes");
  }
}

}  // namespace velmo
