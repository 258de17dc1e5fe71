#pragma once
// BMP decoding: every variant scanners and image editors write (core, OS/2 2.x, info, V2, V3, V4
// and V5 headers; 1, 4, 8, 16, 24 and 32 bits; BI_RGB, BI_RLE4, BI_RLE8, BI_BITFIELDS and
// BI_ALPHABITFIELDS; bottom-up and top-down). Colours come out as 0x00BBGGRR. Rows are addressed
// from the top of the picture as displayed.
//
// Every header field and size is checked before anything is allocated (bmp_cabecalho.h).
// Uncompressed pictures are read in place from the file's bytes; RLE pictures are expanded to one
// palette index per pixel and the file's bytes are dropped (bmp_decodificar.cpp). Files are read
// whole or, for the measurements and the preview, a few rows at a time (bmp_linhas.cpp), through
// bmp_arquivo.h.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bmp_cabecalho.h"

namespace velmo {

// Allocates page-aligned storage and leaves new elements uninitialised: the kernel copies a file
// into an aligned buffer about three times faster than into a malloc'ed one, and a buffer that is
// filled by read() right away need not be zeroed first.
template <class T>
struct AlocadorDePaginas {
  using value_type = T;
  static constexpr std::align_val_t kAlinhamento{4096};
  AlocadorDePaginas() = default;
  template <class U>
  AlocadorDePaginas(const AlocadorDePaginas<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlinhamento)); }
  void deallocate(T* p, size_t) noexcept { ::operator delete(p, kAlinhamento); }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    if constexpr (sizeof...(Args) == 0) {
      ::new (static_cast<void*>(p)) U;
    } else {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  }
  template <class U>
  bool operator==(const AlocadorDePaginas<U>&) const noexcept {
    return true;
  }
};

using BytesArquivo = std::vector<uint8_t, AlocadorDePaginas<uint8_t>>;

class ImagemBmp;

// One display row (y = 0 at the top) handed out by ImagemBmp::PercorrerLinhas: the B, G, R bytes
// of an uncompressed 24-bit file in `bgr`, or else the colours 0x00BBGGRR in `cores`.
struct LinhaBmp {
  int32_t y;
  const uint8_t* bgr;
  const uint32_t* cores;
};

class ImagemBmp {
 public:
  // Reads and checks the whole file. A 0-byte file is a 0 × 0 picture without resolution.
  // Throws ErroArquivo (cannot read), ErroBitmapInvalido (bad bytes) or ErroBitmapNaoSuportado.
  static ImagemBmp Carregar(const std::string& caminho);
  // Reads `caminho` with the same checks as Carregar and hands each row to `linha` once, rows in
  // no fixed order. `inicio` gets the picture's size and resolution first (its rows are not read
  // through it). An uncompressed 24-bit file is read a few rows at a time and never held whole,
  // so each row is used while it is still in the processor's cache. Throws as Carregar, possibly
  // after some rows (a file that shrinks while it is read).
  static void PercorrerLinhas(const std::string& caminho,
                              const std::function<void(const ImagemBmp&)>& inicio,
                              const std::function<void(const LinhaBmp&)>& linha);
  // Like PercorrerLinhas, but hands out only the display rows that `escolher` asks for, once it
  // has the checked picture, in the order asked. An uncompressed 24-bit file is read at those rows
  // alone, so a preview of a large scan reads a fraction of it. Throws std::out_of_range for a
  // row outside the picture.
  static void LerLinhasEscolhidas(
      const std::string& caminho,
      const std::function<std::vector<int32_t>(const ImagemBmp&)>& escolher,
      const std::function<void(const LinhaBmp&)>& linha);
  // The same checks on bytes already in memory; `nome` is the file name used in messages.
  static ImagemBmp Decodificar(std::vector<uint8_t> bytes, const std::string& nome);

  // A 0 × 0 picture without resolution, as an empty file gives.
  ImagemBmp() = default;
  ImagemBmp(ImagemBmp&&) = default;
  ImagemBmp& operator=(ImagemBmp&&) = default;
  ImagemBmp(const ImagemBmp&) = default;
  ImagemBmp& operator=(const ImagemBmp&) = default;
  ~ImagemBmp();

  int32_t Largura() const { return cabecalho_.largura; }
  int32_t Altura() const { return cabecalho_.altura; }
  // biXPelsPerMeter as stored (signed); 0 for headers without it (core, short OS/2) and for an
  // empty file.
  int32_t PixelsPorMetroX() const { return cabecalho_.pixelsPorMetroX; }

  // Writes the Largura() colours of display row y (0 = top), as 0x00BBGGRR, into destino.
  void LerLinha(int32_t y, uint32_t* destino) const;
  // For an uncompressed 24-bit picture, the B, G, R bytes of display row y; otherwise nullptr.
  const uint8_t* LinhaBgr24(int32_t y) const;

 private:
  enum class Formato : uint8_t { Vazio, Indices, IndicesExpandidos, Bits16, Bgr24, Bits32 };

  // Headers only: the size and resolution a row reader hands to its caller first; the rows are
  // read apart, so this picture has none.
  explicit ImagemBmp(CabecalhoBmp cabecalho);
  // An uncompressed picture that reads its rows in place from the whole file's `bytes`.
  ImagemBmp(CabecalhoBmp cabecalho, BytesArquivo bytes);
  // An RLE picture expanded to one palette index per pixel, display rows from the top.
  ImagemBmp(CabecalhoBmp cabecalho, std::vector<uint8_t> indices);

  static ImagemBmp DecodificarArquivo(BytesArquivo bytes, const std::string& nome);
  // Opens `caminho` and checks its headers. An uncompressed 24-bit file leaves `imagem` with its
  // headers only and `arquivo` open at its rows (true); any other is loaded whole (false).
  static bool AbrirPorLinhas(const std::string& caminho, std::ifstream& arquivo, uintmax_t& tamanho,
                             ImagemBmp& imagem);
  // Hands out the display rows `ys` of a picture held whole.
  void EntregarLinhas(const std::vector<int32_t>& ys,
                      const std::function<void(const LinhaBmp&)>& linha) const;
  // A thread's spare file buffer: a picture gives its buffer back when it goes, and the next load
  // on that thread reuses it instead of faulting in and zeroing fresh pages for every scan.
  static BytesArquivo& Reserva();
  const uint8_t* LinhaDoArquivo(int32_t y) const {
    return bytes_.data() + cabecalho_.inicioPixels +
           size_t(cabecalho_.LinhaNoArquivo(y)) * cabecalho_.bytesPorLinha;
  }
  uint32_t CorDosCanais(uint32_t pixel) const {
    const auto& c = cabecalho_.canais;
    return uint32_t(c[0].largo[(pixel >> c[0].deslocamento) & c[0].mascara]) |
           uint32_t(c[1].largo[(pixel >> c[1].deslocamento) & c[1].mascara]) << 8 |
           uint32_t(c[2].largo[(pixel >> c[2].deslocamento) & c[2].mascara]) << 16;
  }

  CabecalhoBmp cabecalho_;
  BytesArquivo bytes_;            // the whole file, for uncompressed pictures
  std::vector<uint8_t> indices_;  // RLE pictures, one palette index per pixel, display order
  Formato formato_ = Formato::Vazio;
};

}  // namespace velmo
