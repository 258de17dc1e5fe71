#pragma once
// Opening and reading a picture file, before any of its bytes is parsed: the file must exist, be a
// regular file, be readable and be no larger than any picture we accept. Every failure is an
// ErroArquivo (or ErroBitmapNaoSuportado for the size) naming the file and saying why.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace velmo {

// Opens `caminho` for reading and returns its size in bytes.
uintmax_t AbrirArquivoDeImagem(const std::string& caminho, std::ifstream& arquivo);

// Reads exactly `n` bytes into `destino`; `lidos` (bytes of the file before them) and `tamanho`
// (the file's size) only word the error of a short read.
void LerBytes(std::ifstream& arquivo, uint8_t* destino, size_t n, const std::string& caminho,
              uintmax_t lidos, uintmax_t tamanho);

}  // namespace velmo
